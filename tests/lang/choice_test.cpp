// Which language a run of the program speaks, as the player sees it: the
// headless face speaks Italian whatever the environment says, unless the
// command line or the recording it plays says otherwise.
#include <gtest/gtest.h>

#include <string>

#include "support/rig.h"

namespace ostrel {
namespace {

using testing::ReadFile;
using testing::RunOstrel;
using testing::TempDir;
using testing::WriteFile;

TEST(LanguageOfARun, HeadlessItalianUnlessTheCommandLineOrTheRecordingSays) {
  const std::string italian = "Programma di Dervanti", english = "A program by Dervanti";
  const std::string recorded = "# ostrel recording: time of day 0\n";
  const struct {
    const char* script;
    const char* args;
    const std::string& shown;  // on the processor screen's fourth row
  } kCases[] = {
      {"", "", italian},
      {"", "--language en", english},
      {recorded.c_str(), "", italian},  // recorded before the game spoke English
      {"# ostrel recording: time of day 0\n# ostrel recording: language en\n", "", english},
      {"# ostrel recording: time of day 0\n# ostrel recording: language en\n", "--language it", italian},
  };
  for (const auto& c : kCases) {
    TempDir dir;
    WriteFile(dir.path() / "keys", std::string(c.script) + "5 x\n");
    const std::string dump = (dir.path() / "dump.txt").string();
    const auto run =
        RunOstrel("--headless --dir " + (dir.path() / "game").string() + " --keys " +
                      (dir.path() / "keys").string() + " --until 0.5 --text-dump end:" + dump + " " + c.args,
                  testing::CanSetRunEnvironment() ? "env LANGUAGE=en LANG=en_GB.UTF-8" : "");
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_NE(ReadFile(dump).find(c.shown), std::string::npos) << c.script << c.args << "\n"
                                                               << ReadFile(dump);
  }
}

TEST(LanguageOfARun, ARecordingInALanguageTheBuildLacksIsRefused) {
  TempDir dir;
  WriteFile(dir.path() / "keys", "# ostrel recording: time of day 0\n# ostrel recording: language xx\n1 x\n");
  const auto run = RunOstrel("--headless --dir " + (dir.path() / "game").string() + " --keys " +
                             (dir.path() / "keys").string());
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.out.find("was played in 'xx', a language this build does not speak (it, "), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace ostrel
