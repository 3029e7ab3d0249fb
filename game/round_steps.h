// The steps of a frame of flight that the obstacles, the distance milestones
// and the collision checks contribute; the flight loop calls them in order.
#pragma once

#include <cstdint>

#include "game/round_state.h"

namespace ostrel {

// How a step leaves the frame.
enum class StepOutcome {
  kContinue,  // the frame goes on (also after a lost life: the flight restarts in the middle at once)
  kEndRound,  // the round is over, back to the menu
  kLeave,     // the player leaves the program (the farewell follows)
};

// Leaving the atmosphere, or the first frame of a resumed round: the star
// streaks are set up. The flight loop sets the foreground to 15 just before.
void StarStreakSetup(Round& r);
// The distance milestones, right after the distance grows.
void MilestonePass(Round& r);
// Called in a frame in which a fuel-gauge cell has just been used up: with the
// seventh cell gone the tank is empty and the round ends with the play-again
// question (kEndRound or kLeave); otherwise kContinue.
StepOutcome FuelOut(Round& r);
// The four probe pixels beside the rocket, copied after the keys and before
// the rocket is drawn at its new offset (into CON3, CON4, CON6, CON7).
void TakeSideProbes(Round& r);
// The top probes, the landing check and the collision check, after the rocket is drawn.
StepOutcome ProbeChecks(Round& r);
// Moves, renews and draws the obstacles and the star streaks.
void ObstaclePass(Round& r);

// A probe buffer holds its image from element 0 (width, height, then the
// planes); the word the checks test is the first data word, element 2: the
// plane-0 byte of the first row in its low half, the plane-1 byte in its high half.
inline constexpr std::size_t kProbeWordIndex = 2;
inline std::int16_t ProbeWord(const Table& probe) { return probe[kProbeWordIndex]; }

}  // namespace ostrel
