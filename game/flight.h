// The flight: one turn of the loop is one frame. The rocket advances, one key
// is read and acted on, fuel burns, the rocket, its flame and the engine's
// sound are drawn and played, and the instrument panel is brought up to date.
#pragma once

#include "game/round_state.h"

namespace ostrel {

// One frame of flight. kContinue: the next frame follows; kEndRound: back to
// the menu; kLeave: the player leaves the program.
StepOutcome FlightFrame(Round& r);

// The up and down keys with the engine running: the speed and everything that
// follows from it (distance and obstacle steps, steering step, engine tones,
// fine control below 500 km/h, the idle burn at a standstill).
void SpeedUp(Round& r);
void SlowDown(Round& r);

}  // namespace ostrel
