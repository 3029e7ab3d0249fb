// The steps of a frame of flight that the obstacles, the distance milestones
// and the collision checks contribute; the flight loop calls them in order.
#pragma once

#include "game/round_state.h"

namespace ostrel {

// How a step leaves the frame.
enum class StepOutcome {
  kContinue,   // the frame goes on
  kNextFrame,  // a life was lost: the flight restarts with the next frame
  kEndRound,   // the round is over, back to the menu
  kLeave,      // the player leaves the program (the farewell follows)
};

// Leaving the atmosphere: the star streaks are set up (frame step 2).
void StarStreakSetup(Round& r);
// The distance milestones, right after the distance grows (frame step 3).
void MilestonePass(Round& r);
// The tank is empty (the seventh cell used up): the round's fuel-out ending.
StepOutcome FuelOut(Round& r);
// The top probes, the landing check and the collision check, after the rocket is drawn.
StepOutcome ProbeChecks(Round& r);
// Moves, renews and draws the obstacles and the star streaks.
void ObstaclePass(Round& r);

}  // namespace ostrel
