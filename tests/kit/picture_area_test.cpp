// Where the screen goes in the window and in a screenshot: 4:3 in every mode,
// whole multiples when asked, the first window's size.
#include "faces/kit/picture_area.h"

#include <gtest/gtest.h>

#include "faces/kit/screenshot.h"
#include "support/rig.h"

namespace ostrel {
namespace {

TEST(PictureArea, IntegerScalingKeepsEveryPixelTheSameBlockAndNearlyFourToThree) {
  const struct {
    int out_w, out_h, src_w, src_h;
    int kx, ky;
  } kCases[] = {
      {1280, 1024, 640, 480, 2, 2},  // the menu doubled, black bands above and below
      {1920, 1080, 640, 480, 2, 2},
      {1920, 1080, 640, 200, 2, 5},  // the game screen's tall pixels: 1280 x 1000
      {1280, 1000, 640, 200, 2, 5},
      {1280, 960, 640, 200, 2, 4},  // 1280 x 800 is as near 4:3 as fits
      {1280, 960, 640, 400, 2, 2},  // the text screens: 1280 x 800
      {800, 600, 640, 480, 1, 1},
      {800, 600, 640, 200, 1, 2},  // too small for 4:3: the nearest that fits
  };
  for (const auto& k : kCases) {
    const PictureArea a = IntegerArea(k.out_w, k.out_h, k.src_w, k.src_h);
    EXPECT_EQ(a.scale_x, k.kx) << k.out_w << "x" << k.out_h << " " << k.src_w << "x" << k.src_h;
    EXPECT_EQ(a.scale_y, k.ky) << k.out_w << "x" << k.out_h << " " << k.src_w << "x" << k.src_h;
    EXPECT_EQ(a.w, k.src_w * k.kx);
    EXPECT_EQ(a.h, k.src_h * k.ky);
    EXPECT_EQ(a.x, (k.out_w - a.w) / 2);
    EXPECT_EQ(a.y, (k.out_h - a.h) / 2);
  }
  const PictureArea small = IntegerArea(320, 240, 640, 480);  // smaller than the screen: fitted
  EXPECT_EQ(small.w, 320);
  EXPECT_EQ(small.h, 240);
  EXPECT_EQ(small.scale_x, 0);
  const PictureArea fit = FitArea(1920, 1080);
  EXPECT_EQ(fit.w, 1440);
  EXPECT_EQ(fit.h, 1080);
  EXPECT_EQ(fit.x, 240);
}

TEST(PictureArea, TheFirstWindowIsTheLargestComfortableFourToThree) {
  const struct {
    int screen_w, screen_h, w, h;
  } kCases[] = {
      {1920, 1080, 1280, 960}, {3840, 2160, 2560, 1920}, {1024, 768, 640, 480},
      {2560, 1440, 1280, 960}, {640, 480, 576, 432},     {200, 150, 320, 240},
  };
  for (const auto& k : kCases) {
    const WindowSize s = FirstWindowSize(k.screen_w, k.screen_h);
    EXPECT_EQ(s.w, k.w) << k.screen_w << "x" << k.screen_h;
    EXPECT_EQ(s.h, k.h) << k.screen_w << "x" << k.screen_h;
  }
}

TEST(PictureArea, AWindowOpensWhollyOnTheDisplayThatHeldItElseOnTheMainOne) {
  // Two displays side by side, the right one lower and with a panel at its top.
  const DesktopRect kTwo[] = {{0, 0, 1920, 1080}, {1920, 200, 1280, 994}};
  const struct {
    DesktopRect wanted, placed;
  } kCases[] = {
      {{100, 80, 960, 720}, {100, 80, 960, 720}},       // where it was: left alone
      {{1300, 300, 960, 720}, {960, 300, 960, 720}},    // mostly on the left one: pulled back inside it
      {{1800, 300, 960, 720}, {1920, 300, 960, 720}},   // mostly on the right one: into that one
      {{2500, 900, 960, 720}, {2240, 474, 960, 720}},   // off its bottom right corner
      {{9000, 9000, 960, 720}, {960, 360, 960, 720}},   // on no display any more: the main one
      {{-5000, -40, 640, 480}, {0, 0, 640, 480}},
      {{2000, 0, 1600, 1200}, {1920, 200, 1280, 960}},  // larger than that display: the same shape, smaller
  };
  for (const auto& k : kCases) {
    const DesktopRect r = PlaceWindow(k.wanted, kTwo);
    EXPECT_EQ(r, k.placed) << k.wanted.x << "," << k.wanted.y << " " << k.wanted.w << "x" << k.wanted.h << " gave "
                           << r.x << "," << r.y << " " << r.w << "x" << r.h;
  }
  EXPECT_EQ(DisplayOf({1800, 300, 960, 720}, kTwo), 1);
  EXPECT_EQ(DisplayOf({9000, 9000, 960, 720}, kTwo), 0);
}

TEST(Screenshot, TheGameScreenIsShownAtItsFourToThreeLookWithoutBlending) {
  testing::Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  for (int x = 0; x < 640; ++x) m.SetPixelForTest(x, 100, 14);  // one yellow row
  m.SetPixelForTest(639, 199, 12);                              // a light red corner
  const std::vector<std::uint32_t> shot = ScreenshotPicture(m);
  ASSERT_EQ(shot.size(), static_cast<std::size_t>(kScreenshotWidth) * kScreenshotHeight);
  auto at = [&](int x, int y) { return shot[static_cast<std::size_t>(y) * kScreenshotWidth + x]; };
  // Row 100 of 200 covers rows 480 to 484 of 960, every one of them whole.
  for (int y = 478; y <= 486; ++y) {
    const bool yellow = y >= 480 && y < 485;
    EXPECT_EQ(at(0, y), yellow ? 0xFFFF55u : 0u) << y;
    EXPECT_EQ(at(1279, y), yellow ? 0xFFFF55u : 0u) << y;
  }
  EXPECT_EQ(at(1279, 959), 0xFF5555u);
  EXPECT_EQ(at(1278, 959), 0xFF5555u);
  EXPECT_EQ(at(1277, 959), 0u);
  EXPECT_EQ(at(1279, 954), 0u);
}

}  // namespace
}  // namespace ostrel
