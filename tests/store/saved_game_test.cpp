// The saved game and its flag on disk.
#include "store/saved_game.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/round_state.h"
#include "game/saved_round.h"
#include "host/file_io.h"
#include "support/rig.h"

namespace ostrel {
namespace {

using testing::Rig;

// Saves a round with SALVA, reads it back with LEGGI and checks both the text of salva.dt and the
// values that return. The file has one line of 37 values, then nine tables written one entry to a
// line, so its length follows from the obstacle count in SharedSettings::MAX. The remaining tests
// cover damaged files, a write that fails, and the small flag file that ESIFILE reads or writes.
// Lines splits on CR LF alone, so a wrong line ending shows up in the comparisons.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      // Marks an unfinished last line, so that it cannot compare equal to a properly ended one.
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A round in the middle of the meteor field with every stored value set.
void FillRound(Round& r) {
  r.ZTER = 123456;
  r.ZLUN = 216544;
  r.FU = 17;
  r.JA = 1;
  r.HI = 0;
  r.JL = 1;
  r.Z1 = 0.95f;
  r.ZEL = 10000;
  r.HJ = 1;
  r.BJ = 1;
  r.TJ = 0;
  r.COCAR = 9000;
  r.KL = 1092;
  r.ZUC = 0.1f;
  r.EXTRA = 850;
  r.JH = 1;
  r.MAG = 60;
  r.YU = 1;
  r.Z = 1.9f;
  r.E = 19;
  r.PIU = 4;
  r.UG = 3;
  r.J = -250;
  r.YY = 1234;
  r.COJ = -248;
  r.LL = 7;
  r.U = 29;
  r.CARB = 6;
  r.MM = 0;
  r.NN = -2;
  r.JI = 0;
  // MAX must be set before this function is called: it sizes the tables, which run from entry 0 to
  // entry MAX.
  const int count = r.shared.MAX;
  r.ResizeObstacles(count);
  for (int i = 0; i <= count; ++i) {
    // The tables follow different formulas so that a saved line can be traced to its table and
    // entry: FA[1] is 11, while ROF[1] is 13.
    r.FA[i] = static_cast<std::int16_t>(10 + i);
    r.RINU[i] = static_cast<std::int16_t>(100 * i);
    r.CONU[i] = 5;
    r.AM[i] = static_cast<std::int16_t>(-3 * i);
    r.AX[i] = static_cast<std::int16_t>(3 * i);
    r.AR[i] = 0;
    r.UP[i] = 0;
    r.ROF[i] = static_cast<std::int16_t>(12 + i);
    r.LUG[i] = -3;
    // Filled although W is not among the stored tables, so that the resume test can show it does
    // not come back.
    r.W[i] = 6;
  }
}

TEST(SavedGame, FileOfACountFiveRound) {
  Rig rig(false);
  SharedSettings s;
  s.MAX = 5;
  Round r(rig.m(), s);
  FillRound(r);
  SALVA(r);
  const auto lines = Lines(rig.Read("salva.dt"));
  // One line of values and 9 tables of 5 entries: 1 + 45 = 46.
  ASSERT_EQ(lines.size(), 46u);
  EXPECT_EQ(
      lines[0],
      "123456,216544,17,1,0,0,1,.95,10000,1,1,0,9000,0,1092,.1,850,1,5,60,1,0,1.9,19,4,3,-250,1234,0,-248,7,"
      "29,6,0,0,-2,0");
  // FA, RINU, CONU, AM, AX, AR, UP, ROF, LUG, entries 1 to 5 each.
  EXPECT_EQ(lines[1], "11");
  // Entry i of table k, counting tables from 0, is at index 5k + i. Index 16 is thus AM[1] = -3,
  // and index 40 is ROF[5] = 12 + 5 = 17.
  EXPECT_EQ(lines[5], "15");
  EXPECT_EQ(lines[6], "100");
  EXPECT_EQ(lines[10], "500");
  EXPECT_EQ(lines[16], "-3");
  EXPECT_EQ(lines[40], "17");
  EXPECT_EQ(lines[45], "-3");
}

TEST(SavedGame, ACountFiveSaveResumedWhileThreeIsInForce) {
  Rig rig(false);
  {
    // The inner scope ends the saved round and its settings, so the second round can get its
    // values from the file alone.
    SharedSettings s;
    s.MAX = 5;
    Round saved(rig.m(), s);
    FillRound(saved);
    SALVA(saved);
  }
  SharedSettings s;
  s.MAX = 3;
  Round r(rig.m(), s);
  // Sized for three on purpose: LEGGI has to enlarge the tables to entries 0 to 5, hence the size
  // of 6 expected below.
  r.ResizeObstacles(3);
  LEGGI(r);
  EXPECT_EQ(s.MAX, 5) << "the saved count stays in force for the run";
  for (const Table* t : {&r.RINU, &r.CONU, &r.FA, &r.W, &r.UP, &r.AX, &r.AR, &r.ROF, &r.AM, &r.LUG})
    EXPECT_EQ(t->size(), 6u);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(r.FA[i], 10 + i);
    EXPECT_EQ(r.RINU[i], 100 * i);
    EXPECT_EQ(r.AM[i], -3 * i);
    EXPECT_EQ(r.ROF[i], 12 + i);
    EXPECT_EQ(r.LUG[i], -3);
    EXPECT_EQ(r.W[i], 0) << "the kinds are not stored";
  }
  EXPECT_EQ(r.FA[0], 0) << "entry 0 is not stored";
  EXPECT_EQ(r.ZTER, 123456.0f);
  // Exact comparison is right here, since the text written for these fractions reads back as the
  // same float.
  EXPECT_EQ(r.Z1, 0.95f);
  EXPECT_EQ(r.Z, 1.9f);
  EXPECT_EQ(r.ZUC, 0.1f);
  EXPECT_EQ(r.YU, 1.0f);
  EXPECT_EQ(r.J, -250);
  EXPECT_EQ(r.NN, -2);
  EXPECT_EQ(r.CARB, 6);
  EXPECT_EQ(r.EXTRA, 850);
  EXPECT_EQ(r.MAG, 60);
  EXPECT_EQ(r.U, 29);
  EXPECT_EQ(r.LL, 7);
}

TEST(SavedGame, CountThreeHasTwentyEightLines) {
  Rig rig(false);
  SharedSettings s;
  s.MAX = 3;
  Round r(rig.m(), s);
  FillRound(r);
  SALVA(r);
  const std::string text = rig.Read("salva.dt");
  // One line of values and 9 tables of 3 entries: 1 + 27 = 28.
  EXPECT_EQ(Lines(text).size(), 28u);
  EXPECT_EQ(text.substr(text.size() - 4), "-3\r\n") << "nothing after the last line";
  EXPECT_FALSE(rig.Exists("salva.dt.tmp"));
}

TEST(SavedGame, ReadingErrorsStopTheProgram) {
  struct Case {
    const char* what;
    const char* file;  // nullptr: no salva.dt at all
    const char* message;
  };
  // The 19th value is the saved count. It is 3, so a complete file needs 27 table lines after this
  // one.
  const std::string good_line =
      "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,3,20,21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,"
      "37\r\n";
  const std::string tables_short = good_line + "1\r\n2\r\n";
  std::string overflowing = good_line;
  // find stops at the first ",3,", which is the third value and not the count in 19th place. 40000
  // is above the 16-bit limit of 32767.
  overflowing.replace(overflowing.find(",3,"), 3, ",40000,");
  // The DOS end-of-file mark ends the file where it stands, whatever follows.
  std::string tables;
  // Supplies all 27 table lines, so the end-of-file mark is the one thing that can make this file
  // too short.
  for (int i = 0; i < 27; ++i) tables += "0\r\n";
  std::string marked = good_line + tables;
  marked.insert(marked.find(",4,"), "\x1A");
  // The cases hold pointers into the strings above, which must stay alive and unchanged while the
  // loop runs.
  const Case cases[] = {{"missing", nullptr, "File not found"},
                        {"an end-of-file mark in the first line", marked.c_str(), "Input past end of file"},
                        {"tables cut short", tables_short.c_str(), "Input past end of file"},
                        {"first line cut short", "1,2,3\r\n", "Input past end of file"},
                        {"integer beyond 16 bits", overflowing.c_str(), "Overflow"}};
  for (const auto& c : cases) {
    Rig rig(false);
    if (c.file) rig.Write("salva.dt", c.file);
    SharedSettings s;
    s.MAX = 3;
    Round r(rig.m(), s);
    try {
      LEGGI(r);
      ADD_FAILURE() << c.what << ": no error stop";
    } catch (const ErrorStop& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
    }
  }
}

TEST(SavedGame, ASaveThatCannotBeWrittenStopsAndKeepsTheOldOne) {
  Rig rig(false);
  rig.Write("salva.dt", "the earlier save\r\n");
  // The disk is full: no byte of the new save can be written.
  struct DiskFull : FileFaults {
    // Fails writes alone. Returning 0 lets the other file operations go ahead, so the save gets as
    // far as its first write.
    int Before(FileOp op, const std::filesystem::path&) override { return op == FileOp::kWrite ? ENOSPC : 0; }
  } full;
  // Keeps the hook that was in place. It must be put back before the test ends, because full is a
  // local object and later tests use the same hook.
  FileFaults* before = SetFileFaults(&full);
  SharedSettings s;
  s.MAX = 3;
  Round r(rig.m(), s);
  FillRound(r);
  try {
    SALVA(r);
    ADD_FAILURE() << "no error stop";
  } catch (const ErrorStop& e) {
    EXPECT_STREQ(e.what(), "Path/File access error");
  }
  SetFileFaults(before);
  EXPECT_EQ(rig.Read("salva.dt"), "the earlier save\r\n") << "the earlier save is not lost";
  // The default-constructed iterator is the end, so this counts the directory's entries: salva.dt
  // and nothing else.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.dir()), {}), 1) << "no temporary file left";
}

TEST(SavedGame, FlagFile) {
  Rig rig(false);
  std::int16_t v = 1;
  // The last argument chooses the action: 2 writes the flag, 1 reads it into v.
  ESIFILE(rig.m(), v, 2);
  EXPECT_EQ(rig.Read("confil.dt"), "1\r\n");
  // Cleared first, so that the 1 expected next can come only from the file.
  v = 0;
  ESIFILE(rig.m(), v, 1);
  EXPECT_EQ(v, 1);
  v = 0;
  ESIFILE(rig.m(), v, 2);
  EXPECT_EQ(rig.Read("confil.dt"), "0\r\n");
  // 7 differs from the stored 0, so either a read or a write would be noticed.
  v = 7;
  ESIFILE(rig.m(), v, 3);  // neither reads nor writes
  EXPECT_EQ(v, 7);
  EXPECT_EQ(rig.Read("confil.dt"), "0\r\n");

  // A fresh directory has no flag file, and reading one that is missing is an error stop.
  Rig empty(false);
  EXPECT_THROW(ESIFILE(empty.m(), v, 1), ErrorStop);
}

}  // namespace
}  // namespace ostrel
