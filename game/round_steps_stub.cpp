// Stand-ins for the steps still to be built: they change nothing.
#include "game/round_steps.h"

namespace ostrel {

void StarStreakSetup(Round&) {}
void MilestonePass(Round&) {}
StepOutcome FuelOut(Round&) { return StepOutcome::kEndRound; }
StepOutcome ProbeChecks(Round&) { return StepOutcome::kContinue; }
void ObstaclePass(Round&) {}

}  // namespace ostrel
