// The menu's pictures: the rocket map's cells and colours, and the stars that
// start beside the rocket, fall behind pictures and come back at the top.
#include "app/menu_pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "front_support.h"

namespace ostrel {
namespace {

using testing::Rig;

// The colour of the text cell (row, col) of the 8x16 grid, read at its middle.
int CellColour(Machine& m, int row, int col) { return m.Pixel(8 * (col - 1) + 4, 16 * (row - 1) + 8); }

TEST(RocketMap, EveryCellIsPaintedByItsCharacter) {
  struct Case {
    char cell;
    int colour;
  };
  const std::int16_t COLORE = 5;
  const Case cases[] = {{'0', 0},  {'1', 1}, {'7', 7}, {'9', 9}, {'8', COLORE}, {'f', 15},
                        {'c', 12}, {'F', 0}, {'C', 0}, {' ', 0}, {'x', 0},      {'a', 0}};
  std::string row;
  for (const auto& c : cases) row += c.cell;
  Rig rig(false);
  rig.Write("razzo.mtx", testing::RocketMapFixture(
                             {row, "", "", "", "", "", "", "", "", "", "", "", "",
                              "",  "", "", "", "", "", "", "", "", "", "", "", std::string(40, 'f')}));
  Machine& m = rig.m();
  m.SetScreenMode(12);
  m.FillBox(0, 0, 639, 479, 14);  // the map overwrites whatever lies under it, black cells too
  RocketMap(m, COLORE);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(RocketCellColour(cases[i].cell, COLORE), cases[i].colour) << cases[i].cell;
    EXPECT_EQ(CellColour(m, 2, 2 + static_cast<int>(i)), cases[i].colour) << cases[i].cell;
  }
  for (int row_n = 2; row_n <= 27; ++row_n) {
    EXPECT_EQ(m.Pixel(8, 16 * (row_n - 1)), row_n == 27 ? 15 : 0) << "the map's first column, row " << row_n;
    EXPECT_EQ(m.Pixel(327, 16 * row_n - 1), row_n == 27 ? 15 : 0) << "its last column, row " << row_n;
  }
  EXPECT_EQ(m.Pixel(7, 100), 14) << "left of the map";
  EXPECT_EQ(m.Pixel(328, 100), 14) << "right of the map";
  EXPECT_EQ(m.Pixel(100, 15), 14) << "above the map";
  EXPECT_EQ(m.Pixel(100, 432), 14) << "below the map";
}

// A black menu half with nothing on it but what a test draws, and every star
// parked where it cannot meet the test's star.
class MenuStars : public ::testing::Test {
 protected:
  MenuStars() : rig(false) {
    rig.Keys("", 600);
    m().SetScreenMode(12);
    for (int i = 1; i <= StarField::kStars; ++i) {
      stars.RC[i] = 320;
      stars.RR[i] = 20;
    }
  }
  Machine& m() { return rig.m(); }
  Rig rig;
  StarField stars;
};

TEST_F(MenuStars, FirstPlacesAreOnBlackBesideTheRocketsMiddle) {
  rig.Write("razzo.mtx",
            testing::RocketMapFixture({std::string(40, '7'), std::string(40, '7'), std::string(40, '7')}));
  for (const char* picture : {"ostrel.grh", "ostmenu.grh", "razpi.grh"})
    rig.Write(picture, testing::PictureFixture(16, 16, 2));
  for (double seed : {1.0, 2.0, 3.0, 4.0, 5.0}) {
    m().SetScreenMode(12);
    m().Randomize(seed);
    StarField s;
    MenuPictures(m(), 9, s);
    for (int i = 1; i <= StarField::kStars; ++i) {
      const int x = s.RC[i], y = s.RR[i];
      EXPECT_TRUE(x >= 6 && x <= 330 && (x < 100 || x > 200)) << x;
      EXPECT_TRUE(y >= 20 && y <= 439) << y;
      EXPECT_GT(y, 63) << "the grey top rows of the map are never a star's place";
      EXPECT_EQ(m().Pixel(x, y), 15);
      EXPECT_EQ(s.CC[i], 0);
    }
    EXPECT_EQ(s.CC[0], 0);
    EXPECT_EQ(s.RC[0], 0) << "entry 0 is never used";
    // The 77 light-cyan dots of the sky round the title, over its pictures too.
    int dots = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (m().Pixel(x, y) == 11) {
          ++dots;
          EXPECT_TRUE(x >= 385 && x <= 584 && y >= 9 && y <= 66) << x << "," << y;
        }
    EXPECT_GE(dots, 70);
    EXPECT_LE(dots, 77);
  }
}

TEST_F(MenuStars, AStarVanishesAboveAPictureAndComesBackBelowIt) {
  constexpr int kX = 50;
  m().FillBox(40, 200, 60, 209, 2);  // a green picture, rows 200 to 209
  stars.RC[1] = kX;
  stars.RR[1] = 190;
  m().SetPixelForTest(kX, 190, 15);
  bool seen_at_199 = false;
  while (stars.RR[1] < 212) {
    StarFieldPass(m(), stars);
    const int y = stars.RR[1];
    for (int py = 200; py <= 209; ++py)
      ASSERT_EQ(m().Pixel(kX, py), 2) << "never painted over, pass at " << y;
    if (y < 199) {
      EXPECT_EQ(m().Pixel(kX, y), 15) << y;
      EXPECT_EQ(m().Pixel(kX, y - 1), 0) << y;
    }
    if (y == 199) {
      seen_at_199 = true;
      EXPECT_EQ(m().Pixel(kX, 199), 0) << "vanished one pixel above the picture";
      EXPECT_EQ(m().Pixel(kX, 198), 0);
    }
    if (y > 199 && y < 209) {
      EXPECT_EQ(m().Pixel(kX, 210), 0) << "hidden while behind it";
    }
    if (y == 209 || y == 210) {
      EXPECT_EQ(m().Pixel(kX, 210), 15) << "back just below it, pass at " << y;
    }
    if (y == 211) {
      EXPECT_EQ(m().Pixel(kX, 210), 0);
      EXPECT_EQ(m().Pixel(kX, 211), 15) << "and falling on";
    }
  }
  EXPECT_TRUE(seen_at_199);
}

// Colours without blue or green bits (4, 8, 12) do not stop a star.
TEST_F(MenuStars, AStarAboveRedOrGreyIsNotHiddenAndLeavesADot) {
  for (int colour : {4, 8, 12}) {
    const int x = 60 + colour;
    m().SetPixelForTest(x, 300, colour);
    stars.RC[1] = x;
    stars.RR[1] = 290;
    stars.CC[1] = 0;
    while (stars.RR[1] < 302) StarFieldPass(m(), stars);
    EXPECT_EQ(m().Pixel(x, 299), 15) << colour << ": the dot drawn above it stays";
    EXPECT_EQ(m().Pixel(x, 300), 0) << colour << ": the star stepped over it and erased it";
    EXPECT_EQ(m().Pixel(x, 302), 15) << colour;
  }
}

TEST_F(MenuStars, StarsLeavingTheBottomComeBackAtTheTopAwayFromTheNose) {
  for (double seed : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}) {
    m().Randomize(seed);
    for (int i = 1; i <= StarField::kStars; ++i) {
      stars.RC[i] = static_cast<std::int16_t>(100 + i);
      stars.RR[i] = 433;
      stars.CC[i] = 3;
      m().SetPixelForTest(stars.RC[i], 433, 15);
    }
    StarFieldPass(m(), stars);
    for (int i = 1; i <= StarField::kStars; ++i) {
      EXPECT_EQ(m().Pixel(100 + i, 433), 0) << "the last dot is erased";
      EXPECT_EQ(stars.RR[i], 14);
      EXPECT_EQ(stars.CC[i], 0);
      EXPECT_TRUE(stars.RC[i] >= 6 && stars.RC[i] <= 330) << stars.RC[i];
      EXPECT_FALSE(stars.RC[i] >= 150 && stars.RC[i] <= 183) << stars.RC[i];
      EXPECT_EQ(m().Pixel(stars.RC[i], 14), 15);
    }
    for (int i = 1; i <= StarField::kStars; ++i) m().SetPixelForTest(stars.RC[i], 14, 0);
  }
}

// Coming back at the top onto drawn rows 14 and 15, a star is not drawn but
// still blacks out the pixel it starts on: it meets the picture at once.
TEST_F(MenuStars, AStarRestartingOnADrawnTopRowBlacksOutItsPixel) {
  m().FillBox(0, 14, 639, 15, 2);
  for (int i = 1; i <= StarField::kStars; ++i) {
    stars.RC[i] = static_cast<std::int16_t>(6 + i);
    stars.RR[i] = 433;
  }
  StarFieldPass(m(), stars);
  int blacked = 0;
  for (int x = 0; x < 640; ++x) {
    blacked += m().Pixel(x, 14) == 0;
    EXPECT_EQ(m().Pixel(x, 15), 2) << x;
  }
  for (int i = 1; i <= StarField::kStars; ++i) {
    EXPECT_EQ(m().Pixel(stars.RC[i], 14), 0) << stars.RC[i];
    EXPECT_EQ(stars.CC[i], 1);
  }
  EXPECT_LE(blacked, StarField::kStars) << "no other pixel of the row";
}

// A menu half with no black pixel left cannot hold a star: the placement
// gives up instead of looking for ever, and the stars start from the top.
TEST_F(MenuStars, AFullyDrawnHalfStillOpensTheMenu) {
  rig.Write("razzo.mtx", testing::RocketMapFixture(std::vector<std::string>(26, std::string(40, '7'))));
  for (const char* picture : {"ostrel.grh", "ostmenu.grh", "razpi.grh"})
    rig.Write(picture, testing::PictureFixture(16, 16, 2));
  m().FillBox(0, 0, 639, 479, 7);
  const double start = rig.Now();
  MenuPictures(m(), 9, stars);
  EXPECT_LT(rig.Now() - start, 30.0);
  for (int i = 1; i <= StarField::kStars; ++i) EXPECT_EQ(stars.RR[i], 433);
  StarFieldPass(m(), stars);
  for (int i = 1; i <= StarField::kStars; ++i) EXPECT_EQ(stars.RR[i], 14);
}

}  // namespace
}  // namespace ostrel
