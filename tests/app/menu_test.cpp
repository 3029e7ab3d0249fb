// The main menu: its texts and frames, the difficulty and its colours, start,
// leave, resume and discard, and the errors of its files; run alone on a
// headless machine or as part of the whole program. Its pictures: the rocket
// map's cells and colours, and the stars that start beside the rocket, fall
// behind pictures and come back at the top.
#include "app/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/menu_pictures.h"
#include "game/gioco.h"
#include "pc/cp437.h"
#include "support/pictures.h"
#include "support/round.h"
#include "support/screen_checks.h"

namespace ostrel {
namespace {

using testing::Rig;

// Names the three ways a call of MENU can finish: a plain return, a RunEnd thrown when the
// scripted run is over, or a ProgramEnd thrown by the farewell.
enum class Outcome { kReturned, kStillRunning, kEnded };

// Opens the menu with `settings`, presses the keys, and says how it ended.
Outcome RunMenu(Rig& rig, SharedSettings& settings, const std::string& keys, double until_s = 6) {
  // A fresh script comes before each visit, so one test can open the menu several times; until_s
  // bounds a visit that no key brings to an end.
  rig.Keys(keys, until_s);
  try {
    MENU(rig.m(), settings);
    return Outcome::kReturned;
  } catch (const RunEnd&) {
    // Running out of script is an expected result here, not a failure: tests that press no closing
    // key use it to look at the menu as it stands.
    return Outcome::kStillRunning;
  } catch (const ProgramEnd&) {
    return Outcome::kEnded;
  }
}

using testing::ExpectTexts;

// Counts the tones of exactly this frequency and passes over items of other kinds. The exact
// comparison of doubles works because the tests ask for whole-number frequencies.
int TonesOf(Machine& m, double freq_hz) {
  int n = 0;
  for (const ToneItem& item : m.tones().Items()) n += item.kind == ToneKind::kTone && item.freq_hz == freq_hz;
  return n;
}

// GoogleTest builds a new fixture for each test, so the settings begin at their defaults. Within
// one test they outlive each RunMenu, which is what the tests of carried-over values build on.
class Menu : public ::testing::Test {
 protected:
  Rig rig;
  SharedSettings settings;
};

// The settings are passed in untouched. SALVATA staying 0 is what tells a new round from a resumed
// one, since MENU returns in the same way for both.
TEST_F(Menu, FirstVisitShowsLevelOneAndStartsANewRoundWithThreeObstacles) {
  ASSERT_EQ(RunMenu(rig, settings, "1.5 Space\n"), Outcome::kReturned);
  EXPECT_EQ(settings.DIF, 1);
  EXPECT_EQ(settings.MAX, 3);
  EXPECT_EQ(settings.SALVATA, 0);
  Machine& m = rig.m();
  EXPECT_EQ(m.Mode(), 12);
  ExpectTexts(m, {
                     {7, 52, 15, "I S T R U Z I O N I"},
                     {9, 45, 14, "Volete andare sulla luna?........"},
                     {11, 45, 15, "frecce <"},
                     {11, 53, 10, "←"},
                     {11, 54, 15, "> o <"},
                     {11, 59, 10, "→"},
                     {11, 60, 15, "> per  muovere  il"},
                     {13, 45, 15, "la  sua  velocità  con le  frecce"},
                     {14, 46, 10, "↑"},
                     {14, 52, 10, "↓"},
                     {17, 45, 15, "terrestre)  premete  <"},
                     {17, 67, 10, "F1"},
                     {17, 69, 15, "> o <"},
                     {17, 74, 10, "F2"},
                     {17, 76, 15, ">."},
                     {18, 45, 15, "<"},
                     {18, 46, 10, "S"},
                     {18, 47, 15, "> per salvare la partita."},
                     {20, 55, 11, "M   E   N   U"},
                     {23, 44, 15, ">"},
                     {23, 47, 14, "Difficoltà:"},
                     {23, 58, 10, "1"},
                     {23, 64, 14, "Esci al DOS.."},
                     {25, 45, 11, "<"},
                     {25, 46, 14, "←"},
                     {25, 47, 11, "o"},
                     {25, 48, 14, "→"},
                     {25, 49, 11, ">=seleziona"},
                     {25, 63, 11, "<"},
                     {25, 64, 14, "◄┘"},
                     {25, 66, 11, ">=difficoltà"},
                     {26, 48, 11, "Premi <"},
                     {26, 55, 14, "Spazio"},
                     {26, 61, 11, "> per iniziare"},
                     {27, 49, 8, "<P>=Esegui partita salvata"},
                 });
}

// The bars and frames, each by a pixel of its band and of its edges, and the
// five pictures by the box that their colour fills.
TEST_F(Menu, FramesBarsAndPicturesStandInTheirPlaces) {
  // Each picture is one solid block in a colour of its own, so a scan for that colour finds its
  // place and its size. The last one is expected twice, left and right of the title.
  rig.Write("razzo.mtx", testing::RocketMapFixture());
  rig.Write("ostrel.grh", testing::SolidPicture(48, 24, 14));
  rig.Write("ostmenu.grh", testing::SolidPicture(160, 40, 13));
  rig.Write("razpi.grh", testing::SolidPicture(24, 40, 12));
  ASSERT_EQ(RunMenu(rig, settings, "1.0 Space\n"), Outcome::kReturned);
  Machine& m = rig.m();
  struct Spot {
    int x, y, colour;
    const char* what;
  };
  // The light and dark edges are sampled beside the middle of each band, so a band that is shifted
  // or drawn in the wrong order changes at least one of these pixels.
  const Spot spots[] = {
      {379, 40, 2, "left post"},
      {377, 40, 10, "its light edge"},
      {381, 40, 8, "its dark edge"},
      {589, 40, 2, "right post"},
      {500, 73, 2, "bar under the title"},
      {500, 71, 10, "its light edge"},
      {500, 75, 8, "its dark edge"},
      {332, 300, 2, "divider"},
      {330, 300, 10, "its light edge"},
      {334, 300, 8, "its dark edge"},
      {2, 200, 2, "outer frame"},
      {0, 200, 10, "its light edge"},
      {5, 200, 8, "its inner edge"},
      {100, 445, 8, "its bottom edge"},
      {340, 150, 6, "instructions"},
      {338, 150, 14, "its light edge"},
      {500, 85, 14, "its top edge"},
      {500, 288, 14, "its inner edge"},
      {340, 400, 6, "menu"},
      {500, 437, 6, "its bottom edge"},
      {355, 345, 2, "start choice"},
      {353, 345, 10, "its light edge"},
      {495, 345, 2, "leave choice"},
      {615, 345, 8, "its dark edge"},
  };
  for (const auto& s : spots) EXPECT_EQ(m.Pixel(s.x, s.y), s.colour) << s.what << " at " << s.x << "," << s.y;

  // Both corners are inclusive: a picture 48 wide whose left edge is at 14 ends at 61.
  struct Box {
    int colour, x1, y1, x2, y2;
  };
  // The box of the pixels of `colour` within (x1, y1)-(x2, y2).
  auto box_of = [&](int colour, int x1, int y1, int x2, int y2) {
    // The corners start inside out, so the first matching pixel sets all four. If no pixel
    // matches, 9999 and -1 remain and the comparison with the wanted box fails.
    Box b{colour, 9999, 9999, -1, -1};
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        if (m.Pixel(x, y) == colour)
          b = {colour, std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
    return b;
  };
  // Sizes follow from the fixtures: the 160x40 picture at (408, 15) ends at 408 + 160 - 1 = 567
  // and 15 + 40 - 1 = 54.
  const Box want[] = {{14, 14, 10, 61, 33},
                      {14, 260, 170, 307, 193},
                      {13, 408, 15, 567, 54},
                      {12, 339, 15, 362, 54},
                      {12, 595, 15, 618, 54}};
  // The order must match the wanted boxes, as the two arrays are compared by index. Each window
  // keeps out other uses of its colour: the search for 14 stops at x = 330 because the instruction
  // panel has an edge of 14 at x = 338.
  const Box got[] = {box_of(14, 0, 0, 330, 100), box_of(14, 0, 101, 330, 479), box_of(13, 335, 0, 639, 80),
                     box_of(12, 335, 0, 380, 80), box_of(12, 590, 0, 639, 80)};
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(got[i].x1, want[i].x1) << i;
    EXPECT_EQ(got[i].y1, want[i].y1) << i;
    EXPECT_EQ(got[i].x2, want[i].x2) << i;
    EXPECT_EQ(got[i].y2, want[i].y2) << i;
  }
}

// The level runs 1, 2, 3 and back to 1, and the obstacle count is the level plus 2. Three presses
// therefore end at level 1 with 3 obstacles, while the tone has sounded three times.
TEST_F(Menu, EnterStepsTheLevelWithItsColourCountAndTone) {
  struct Case {
    int enters;
    char digit;
    int fg;
    std::int16_t MAX;
  };
  const Case cases[] = {{1, '2', 12, 4}, {2, '3', 13, 5}, {3, '1', 10, 3}};
  for (const auto& c : cases) {
    // New settings put each case back at level 1; with the fixture's own, the second case would
    // start from the level the first one left behind.
    SharedSettings s;
    std::string keys;
    // Presses are 0.3 s apart: three of them fall at 1.0, 1.3 and 1.6, well before the run stops
    // at 3.
    for (int i = 0; i < c.enters; ++i) keys += std::to_string(1.0 + 0.3 * i) + " Enter\n";
    ASSERT_EQ(RunMenu(rig, s, keys, 3), Outcome::kStillRunning);
    EXPECT_EQ(rig.m().Cell(23, 58).ch, c.digit) << c.enters;
    EXPECT_EQ(rig.m().Cell(23, 58).fg, c.fg) << c.enters;
    EXPECT_EQ(s.DIF, c.digit - '0');
    EXPECT_EQ(s.MAX, c.MAX);
    // The counts 1, 2 and 3 hold only if the tone list starts empty on each visit; added up over
    // the cases they would be 1, 3 and 6.
    EXPECT_EQ(TonesOf(rig.m(), 1500), c.enters);
  }
}

// No Enter is pressed in either visit, so whatever level and count went in must come out
// unchanged.
TEST_F(Menu, TheLevelCarriesOverToTheNextVisit) {
  settings.DIF = 2;
  settings.MAX = 4;
  ASSERT_EQ(RunMenu(rig, settings, "1.5 Space\n"), Outcome::kReturned);
  EXPECT_EQ(rig.m().Cell(23, 58).ch, '2');
  // Stepping to level 2 with Enter shows the digit in 12, so opening the menu at that level and
  // stepping to it give different colours.
  EXPECT_EQ(rig.m().Cell(23, 58).fg, 11) << "a level 2 carried over is light cyan";
  EXPECT_EQ(settings.MAX, 4);

  // The count of a resumed round stays in force until the level is stepped.
  settings.DIF = 1;
  // Level 1 normally goes with 3 obstacles. The mismatched 5 would be lost if opening the menu
  // worked the count out again from the level.
  settings.MAX = 5;
  ASSERT_EQ(RunMenu(rig, settings, "1.5 Space\n"), Outcome::kReturned);
  EXPECT_EQ(rig.m().Cell(23, 58).ch, '1');
  EXPECT_EQ(settings.MAX, 5);
}

// Moving to the leave choice changes four things together: the cursor mark, the word in the Space
// hint, the colour of the Enter hint and what Enter does.
TEST_F(Menu, ArrowsToggleTheCursorWordAndEnterHint) {
  ASSERT_EQ(RunMenu(rig, settings, "1.0 Right\n1.3 Enter\n", 2), Outcome::kStillRunning);
  ExpectTexts(rig.m(), {{23, 44, 15, " "},
                        {23, 78, 15, "<"},
                        {26, 67, 11, "uscire  "},
                        {25, 63, 7, "<"},
                        {25, 64, 7, "◄┘"},
                        {25, 66, 7, ">=difficoltà"},
                        {23, 58, 10, "1"}});
  EXPECT_EQ(settings.DIF, 1) << "Enter on the leave choice does nothing";
  EXPECT_EQ(TonesOf(rig.m(), 1500), 0);

  // Each pair moves away and back, so the menu must look as it did at the start. M and K are the
  // letters in the PC's extended codes for Right and Left, and typed as plain capitals they move
  // the cursor too.
  for (const char* keys : {"1.0 Right\n1.2 Left\n", "1.0 Up\n1.2 Down\n", "1.0 M\n1.2 K\n"}) {
    ASSERT_EQ(RunMenu(rig, settings, keys, 2), Outcome::kStillRunning) << keys;
    ExpectTexts(rig.m(), {{23, 44, 15, ">"},
                          {23, 78, 15, " "},
                          {26, 61, 11, "> per iniziare"},
                          {25, 63, 11, "<"},
                          {25, 64, 14, "◄┘"},
                          {25, 66, 11, ">=difficoltà"}});
  }
}

// The first r clears the flag and sounds the tone. After that the menu treats the game as gone:
// the second r does nothing, and p no longer resumes, which is why the run is still going at its
// end.
TEST_F(Menu, DiscardingTheSavedGameClearsOnlyItsFlagOnce) {
  rig.Write("confil.dt", "1\r\n");
  rig.Write("salva.dt", "kept\r\n");
  ASSERT_EQ(RunMenu(rig, settings, "1.0 r\n1.5 r\n2.0 p\n2.2 R\n", 3), Outcome::kStillRunning);
  EXPECT_EQ(rig.Read("confil.dt"), "0\r\n");
  // The saved round itself is left on disk; the flag alone decides whether the menu offers it.
  EXPECT_EQ(rig.Read("salva.dt"), "kept\r\n");
  EXPECT_EQ(TonesOf(rig.m(), 1000), 1) << "the second r is silent";
  ExpectTexts(rig.m(), {{27, 49, 8, "<P>=Esegui partita salvata"}});
}

// Case matters: the capital R leaves the flag at 1, and the small p resumes without moving the
// cursor, while the capital P does both.
TEST_F(Menu, ResumingTheSavedGame) {
  rig.Write("confil.dt", "1\r\n");
  ASSERT_EQ(RunMenu(rig, settings, "1.0 Esc\n1.2 R\n1.5 p\n"), Outcome::kReturned);
  EXPECT_EQ(settings.SALVATA, 1);
  ExpectTexts(rig.m(), {{27, 49, 11, "<"}, {27, 50, 14, "P"}, {27, 51, 11, ">=Esegui partita salvata"}});
  EXPECT_EQ(rig.m().Cell(23, 44).ch, '>') << "Esc and R do nothing";
  EXPECT_EQ(rig.Read("confil.dt"), "1\r\n") << "resuming keeps the flag";

  // Fresh settings, because the first visit has already left SALVATA at 1 and would hide a second
  // visit that failed to set it.
  SharedSettings again;
  ASSERT_EQ(RunMenu(rig, again, "1.0 P\n"), Outcome::kReturned);
  EXPECT_EQ(again.SALVATA, 1);
  EXPECT_EQ(rig.m().Cell(23, 78).ch, '<') << "P moves the cursor as well";
  EXPECT_EQ(rig.m().Cell(23, 44).ch, ' ');
}

// Of the four keys only the capital P changes anything on the screen, and it does so without a
// sound, so the tone list must be empty.
TEST_F(Menu, WithoutASavedGamePAndROnlyLetTheStarsRun) {
  rig.Write("confil.dt", "0\r\n");
  ASSERT_EQ(RunMenu(rig, settings, "1.0 p\n1.2 r\n1.4 P\n1.6 Esc\n", 3), Outcome::kStillRunning);
  EXPECT_EQ(rig.Read("confil.dt"), "0\r\n");
  EXPECT_TRUE(rig.m().tones().Items().empty());
  EXPECT_EQ(rig.m().Cell(23, 78).ch, '<') << "P moves the cursor";
}

// A single Left from the start choice reaches the leave choice, so the arrows toggle between the
// two instead of stopping at an end. Space there throws ProgramEnd after the screen has gone back
// to text mode.
TEST_F(Menu, SpaceOnTheLeaveChoiceSaysFarewell) {
  ASSERT_EQ(RunMenu(rig, settings, "1.0 Left\n1.2 Space\n"), Outcome::kEnded);
  EXPECT_EQ(rig.m().Mode(), 0);
  // The 34 characters are the length of the expected sentence; the rest of the row is not
  // compared.
  EXPECT_EQ(rig.Row(1).substr(0, 34), "Grazie per aver giocato ad Ostrel ");
  EXPECT_EQ(TonesOf(rig.m(), 2200), 1);
}

// These cases run the whole program, not MENU alone, so that the message on the screen and the
// exit status 1 can both be checked.
TEST_F(Menu, AMissingOrShortRocketMapIsAnErrorStop) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  const std::string map = testing::RocketMapFixture();
  // The map has 26 records, so the last case, cut to 25 of 45 bytes each, lacks just the final
  // one. The first case's bytes are not used, as its file is removed.
  const Case cases[] = {
      {"missing", "", "File not found"},
      {"empty", " ", "Input past end of file"},
      {"25 records", map.substr(0, 25 * 45), "Input past end of file"},
  };
  for (const auto& c : cases) {
    if (std::string(c.name) == "missing") {
      std::filesystem::remove(rig.dir() / "razzo.mtx");
    } else {
      rig.Write("razzo.mtx", c.bytes);
    }
    // The run begins ahead of the menu, so the script has to supply the keys that lead there.
    rig.Keys("0.3 Enter\n0.8 x\n5 x\n");
    EXPECT_EQ(rig.RunProgram(), 1) << c.name;
    EXPECT_NE(rig.m().TextDump().find(c.message), std::string::npos) << c.name << "\n" << rig.m().TextDump();
  }
}

// The flag is read once the two choices are drawn, before the level and the pictures.
TEST_F(Menu, AMissingOrBrokenFlagFileStopsTheMenuUnderItsChoices) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  };
  // The value 40000 is a well-formed number but lies above 32767, the largest a signed 16-bit
  // integer holds, hence an overflow and not a missing or short file.
  const Case cases[] = {
      {"missing", "", "File not found"},
      {"empty", "", "Input past end of file"},
      {"too large", "40000\r\n", "Overflow"},
  };
  for (const auto& c : cases) {
    if (std::string(c.name) == "missing") {
      std::filesystem::remove(rig.dir() / "confil.dt");
    } else {
      rig.Write("confil.dt", c.bytes);
    }
    rig.Keys("0.3 Enter\n0.8 x\n5 x\n");
    EXPECT_EQ(rig.RunProgram(), 1) << c.name;
    Machine& m = rig.m();
    EXPECT_NE(m.TextDump().find(c.message), std::string::npos) << c.name << "\n" << m.TextDump();
    // The gap of six blanks covers columns 55 to 60, where the word Spazio stands in the finished
    // menu: the stop comes before that word is written.
    ExpectTexts(m, {{23, 47, 14, "Difficoltà:"}, {26, 48, 11, "Premi <      > per iniziare"}});
    EXPECT_EQ(m.Cell(23, 58).ch, ' ') << c.name << ": no level yet";
    // This is pixel (20, 168), the middle of text row 11, column 3, well inside the area the
    // rocket map covers.
    EXPECT_EQ(m.Pixel(8 * 2 + 4, 16 * 10 + 8), 0) << c.name << ": no rocket yet";
  }
}

// From the files the game ships with: the processor screen, the title and the
// menu, and out again through the farewell.
TEST(FrontEnd, AFirstRunWalksThroughEveryScreen) {
  Rig rig;
  rig.Write("proce.tip", "\" 1\"\r\n");
  rig.Keys("0.5 Down\n1.0 Enter\n2.0 Up\n3.5 Enter\n4.0 Right\n4.5 Space\n");
  EXPECT_EQ(rig.RunProgram(), 0);
  EXPECT_EQ(rig.Read("proce.tip"), "\" 2\"\r\n");
  EXPECT_EQ(rig.Row(1).substr(0, 34), "Grazie per aver giocato ad Ostrel ");
  // Enter is pressed twice in the script, so a count of 1 also shows that the processor screen
  // does not use this tone.
  EXPECT_EQ(TonesOf(rig.m(), 1500), 1) << "the level was stepped once in the menu";
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// A saved round of five obstacles, resumed from the menu at level 1: its count
// stays in force for the new round after it until the level is stepped.
TEST(FrontEnd, TheCountOfAResumedRoundStaysForTheNextNewRound) {
  // One script spans both visits to the menu and the round between them, so its times run on from
  // call to call: p serves the first visit, Esc and s the round, Space the second visit. RunMenu
  // would replace the script, so MENU is called directly.
  Rig rig;
  rig.Write("salva.dt", testing::SavedGameFixture({}, 5));
  rig.Write("confil.dt", "1\r\n");
  rig.Keys("1.0 p\n3.0 Esc\n3.5 s\n6.0 Space\n", 8);
  Machine& m = rig.m();
  SharedSettings settings;
  MENU(m, settings);
  ASSERT_EQ(settings.SALVATA, 1);
  // Resuming from the menu only sets SALVATA; the saved count of 5 reaches MAX during GIOCO, so
  // here it is still level 1's 3.
  EXPECT_EQ(settings.MAX, 3);
  ASSERT_EQ(GIOCO(m, settings), RoundEnd::kPlayOn);
  EXPECT_EQ(settings.MAX, 5);
  MENU(m, settings);
  // The same settings go into the second visit, so the 1 left by the first must not survive, or
  // Space would start the saved round again.
  EXPECT_EQ(settings.SALVATA, 0);
  EXPECT_EQ(settings.MAX, 5) << "the new round flies the resumed round's five obstacles";
  EXPECT_EQ(m.Cell(23, 58).ch, '1') << "whatever level the menu shows";
}

// ---- The menu's pictures ----
// The colour of the text cell (row, col) of the 8x16 grid, read at its middle.
int CellColour(Machine& m, int row, int col) { return m.Pixel(8 * (col - 1) + 4, 16 * (row - 1) + 8); }

// The cases become the first row of the map, so each character is checked twice: through
// RocketCellColour and as painted on the screen.
TEST(RocketMap, EveryCellIsPaintedByItsCharacter) {
  struct Case {
    char cell;
    int colour;
  };
  const std::int16_t COLORE = 5;
  // Digits give their own number except 8, which takes the colour passed in. Small c and f act as
  // hexadecimal digits, but a does not, and capitals, blanks and other characters give black.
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
  // No case expects 14, so a cell that was skipped shows up as the background instead of passing
  // for a painted one.
  m.FillBox(0, 0, 639, 479, 14);  // the map overwrites whatever lies under it, black cells too
  RocketMap(m, COLORE);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(RocketCellColour(cases[i].cell, COLORE), cases[i].colour) << cases[i].cell;
    // The map starts at text row 2, column 2. The cell 8 has index 4, so it is read at column 6,
    // which is pixel (44, 24).
    EXPECT_EQ(CellColour(m, 2, 2 + static_cast<int>(i)), cases[i].colour) << cases[i].cell;
  }
  // Testing the top left pixel of the first cell and the bottom right pixel of the last one proves
  // that the full width is painted: 40 cells of 8 pixels from x = 8 end at 327. Rows given as
  // empty strings must come out black.
  for (int row_n = 2; row_n <= 27; ++row_n) {
    EXPECT_EQ(m.Pixel(8, 16 * (row_n - 1)), row_n == 27 ? 15 : 0) << "the map's first column, row " << row_n;
    EXPECT_EQ(m.Pixel(327, 16 * row_n - 1), row_n == 27 ? 15 : 0) << "its last column, row " << row_n;
  }
  // These four points lie one pixel outside the map on each side, so a map one pixel too large
  // fails here.
  EXPECT_EQ(m.Pixel(7, 100), 14) << "left of the map";
  EXPECT_EQ(m.Pixel(328, 100), 14) << "right of the map";
  EXPECT_EQ(m.Pixel(100, 15), 14) << "above the map";
  EXPECT_EQ(m.Pixel(100, 432), 14) << "below the map";
}

// A black menu half with nothing on it but what a test draws, and every star
// parked where it cannot meet the test's star.
class MenuStars : public ::testing::Test {
 protected:
  // No keys are scripted, and the limit of 600 leaves room for tests that run many passes. The
  // screen mode is set here because most of these tests draw on the screen straight away.
  MenuStars() : rig(false) {
    rig.Keys("", 600);
    m().SetScreenMode(12);
    // Entry 0 is left out, as the stars are numbered from 1.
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
    rig.Write(picture, testing::SolidPicture(16, 16, 2));
  // Places are random, so several seeds are tried. Setting the mode again and using a new
  // StarField keep one seed's dots and places out of the next.
  for (double seed : {1.0, 2.0, 3.0, 4.0, 5.0}) {
    m().SetScreenMode(12);
    m().Randomize(seed);
    StarField s;
    MenuPictures(m(), 9, s);
    for (int i = 1; i <= StarField::kStars; ++i) {
      const int x = s.RC[i], y = s.RR[i];
      EXPECT_TRUE(x >= 6 && x <= 330 && (x < 100 || x > 200)) << x;
      EXPECT_TRUE(y >= 20 && y <= 439) << y;
      // Three rows of grey cells cover y = 16 to 63, so any star up there would have been put on
      // something already drawn.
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
    // Two random dots can fall on the same pixel, so fewer than 77 may be counted; the lower bound
    // allows for seven such losses.
    EXPECT_GE(dots, 70);
    EXPECT_LE(dots, 77);
  }
}

TEST_F(MenuStars, AStarVanishesAboveAPictureAndComesBackBelowIt) {
  constexpr int kX = 50;
  m().FillBox(40, 200, 60, 209, 2);  // a green picture, rows 200 to 209
  stars.RC[1] = kX;
  stars.RR[1] = 190;
  // The star's dot is drawn by hand because the test skips the placement; the first pass then has
  // a dot to erase, as in a running menu.
  m().SetPixelForTest(kX, 190, 15);
  bool seen_at_199 = false;
  while (stars.RR[1] < 212) {
    StarFieldPass(m(), stars);
    const int y = stars.RR[1];
    // An assertion that stops the test at once, since a damaged picture would otherwise be
    // reported again on every later pass.
    for (int py = 200; py <= 209; ++py)
      ASSERT_EQ(m().Pixel(kX, py), 2) << "never painted over, pass at " << y;
    if (y < 199) {
      EXPECT_EQ(m().Pixel(kX, y), 15) << y;
      EXPECT_EQ(m().Pixel(kX, y - 1), 0) << y;
    }
    // The pixel below, at row 200, is green, so the star goes out before touching the picture.
    if (y == 199) {
      seen_at_199 = true;
      EXPECT_EQ(m().Pixel(kX, 199), 0) << "vanished one pixel above the picture";
      EXPECT_EQ(m().Pixel(kX, 198), 0);
    }
    if (y > 199 && y < 209) {
      EXPECT_EQ(m().Pixel(kX, 210), 0) << "hidden while behind it";
    }
    // At 209 the star is still level with the picture's last row, yet its dot is already drawn one
    // row further down; at 210 it has caught up with that dot.
    if (y == 209 || y == 210) {
      EXPECT_EQ(m().Pixel(kX, 210), 15) << "back just below it, pass at " << y;
    }
    if (y == 211) {
      EXPECT_EQ(m().Pixel(kX, 210), 0);
      EXPECT_EQ(m().Pixel(kX, 211), 15) << "and falling on";
    }
  }
  // Without this, a pass that jumped over row 199 would skip the check of the vanishing and the
  // test would still succeed.
  EXPECT_TRUE(seen_at_199);
}

// Colours without blue or green bits (4, 8, 12) do not stop a star.
TEST_F(MenuStars, AStarAboveRedOrGreyIsNotHiddenAndLeavesADot) {
  // In binary these are 0100, 1000 and 1100, with the two lowest bits clear. Each colour gets a
  // column of its own, 64, 68 and 72, so the dot left at row 299 by one case cannot disturb the
  // next.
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
    // All stars are put on row 433, the last one before the restart, so a single pass sends every
    // one of them back to the top.
    for (int i = 1; i <= StarField::kStars; ++i) {
      stars.RC[i] = static_cast<std::int16_t>(100 + i);
      stars.RR[i] = 433;
      // A value other than 0, so that the 0 expected afterwards must come from the restart.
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
    // The white dots have to go before the next seed: a star restarting on one of them would meet
    // it as a picture and not be drawn.
    for (int i = 1; i <= StarField::kStars; ++i) m().SetPixelForTest(stars.RC[i], 14, 0);
  }
}

// Coming back at the top onto drawn rows 14 and 15, a star is not drawn but
// still blacks out the pixel it starts on: it meets the picture at once.
TEST_F(MenuStars, AStarRestartingOnADrawnTopRowBlacksOutItsPixel) {
  // The rows are filled over the full width, so the outcome does not depend on the column a star
  // happens to draw.
  m().FillBox(0, 14, 639, 15, 2);
  for (int i = 1; i <= StarField::kStars; ++i) {
    stars.RC[i] = static_cast<std::int16_t>(6 + i);
    stars.RR[i] = 433;
  }
  StarFieldPass(m(), stars);
  int blacked = 0;
  for (int x = 0; x < 640; ++x) {
    blacked += m().Pixel(x, 14) == 0;
    // Row 15 makes the star count as hidden but must not be painted itself.
    EXPECT_EQ(m().Pixel(x, 15), 2) << x;
  }
  for (int i = 1; i <= StarField::kStars; ++i) {
    EXPECT_EQ(m().Pixel(stars.RC[i], 14), 0) << stars.RC[i];
    EXPECT_EQ(stars.CC[i], 1);
  }
  // An upper bound and not an exact count, because two stars may restart in the same column and
  // black out one pixel between them.
  EXPECT_LE(blacked, StarField::kStars) << "no other pixel of the row";
}

// A menu half with no black pixel left cannot hold a star: the placement
// gives up instead of looking for ever, and the stars start from the top.
TEST_F(MenuStars, AFullyDrawnHalfStillOpensTheMenu) {
  rig.Write("razzo.mtx", testing::RocketMapFixture(std::vector<std::string>(26, std::string(40, '7'))));
  for (const char* picture : {"ostrel.grh", "ostmenu.grh", "razpi.grh"})
    rig.Write(picture, testing::SolidPicture(16, 16, 2));
  // The map alone covers x = 8 to 327 and y = 16 to 431, while stars may be placed from x = 6 to
  // 330 and down to y = 439. Filling the screen first closes those black margins too.
  m().FillBox(0, 0, 639, 479, 7);
  const double start = rig.Now();
  MenuPictures(m(), 9, stars);
  // The time is taken from the rig's clock and puts a bound on how long the search for a black
  // pixel may go on.
  EXPECT_LT(rig.Now() - start, 30.0);
  // Row 433 is the one from which the next pass restarts a star, so stars without a place enter at
  // row 14 like any that has fallen out at the bottom.
  for (int i = 1; i <= StarField::kStars; ++i) EXPECT_EQ(stars.RR[i], 433);
  StarFieldPass(m(), stars);
  for (int i = 1; i <= StarField::kStars; ++i) EXPECT_EQ(stars.RR[i], 14);
}

}  // namespace
}  // namespace ostrel
