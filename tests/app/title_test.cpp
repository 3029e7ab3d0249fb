// The title screen: the author, the name box and the credits inside a frame of
// stars, the pattern running round the frame, and the keys that leave it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/intro.h"
#include "pc/cp437.h"
#include "support/rig.h"
#include "support/screen_checks.h"

namespace ostrel {
namespace {

using testing::Rig;

bool OnFrame(int row, int col) {
  return ((row == 3 || row == 20) && col >= 13 && col <= 68) ||
         ((col == 13 || col == 68) && row >= 3 && row <= 20);
}

// Shows the title for `seconds` of machine time with no key pressed.
void ShowTitle(Rig& rig, double seconds) {
  rig.Keys("", seconds);
  EXPECT_THROW(INTRO(rig.m()), RunEnd);
}

TEST(Intro, TitleNameAndCreditsWithTheirColours) {
  Rig rig(false);
  ShowTitle(rig, 1.0);
  Machine& m = rig.m();
  const testing::ScreenText texts[] = {
      {5, 26, 10, "D E R V A N T I"},
      {7, 29, 14, "P  R  E  S  E  N  T  A"},
      {9, 23, 14, "***********************************"},
      {10, 23, 14, "*        O  S  T  R  E  L         *"},
      {11, 23, 14, "***********************************"},
      {13, 20, 11, "*****************************************"},
      {18, 20, 11, "*****************************************"},
      {14, 22, 14, "'OSTREL' è  stato   creato   nello"},
      {15, 22, 14, "ottobre 1993. Chi  fosse  interessato"},
      {16, 22, 14, "alla  creazione   di  programmi   può"},
      {17, 22, 14, "telefonare  al  numero"},
  };
  for (const auto& t : texts) testing::ExpectText(m, t);
  for (int row = 14; row <= 17; ++row) {
    EXPECT_EQ(m.Cell(row, 20).ch, '*');
    EXPECT_EQ(m.Cell(row, 60).ch, '*');
  }
  // The telephone number: green digits after "numero", inside the box.
  int digits = 0;
  for (int col = 47; col < 60; ++col) {
    if (m.Cell(17, col).ch >= '0' && m.Cell(17, col).ch <= '9') {
      ++digits;
      EXPECT_EQ(m.Cell(17, col).fg, 10);
    }
  }
  EXPECT_GE(digits, 6);
  EXPECT_EQ(m.Cell(17, 46).ch, ' ');
}

TEST(Intro, ThePatternRunsRoundTheFrameAndNowhereElse) {
  Rig rig(false);
  ShowTitle(rig, 0.5);
  std::vector<TextCell> drawn;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) drawn.push_back(rig.m().Cell(row, col));

  std::set<int> accents;
  std::set<std::string> frames;
  bool side_moved = false;
  for (double t : {0.7, 1.3, 2.1, 2.9, 3.6, 4.4, 5.2}) {
    ShowTitle(rig, t);
    Machine& m = rig.m();
    std::string frame;
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        const TextCell& c = m.Cell(row, col);
        if (!OnFrame(row, col)) {  // every cell off the frame stays as it was drawn
          const TextCell& was = drawn[static_cast<std::size_t>((row - 1) * 80 + col - 1)];
          ASSERT_EQ(c.ch, was.ch) << row << "," << col;
          ASSERT_EQ(c.fg, was.fg) << row << "," << col;
          continue;
        }
        ASSERT_EQ(c.ch, '*') << row << "," << col;
        ASSERT_TRUE(c.fg == 1 || c.fg == 15 || c.fg == 2 || c.fg == 4 || c.fg == 6) << int(c.fg);
        if (c.fg != 1 && c.fg != 15) accents.insert(c.fg);
        if (col == 13 && row > 4 && row < 19 && c.fg != 1) side_moved = true;
        frame += static_cast<char>('a' + c.fg);
      }
    }
    frames.insert(frame);
  }
  EXPECT_EQ(accents.size(), 1u) << "one accent colour for the whole showing";
  EXPECT_GT(frames.size(), 3u) << "the pattern moves";
  EXPECT_TRUE(side_moved) << "the side pattern travels down";
}

using FrameColours = std::map<std::pair<int, int>, int>;

// The frame's colours after each of the first `pairs` pairs of stars of the
// running pattern in accent colour SCEC, from the frame drawn in blue.
std::vector<FrameColours> PatternStates(int pairs, int SCEC) {
  FrameColours frame;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col)
      if (OnFrame(row, col)) frame[{row, col}] = 1;
  std::vector<FrameColours> states;
  int Y = 3, L = 0, K = 0;
  for (;;) {
    if (L == 2) L = 0;
    for (int X = 13 + L; X <= 67 - L; X += 2) {
      if (static_cast<int>(states.size()) == pairs) return states;
      if (X % 4 == 0) Y += 2;
      if (Y > 19) {
        K = (K + 1) % 2;
        Y = K == 1 ? 4 : 3;
      }
      frame[{3, X}] = frame[{20, 81 - X}] = frame[{Y, 13}] = frame[{Y, 68}] = SCEC;
      frame[{3, X + 1}] = frame[{20, 80 - X}] = frame[{Y + 1, 13}] = frame[{Y + 1, 68}] = 15;
      states.push_back(frame);
    }
    ++L;
  }
}

// A key ends the screen right after the poll of one pair of stars: the frame
// then shows the pattern exactly as it stands after some number of pairs.
TEST(Intro, ThePatternRunsAsItsSweepsDescribe) {
  std::vector<std::vector<FrameColours>> models;
  for (int SCEC : {2, 4, 6}) models.push_back(PatternStates(1500, SCEC));
  for (double key_s : {0.9, 2.3, 4.1, 6.7}) {
    Rig rig(false);
    rig.Keys(std::to_string(key_s) + " x\n", 30);
    INTRO(rig.m());
    FrameColours shown = models[0][0];
    for (auto& [cell, colour] : shown) colour = rig.m().Cell(cell.first, cell.second).fg;
    bool found = false;
    for (const auto& states : models)
      for (const FrameColours& state : states) found = found || state == shown;
    EXPECT_TRUE(found) << "key at " << key_s;
  }
}

TEST(Intro, EachSweepBeginsWithItsRest) {
  Rig rig(false);
  ShowTitle(rig, 3);
  const auto& items = rig.m().tones().Items();
  ASSERT_GE(items.size(), 3u);
  for (const ToneItem& item : items) {
    EXPECT_EQ(item.kind, ToneKind::kPause);
    EXPECT_NEAR((item.end_tick - item.start_tick) / ToneGenerator::kShortTicksPerSecond, 2.0 / 15, 0.004);
  }
}

TEST(Intro, AnyKeyButEscGoesOnAndIsConsumed) {
  for (const char* key : {"x", "Up", "Enter", "Space", "F1"}) {
    Rig rig(false);
    rig.Keys(std::string("1.0 ") + key + "\n", 30);
    Machine& m = rig.m();
    INTRO(m);
    EXPECT_LT(rig.Now(), 1.05) << key << ": the screen answers at once";
    EXPECT_EQ(m.PollKey(), "") << key;
    EXPECT_EQ(m.Cell(10, 32).ch, 'O') << "the screen stays as it is";
  }
}

TEST(Intro, EscEndsTheProgramOnAClearedScreen) {
  Rig rig;
  rig.Keys("0.3 Enter\n2.0 Esc\n");
  EXPECT_EQ(rig.RunProgram(), 0);
  Machine& m = rig.m();
  EXPECT_EQ(m.Foreground(), 7);
  EXPECT_EQ(m.Background(), 0);
  EXPECT_EQ(m.TextDump().find_first_not_of(" \n"), std::string::npos) << m.TextDump();
  for (const ToneItem& item : m.tones().Items()) EXPECT_EQ(item.kind, ToneKind::kPause) << "no farewell";
}

}  // namespace
}  // namespace ostrel
