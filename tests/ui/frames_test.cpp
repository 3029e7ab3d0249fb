// Bevelled frames and bars, the cockpit panels and the colour scheme file.
#include "ui/frames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/png.h"
#include "support/rig.h"
#include "support/screen_checks.h"

namespace ostrel {
namespace {

using testing::StopMessage;

using testing::Rig;

constexpr int kFill = 7, kLight = 15, kDark = 8;
constexpr int kGround = 3;  // what was on the screen before the shape

void Paint(Machine& m, int colour) {
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < Machine::kWidth; ++x) m.SetPixelForTest(x, y, colour);
}

std::vector<int> Screen(const Machine& m) {
  std::vector<int> p;
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < Machine::kWidth; ++x) p.push_back(m.Pixel(x, y));
  return p;
}

TEST(Frames, FrameBandIsRaisedOutsideAndSunkRoundTheOpening) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  Paint(m, kGround);
  m.SetPixelForTest(120, 65, 5);  // something inside the opening
  const int j1 = 100, k1 = 50, j2 = 140, k2 = 80, a = 3;
  CORNICE(m, j1, k1, j2, k2, a, kFill, kLight, kDark);

  // The corners of the outer edge: only the top left one is light.
  EXPECT_EQ(m.Pixel(j1 - 1, k1 - 1), kLight);
  EXPECT_EQ(m.Pixel(j2 + 1, k1 - 1), kDark);
  EXPECT_EQ(m.Pixel(j1 - 1, k2 + 1), kDark);
  EXPECT_EQ(m.Pixel(j2 + 1, k2 + 1), kDark);
  EXPECT_EQ(m.Pixel(j1 + 20, k1 - 1), kLight);
  EXPECT_EQ(m.Pixel(j1 - 1, k1 + 15), kLight);
  EXPECT_EQ(m.Pixel(j1 + 20, k2 + 1), kDark);
  EXPECT_EQ(m.Pixel(j2 + 1, k1 + 15), kDark);
  // Round the opening it is the other way: dark above and left, light below and right.
  const int l = j1 + a, t = k1 + a, r = j2 - a, b = k2 - a;
  EXPECT_EQ(m.Pixel(l + 1, t + 1), kDark);
  EXPECT_EQ(m.Pixel(l + 10, t + 1), kDark);
  EXPECT_EQ(m.Pixel(l + 1, t + 10), kDark);
  EXPECT_EQ(m.Pixel(r - 1, t + 1), kLight);
  EXPECT_EQ(m.Pixel(r - 1, t + 10), kLight);
  EXPECT_EQ(m.Pixel(l + 1, b - 1), kLight);
  EXPECT_EQ(m.Pixel(l + 10, b - 1), kLight);
  // The band from the outer outline to the inner one is the fill colour, all of it.
  for (int y = k1; y <= k2; ++y)
    for (int x = j1; x <= j2; ++x) {
      const bool in_band = x <= l || x >= r || y <= t || y >= b;
      if (in_band) {
        EXPECT_EQ(m.Pixel(x, y), kFill) << x << "," << y;
      }
    }
  // The opening and the world outside keep what they had.
  EXPECT_EQ(m.Pixel(120, 65), 5);
  EXPECT_EQ(m.Pixel(l + 2, t + 2), kGround);
  EXPECT_EQ(m.Pixel(r - 2, b - 2), kGround);
  EXPECT_EQ(m.Pixel(j1 - 2, k1), kGround);
  EXPECT_EQ(m.Pixel(j2 + 2, k2 + 2), kGround);
}

TEST(Frames, BarsOfTwoRowsAndDividersWithOneColumnInside) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // A bar of two rows is all outline: the fill starts on it and paints nothing
  // (were it to start outside, it would flood the screen). A divider three
  // wide has the one column between its sides filled.
  for (Case c : {Case{7, 26, 17, 27}, Case{178, 167, 180, 176}, Case{40, 40, 41, 41}}) {
    Rig rig(false);
    Machine& m = rig.m();
    m.SetScreenMode(8);
    Paint(m, kGround);
    RECTANGLE(m, c.x1, c.y1, c.x2, c.y2, kFill, kLight, kDark);
    for (int y = c.y1; y <= c.y2; ++y)
      for (int x = c.x1; x <= c.x2; ++x) EXPECT_EQ(m.Pixel(x, y), kFill) << x << "," << y;
    for (int x = c.x1 - 1; x <= c.x2; ++x) {
      EXPECT_EQ(m.Pixel(x, c.y1 - 1), kLight);
      EXPECT_EQ(m.Pixel(x, c.y2 + 1), kDark);
    }
    for (int y = c.y1 - 1; y <= c.y2; ++y) EXPECT_EQ(m.Pixel(c.x1 - 1, y), kLight);
    for (int y = c.y1 - 1; y <= c.y2 + 1; ++y) EXPECT_EQ(m.Pixel(c.x2 + 1, y), kDark);
    EXPECT_EQ(m.Pixel(c.x1 - 1, c.y2 + 1), kDark);
    // Nothing beyond the edge.
    EXPECT_EQ(m.Pixel(c.x1 - 2, c.y1), kGround);
    EXPECT_EQ(m.Pixel(c.x1, c.y1 - 2), kGround);
    EXPECT_EQ(m.Pixel(c.x2 + 2, c.y2), kGround);
    EXPECT_EQ(m.Pixel(c.x2, c.y2 + 2), kGround);
    EXPECT_EQ(m.Pixel(320, 100), kGround);
  }
}

TEST(Frames, AFrameBeyondTheScreenIsClippedAndItsFillStaysIn) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(12);
  CORNICE(m, 1, 1, 640, 444, 3, 2, 10, 8);  // the menu's outer frame
  EXPECT_EQ(m.Pixel(0, 0), 10);
  EXPECT_EQ(m.Pixel(639, 0), 10);
  EXPECT_EQ(m.Pixel(0, 445), 8);
  EXPECT_EQ(m.Pixel(639, 445), 8);
  // The right part of the band runs to the screen edge and is filled there.
  for (int y = 2; y <= 443; y += 13) {
    EXPECT_EQ(m.Pixel(638, y), 2) << y;
    EXPECT_EQ(m.Pixel(639, y), 2) << y;
    EXPECT_EQ(m.Pixel(2, y), 2) << y;
  }
  EXPECT_EQ(m.Pixel(636, 200), 10);  // the light inner rim on the right
  EXPECT_EQ(m.Pixel(5, 200), 8);     // the dark inner rim on the left
  EXPECT_EQ(m.Pixel(320, 200), 0);   // the opening
  EXPECT_EQ(m.Pixel(320, 446), 0);   // below the frame
  EXPECT_EQ(m.Pixel(639, 479), 0);
}

struct SchemeColours {
  std::int16_t fill, light, dark;
};
constexpr SchemeColours kSchemes[] = {{7, 15, 8}, {9, 11, 1}, {6, 14, 4}, {4, 12, 8}, {5, 13, 4}};

TEST(Frames, CockpitRepaintedInEachSchemeLooksAsIfDrawnFresh) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  MASCHERE(m, 7, 15, 8);
  for (int tima : {2, 3, 4, 5, 1}) {
    const SchemeColours s = kSchemes[tima - 1];
    TIPOMAS(m, static_cast<std::int16_t>(tima));
    Rig fresh(false);
    fresh.m().SetScreenMode(8);
    MASCHERE(fresh.m(), s.fill, s.light, s.dark);
    EXPECT_EQ(Screen(m), Screen(fresh.m())) << "scheme " << tima;
    // Every band and every divider is the fill colour.
    for (auto [x, y] : {std::pair{7, 163},
                        {636, 179},
                        {8, 166},
                        {3, 11},
                        {20, 107},
                        {594, 12},
                        {637, 115},
                        {179, 170},
                        {379, 168},
                        {572, 175},
                        {603, 171},
                        {10, 26},
                        {10, 91}})
      EXPECT_EQ(m.Pixel(x, y), s.fill) << "scheme " << tima << " at " << x << "," << y;
    // The field openings of the bottom panel are untouched.
    for (int x : {20, 200, 400, 580, 620}) EXPECT_EQ(m.Pixel(x, 171), 0) << x;
  }
}

TEST(Frames, SchemeFileWrittenAsOneLineAndReadBack) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  TIPOMAS(m, 5);
  EXPECT_EQ(rig.Read("masche.tip"), "5,13,4,5\r\n");
  TIPOMAS(m, 1);  // the cycle comes round from the last scheme to the first
  EXPECT_EQ(rig.Read("masche.tip"), "7,15,8,1\r\n");
  EXPECT_EQ(rig.Read("masche.tip").size(), 10u);
  EXPECT_FALSE(rig.Exists("masche.tip.tmp"));
  std::int16_t tima = 0, c1 = 0, c2 = 0, c3 = 0;
  FILEMASC(m, 1, tima, c1, c2, c3);
  EXPECT_EQ(tima, 1);
  EXPECT_EQ(c1, 7);
  EXPECT_EQ(c2, 15);
  EXPECT_EQ(c3, 8);

  // A scheme number outside the five: black panels, and the file says so.
  TIPOMAS(m, 6);
  EXPECT_EQ(rig.Read("masche.tip"), "0,0,0,6\r\n");
  // Negative numbers are written with their sign.
  tima = -2, c1 = -1, c2 = 300, c3 = 0;
  FILEMASC(m, 2, tima, c1, c2, c3);
  EXPECT_EQ(rig.Read("masche.tip"), "-1,300,0,-2\r\n");
  // Any other request leaves the file and the colours alone.
  tima = 1, c1 = 2, c2 = 3, c3 = 4;
  FILEMASC(m, 3, tima, c1, c2, c3);
  FILEMASC(m, 0, tima, c1, c2, c3);
  EXPECT_EQ(rig.Read("masche.tip"), "-1,300,0,-2\r\n");
  EXPECT_EQ(tima + c1 + c2 + c3, 10);
}

TEST(Frames, SchemeFileReadingAndItsErrors) {
  struct Case {
    const char* file;  // nullptr: no file
    const char* message;
    std::int16_t c1, c2, c3, tima;
  };
  const Case cases[] = {
      {"7,15,8,1\r\n", "", 7, 15, 8, 1},
      {" 9, 11,\r\n 1 ,2", "", 9, 11, 1, 2},  // blanks and line ends between the numbers
      {"6\r\n14\r\n4\r\n3\r\n", "", 6, 14, 4, 3},
      {"-1,200,4,0\r\n", "", -1, 200, 4, 0},  // colours as they stand, not checked
      {"4,12,8,4,99\r\n", "", 4, 12, 8, 4},   // more than four: the rest is never read
      {nullptr, msg::kFileNotFound, 0, 0, 0, 0},
      {"", msg::kInputPastEnd, 0, 0, 0, 0},
      {"7,15,8\r\n", msg::kInputPastEnd, 0, 0, 0, 0},
      {"7,15,8,40000\r\n", msg::kOverflow, 0, 0, 0, 0},
      {"7,-32769,8,1\r\n", msg::kOverflow, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Rig rig(false);
    Machine& m = rig.m();
    if (c.file) rig.Write("masche.tip", c.file);
    std::int16_t tima = 0, c1 = 0, c2 = 0, c3 = 0;
    EXPECT_EQ(StopMessage([&] { FILEMASC(m, 1, tima, c1, c2, c3); }), c.message)
        << (c.file ? c.file : "no file");
    EXPECT_EQ(c1, c.c1);
    EXPECT_EQ(c2, c.c2);
    EXPECT_EQ(c3, c.c3);
    EXPECT_EQ(tima, c.tima);
  }
}

// The game screen's cockpit in each of the five schemes, as PNG files in the
// folder named by OSTREL_PANEL_SHOTS (for looking at them; nothing is written otherwise).
TEST(Frames, CockpitPictures) {
  const char* dir = std::getenv("OSTREL_PANEL_SHOTS");
  if (!dir) GTEST_SKIP() << "set OSTREL_PANEL_SHOTS to a folder to get the pictures";
  for (int tima = 1; tima <= 5; ++tima) {
    Rig rig(false);
    Machine& m = rig.m();
    m.SetScreenMode(8);
    m.SetColor(std::nullopt, 3);  // the cyan sky of the launch
    TIPOMAS(m, static_cast<std::int16_t>(tima));
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    m.Render(rgb, w, h);
    const auto path = std::filesystem::path(dir) / ("cockpit" + std::to_string(tima) + ".png");
    EXPECT_TRUE(WritePng(path, w, h, rgb)) << path;
  }
}

}  // namespace
}  // namespace ostrel
