// Which game folder the program plays in when started from a folder: the
// current one only when it holds the game, is the player's own (it and its
// files belong to the player, no other user may write it), can be written
// and is not where the shipped files live; otherwise the per-user folder,
// with one line on stderr when a folder holding the game was passed over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/rig.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunOstrel;
using testing::TempDir;
using testing::WriteFile;

// A folder holding the game: every shipped file copied in.
void FillWithGame(const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& entry : fs::directory_iterator(OSTREL_DATA_DIR))
    fs::copy_file(entry.path(), dir / entry.path().filename(), fs::copy_options::overwrite_existing);
}

// Confirms the fast processor on the first screen: the choice is written to
// proce.tip of the game folder at once (the shipped one says slow).
void WriteProcessorKeys(const fs::path& keys) { WriteFile(keys, "2 Down\n2.2 Enter\n"); }
const char* const kFast = "\" 2\"\r\n";

struct StartCase {
  const char* name;
  bool holds_game;
  bool read_only;     // the folder belongs to root and the game runs as nobody
  bool shipped_here;  // the folder is the one the shipped files are read from
  mode_t mode;        // the folder's permissions, or 0: as made
  bool planted;       // another user put proce.tip, razzo.grh and a link to root's file there
  bool plays_here;
  const char* note;  // what the line on stderr says, or "" for no line
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartFolder : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartFolder, ChoosesAFolderItCanSaveIn) {
  const StartCase& c = GetParam();
  if ((c.read_only || c.planted) && !testing::CanRunAsNobody())
    GTEST_SKIP() << "cannot run the program as another user here";
  TempDir tmp;
  fs::permissions(tmp.path(), fs::perms::all);  // nobody may make its home folder here
  const fs::path here = tmp.path() / "here";
  const fs::path xdg = tmp.path() / "xdg";
  fs::create_directories(here);
  if (c.holds_game) FillWithGame(here);
  if (c.mode) fs::permissions(here, fs::perms(c.mode));
  const fs::path victim = tmp.path() / "victim";
  WriteFile(victim, "root's own");
  ::chmod(victim.c_str(), 0600);
  if (c.planted) {
    for (const char* name : {"proce.tip", "razzo.grh"})
      ASSERT_EQ(::chown((here / name).c_str(), testing::kNobody, testing::kNobody), 0);
    fs::remove(here / "ostmenu.grh");
    fs::create_symlink(victim, here / "ostmenu.grh");
    ASSERT_EQ(::lchown((here / "ostmenu.grh").c_str(), testing::kNobody, testing::kNobody), 0);
  }
  WriteProcessorKeys(tmp.path() / "keys");
  std::string env = "cd " + here.string() + " && XDG_DATA_HOME=" + xdg.string();
  if (c.shipped_here) env += " OSTREL_DATA_DIR=" + here.string();
  if (c.read_only) {
    fs::create_directories(xdg);
    fs::permissions(xdg, fs::perms::all);
    // The build's own data folder may lie where nobody may look (a clone in
    // root's home): nobody reads the shipped files from a copy it can reach.
    if (!c.shipped_here) {
      const fs::path shipped = tmp.path() / "shipped";
      FillWithGame(shipped);
      env += " OSTREL_DATA_DIR=" + shipped.string();
    }
    env += std::string(" ") + testing::kAsNobody;
  }
  const std::string proce_before = c.holds_game ? ReadFile(here / "proce.tip") : "";
  const auto run = RunOstrel("--headless --keys " + (tmp.path() / "keys").string() + " --until 3", env);

  // The Enter on the processor screen saved the choice: no error stop.
  EXPECT_EQ(run.status, 3) << run.out;
  EXPECT_EQ(run.out.find("error"), std::string::npos) << run.out;
  const fs::path played = c.plays_here ? here : xdg / "ostrel";
  EXPECT_EQ(ReadFile(played / "proce.tip"), kFast);
  EXPECT_EQ(ReadFile(victim), "root's own");
  if (!c.plays_here && c.holds_game) {
    EXPECT_EQ(ReadFile(here / "proce.tip"), proce_before);
  }
  if (*c.note) {
    EXPECT_NE(run.out.find("ostrel: the current folder " + here.string() + c.note + ": playing in " +
                           (xdg / "ostrel").string() + "\n"),
              std::string::npos)
        << run.out;
  } else {
    EXPECT_EQ(run.out.find("current folder"), std::string::npos) << run.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartFolder,
    ::testing::Values(
        StartCase{"HoldingTheGame", true, false, false, 0, false, true, ""},
        StartCase{"Empty", false, false, false, 0, false, false, ""},
        StartCase{"ReadOnly", true, true, false, 0, false, false, " belongs to another user"},
        StartCase{"TheShippedFiles", true, false, true, 0, false, false, " holds the game's installed files"},
        StartCase{"SharedWithEveryone", true, false, false, 01777, true, false,
                  " may be written by other users"},
        StartCase{"OpenToItsGroup", true, false, false, 0775, false, false, " may be written by other users"},
        StartCase{"HoldingFilesOfAnother", true, false, false, 0755, true, false,
                  " holds a file of another user (ostmenu.grh)"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostrel
