// Keys, the clock, the error stop and the headless captures.
#include <gtest/gtest.h>

#include "faces/kit/key_script.h"
#include "support/rig.h"

namespace ostrel {
namespace {

using testing::ReadFile;
using testing::Rig;
using testing::TempDir;

// Plain keys give one character, extended keys a NUL followed by a second character, so Up is
// "\0H" and two characters long.
TEST(Keys, StringsOfTheKeysTheGameReads) {
  struct Case {
    const char* name;
    std::string poll;
  };
  // Built by count because a string made from the literal "\0" would be empty, and nul + "H" would
  // then be just "H".
  const std::string nul(1, '\0');
  const Case cases[] = {{"Enter", "\r"},      {"Esc", "\x1b"},   {"Space", " "},      {"s", "s"},
                        {"S", "S"},           {"Up", nul + "H"}, {"Down", nul + "P"}, {"Left", nul + "K"},
                        {"Right", nul + "M"}, {"F1", nul + ";"}, {"F2", nul + "<"},   {"chr:65", "A"}};
  for (const auto& c : cases) EXPECT_EQ(KeyStringOfName(c.name), c.poll) << c.name;
  EXPECT_EQ(KeyStringOfName("Nonsense"), "");
}

// All three keys fall due at the same instant, 1 s. The first poll finds nothing and leaves the
// clock alone; the wait then moves it forward to 1 s.
TEST(Keys, PollNeverWaitsAndWaitKeyGivesNulForExtendedKeys) {
  Rig rig(false);
  rig.Keys("1 Up\n1 Up\n1 x\n");
  Machine& m = rig.m();
  EXPECT_EQ(m.PollKey(), "") << "nothing pressed yet";
  EXPECT_LT(rig.Now(), 0.01);
  // WaitKey hands back only the NUL but consumes the whole key: the next poll returns the second
  // Up complete, not a leftover "H".
  EXPECT_EQ(m.WaitKey(), std::string(1, '\0'));
  EXPECT_NEAR(rig.Now(), 1.0, 0.001) << "the wait lasts until the key comes";
  EXPECT_EQ(m.PollKey(), std::string(1, '\0') + "H");
  EXPECT_EQ(m.PollKey(), "x") << "keys come in the order of pressing";
  EXPECT_EQ(m.PollKey(), "");
}

TEST(Keys, TheBufferHoldsFifteenKeys) {
  Rig rig(false);
  std::string script;
  // Twenty digits, all due at 0 s, so five more arrive than the buffer keeps.
  for (int i = 0; i < 20; ++i) script += "0 " + std::to_string(i % 10) + "\n";
  rig.Keys(script);
  Machine& m = rig.m();
  m.PlayMusic("P30");
  m.PlayMusic("P30");  // busy while the keys arrive
  int n = 0;
  while (!m.PollKey().empty()) ++n;
  EXPECT_EQ(n, 15);
}

TEST(Keys, ScriptErrorsNameTheLine) {
  // A leading + counts from the previous key: 0.5 + 0.5 = 1.0. Comment and blank lines yield no
  // entry, so Down is at index 1.
  EXPECT_EQ(ParseKeyScript("# c\n\n0.5 Enter\n+0.5 Down\n").at(1).at, FromSeconds(1.0));
  // The README's example, with a comment after a key; "#" alone is a key.
  const auto keys =
      ParseKeyScript("0.5 Enter\n+0.5 x          # half a second after the previous key\n1.5 #\n");
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[1].key, "x");
  EXPECT_EQ(keys[1].at, FromSeconds(1.0));
  EXPECT_EQ(keys[2].key, "#");
  // In order: a time that is no number, an unknown key, a time running backwards, a missing key, a
  // negative time and a word too many.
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
  m.clock().SetStartTimeOfDay(43200.5);
  m.PlayMusic("P1");
  m.PlayMusic("P1");
  // The two pauses advance the clock by two seconds in all: 43200.5 + 2 = 43202.5.
  EXPECT_FLOAT_EQ(m.TimerSeconds(), 43202.5f);
  auto sequence = [&](double seed) {
    m.Randomize(seed);
    std::vector<float> v;
    for (int i = 0; i < 50; ++i) v.push_back(m.Rnd());
    return v;
  };
  // The last seed differs by only 0.01, so a seed cut to whole seconds would fail here.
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
  // The mean of 10000 even draws strays by about 0.003, so 0.02 leaves ample room.
  EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

TEST(ErrorStop, MessageOnANewLineThenAKeyWaitAndSilence) {
  Rig rig(false);
  rig.Keys("3 x\n");
  Machine& m = rig.m();
  m.SetScreenMode(8);
  m.Locate(5, 10);
  // Leaves the cursor in the middle of row 5, so the message must move to row 6 by itself.
  m.PrintText("abc", false);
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
  HeadlessFace face({}, {ParseCapture(Capture::Kind::kText, "1.25:" + dump.string())}, FromSeconds(10));
  Machine m(face, dir.path());
  m.PlayMusic("P1");
  m.PlayMusic("P1");  // waits two seconds
  // The clock has passed the capture time by now; a dump made when the wait ended would carry
  // about 2 s instead of 1.25.
  EXPECT_GE(ToSeconds(m.clock().Now()), 1.99);
  const std::string text = ReadFile(dump);
  EXPECT_EQ(text.substr(0, text.find('\n')), "# ostrel text dump: mode 0, time 1.250000 s");
}

}  // namespace
}  // namespace ostrel
