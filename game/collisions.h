// The ends of a flight: an empty tank, a touch that costs a life, the last
// life lost, and a slow touch of the Moon. Touching is read from the screen,
// pixel by pixel, around the rocket.
#pragma once

#include <cstdint>

#include "game/round_state.h"

namespace ostrel {

// Called in a frame in which a fuel-gauge cell has just been used up: with the
// seventh cell gone the tank is empty and the round ends with the play-again
// question (kEndRound or kLeave); otherwise kContinue.
StepOutcome FuelOut(Round& r);

// The four probe pixels beside the rocket, copied after the keys and before
// the rocket is drawn at its new offset (into CON3, CON4, CON6, CON7).
void TakeSideProbes(Round& r);

// The top probes, the landing check and the collision check, after the rocket is drawn.
StepOutcome ProbeChecks(Round& r);

// A probe buffer holds its image from element 0 (width, height, then the
// planes); the word the checks test is the first data word, element 2: the
// plane-0 byte of the first row in its low half, the plane-1 byte in its high half.
inline constexpr std::size_t kProbeWordIndex = 2;
inline std::int16_t ProbeWord(const Table& probe) { return probe[kProbeWordIndex]; }

// The probe words of this frame, as the checks leave them.
struct ProbeVerdict {
  bool landed = false;    // the Moon was touched while landing is permitted
  bool collided = false;  // the rocket touched something
};

// The landing and collision rules on the probe words already copied into the
// CON buffers (it discards probes in place, as the checks do).
ProbeVerdict JudgeProbes(Round& r);

// The top probes above the nose, copied after the rocket is drawn.
void TakeTopProbes(Round& r);

}  // namespace ostrel
