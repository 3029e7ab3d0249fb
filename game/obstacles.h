// The obstacles that fall towards the rocket (clouds, meteors, drifting and
// swinging rocks, magnets) and the star streaks of open space. They exist only
// as pixels: the rocket's probes feel whatever they leave on the screen.
#pragma once

#include <cstdint>
#include <optional>

#include "game/round_layout.h"
#include "game/round_state.h"

namespace ostrel {

// Obstacle kinds.
enum ObstacleKind : std::int16_t {
  kKindNone = 0,     // falls, never drawn, never pulls
  kKindMeteor = 1,   // straight down
  kKindMeteor2 = 2,  // straight down
  kKindDriftLeft = 3,
  kKindDriftRight = 4,
  kKindSwing = 5,
  kKindMagnet = 6,
};

// A base x from lo to hi for obstacle `i` that keeps MAG pixels from the base
// x of every other obstacle 1 to MAX (entries still 0 count as lying at 0).
// Drawn at random; when draws keep failing, one of the free places is taken at
// random, so the spacing holds whenever any place keeps it. None when no place
// keeps it. Never hangs.
std::optional<std::int16_t> SpacedX(Round& r, int i, int lo, int hi);
// The x from lo to hi farthest from the nearest other obstacle.
std::int16_t FarthestX(const Round& r, int i, int lo, int hi);
// SpacedX, or FarthestX when no place keeps the spacing.
std::int16_t SeparatedX(Round& r, int i, int lo, int hi);

// The kind of a renewed obstacle: HI + 1 to PIU + KUN, each equally likely.
std::int16_t ChooseKind(Round& r);

// After a lost life: wipes the play area and places every obstacle anew near
// the top, keeping its kind.
void ObstacleRedeal(Round& r);

// Leaving the atmosphere, or the first frame of a resumed round: the star
// streaks are set up. The flight loop sets the foreground to 15 just before.
void StarStreakSetup(Round& r);

// Moves, renews and draws the obstacles and the star streaks: a step of every
// frame of flight, after the rocket and its probes.
void ObstaclePass(Round& r);

// One step of the star streaks (run once per obstacle while the rocket moves in space).
void StarStep(Round& r);

}  // namespace ostrel
