// The pace of the two screens that never wait: the menu's stars and the
// title's running border move at the speed of the machine's work alone, so
// the machine's costs must give them the pace of a period PC. Prints the
// figures it measures (in machine time, which is the same on every host).
#include <gtest/gtest.h>

#include <cstdio>

#include "app/intro.h"
#include "app/menu_pictures.h"
#include "support/rig.h"

namespace ostrel {
namespace {

using testing::Rig;

TEST(Pace, MenuStarsFallTensOfPixelsASecond) {
  Rig rig;
  rig.Keys("", 100);
  Machine& m = rig.m();
  m.SetScreenMode(12);
  StarField stars;
  MenuPictures(m, 9, stars);
  constexpr int kTurns = 500;  // each turn of the menu's key loop: one poll, one pass
  const double start = rig.Now();
  for (int i = 0; i < kTurns; ++i) {
    m.PollKey();
    StarFieldPass(m, stars);
  }
  const double pixels_per_s = kTurns / (rig.Now() - start);
  std::printf("[ pace ] menu stars fall %.1f pixels a second\n", pixels_per_s);
  EXPECT_GE(pixels_per_s, 40);
  EXPECT_LE(pixels_per_s, 120);
}

TEST(Pace, TitleBorderSweepsOneToFourTimesASecond) {
  Rig rig(false);
  constexpr double kShow_s = 20;
  rig.Keys("", kShow_s);
  EXPECT_THROW(INTRO(rig.m()), RunEnd);
  // Every sweep begins with its rest; the first comes once the screen is drawn.
  const auto& items = rig.m().tones().Items();
  ASSERT_GE(items.size(), 2u);
  const double first_s = static_cast<double>(items.front().start_tick) / ToneGenerator::kShortTicksPerSecond;
  const double last_s = static_cast<double>(items.back().start_tick) / ToneGenerator::kShortTicksPerSecond;
  const double sweeps_per_s = static_cast<double>(items.size() - 1) / (last_s - first_s);
  std::printf("[ pace ] title drawn in %.2f s, border sweeps %.2f times a second\n", first_s, sweeps_per_s);
  EXPECT_GE(sweeps_per_s, 1);
  EXPECT_LE(sweeps_per_s, 4);
}

}  // namespace
}  // namespace ostrel
