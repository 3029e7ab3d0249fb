/*
 * Plays one round: sets up its state, runs the launch only for a new round, then repeats the
 * flight frame until one reports an end.
 */
#include "game/gioco.h"

#include <memory>

#include "game/flight.h"
#include "game/launch.h"
#include "game/round_state.h"
#include "game/setup.h"
#include "ui/text.h"

namespace ostrel {

RoundEnd GIOCO(Machine& m, SharedSettings& settings) {
  // The round's state and tables live for this call only.
  auto round = std::make_unique<Round>(m, settings);
  Round& r = *round;
  // Read before SetUpRound runs, so the launch decision rests on the value at entry.
  const bool resumed = settings.SALVATA != 0;
  SetUpRound(r);
  if (!resumed) LaunchSequence(r);
  PrintAt(m, kPanelRow, kMagnetCol, 11, "-M-");
  for (;;) {
    switch (FlightFrame(r)) {
      case StepOutcome::kContinue:
        break;
      case StepOutcome::kEndRound:
        return RoundEnd::kPlayOn;
      case StepOutcome::kLeave:
        return RoundEnd::kLeave;
    }
  }
}

}  // namespace ostrel
