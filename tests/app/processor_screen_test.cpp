// The processor-speed screen: its texts, the choice kept in proce.tip, the
// keys, and the pacing flag it hands to the round.
#include <gtest/gtest.h>

#include <string>

#include "app/proces.h"
#include "pc/cp437.h"
#include "support/rig.h"

namespace ostrel {
namespace {

using testing::Rig;

// Compared byte for byte with what the screen stores, so the space before the digit and the CR LF
// are part of the expected form.
const std::string kSlowFile = "\" 1\"\r\n";
const std::string kFastFile = "\" 2\"\r\n";

// Runs the screen alone and returns the flag; the rig keeps the screen.
std::int16_t RunProces(Rig& rig, const std::string& keys) {
  // The second argument limits the run to 30 seconds of machine time; a script without Enter would
  // end in RunEnd thrown through this helper.
  rig.Keys(keys, 30);
  SharedSettings settings;
  // Starts as neither 0 nor 1, the two flags the tests expect, so a PROCES that returns without
  // setting the field cannot pass.
  settings.RALLE = -1;
  PROCES(rig.m(), settings);
  return settings.RALLE;
}

// Both entries are checked over columns 34 to 50, so a bar left behind on the entry that was moved
// away from fails as surely as a missing one. The chosen entry is colour 1 on 3, the other 15 on
// 0.
void ExpectHighlight(Machine& m, int row) {
  for (int r : {10, 12}) {
    for (int col = 34; col <= 50; ++col) {
      const bool lit = r == row;
      EXPECT_EQ(m.Cell(r, col).fg, lit ? 1 : 15) << "row " << r << " col " << col;
      EXPECT_EQ(m.Cell(r, col).bg, lit ? 3 : 0) << "row " << r << " col " << col;
    }
  }
}

TEST(Proces, FirstRunFromTheShippedFilesChoosesFastAndStoresIt) {
  Rig rig;
  rig.Write("proce.tip", kSlowFile);  // a first run: the slow machine as shipped
  // Down moves to the fast entry and Enter stores it; the Esc at 1.5 then reaches the title
  // screen, which ends the program with status 0.
  rig.Keys("0.5 Down\n1.0 Enter\n1.5 Esc\n");
  EXPECT_EQ(rig.RunProgram(), 0);
  EXPECT_EQ(rig.Read("proce.tip"), kFastFile);
  EXPECT_FALSE(rig.Exists("proce.tip.tmp"));

  // A second script on the same rig reads the file stored by the first run. It has no arrow key,
  // so flag 1 and the bar on row 12 can come from the file alone.
  rig.Keys("0.5 Enter\n", 30);
  SharedSettings settings;
  PROCES(rig.m(), settings);
  EXPECT_EQ(settings.RALLE, 1) << "the next run opens on the fast entry";
  ExpectHighlight(rig.m(), 12);
}

TEST(Proces, ScreenTextsBoxesAndKeySigns) {
  Rig rig(false);
  rig.Write("proce.tip", kSlowFile);
  // Enter without an arrow leaves the bar on row 10, which the table relies on: it expects the
  // "Veloce" entry on row 12 in plain colour 15.
  RunProces(rig, "0.5 Enter\n");
  Machine& m = rig.m();
  struct Text {
    int row, col, fg;
    const char* text;
  };
  const Text texts[] = {
      {2, 30, 10, "- Ostrel (Ver. 2.5) -"},
      {4, 29, 11, "Programma di Dervanti"},
      {6, 33, 14, "- Microprocessore -"},
      {9, 32, 15, "╔═══════════════════╗"},
      {13, 32, 15, "╚═══════════════════╝"},
      {17, 32, 15, "╔═══════════════════╗"},
      {21, 32, 15, "╚═══════════════════╝"},
      {12, 34, 15, "Veloce .........."},
      {18, 34, 14, "<"},
      {18, 35, 10, "↑"},
      {18, 36, 14, " o "},
      {18, 39, 10, "↓"},
      {18, 40, 14, ">=seleziona"},
      {20, 36, 14, "<"},
      {20, 37, 10, "◄┘"},
      {20, 39, 14, ">=conferma"},
  };
  for (const auto& t : texts) {
    // The literals become one byte per screen cell, so index i is also the column offset. "◄┘" is
    // six bytes in UTF-8 but two cells here, 37 and 38, and the next text starts at 39.
    const std::string want = Cp437(t.text);
    for (std::size_t i = 0; i < want.size(); ++i) {
      const TextCell& c = m.Cell(t.row, t.col + static_cast<int>(i));
      EXPECT_EQ(c.ch, static_cast<std::uint8_t>(want[i])) << t.text << " at " << i;
      EXPECT_EQ(c.fg, t.fg) << t.text << " at " << i;
    }
  }
  // 186 is the double vertical line in code page 437. The sides must stand in columns 32 and 52 on
  // the rows between the corners.
  for (int row : {10, 11, 12, 18, 19, 20}) {
    EXPECT_EQ(m.Cell(row, 32).ch, 186) << row;
    EXPECT_EQ(m.Cell(row, 52).ch, 186) << row;
  }
  ExpectHighlight(m, 10);
}

// What proce.tip holds, the entry the screen opens on, and the flag after Enter.
TEST(Proces, TheStoredChoiceIsReadQuotedOrBareAndAnyNumberGivesAnEntry) {
  struct Case {
    const char* file;
    int row;
    std::int16_t RALLE;
  };
  // Numbers from 2 up open on the fast entry and lower ones on the slow one: 3 and 40000, too big
  // for a 16-bit integer, give row 12, while 0 and -7 give row 10. Text that is no number counts
  // as slow, and what follows the closing quote is ignored.
  const Case cases[] = {
      {"\" 2\"\r\n", 12, 1}, {"\" 1\"\r\n", 10, 0},   {"1\r\n", 10, 0},  {"2", 12, 1},
      {"\" 3\"\r\n", 12, 1}, {"0\r\n", 10, 0},        {"-7\r\n", 10, 0}, {"40000\r\n", 12, 1},
      {"x\r\n", 10, 0},      {"\" 2\",9\r\n", 12, 1},
  };
  for (const auto& c : cases) {
    Rig rig(false);
    rig.Write("proce.tip", c.file);
    EXPECT_EQ(RunProces(rig, "0.2 Enter\n"), c.RALLE) << c.file;
    ExpectHighlight(rig.m(), c.row);
    // Enter rewrites the file in the quoted form whatever it held: 40000 becomes " 2" and -7
    // becomes " 1".
    EXPECT_EQ(rig.Read("proce.tip"), c.RALLE ? kFastFile : kSlowFile) << c.file;
  }
}

TEST(Proces, ArrowsMoveByTheLastCharacterAndStopAtTheEnds) {
  struct Case {
    const char* keys;
    int row;
  };
  // An arrow key arrives as a zero byte and a letter, H for Up and P for Down. Judged by the last
  // character, the plain capitals do the same, while Right, which ends in M, and a small p do
  // nothing.
  const Case cases[] = {
      {"0.1 Up\n", 10},              // up on the slow entry: nothing changes
      {"0.1 Down\n0.2 Down\n", 12},  // down on the fast entry: the same
      {"0.1 Down\n0.2 Up\n", 10},
      {"0.1 P\n", 12},  // the plain letters act as the arrows
      {"0.1 Down\n0.2 H\n", 10},
      {"0.1 Right\n0.2 x\n0.3 p\n", 10},  // other keys do nothing
  };
  for (const auto& c : cases) {
    Rig rig(false);
    rig.Write("proce.tip", kSlowFile);
    rig.Keys(std::string(c.keys), 5);
    SharedSettings settings;
    EXPECT_THROW(PROCES(rig.m(), settings), RunEnd) << "only Enter leaves the screen";
    ExpectHighlight(rig.m(), c.row);
    EXPECT_EQ(rig.Read("proce.tip"), kSlowFile) << "nothing is stored before Enter";
  }
}

TEST(Proces, EscEndsAtOnceOnAClearedScreenWithTheFileUntouched) {
  Rig rig;
  // The bare form is deliberate: storing even the same choice would turn it into the quoted form,
  // so the comparison below notices a write of either entry.
  rig.Write("proce.tip", "2\r\n");
  rig.Keys("0.3 Down\n0.5 Esc\n");
  EXPECT_EQ(rig.RunProgram(), 0);
  Machine& m = rig.m();
  EXPECT_EQ(rig.Read("proce.tip"), "2\r\n");
  EXPECT_EQ(m.Foreground(), 7);
  EXPECT_EQ(m.Background(), 0);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ASSERT_EQ(m.Cell(row, col).ch, ' ') << row << "," << col;
      ASSERT_EQ(m.Cell(row, col).bg, 0) << row << "," << col;
    }
  }
  EXPECT_TRUE(m.tones().Items().empty()) << "no farewell tones";
}

TEST(Proces, AMissingOrEmptyChoiceFileIsAnErrorStop) {
  struct Case {
    bool present;
    const char* bytes;
    const char* message;
  };
  const Case cases[] = {{false, "", "File not found"}, {true, "", "Input past end of file"}};
  for (const auto& c : cases) {
    Rig rig(false);
    if (c.present) rig.Write("proce.tip", c.bytes);
    rig.Keys("0.5 Enter\n1 x\n");
    EXPECT_EQ(rig.RunProgram(), 1);
    EXPECT_NE(rig.m().TextDump().find(c.message), std::string::npos) << rig.m().TextDump();
  }
}

}  // namespace
}  // namespace ostrel
