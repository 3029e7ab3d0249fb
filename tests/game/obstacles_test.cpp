// The obstacles: spacing of new positions, the kinds' movements and exits,
// magnets, the star streaks and the re-deal after a lost life.
#include "game/obstacles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/round.h"

namespace ostrel {
namespace {

using namespace testing;

// The comparison is strict, so two obstacles may stand exactly MAG apart: with MAG 60 and a
// neighbour at 70, x 130 passes and x 129 fails. Entry i is skipped, or the obstacle being placed
// would be measured against its own old position.
bool KeepsSpacing(const Round& r, int i, int x) {
  for (int k = 1; k <= r.shared.MAX; ++k)
    if (k != i && std::abs(x - r.RINU[k]) < r.MAG) return false;
  return true;
}

// Measures SeparatedX against a plain scan of the whole range. The tight cases are exact sums: at
// spacing 95, an obstacle at 134 blocks 40 to 228, one at 323 blocks 229 to 417 and one at 512
// blocks 418 to 606, so nothing in 40..519 is left.
TEST(Separation, KeepsTheSpacingWheneverAPlaceIsFreeAndEndsWhenNoneIs) {
  struct Case {
    const char* what;
    int count;
    std::vector<std::int16_t> others;  // base x of entries 2.. (entry 1 is placed)
    // Both ends belong to the range, in the scan as well as in the checks on the result.
    int lo, hi;
    bool free_place;
  };
  const std::vector<Case> cases = {
      {"three of five at 60, plenty free", 5, {100, 300, 450, 0}, 40, 519, true},
      {"narrow gaps between four", 5, {40, 164, 284, 404}, 40, 519, true},
      {"four at 95, two single places left", 4, {135, 325, 515}, 40, 519, true},
      {"five at 60, three single places left", 5, {70, 190, 310, 430}, 40, 489, true},
      {"no place at all (four at 95)", 4, {134, 323, 512}, 40, 519, false},
      {"no place at all (four clouds at the launch)", 4, {144, 333, 522}, 50, 539, false},
  };
  for (const Case& c : cases) {
    RoundRig t(c.count);
    Round& r = t.round();
    for (std::size_t k = 0; k < c.others.size(); ++k) r.RINU[k + 2] = c.others[k];
    bool any_free = false;
    // One fitting x is enough to make any_free true. The scan and the check on the result share
    // KeepsSpacing, so they can't disagree about a distance of exactly MAG.
    for (int x = c.lo; x <= c.hi; ++x) any_free = any_free || KeepsSpacing(r, 1, x);
    for (int attempt = 0; attempt < 50; ++attempt) {
      const int x = SeparatedX(r, 1, c.lo, c.hi);
      ASSERT_GE(x, c.lo) << c.what;
      ASSERT_LE(x, c.hi) << c.what;
      // Without a free place the spacing can't be demanded. What remains is that the call returns
      // at all, and with an x inside the range.
      if (any_free) {
        ASSERT_TRUE(KeepsSpacing(r, 1, x)) << c.what << ": x " << x;
      }
    }
    // This checks the table, not SeparatedX. If the spacing for a count changed, a case meant to
    // have no place could gain one, and the branch it exists for would go untested.
    EXPECT_EQ(any_free, c.free_place) << c.what << " (the case itself)";
  }
}

TEST(Separation, AFreePlaceIsFoundEvenWhenItIsASingleX) {
  RoundRig t(5);
  Round& r = t.round();
  // Spacing 60 from 70, 190, 310 and 430 leaves 130, 250 and 370 alone in 40..489.
  r.RINU[2] = 70, r.RINU[3] = 190, r.RINU[4] = 310, r.RINU[5] = 430;
  // Just 3 of the 450 positions in 40..489 fit, so a search that gave up after a few random tries
  // would miss them in most calls. Thirty calls make such a miss show.
  for (int attempt = 0; attempt < 30; ++attempt) {
    const int x = SeparatedX(r, 1, 40, 489);
    EXPECT_TRUE(x == 130 || x == 250 || x == 370) << x;
  }
}

// A rock is drawn at RINU - AX, so drifting left makes AX grow and drifting right makes it shrink.
// With UG 2 the first pass takes the left rock to 60 - 26 = 34 and the right one to 500 + 42 =
// 542, both still inside. The second pass takes them out.
TEST(Obstacles, DriftingKindsLeaveAtTheirSideAndComeBackAtTheTop) {
  struct Case {
    std::int16_t kind, rinu, ar;
  };
  for (Case c : {Case{kKindDriftLeft, 60, 24}, Case{kKindDriftRight, 500, -40}}) {
    RoundRig t(3);
    Round& r = t.round();
    r.JL = 1, r.HJ = 1, r.UG = 2, r.PIU = 2;  // comes back as a plain meteor
    r.RINU[1] = c.rinu, r.RINU[2] = 40, r.RINU[3] = 250;
    r.W[1] = c.kind, r.CONU[1] = 5, r.FA[1] = 90, r.AR[1] = c.ar, r.AX[1] = c.ar, r.AM[1] = 0;
    r.W[2] = r.W[3] = kKindNone;
    const int x_before_exit = c.rinu - (c.ar + (c.kind == kKindDriftLeft ? 2 : -2));
    ObstaclePass(r);  // drifts to 34 (left) or 542 (right)
    EXPECT_EQ(r.RINU[1] - r.AX[1], x_before_exit);
    // Proves that the rock merely fell in the first pass. An exit one pass too early would have
    // put FA back to 0, and the checks after the second pass would then look at the wrong event.
    ASSERT_EQ(r.FA[1], 91);
    t.m().FillBox(x_before_exit, 92, x_before_exit + 44, 110, 14);  // something where the rock was
    ObstaclePass(r);
    EXPECT_EQ(r.CONU[1], 5);
    EXPECT_EQ(r.FA[1], 0) << "renewed before it falls again";
    EXPECT_EQ(r.AR[1], 0);
    EXPECT_EQ(r.AM[1], 0);
    // A rock that left at its side comes back in 40..439, a narrower range than the 40..519
    // checked for one that left at the bottom.
    EXPECT_GE(r.RINU[1], 40);
    EXPECT_LE(r.RINU[1], 439);
    EXPECT_GE(r.W[1], 1);
    EXPECT_LE(r.W[1], 2);
    // The 45x13 eraser went over the rock, from four rows above its height of 97.
    for (int y = 92; y <= 110; ++y)
      for (int x = x_before_exit; x < x_before_exit + 45; ++x)
        ASSERT_EQ(t.m().Pixel(x, y), y >= 93 && y <= 105 ? 0 : 14) << x << "," << y;
  }
}

// The turn is decided on the old AM, before the step is added: with AM 21, half-width 20 and LUG
// 3, the step flips to -3 and AM becomes 18, not 24. In the last case the rock stands at 40 + 15 =
// 55, so the half-width rule asks for -3 and the left rule for +3, and the result is 18.
TEST(Obstacles, SwingTurnsAtItsHalfWidthAndNearTheEdges) {
  struct Case {
    const char* what;
    std::int16_t rinu, am, rof, lug;
    std::int16_t am_after, lug_after;
  };
  const Case cases[] = {
      {"swings on", 200, 0, 20, 3, 3, 3},
      {"reaches its half-width: back", 200, 21, 20, 3, 18, -3},
      {"reaches minus its half-width: forward", 200, -21, 20, -3, -18, 3},
      {"right edge: back", 530, 12, 40, 3, 9, -3},
      {"half-width reached while left of x 60: the left rule wins", 40, 15, 12, -3, 18, 3},
  };
  for (const Case& c : cases) {
    RoundRig t(3);
    Round& r = t.round();
    r.JL = 1, r.HJ = 0;
    r.RINU[1] = c.rinu, r.RINU[2] = 300, r.RINU[3] = 450;
    r.W[1] = kKindSwing, r.CONU[1] = 5, r.FA[1] = 20, r.AM[1] = c.am, r.ROF[1] = c.rof, r.LUG[1] = c.lug;
    ObstaclePass(r);
    EXPECT_EQ(r.AM[1], c.am_after) << c.what;
    EXPECT_EQ(r.LUG[1], c.lug_after) << c.what;
    // AX mirrors AM, because the drawn position is RINU - AX, which makes it RINU + AM for a
    // swinging rock.
    EXPECT_EQ(r.AX[1], -c.am_after) << c.what;
    EXPECT_EQ(t.Text(22, 77, 3), "-M-") << c.what << ": a swinging rock puts the indicator at rest";
  }
}

// Each magnet in reach moves J by 2 towards itself. Magnets at 100 and 500 therefore cancel out
// and J stays 10, while the indicator keeps the arrow of the right one, which is entry 2.
TEST(Obstacles, MagnetsPullTheRocketAndShowWhichWay) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> magnets;  // base x of the magnets, entries 1..
    std::int16_t height;                // CONU + FA of every magnet
    std::int16_t j, j_after;
    const char* indicator;
  };
  const Case cases[] = {
      {"magnet to the right", {400}, 60, 0, 2, "-M→"},
      {"magnet to the left", {100}, 60, 0, -2, "←M-"},
      {"left edges one pixel apart: there and back", {279}, 60, 0, 0, "←M→"},
      {"too high up to pull", {400}, 40, 0, 0, "-M-"},
      {"one on either side: the rocket stays", {100, 500}, 60, 10, 10, "-M→"},
  };
  for (const Case& c : cases) {
    RoundRig t(3);
    Round& r = t.round();
    // Puts the indicator at rest beforehand, so that the magnet too high up to pull has a known
    // text to leave standing.
    t.m().SetColor(11);
    t.m().Locate(22, 77);
    t.m().PrintText("-M-");
    r.JL = 1, r.HJ = 0, r.J = c.j;
    r.RINU[1] = 40, r.RINU[2] = 250, r.RINU[3] = 519;
    for (std::size_t k = 0; k < c.magnets.size(); ++k) {
      r.W[k + 1] = kKindMagnet, r.RINU[k + 1] = c.magnets[k], r.CONU[k + 1] = 5;
      // HJ is 0, so nothing falls during the pass and CONU + FA is still the height given in the
      // case.
      r.FA[k + 1] = static_cast<std::int16_t>(c.height - 5);
    }
    ObstaclePass(r);
    EXPECT_EQ(r.J, c.j_after) << c.what;
    EXPECT_EQ(t.Text(22, 77, 3), c.indicator) << c.what;
    const std::vector<double> tones = testing::ToneFrequencies(t.m());
    const int hums = static_cast<int>(std::count(tones.begin(), tones.end(), 38.0));
    // The 38 Hz hum sounds once per pulling magnet, even when two pulls cancel out. The 40 here
    // merely tells the table's two heights apart: no pull at 40, a pull at 60.
    EXPECT_EQ(hums, c.height > 40 ? static_cast<int>(c.magnets.size()) : 0) << c.what;
  }
}

// Fall and sideways movement are independent: HJ 0 stops the one, while UG and LUG still drive the
// other. Five frames of 3 pixels give 15, and the half-width of 30 is wide enough that the swing
// doesn't turn on the way.
TEST(Obstacles, StandingStillNothingFallsButRocksStillMoveSideways) {
  RoundRig t(3);
  Round& r = t.round();
  r.JL = 1, r.HJ = 0, r.ZEL = 0, r.UG = 3;
  r.RINU[1] = 200, r.RINU[2] = 300, r.RINU[3] = 400;
  r.W[1] = kKindDriftLeft, r.W[2] = kKindDriftRight, r.W[3] = kKindSwing;
  r.ROF[3] = 30, r.LUG[3] = 3;
  for (int i = 1; i <= 3; ++i) r.CONU[i] = 5, r.FA[i] = 30;
  r.STELR[1] = 100, r.STELC[1] = 50;
  for (int frame = 0; frame < 5; ++frame) ObstaclePass(r);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(r.FA[i], 30);
  EXPECT_EQ(r.AX[1], 15);
  EXPECT_EQ(r.AX[2], -15);
  EXPECT_EQ(r.AM[3], 15);
  EXPECT_EQ(r.LL, 0) << "no star step while the rocket stands still";
}

TEST(Obstacles, CloudsDrainAwayAfterTheAtmosphereAndFreezeAtTheBottom) {
  RoundRig t(3);
  Round& r = t.round();
  r.JL = 2, r.HJ = 3, r.ZEL = 11000, r.PIU = 2;
  r.RINU[1] = 60, r.RINU[2] = 250, r.RINU[3] = 450;
  r.CONU[1] = 5, r.FA[1] = 142;  // h 147 + 3 = 150 > 146: leaves
  r.CONU[2] = 5, r.FA[2] = 10;
  r.CONU[3] = 5, r.FA[3] = 10, r.UP[3] = 1;
  ObstaclePass(r);
  EXPECT_EQ(r.UP[1], 1) << "renewed frozen";
  EXPECT_EQ(r.FA[1], 0);
  EXPECT_EQ(r.CONU[1], 5);
  EXPECT_GE(r.ROF[1], 12);
  EXPECT_LE(r.ROF[1], 51);
  EXPECT_TRUE(r.W[1] == 1 || r.W[1] == 2);
  EXPECT_EQ(r.FA[2], 13);
  EXPECT_EQ(r.FA[3], 10) << "a frozen obstacle does not fall";
  // The frozen third obstacle counts too: the star steps depend on the rocket moving, not on the
  // obstacle falling.
  EXPECT_EQ(r.LL, 3) << "one star step per obstacle";
}

// The bottom limit moves up with a faster fall: at HJ 1 a height of 148 stays and 149 leaves, at
// HJ 3 146 stays and 147 leaves. The pairs of cases sit directly on either side of it.
TEST(Obstacles, LeavingAtTheBottomWipesWhereItWasDrawnAndRenewsAtTheTop) {
  struct Case {
    const char* what;
    std::int16_t jl, hj, fa, up;  // CONU is 5: the height after the fall is 5 + fa (+ hj when active)
    bool leaves, frozen_after;
  };
  const Case cases[] = {
      {"meteors, fall 1: height 148 stays", 1, 1, 142, 0, false, false},
      {"meteors, fall 1: height 149 leaves, still active", 1, 1, 143, 0, true, false},
      {"meteors, fall 3: height 146 stays", 1, 3, 138, 0, false, false},
      {"meteors, fall 3: height 147 leaves", 1, 3, 139, 0, true, false},
      {"clouds draining: leaves frozen", 2, 1, 143, 0, true, true},
      {"frozen past the limit: wiped and renewed, frozen", 2, 3, 145, 1, true, true},
  };
  for (const Case& c : cases) {
    RoundRig t(3);
    Round& r = t.round();
    r.JL = c.jl, r.HJ = c.hj, r.ZEL = 0, r.UG = 0, r.PIU = 2;
    r.RINU[1] = 250, r.RINU[2] = 40, r.RINU[3] = 519;
    r.W[2] = r.W[3] = kKindNone, r.UP[2] = r.UP[3] = 1;
    // In the meteor field a drifting rock, drawn 6 pixels left of its base x; a cloud at its base x.
    const std::int16_t drift = c.jl == 1 ? 6 : 0;
    // UG is 0, so the drift stays at 6 and the rock is drawn at 244. An eraser placed at the base
    // x of 250 would miss its left edge.
    r.W[1] = c.jl == 1 ? kKindDriftLeft : kKindMeteor, r.AR[1] = r.AX[1] = drift, r.AM[1] = 0, r.UP[1] = c.up;
    r.CONU[1] = 5, r.FA[1] = c.fa, r.ROF[1] = 60, r.LUG[1] = -3;
    // A frozen obstacle doesn't fall, so HJ is added for an active one alone: the last case stays
    // at 5 + 145 = 150 and still leaves.
    const int x = 250 - drift, h = 5 + c.fa + (c.up == 0 ? c.hj : 0);
    // The box reaches past the eraser on all sides, so that wiping too much shows as well as
    // wiping too little.
    t.m().FillBox(x - 10, h - 10, x + 60, h + 20, 14);
    ObstaclePass(r);
    EXPECT_EQ(r.UP[1], c.frozen_after ? 1 : c.up) << c.what;
    EXPECT_EQ(r.LUG[1], -3) << c.what << ": the swing step is kept";
    if (!c.leaves) {
      EXPECT_EQ(r.FA[1], c.fa + (c.up == 0 ? c.hj : 0)) << c.what;
      EXPECT_EQ(r.ROF[1], 60) << c.what;
      continue;
    }
    EXPECT_EQ(r.CONU[1], 5) << c.what;
    EXPECT_EQ(r.FA[1], 0) << c.what;
    EXPECT_EQ(r.AR[1] | r.AX[1] | r.AM[1], 0) << c.what;
    EXPECT_GE(r.ROF[1], 12) << c.what;
    EXPECT_LE(r.ROF[1], 51) << c.what;
    EXPECT_GE(r.RINU[1], 40) << c.what;
    EXPECT_LE(r.RINU[1], 519) << c.what;
    EXPECT_TRUE(KeepsSpacing(r, 1, r.RINU[1])) << c.what;
    EXPECT_TRUE(r.W[1] == 1 || r.W[1] == 2) << c.what;
    // The 45x13 eraser went where the rock was drawn last, at (x, h - 1).
    for (int y = h - 1; y <= h + 11; ++y)
      for (int px = x; px < x + 45; ++px) ASSERT_EQ(t.m().Pixel(px, y), 0) << c.what << " " << px << "," << y;
    EXPECT_EQ(t.m().Pixel(x - 1, h + 5), 14) << c.what;
    EXPECT_EQ(t.m().Pixel(x + 45, h + 5), 14) << c.what;
    EXPECT_EQ(t.m().Pixel(x + 20, h + 12), 14) << c.what;
  }
}

TEST(Obstacles, KindNoneIsInvisibleButStillWipesItsStripAndItsBottomPlace) {
  RoundRig t(3);
  Round& r = t.round();
  r.JL = 1, r.HJ = 3, r.ZEL = 12000;
  r.RINU[1] = 100, r.RINU[2] = 300, r.RINU[3] = 500;
  r.CONU[1] = 5, r.FA[1] = 50;  // after the fall h = 58: strip 54..57
  r.CONU[2] = 5, r.FA[2] = 10, r.CONU[3] = 5, r.FA[3] = 10;
  t.m().FillBox(0, 40, 639, 70, 7);
  ObstaclePass(r);
  // The strip is the four rows directly above the new height: 5 + 50 + 3 = 58 gives 54 to 57. Rows
  // 53 and 58 keep the fill colour.
  for (int y = 54; y <= 57; ++y) EXPECT_EQ(t.m().Pixel(120, y), 0) << y;
  EXPECT_EQ(t.m().Pixel(120, 58), 7);
  EXPECT_EQ(t.m().Pixel(120, 53), 7);
}

// STELR is the star's x and STELC its base row. A falling star keeps STELC and counts the pixels
// fallen in INC, so it is lit at STELC + INC. Eleven steps make one full turn, after which LL is
// back at 0 and each star has been moved once.
TEST(Stars, EveryStarFallsOnePixelInElevenStepsAndComesBackAtTheTop) {
  RoundRig t(3);
  Round& r = t.round();
  t.m().SetColor(15);
  StarStreakSetup(r);
  for (int q = 1; q <= 20; ++q) {
    ASSERT_GE(r.STELR[q], 40);
    ASSERT_LE(r.STELR[q], 579);
    ASSERT_GE(r.STELC[q], 1);
    ASSERT_LE(r.STELC[q], 140);
    ASSERT_EQ(t.m().Pixel(r.STELR[q], r.STELC[q]), 15);
  }
  r.STELC[20] = 150;  // star 20 sits at the bottom
  // Recycling gives the star a new STELR, so the old x has to be kept for the check that its old
  // pixel is dark.
  const int x20 = r.STELR[20];
  for (int step = 0; step < 11; ++step) StarStep(r);
  EXPECT_EQ(r.LL, 0);
  for (int q = 1; q < 20; ++q) {
    EXPECT_EQ(r.INC[q], 1) << "star " << q;
    EXPECT_EQ(t.m().Pixel(r.STELR[q], r.STELC[q] + 1), 15) << "star " << q;
    EXPECT_EQ(t.m().Pixel(r.STELR[q], r.STELC[q]), 0) << "star " << q;
  }
  EXPECT_EQ(r.STELC[20], 1) << "star 20 recycled";
  EXPECT_EQ(r.INC[20], 0);
  EXPECT_EQ(t.m().Pixel(x20, 150), 0);
  EXPECT_EQ(t.m().Pixel(r.STELR[20], 1), 15);
}

// A re-deal gives new positions and heights and clears the movement, but unlike a renewal at the
// bottom it leaves the half-width ROF alone.
TEST(Obstacles, ReDealEmptiesThePlayAreaAndKeepsTheKinds) {
  RoundRig t(5);
  Round& r = t.round();
  t.m().FillBox(0, 0, 639, 170, 6);
  for (int i = 1; i <= 5; ++i) {
    // Five different kinds, so that a swapped or redrawn kind is noticed.
    r.W[i] = static_cast<std::int16_t>(i), r.UP[i] = 0,
    r.RINU[i] = static_cast<std::int16_t>(40 + 100 * (i - 1));
    r.FA[i] = 70, r.AX[i] = 4, r.AR[i] = 4, r.AM[i] = -3, r.ROF[i] = 33, r.LUG[i] = -3;
  }
  ObstacleRedeal(r);
  // Pixels on both sides of each border pin the wiped area down to x 24..591 and a last row of
  // 159.
  EXPECT_EQ(t.m().Pixel(23, 50), 6);
  EXPECT_EQ(t.m().Pixel(24, 50), 0);
  EXPECT_EQ(t.m().Pixel(591, 159), 0);
  EXPECT_EQ(t.m().Pixel(592, 50), 6);
  EXPECT_EQ(t.m().Pixel(300, 160), 6);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(r.W[i], i);
    EXPECT_EQ(r.FA[i], 0);
    EXPECT_GE(r.CONU[i], 5);
    EXPECT_LE(r.CONU[i], 54);
    // The OR is 0 only if all three are 0, negative values included.
    EXPECT_EQ(r.AX[i] | r.AR[i] | r.AM[i], 0);
    EXPECT_EQ(r.ROF[i], 33);
    EXPECT_EQ(r.LUG[i], -3);
    EXPECT_GE(r.RINU[i], 40);
    EXPECT_LE(r.RINU[i], 519);
  }
}

}  // namespace
}  // namespace ostrel
