// The window's remembered settings: what a file may hold, what makes it
// damaged, and that a damaged or unreadable one never stops the game.
#include "host/port_config.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "host/file_io.h"
#include "support/rig.h"

namespace ostrel {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(PortConfig, ReadsWhatItWritesAndSkipsWhatItDoesNotKnow) {
  PortConfig c;
  c.window_width = 1280;
  c.window_height = 960;
  c.window_x = -20;
  c.window_y = 40;
  c.fullscreen = true;
  c.volume = 0;
  c.mute = true;
  c.scaling = Scaling::kInteger;
  c.focus_pause = false;
  std::string why;
  EXPECT_EQ(ParsePortConfig(PortConfigText(c), why), c) << why;
  // Defaults stay unwritten: no size or place before the first window was seen.
  EXPECT_EQ(PortConfigText(PortConfig{}).find("window_"), std::string::npos);
  EXPECT_EQ(ParsePortConfig(PortConfigText(PortConfig{}), why), PortConfig{});

  // Comments, blanks round the '=', CR LF lines and a key of a newer version.
  auto read = ParsePortConfig("# mine\r\n\r\n  volume = 60\r\nsparkle=3\nscaling=integer", why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->volume, 60);
  EXPECT_EQ(read->scaling, Scaling::kInteger);
  EXPECT_TRUE(read->focus_pause);
}

TEST(PortConfig, ADamagedLineSpoilsTheWholeFile) {
  const struct {
    const char* text;
    const char* why;
  } kCases[] = {
      {"volume=25\nfullscreen\n", "line 2: not key=value"},
      {"=1\n", "line 1: no key before '='"},
      {"volume=101\n", "bad value '101' for volume"},
      {"volume=-1\n", "bad value '-1' for volume"},
      {"volume=2.5\n", "bad value '2.5' for volume"},
      {"mute=yes\n", "bad value 'yes' for mute"},
      {"focus_pause=\n", "bad value '' for focus_pause"},
      {"scaling=stretch\n", "bad value 'stretch' for scaling"},
      {"window_width=960px\n", "bad value '960px' for window_width"},
      {"window_width=100\n", "bad value '100' for window_width"},
      {"window_height=99999999999\n", "bad value '99999999999' for window_height"},
      {"window_x=40000\n", "bad value '40000' for window_x"},
  };
  for (const auto& k : kCases) {
    std::string why;
    EXPECT_FALSE(ParsePortConfig(k.text, why)) << k.text;
    EXPECT_NE(why.find(k.why), std::string::npos) << k.text << " gave: " << why;
  }
}

TEST(PortConfig, TheFileIsWrittenWholeAndBadOnesAreIgnoredWithOneWarning) {
  TempDir dir;
  const auto path = dir.path() / "config" / "ostrel" / "ostrel.conf";
  std::string warning = "stale";
  EXPECT_EQ(LoadPortConfig(path, warning), PortConfig{}) << "no file yet";
  EXPECT_EQ(warning, "");

  PortConfig c;
  c.volume = 70;
  c.window_width = 800;
  c.window_height = 600;
  std::string error;
  ASSERT_TRUE(SavePortConfig(path, c, error)) << error;
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
  EXPECT_EQ(LoadPortConfig(path, warning), c);
  EXPECT_EQ(warning, "");

  WriteFile(path, "volume=70\nwindow_width=800\x01\n");
  EXPECT_EQ(LoadPortConfig(path, warning), PortConfig{});
  EXPECT_NE(warning.find(path.string()), std::string::npos) << warning;
  EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;

  // A file that cannot be read (no permission): the defaults, and the reason.
  ASSERT_TRUE(SavePortConfig(path, c, error)) << error;
  struct Denied : FileFaults {
    int Before(FileOp op, const std::filesystem::path&) override {
      return op == FileOp::kOpenRead ? EACCES : 0;
    }
  } denied;
  FileFaults* before = SetFileFaults(&denied);
  EXPECT_EQ(LoadPortConfig(path, warning), PortConfig{});
  SetFileFaults(before);
  EXPECT_NE(warning.find("cannot read"), std::string::npos) << warning;
  EXPECT_NE(warning.find(path.string()), std::string::npos) << warning;

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(LoadPortConfig(path, warning), PortConfig{});
  EXPECT_NE(warning.find("not a file"), std::string::npos) << warning;
  EXPECT_FALSE(SavePortConfig(path, c, error)) << "a folder in the way is not replaced";
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace ostrel
