// The player's own folders: where the window's screenshots go, whatever
// names the pictures folder, and never beside a game folder.
#include "host/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "support/rig.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

// Sets environment variables for one test, and puts them back.
class Environment {
 public:
  void Set(const char* name, const std::optional<std::string>& value) {
    // Only the first Set of a name records what it held. A second Set of the same name would
    // otherwise save the test's own value and put that back at the end.
    if (!saved_.count(name)) {
      const char* was = std::getenv(name);
      // The text is copied at once because setenv may invalidate the pointer from getenv. An unset
      // variable is kept as nullopt, so it ends up unset again and not set to an empty string.
      saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
    }
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  // Runs when the object leaves its scope, also when a failed ASSERT returns early from the test.
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(ScreenshotFolder, IsAFolderOfThePlayersOwnNeverBesideTheGameFolder) {
  TempDir tmp;
  const fs::path home = tmp.path() / "home";
  const fs::path config = home / ".config";
  fs::create_directories(config);
  const struct {
    const char* what;
    std::optional<std::string> pictures_env;
    const char* user_dirs;  // user-dirs.dirs, or null for none
    fs::path expected;
  } cases[] = {
      {"named in the environment", (tmp.path() / "pics").string(), nullptr, tmp.path() / "pics" / "Ostrel"},
      {"named by user-dirs.dirs", std::nullopt,
       "# made by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder" / "Ostrel"},
      {"turned off (the home folder)", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/\"\n",
       tmp.path() / "data" / "ostrel-screenshots"},
      {"none named", std::nullopt, nullptr, tmp.path() / "data" / "ostrel-screenshots"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so each case's variables are put back before the next case starts.
    Environment env;
    env.Set("HOME", home.string());
    // With this unset, the configuration folder falls back to .config under HOME, where the cases
    // put their user-dirs.dirs.
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    env.Set("XDG_DATA_HOME", (tmp.path() / "data").string());
    env.Set("XDG_PICTURES_DIR", c.pictures_env);
    // Clears what the case before wrote; removing a file that is not there is no error.
    fs::remove(config / "user-dirs.dirs");
    if (c.user_dirs) WriteFile(config / "user-dirs.dirs", c.user_dirs);
    EXPECT_EQ(ScreenshotFolder(), c.expected);
  }
  // The temporary file of a screenshot whose writer was killed is removed.
  Environment env;
  // The loop's settings are undone by now, so the pictures folder is named afresh, as in the first
  // case.
  env.Set("XDG_PICTURES_DIR", (tmp.path() / "pics").string());
  fs::create_directories(tmp.path() / "pics" / "Ostrel");
  const fs::path killed =
      tmp.path() / "pics" / "Ostrel" /
      (".ostrel-20260101-120000.png.tmp-" + std::to_string(testing::PidOfAnEndedProcess()) + "-0");
  WriteFile(killed, "\x89PNG");
  // Called for its side effect alone: asking for the folder is what clears the leftover file.
  ScreenshotFolder();
  EXPECT_FALSE(fs::exists(killed));
}

}  // namespace
}  // namespace ostrel
