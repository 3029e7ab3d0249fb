// The command line as the program reads it: both GNU forms, ranges, faces.
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faces/kit/key_script.h"
#include "support/rig.h"

namespace ostrel {
namespace {

// Builds the argument array that main would get. The words are taken by value because argv needs
// writable characters, and the pointers are collected only after the program name is inserted,
// since inserting may move the strings.
Options Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "ostrel");
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  // The array ends in a null pointer as main's does, but the count passed on leaves it out.
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(words.size()), argv.data());
}

// Turns the outcome of a parse into text that a test can search. Only UsageError is caught, so an
// exception of another kind fails the test instead of passing for a refusal.
std::string Refusal(std::vector<std::string> words) {
  try {
    Parse(std::move(words));
  } catch (const UsageError& e) {
    return e.what();
  }
  // No expected message contains this text, so a command line that is wrongly accepted fails its
  // case and shows why.
  return "(accepted)";
}

TEST(CommandLine, BothFormsOfAValueAndTheEndOfOptions) {
  Options a = Parse({"--headless", "--dir", "g", "--until=5.5", "--screenshot=1:a.png", "--text-dump",
                     "end:b.txt", "--time-of-day=12:00:00", "--"});
  EXPECT_TRUE(a.headless);
  EXPECT_EQ(a.dir->string(), "g");
  EXPECT_EQ(*a.run.until, FromSeconds(5.5));
  // This must stop the test on failure, because the next line uses the first element.
  ASSERT_EQ(a.run.screenshots.size(), 1u);
  EXPECT_EQ(*a.run.screenshots[0].at, FromSeconds(1));
  ASSERT_EQ(a.captures.size(), 1u);
  // The time "end" is kept as an empty value, not as a number of seconds.
  EXPECT_FALSE(a.captures[0].at.has_value());
  // Noon is 12 * 3600 = 43200 seconds after midnight.
  EXPECT_DOUBLE_EQ(*a.time_of_day_s, 43200);
  Options w = Parse({"--dir=g", "--window-width=320", "--volume", "100", "--fullscreen"});
  EXPECT_EQ(w.window.window_width, 320);
  EXPECT_EQ(w.window.volume, 100);
  EXPECT_TRUE(w.window.fullscreen.value_or(false));
  // The limit itself is still a valid time; only what lies beyond it is refused.
  EXPECT_EQ(Parse({"--headless", "--until", "1000000"}).run.until, FromSeconds(1e6));
  EXPECT_EQ(Parse({"--language", "en"}).language, lang::LanguageOfCode("en"));
  EXPECT_EQ(Parse({"--headless", "--language=it"}).language, lang::kItalian);
  EXPECT_FALSE(Parse({"--headless"}).language) << "the face chooses";
}

// Each row is searched for as a part of the message, so it needs to hold only the words that tell
// its reason from the others. Several rows sit just outside a range: width 319 under the least
// 320, and 86400 seconds, one past the last second of a day.
TEST(CommandLine, RefusalsNameTheOptionAndTheReason) {
  struct Case {
    std::vector<std::string> words;
    const char* says;
  } cases[] = {
      {{"--volume", "150"}, "--volume: '150' is outside 0 to 100"},
      {{"--volume", "-1"}, "outside 0 to 100"},
      {{"--volume", "nan"}, "not a number"},
      {{"--window-width", "5000"}, "outside 320 to 3840"},
      {{"--window-width", "319"}, "outside 320 to 3840"},
      {{"--window-width", "640.5"}, "not a whole number"},
      {{"--window-width", "640px"}, "not a number"},
      {{"--headless", "--fullscreen"}, "--fullscreen is for the window"},
      {{"--volume=50", "--headless"}, "--volume is for the window"},
      {{"--until", "5"}, "--until needs --headless"},
      {{"--headless", "--until", "1e10"}, "--until: time '1e10' is beyond the longest run (1000000 s)"},
      {{"--headless", "--until", "1e300"}, "beyond the longest run"},
      {{"--headless", "--until", "inf"}, "beyond the longest run"},
      {{"--headless", "--until", "-inf"}, "negative"},
      {{"--headless", "--until", "nan"}, "bad time 'nan'"},
      {{"--headless", "--until", ""}, "bad time ''"},
      {{"--headless", "--screenshot", "1e300:f.png"}, "--screenshot: time '1e300' is beyond"},
      {{"--headless", "--text-dump", "-2:f.txt"}, "--text-dump: time '-2' is negative"},
      {{"--headless", "--text-dump", "3:"}, "expected TIME:FILE"},
      {{"--time-of-day", "24:00:00"}, "not a time of day"},
      {{"--time-of-day", "10:60:00"}, "not a time of day"},
      {{"--time-of-day", "10:59:60"}, "not a time of day"},
      {{"--time-of-day", "86400"}, "not a time of day"},
      {{"--language", "xx"}, "--language: 'xx' is not a language the game speaks (it"},
      {{"--language", "en_GB"}, "'en_GB' is not a language the game speaks"},
      {{"--language="}, "'' is not a language the game speaks"},
      {{"--dir"}, "--dir needs a value"},
      {{"--dir="}, "--dir: the folder's name is empty"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--headless", "--", "--until", "5"}, "unexpected argument '--until'"},
  };
  for (const Case& c : cases) {
    const std::string said = Refusal(c.words);
    EXPECT_NE(said.find(c.says), std::string::npos) << c.words[0] << " ...: " << said;
  }
}

TEST(CommandLine, KeyScriptTimesStayInsideTheLongestRun) {
  struct Case {
    const char* script;
    const char* says;
  } cases[] = {
      {"1e10 a\n", "line 1: time '1e10' is beyond the longest run"},
      {"1 a\ninf b\n", "line 2: time 'inf' is beyond"},
      {"nan a\n", "line 1: bad time"},
      {"-0.5 a\n", "line 1: time '-0.5' is negative"},
      {"1 a\n+999999.5 b\n", "line 2: the keys add up beyond the longest run"},
      {"999999 a\n+0.5 b\n+0.5 c\n+0.5 d\n", "line 4: the keys add up beyond"},
      {"2 a\n1 b\n", "line 2: times must not go backwards"},
  };
  for (const Case& c : cases) {
    std::string said = "(accepted)";
    try {
      ParseKeyScript(c.script);
    } catch (const std::invalid_argument& e) {
      said = e.what();
    }
    EXPECT_NE(said.find(c.says), std::string::npos) << c.script << ": " << said;
  }
  // 999999 + 1 lands exactly on the longest run and is accepted.
  EXPECT_EQ(ParseKeyScript("999999 a\n+1 b\n").back().at, FromSeconds(1e6));
}

TEST(CommandLine, UsageListsEveryOptionByFace) {
  const std::string usage = UsageText();
  for (const char* name : {"--dir DIR", "--headless", "--volume PERCENT", "--until T", "--sound-log FILE",
                           "--language CODE", "languages (CODE): it, "})
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  // The position of a heading must come before that of its option. A heading that is missing gives
  // npos, the largest value, and fails the comparison.
  EXPECT_LT(usage.find("window only:"), usage.find("--fullscreen"));
  EXPECT_LT(usage.find("headless only:"), usage.find("--keys"));
}

// Esc at 0.5 s ends the run between the two captures: the text dump at 0.2 s is taken, the
// screenshot at 3 s is never reached. The missed one must change the exit status without costing
// the other its file.
TEST(CommandLine, ACaptureAfterTheRunsEndIsReportedNotTaken) {
  testing::TempDir dir;
  const auto file = [&](const char* name) { return (dir.path() / name).string(); };
  testing::WriteFile(file("keys.txt"), "0.5 Esc\n");
  testing::ProgramRun r =
      testing::RunOstrel("--headless --dir " + file("game") + " --keys " + file("keys.txt") +
                         " --screenshot 3:" + file("late.png") + " --text-dump 0.2:" + file("early.txt"));
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("late.png at 3.000000 s not written: the run ended at 0.5"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("with status 2"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(file("late.png")));
  EXPECT_TRUE(std::filesystem::exists(file("early.txt")));
}

}  // namespace
}  // namespace ostrel
