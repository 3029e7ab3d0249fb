// The window's remembered settings: what a file may hold, that a bad line
// costs only itself, that the file changes only where a setting changed, and
// that a damaged or unreadable one never stops the game.
#include "host/port_config.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/file_io.h"
#include "host/key_value_doc.h"
#include "support/rig.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

PortConfig Parse(std::string_view text, std::vector<std::string>& warnings) {
  warnings.clear();
  return PortConfigOf(KeyValueDoc(text), "my.conf", warnings);
}

TEST(PortConfig, ABadLineIsSkippedWithAWarningAndTheOthersKeepTheirValues) {
  std::vector<std::string> warnings;
  // Comments, blanks round the '=', CR LF lines and a key of a newer version.
  PortConfig c = Parse(
      "# mine\r\n\r\n  volume = 60\r\nsparkle=3\nscaling=integer\nwindow_width=1280\n"
      "window_height=960\nwindow_x=-20\nwindow_y=40\nfullscreen=1\nmute=1\nfocus_pause=0\nlanguage=pt_BR.UTF-"
      "8",
      warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  EXPECT_EQ(c.volume, 60);
  EXPECT_EQ(c.scaling, Scaling::kInteger);
  EXPECT_EQ(c.window_width, 1280);
  EXPECT_EQ(c.window_height, 960);
  EXPECT_EQ(c.window_x, -20);
  EXPECT_EQ(c.window_y, 40);
  EXPECT_TRUE(c.fullscreen && c.mute && !c.focus_pause);
  EXPECT_EQ(c.language, "pt_BR.UTF-8") << "kept as written, though the game may not speak it";
  EXPECT_EQ(Parse("", warnings), PortConfig{});
  // The look, and the bindings, which the window reads itself: every one of
  // them, whatever it says, by its line.
  c = Parse("look=crt\nkey.up = w\n# mine\nbutton.space=x\nkey.nonsense=?\n", warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{});
  EXPECT_TRUE(c.crt_look);
  EXPECT_EQ(c.bindings, (std::vector<SettingLine>{{2, "key.up", "w"}, {4, "button.space", "x"},
                                                  {5, "key.nonsense", "?"}}));

  // Each bad line on line 2, between two good ones.
  const struct {
    const char* line;
    const char* why;
  } kBad[] = {
      {"fullscreen", "not key=value"},
      {"=1", "no key before '='"},
      {"volume=101", "bad value '101' for volume"},
      {"volume=-1", "bad value '-1' for volume"},
      {"volume=2.5", "bad value '2.5' for volume"},
      {"mute=yes", "bad value 'yes' for mute"},
      {"focus_pause=", "bad value '' for focus_pause"},
      {"scaling=stretch", "bad value 'stretch' for scaling"},
      {"window_width=960px", "bad value '960px' for window_width"},
      {"window_width=100", "bad value '100' for window_width"},
      {"window_height=99999999999", "bad value '99999999999' for window_height"},
      {"window_x=40000", "bad value '40000' for window_x"},
      {"language=", "bad value '' for language"},
      {"language=en us", "bad value 'en us' for language"},
      {"look=tv", "bad value 'tv' for look"},
  };
  for (const auto& k : kBad) {
    c = Parse("volume=70\n" + std::string(k.line) + "\nscaling=integer\n", warnings);
    EXPECT_EQ(c.volume, 70) << k.line;
    EXPECT_EQ(c.scaling, Scaling::kInteger) << k.line;
    EXPECT_EQ(warnings,
              std::vector<std::string>{"my.conf:2: " + std::string(k.why) + "; the line is skipped"});
  }
  // A later good line of a key wins; a NUL or an escape does not cut the warning.
  constexpr char kText[] = "volume=10\nvolume=3\0 9\x1b[2J\nvolume=40\n";
  c = Parse(std::string(kText, sizeof kText - 1), warnings);
  EXPECT_EQ(c.volume, 40);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "my.conf:2: bad value '3\\x00 9\\x1b[2J' for volume; the line is skipped");
}

TEST(PortConfig, TheFileChangesOnlyWhereASettingChanged) {
  TempDir dir;
  const fs::path path = dir.path() / "config" / "ostrel" / "ostrel.conf";
  std::vector<std::string> warnings{"stale"};
  std::string error;
  EXPECT_EQ(LoadPortConfig(path, warnings), PortConfig{}) << "no file yet";
  EXPECT_EQ(warnings, std::vector<std::string>{});
  ASSERT_TRUE(SavePortConfig(path, PortConfig{}, PortConfig{}, error)) << error;
  EXPECT_FALSE(fs::exists(path.parent_path())) << "nothing changed: nothing written";

  // A first change: a new file with the changed settings only.
  PortConfig c;
  c.volume = 70;
  c.window_width = 800;
  c.window_height = 600;
  ASSERT_TRUE(SavePortConfig(path, PortConfig{}, c, error)) << error;
  EXPECT_EQ(
      ReadFile(path),
      "# Ostrel's window settings, written when the game ends (the game's own files stay in its folder)\n"
      "window_width=800\nwindow_height=600\nvolume=70\n");
  // A write that was killed half way left its temporary file: gone at the next start.
  const fs::path killed =
      path.parent_path() / (".ostrel.conf.tmp-" + std::to_string(testing::PidOfAnEndedProcess()) + "-0");
  WriteFile(killed, "window_wi");
  EXPECT_EQ(LoadPortConfig(path, warnings), c);
  EXPECT_FALSE(fs::exists(killed));

  // The player's own file: every line stays but the changed setting's.
  const std::string mine =
      "# mine\r\n\r\nsparkle=3\r\nvolume = 60\r\nmute=yes\r\nscaling=integer\r\nkey.left=a\r\n";
  WriteFile(path, mine);
  const PortConfig loaded = LoadPortConfig(path, warnings);
  EXPECT_EQ(warnings,
            std::vector<std::string>{path.string() + ":5: bad value 'yes' for mute; the line is skipped"});
  {
    // Unchanged: the file is not even opened for writing.
    struct NoWrite : FileFaults {
      int Before(FileOp op, const fs::path&) override { return op == FileOp::kOpenWrite ? EIO : 0; }
    } no_write;
    FileFaults* before = SetFileFaults(&no_write);
    EXPECT_TRUE(SavePortConfig(path, loaded, loaded, error)) << error;
    SetFileFaults(before);
  }
  PortConfig louder = loaded;
  louder.volume = 40;
  louder.mute = true;  // the bad line gives way to the new value
  louder.crt_look = true;
  ASSERT_TRUE(SavePortConfig(path, loaded, louder, error)) << error;
  EXPECT_EQ(ReadFile(path),
            "# mine\r\n\r\nsparkle=3\r\nvolume=40\r\nmute=1\r\nscaling=integer\r\nkey.left=a\r\nlook=crt\r\n");
  EXPECT_EQ(LoadPortConfig(path, warnings), louder);
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST(PortConfig, AFileThatCannotBeReadGivesTheDefaultsAndIsNotReplaced) {
  TempDir dir;
  const fs::path path = dir.path() / "ostrel.conf";
  WriteFile(path, "volume=70\n");
  std::vector<std::string> warnings;
  std::string error;
  PortConfig changed;
  changed.volume = 5;
  struct Denied : FileFaults {
    int Before(FileOp op, const fs::path&) override {
      return op == FileOp::kOpenRead ? testing::kAccessDenied : 0;
    }
  } denied;
  FileFaults* before = SetFileFaults(&denied);
  EXPECT_EQ(LoadPortConfig(path, warnings), PortConfig{});
  EXPECT_FALSE(SavePortConfig(path, PortConfig{}, changed, error));
  SetFileFaults(before);
  EXPECT_EQ(warnings, std::vector<std::string>{"cannot read " + path.string() + ": " +
                                               testing::AccessDeniedWords() + "; using the defaults"});
  EXPECT_EQ(ReadFile(path), "volume=70\n");

  fs::remove(path);
  fs::create_directory(path);
  EXPECT_EQ(LoadPortConfig(path, warnings), PortConfig{});
  EXPECT_EQ(warnings, std::vector<std::string>{"cannot read " + path.string() +
                                               ": it is a folder; using the defaults"});
  EXPECT_FALSE(SavePortConfig(path, PortConfig{}, changed, error)) << "a folder in the way is not replaced";
  EXPECT_TRUE(fs::is_directory(path));
}

}  // namespace
}  // namespace ostrel
