// What happens on the way to the Moon at fixed distances from the Earth: the
// meteor phase, the harder mixes of obstacles, the bonus lives, the landing
// advice and the Moon's surface coming down to meet the rocket.
#pragma once

#include <cstdint>

#include "game/round_state.h"

namespace ostrel {

// The Moon's surface: two rows of tiles 20 pixels high, the upper one's top at JA.
inline constexpr int kMoonTileHeight = 20;
// The nose probes of a rocket turned over for landing lie on pixel row 89; the
// surface stops coming down once its lower row of tiles covers that row.
inline constexpr int kMoonTouchRow = 89;
inline constexpr std::int16_t kMoonStep = 20;       // pixels the surface comes down at a time
inline constexpr std::int16_t kMoonStepFrames = 8;  // frames between two steps
// The surface comes down only while its lower tiles stay above the touch row,
// so its top row never passes this (and the tiles never leave the play area).
inline constexpr std::int16_t kMoonLowestJA = kMoonTouchRow - 2 * kMoonTileHeight + kMoonStep;
static_assert(kMoonLowestJA + 2 * kMoonTileHeight - 1 < 160);

// The distance milestones: a step of every frame of flight, right after the
// distance grows.
void MilestonePass(Round& r);

// Tests whether the surface with its top row at JA has reached the rocket.
inline constexpr bool MoonReachesRocket(int JA) { return JA + 2 * kMoonTileHeight - 1 >= kMoonTouchRow; }

}  // namespace ostrel
