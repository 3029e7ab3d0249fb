// The ends of a flight: an empty tank, a touch that costs a life, the last
// life lost, and a slow touch of the Moon. Touching is read from the screen,
// pixel by pixel, around the rocket.
#pragma once

#include <cstdint>

#include "game/round_state.h"

namespace ostrel {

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
