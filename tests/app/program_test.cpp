// The whole program as a player starts it: the farewell, the first screen's
// Esc, the command line's refusals, no display, the window's library, and a
// run repeated exactly.
#include "app/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "support/rig.h"

namespace ostrel {
namespace {

using testing::CanSetRunEnvironment;
using testing::ProgramRun;
using testing::ReadFile;
using testing::Rig;
using testing::RunOstrel;
using testing::TempDir;

TEST(Farewell, GreetingColoursAndTwoFallingTones) {
  Rig rig(false);
  Machine& m = rig.m();
  // Starting in graphics mode makes the check for mode 0 below prove that FINALE itself returns to
  // text.
  m.SetScreenMode(12);
  EXPECT_THROW(FINALE(m), ProgramEnd);
  EXPECT_EQ(m.Mode(), 0);
  // The greeting with its space fills columns 1 to 27 and the name columns 28 to 33, hence the
  // colour checks at 27, 28 and 33.
  EXPECT_EQ(rig.Row(1).substr(0, 34), "Grazie per aver giocato ad Ostrel ");
  EXPECT_EQ(m.Cell(1, 1).fg, 15);
  EXPECT_EQ(m.Cell(1, 27).fg, 15);
  EXPECT_EQ(m.Cell(1, 28).fg, 14);
  EXPECT_EQ(m.Cell(1, 33).fg, 14);
  EXPECT_EQ(m.Foreground(), 7);
  EXPECT_EQ(m.CursorRow(), 2);
  const auto& items = m.tones().Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].freq_hz, 2200);
  EXPECT_EQ(items[1].freq_hz, 1100);
  EXPECT_EQ(items[1].start_tick, items[0].end_tick);
  // A length of 0.8 timer ticks at 18.2 a second is about 0.044 s, or 25.6 of the generator's
  // ticks. Of whole tick counts, 25 and 26 fall within the tolerance, 24 and 27 do not.
  EXPECT_NEAR((items[0].end_tick - items[0].start_tick) / 582.6, 0.8 / 18.2, 0.002);
}

TEST(WholeProgram, EscOnTheFirstScreenEndsWithoutFarewell) {
  TempDir dir;
  testing::WriteFile(dir.path() / "keys.txt", "0.5 Esc\n");
  // The screenshot is due at 0.2, before the Esc at 0.5 ends the run; the text dump is taken at
  // the end and shows the screen that is left behind.
  ProgramRun r = RunOstrel(
      "--headless --dir " + dir.path().string() + " --keys " + (dir.path() / "keys.txt").string() +
      " --text-dump end:" + (dir.path() / "end.txt").string() + " --sound-log " +
      (dir.path() / "sound.txt").string() + " --screenshot 0.2:" + (dir.path() / "first.png").string());
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("run ended at 0.5"), std::string::npos) << r.out;
  const std::string dump = ReadFile(dir.path() / "end.txt");
  EXPECT_EQ(dump.find("Grazie"), std::string::npos);
  EXPECT_NE(dump.find("# ostrel text dump: mode 0"), std::string::npos);
  EXPECT_EQ(ReadFile(dir.path() / "sound.txt").find("2200"), std::string::npos) << "no farewell tones";
  // A PNG file starts with a byte above 127 and then these three letters, so the comparison begins
  // at the second byte.
  EXPECT_EQ(ReadFile(dir.path() / "first.png").substr(1, 3), "PNG");
}

TEST(WholeProgram, LeavingFromTheMenuShowsAndSoundsTheFarewell) {
  TempDir dir;
  // Enter accepts the processor choice, x leaves the title, and Right and Space on the menu lead
  // to the farewell.
  testing::WriteFile(dir.path() / "keys.txt", "0.5 Enter\n1.5 x\n4 Right\n4.5 Space\n");
  const auto file = [&](const char* name) { return (dir.path() / name).string(); };
  ProgramRun r = RunOstrel("--headless --dir " + file("game") + " --keys " + file("keys.txt") +
                           " --text-dump end:" + file("end.txt") + " --sound-log " + file("sound.txt"));
  EXPECT_EQ(r.status, 0) << r.out;
  std::istringstream dump(ReadFile(file("end.txt")));
  std::string head, row1, line;
  std::getline(dump, head);
  std::getline(dump, row1);
  EXPECT_EQ(head.rfind("# ostrel text dump: mode 0", 0), 0u) << head;
  EXPECT_EQ(row1.substr(0, 33), "Grazie per aver giocato ad Ostrel");
  // The body is empty on purpose: the loop skips the text rows up to the colour section, so the
  // next line read holds the colours of row 1.
  while (std::getline(dump, line) && line != "# foreground") {
  }
  std::getline(dump, line);
  // Colours are one hex digit per cell: f is 15 and e is 14.
  EXPECT_EQ(line.substr(0, 33), std::string(27, 'f') + std::string(6, 'e')) << "white greeting, yellow name";
  // The sound log ends with the two falling tones, back to back.
  std::istringstream log(ReadFile(file("sound.txt")));
  std::vector<std::string> lines;
  while (std::getline(log, line)) lines.push_back(line);
  // Indexing the last two lines below needs at least two; the third asks for something logged
  // before the farewell.
  ASSERT_GE(lines.size(), 3u);
  double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
  char f1[16] = {}, f2[16] = {};
  // A log line starts with start time, end time and frequency, and 3 means that these were all
  // converted. The width 15 leaves room for the terminating null in the 16-byte buffers.
  ASSERT_EQ(std::sscanf(lines[lines.size() - 2].c_str(), "%lf %lf %15s", &s1, &e1, f1), 3);
  ASSERT_EQ(std::sscanf(lines.back().c_str(), "%lf %lf %15s", &s2, &e2, f2), 3);
  EXPECT_STREQ(f1, "2200");
  EXPECT_STREQ(f2, "1100");
  EXPECT_DOUBLE_EQ(e1, s2);
  EXPECT_NEAR(e2 - s2, 0.8 / 18.2, 0.002);
  EXPECT_NE(r.out.find("run ended at"), std::string::npos);
}

TEST(WholeProgram, BadCommandLinesAreRefusedClearly) {
  for (const char* args :
       {"--bogus", "--headless --until x", "--screenshot 1:a.png", "--headless --keys /nonexistent"}) {
    ProgramRun r = RunOstrel(args);
    // The tests tell exits apart by status: 0 for a normal end, 2 for a refused command line, 3
    // for a run stopped by its --until limit and 4 for a window that cannot be opened.
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("ostrel: "), std::string::npos) << args;
  }
}

TEST(WholeProgram, NoDisplayIsOneClearLineAndAStatus) {
  if (!CanSetRunEnvironment()) GTEST_SKIP() << "a run without a display is made on Linux only";
  TempDir dir;
  ProgramRun r =
      RunOstrel("--dir " + dir.path().string(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
}

#ifdef OSTREL_WINDOW_MODULE_FILE
// The window is a library of its own, loaded when the window opens: the
// program needs none of SDL's libraries, plays headless without the window's,
// and when it cannot load it says in one line which library failed and why.
TEST(WindowLibrary, TheProgramNeedsNoneOfSdlsLibraries) {
  const ProgramRun r = testing::RunCommand("readelf -d " + std::string(OSTREL_BINARY));
  ASSERT_EQ(r.status, 0) << r.out;
  // Finding the C library proves that readelf really listed the dependencies; without this the two
  // absences below would also hold for empty output.
  EXPECT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("libSDL2"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("libX11"), std::string::npos) << r.out;
}

TEST(WindowLibrary, FoundWhereInstalledElseTheWindowSaysWhyAndHeadlessPlays) {
  namespace fs = std::filesystem;
  TempDir tmp;
  fs::permissions(tmp.path(), fs::perms::all);  // for nobody
  const fs::path bin = tmp.path() / "bin";
  fs::create_directories(bin);
  // The test runs a copy of the program in its own tree, so it decides what lies beside it and
  // where the installed library would be.
  const fs::path program = bin / "ostrel";
  fs::copy_file(OSTREL_BINARY, program);
  const fs::path name = fs::path(OSTREL_WINDOW_MODULE_FILE).filename();
  const fs::path beside = bin / name;
  // The path is compared as text with the error message, so ".." parts have to be folded away.
  // This works on the text alone, before the folders exist.
  const fs::path installed = (bin / OSTREL_WINDOW_FROM_BIN / name).lexically_normal();
  const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  // The env argument comes first so that a change of user wraps the whole command. Error output is
  // joined to the normal output because the checks search r.out for messages.
  auto run = [&](const std::string& args, const std::string& env = "") {
    return testing::RunCommand(env + " " + no_display + "OSTREL_DATA_DIR=" OSTREL_DATA_DIR " " + program.string() +
                               " --dir " + (tmp.path() / "game").string() + " " + args + " 2>&1");
  };

  // Without it: the command line, --help and a headless run are the program's own.
  EXPECT_EQ(run("--help").status, 0);
  // Status 2 instead of 4, with no library in place, shows that options are checked before the
  // library is loaded.
  ProgramRun r = run("--window-width 10");
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("--window-width"), std::string::npos) << r.out;
  r = run("--headless --until 1");
  EXPECT_EQ(r.status, 3) << r.out;

  struct Case {
    const char* what;
    fs::path library;          // where the library is put ("": nowhere)
    const char* bytes;         // its bytes (null: the real library's)
    bool as_nobody;
    fs::path named;            // the library the error names
    const char* says;
  };
  // With neither place filled the error names the installed path; a bad file beside the program is
  // named itself. The loader tells the two text files apart by size: 16 bytes are fewer than the
  // 64 of a 64-bit ELF header, while 67 are enough to read one and find it invalid.
  const Case cases[] = {
      {"none", {}, nullptr, false, installed, "No such file or directory"},
      {"not a library", beside, "# not a library\n", false, beside, "file too short"},
      {"text where installed", installed, "not a library, but long enough for an ELF file's header to be read\n",
       false, installed, "invalid ELF header"},
      {"unreadable", beside, nullptr, true, beside, "Permission denied"},
  };
  for (const Case& c : cases) {
    // Root can read a file whatever its permission bits say, so this case needs another user and
    // is passed over where that cannot be had.
    if (c.as_nobody && !testing::CanRunAsNobody()) continue;
    // Both removals accept a missing target. They keep a library placed by an earlier case from
    // being found in this one.
    fs::remove(beside);
    fs::remove_all(tmp.path() / "lib");
    if (!c.library.empty()) {
      fs::create_directories(c.library.parent_path());
      if (c.bytes)
        testing::WriteFile(c.library, c.bytes);
      else
        fs::copy_file(OSTREL_WINDOW_MODULE_FILE, c.library);
      // Replaces the whole permission set, so the file can still be found by the other user but
      // not opened.
      if (c.as_nobody) fs::permissions(c.library, fs::perms::owner_read);
    }
    r = run("", c.as_nobody ? testing::kAsNobody : "");
    EXPECT_EQ(r.status, 4) << c.what << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.what << ": " << r.out;
    EXPECT_NE(r.out.find("the window's library " + c.named.string() + " cannot be loaded: "), std::string::npos)
        << c.what << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.what << ": " << r.out;
    EXPECT_NE(r.out.find("--headless"), std::string::npos) << c.what << ": " << r.out;
  }

  // Installed relative to the program, it is loaded whole: the window then
  // finds no display, as a window does.
  fs::remove(beside);
  fs::create_directories(installed.parent_path());
  // When the unreadable case is skipped, its clean-up is skipped too and the text file of the case
  // before still lies here; without overwriting, the copy would then throw.
  fs::copy_file(OSTREL_WINDOW_MODULE_FILE, installed, fs::copy_options::overwrite_existing);
  r = run("");
  EXPECT_EQ(r.status, 4) << r.out;
  // The status is 4 for a library that fails to load as well, so the message has to tell the two
  // failures apart.
  EXPECT_NE(r.out.find("no display"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("library"), std::string::npos) << r.out;
}
#endif

// A recording is written whole when the run ends: a start that fails (no
// display here) leaves the earlier one as it was, and one that cannot be
// written at all is refused before the window would open.
TEST(WholeProgram, AFailedStartKeepsTheEarlierRecording) {
  if (!CanSetRunEnvironment()) GTEST_SKIP() << "a run without a display is made on Linux only";
  TempDir dir;
  const auto old = dir.path() / "old.keys";
  testing::WriteFile(old, "# ostrel recording: time of day 5\n1.000000000 Enter\n");
  const std::string no_display = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  ProgramRun r = RunOstrel("--dir " + dir.path().string() + " --record " + old.string(), no_display);
  EXPECT_EQ(r.status, 4) << r.out;
  EXPECT_EQ(ReadFile(old), "# ostrel recording: time of day 5\n1.000000000 Enter\n");
  r = RunOstrel("--dir " + dir.path().string() + " --record " + (dir.path() / "no" / "such" / "r.keys").string(),
                no_display);
  // There is no display in this run either, so status 2 instead of 4 shows which check came first.
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("cannot write the recording"), std::string::npos) << r.out;
  // The refusal must not leave behind folders made while trying the path.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST(WholeProgram, SameKeysSameTimeOfDaySameRun) {
  TempDir dir;
  testing::WriteFile(dir.path() / "keys.txt", "0.5 Enter\n1.5 x\n");
  // Both runs share one game folder. The script presses Enter without an arrow, so the first run
  // stores the choice it opened on and the second starts from the same one.
  auto once = [&](const char* name) {
    ProgramRun r =
        RunOstrel("--headless --time-of-day 12:00:00 --dir " + dir.path().string() + " --keys " +
                  (dir.path() / "keys.txt").string() + " --until 6 --sound-log " +
                  (dir.path() / name).string() + " --text-dump end:" + (dir.path() / name).string() + ".txt");
    EXPECT_EQ(r.status, 3) << r.out;
    // Joining the sound log and the final screen lets one comparison cover both.
    return ReadFile(dir.path() / name) + ReadFile(dir.path() / (std::string(name) + ".txt"));
  };
  EXPECT_EQ(once("a"), once("b"));
}

}  // namespace
}  // namespace ostrel
