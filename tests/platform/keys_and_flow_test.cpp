// Keys, the clock, the error stop, the farewell and whole headless runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/program.h"
#include "platform/headless/key_script.h"
#include "support/rig.h"

namespace ostrel {
namespace {

using testing::ProgramRun;
using testing::ReadFile;
using testing::Rig;
using testing::RunOstrel;
using testing::TempDir;

// Checks the emulated machine at two levels. The first tests drive a Machine directly through a
// Rig, scripting keys with times in seconds and reading the simulated clock, which moves on when a
// call such as PlayMusic or WaitKey waits. The WholeProgram tests start the built program with
// command line options instead and judge it by its exit status, its printed output and the dump
// and log files it leaves. Both kinds use timed key scripts, so the moments at which things happen
// can be compared with exact numbers.
TEST(Keys, StringsOfTheKeysTheGameReads) {
  struct Case {
    const char* name;
    std::string poll;
  };
  // Built by count, because a literal "\0" would convert to an empty string. Extended keys read as
  // this NUL followed by one more character, such as "H" for Up.
  const std::string nul(1, '\0');
  const Case cases[] = {{"Enter", "\r"},      {"Esc", "\x1b"},   {"Space", " "},      {"s", "s"},
                        {"S", "S"},           {"Up", nul + "H"}, {"Down", nul + "P"}, {"Left", nul + "K"},
                        {"Right", nul + "M"}, {"F1", nul + ";"}, {"F2", nul + "<"},   {"chr:65", "A"}};
  for (const auto& c : cases) EXPECT_EQ(KeyStringOfName(c.name), c.poll) << c.name;
  EXPECT_EQ(KeyStringOfName("Nonsense"), "");
}

TEST(Keys, PollNeverWaitsAndWaitKeyGivesNulForExtendedKeys) {
  Rig rig(false);
  // Three keys fall due at the same second, so their order in the script is the order in which
  // they must be read.
  rig.Keys("1 Up\n1 Up\n1 x\n");
  Machine& m = rig.m();
  EXPECT_EQ(m.PollKey(), "") << "nothing pressed yet";
  EXPECT_LT(rig.Now(), 0.01);
  // WaitKey takes the first Up whole and returns just its NUL. The poll below then gives the
  // second Up in full, not a leftover "H" of the first.
  EXPECT_EQ(m.WaitKey(), std::string(1, '\0'));
  EXPECT_NEAR(rig.Now(), 1.0, 0.001) << "the wait lasts until the key comes";
  EXPECT_EQ(m.PollKey(), std::string(1, '\0') + "H");
  EXPECT_EQ(m.PollKey(), "x") << "keys come in the order of pressing";
  EXPECT_EQ(m.PollKey(), "");
}

TEST(Keys, TheBufferHoldsFifteenKeys) {
  Rig rig(false);
  std::string script;
  // Twenty digits, all due at time 0, five more than the buffer takes.
  for (int i = 0; i < 20; ++i) script += "0 " + std::to_string(i % 10) + "\n";
  rig.Keys(script);
  Machine& m = rig.m();
  // The first pause returns at once on a silent generator. The second call waits about 67 ms for
  // it, and that wait lets the keys come in while nobody reads them.
  m.PlayMusic("P30");
  m.PlayMusic("P30");  // busy while the keys arrive
  int n = 0;
  while (!m.PollKey().empty()) ++n;
  EXPECT_EQ(n, 15);
}

TEST(Keys, ScriptErrorsNameTheLine) {
  // The comment and the blank line make no entry, so at(1) is Down, and its "+0.5" counts from
  // Enter at 0.5 s, giving 1.0 s.
  EXPECT_EQ(ParseKeyScript("# c\n\n0.5 Enter\n+0.5 Down\n").at(1).at, FromSeconds(1.0));
  // The README's example, with a comment after a key; "#" alone is a key.
  const auto keys =
      ParseKeyScript("0.5 Enter\n+0.5 x          # half a second after the previous key\n1.5 #\n");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[1].key, "x");
  EXPECT_EQ(keys[1].at, FromSeconds(1.0));
  EXPECT_EQ(keys[2].key, "#");
  // In turn: a time that is no number, an unknown key name, a time earlier than the one before, a
  // missing key, a negative time and a word too many.
  for (const char* bad : {"x Enter", "1 Bogus", "2 a\n1 b", "1", "-1 a", "1 a b"}) {
    EXPECT_THROW(ParseKeyScript(bad), std::invalid_argument) << bad;
  }
  try {
    ParseKeyScript("1 a\n2 Bogus\n");
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos);
  }
}

TEST(Clock, TimerAndRandomSequence) {
  Rig rig(false);
  Machine& m = rig.m();
  // Half a second past noon. The first P1 returns at once and the second waits out its 2 s, so the
  // timer must read 43200.5 + 2 = 43202.5.
  m.clock().SetStartTimeOfDay(43200.5);
  m.PlayMusic("P1");
  m.PlayMusic("P1");
  EXPECT_FLOAT_EQ(m.TimerSeconds(), 43202.5f);
  // Reseeds before drawing, so each list depends on its seed and not on the numbers drawn earlier.
  auto sequence = [&](double seed) {
    m.Randomize(seed);
    std::vector<float> v;
    for (int i = 0; i < 50; ++i) v.push_back(m.Rnd());
    return v;
  };
  auto a = sequence(43202.5), b = sequence(43202.5), c = sequence(43202.51);
  EXPECT_EQ(a, b) << "the same seed repeats the sequence";
  EXPECT_NE(a, c) << "another seed gives another sequence";
  m.Randomize(1);
  double sum = 0;
  for (int i = 0; i < 10000; ++i) {
    float r = m.Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    sum += r;
  }
  // The mean of 10000 even draws strays by about 0.29 / 100 = 0.003, so 0.02 leaves ample room
  // while still catching a lopsided generator.
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

TEST(ErrorStop, MessageOnANewLineThenAKeyWaitAndSilence) {
  Rig rig(false);
  rig.Keys("3 x\n");
  Machine& m = rig.m();
  m.SetScreenMode(8);
  // The text leaves the cursor in the middle of row 5, which is why the message is expected at the
  // start of row 6.
  m.Locate(5, 10);
  m.PrintText("abc", false);
  // 100 ticks at 18.2 a second are about 5.5 s, longer than the wait for the key at 3 s. A queue
  // that ends by 3.01 s therefore shows that the tone was cut off.
  m.SoundTone(440, 100);
  m.ShowErrorStop("File not found");
  EXPECT_EQ(rig.Row(6).substr(0, 14), "File not found");
  EXPECT_EQ(rig.Row(7).substr(0, 31), "Hit any key to return to system");
  EXPECT_NEAR(rig.Now(), 3.0, 0.01) << "waits for the key";
  EXPECT_LE(ToSeconds(m.tones().QueueEnd()), 3.01) << "the speaker is silenced";
}

TEST(Captures, AScreenshotInsideALongPauseIsTakenAtItsTime) {
  TempDir dir;
  const auto dump = dir.path() / "at1.txt";
  // 1.25 s lies inside the two seconds during which the second PlayMusic call is waiting, so the
  // capture has to be taken in the middle of a call and not after it returns.
  HeadlessFace face({}, {ParseCapture(Capture::Kind::kText, "1.25:" + dump.string())}, FromSeconds(10));
  Machine m(face, dir.path());
  m.PlayMusic("P1");
  m.PlayMusic("P1");  // waits two seconds
  EXPECT_GE(ToSeconds(m.clock().Now()), 1.99);
  const std::string text = ReadFile(dump);
  EXPECT_EQ(text.substr(0, text.find('\n')), "# ostrel text dump: mode 0, time 1.250000 s");
}

TEST(Farewell, GreetingColoursAndTwoFallingTones) {
  Rig rig(false);
  Machine& m = rig.m();
  // Starts in a graphics mode so that the mode 0 found afterwards must come from FINALE itself.
  m.SetScreenMode(12);
  // FINALE ends by throwing, and the machine outlives the exception, so its screen and tone queue
  // can still be examined.
  EXPECT_THROW(FINALE(m), ProgramEnd);
  EXPECT_EQ(m.Mode(), 0);
  EXPECT_EQ(rig.Row(1).substr(0, 34), "Grazie per aver giocato ad Ostrel ");
  EXPECT_EQ(m.Cell(1, 1).fg, 15);
  // The greeting up to and including the blank after "ad" takes columns 1 to 27 in white (15), and
  // the name takes 28 to 33 in yellow (14).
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
  // 0.8 / 18.2 s is about 0.044 s, or 25.6 short ticks. Tones last whole short ticks of about 1.7
  // ms, so the 2 ms margin allows for the rounding.
  EXPECT_NEAR((items[0].end_tick - items[0].start_tick) / 582.6, 0.8 / 18.2, 0.002);
}

TEST(WholeProgram, EscOnTheFirstScreenEndsWithoutFarewell) {
  TempDir dir;
  testing::WriteFile(dir.path() / "keys.txt", "0.5 Esc\n");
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
  // A PNG file starts with a byte that is not text, and the letters follow from index 1.
  EXPECT_EQ(ReadFile(dir.path() / "first.png").substr(1, 3), "PNG");
}

TEST(WholeProgram, LeavingFromTheMenuShowsAndSoundsTheFarewell) {
  TempDir dir;
  testing::WriteFile(dir.path() / "keys.txt", "0.5 Enter\n1.5 x\n4 Right\n4.5 Space\n");
  const auto file = [&](const char* name) { return (dir.path() / name).string(); };
  ProgramRun r = RunOstrel("--headless --dir " + file("game") + " --keys " + file("keys.txt") +
                           " --text-dump end:" + file("end.txt") + " --sound-log " + file("sound.txt"));
  EXPECT_EQ(r.status, 0) << r.out;
  std::istringstream dump(ReadFile(file("end.txt")));
  std::string head, row1, line;
  std::getline(dump, head);
  std::getline(dump, row1);
  // rfind with position 0 matches at the very start or not at all, so this is a "starts with"
  // test.
  EXPECT_EQ(head.rfind("# ostrel text dump: mode 0", 0), 0u) << head;
  EXPECT_EQ(row1.substr(0, 33), "Grazie per aver giocato ad Ostrel");
  while (std::getline(dump, line) && line != "# foreground") {
  }
  std::getline(dump, line);
  // The colour section has one hex digit for each cell: f is 15 and e is 14.
  EXPECT_EQ(line.substr(0, 33), std::string(27, 'f') + std::string(6, 'e')) << "white greeting, yellow name";
  // The sound log ends with the two falling tones, back to back.
  std::istringstream log(ReadFile(file("sound.txt")));
  std::vector<std::string> lines;
  while (std::getline(log, line)) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  double s1 = 0, e1 = 0, s2 = 0, e2 = 0;
  char f1[16] = {}, f2[16] = {};
  // The width 15 leaves room for the closing NUL in the 16-character arrays. The fields are start,
  // end and frequency.
  ASSERT_EQ(std::sscanf(lines[lines.size() - 2].c_str(), "%lf %lf %15s", &s1, &e1, f1), 3);
  ASSERT_EQ(std::sscanf(lines.back().c_str(), "%lf %lf %15s", &s2, &e2, f2), 3);
  EXPECT_STREQ(f1, "2200");
  EXPECT_STREQ(f2, "1100");
  EXPECT_DOUBLE_EQ(e1, s2);
  EXPECT_NEAR(e2 - s2, 0.8 / 18.2, 0.002);
  EXPECT_NE(r.out.find("run ended at"), std::string::npos);
}

TEST(WholeProgram, BadCommandLinesAreRefusedClearly) {
  // An unknown option, a time that is no number, a screenshot asked for without --headless, and a
  // key script that cannot be opened.
  for (const char* args :
       {"--bogus", "--headless --until x", "--screenshot 1:a.png", "--headless --keys /nonexistent"}) {
    ProgramRun r = RunOstrel(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.out.find("ostrel: "), std::string::npos) << args;
  }
}

TEST(WholeProgram, NoDisplayIsOneClearLineAndAStatus) {
  TempDir dir;
  // The env prefix removes the variables that would lead SDL to a display or name a video driver.
  ProgramRun r =
      RunOstrel("--dir " + dir.path().string(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
}

TEST(WholeProgram, SameKeysSameTimeOfDaySameRun) {
  TempDir dir;
  testing::WriteFile(dir.path() / "keys.txt", "0.5 Enter\n1.5 x\n");
  auto once = [&](const char* name) {
    ProgramRun r =
        RunOstrel("--headless --time-of-day 12:00:00 --dir " + dir.path().string() + " --keys " +
                  (dir.path() / "keys.txt").string() + " --until 6 --sound-log " +
                  (dir.path() / name).string() + " --text-dump end:" + (dir.path() / name).string() + ".txt");
    // Status 3 is expected here because --until stops the run at 6 s, unlike the status 0 of the
    // runs that end by themselves.
    EXPECT_EQ(r.status, 3) << r.out;
    return ReadFile(dir.path() / name) + ReadFile(dir.path() / (std::string(name) + ".txt"));
  };
  // The names differ so that each run has its own log and dump. The time of day is fixed above, as
  // the host's clock would otherwise differ between the runs.
  EXPECT_EQ(once("a"), once("b"));
}

}  // namespace
}  // namespace ostrel
