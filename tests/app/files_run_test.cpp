// The whole program on files that are not what they should be: folders in
// place of data files, unreadable ones, symlinks, FIFOs, bad times.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "support/rig.h"
#include "support/round.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::ReadFile;
using testing::RunOstrel;
using testing::TempDir;
using testing::WriteFile;

// A game folder with its shipped files, a key script and the run's outputs.
struct GameRun {
  // Must stay declared before game, whose initial value is built from this folder's path.
  TempDir dir;
  fs::path game = dir.path() / "game";
  std::string file(const char* name) const { return (dir.path() / name).string(); }
  // Runs the program on a key script and asks for a text dump at the end, which Screen() reads
  // afterwards. It does not create the game folder itself, so a test can check whether the program
  // made it. The string in "as" is handed on to RunOstrel to run the program as another user.
  ProgramRun Go(const std::string& keys, const std::string& more = "", const std::string& as = "") {
    WriteFile(file("keys.txt"), keys);
    return RunOstrel("--headless --dir " + game.string() + " --keys " + file("keys.txt") +
                         " --text-dump end:" + file("end.txt") + " " + more,
                     as);
  }
  // Holds the last screen of the latest Go(), so it has to be called after it.
  std::string Screen() const { return ReadFile(file("end.txt")); }
};

constexpr const char* kToTheMenu = "0.1 Enter\n0.2 Space\n5 x\n";
// The last key's time is relative: +3 after 4 s presses Up at 7 s.
constexpr const char* kToARound = "0.5 Enter\n1.5 x\n4 Space\n+3 Up\n";
// A saved round resumed from the menu, saved again with "s" and left.
constexpr const char* kResumeAndSave = "0.5 Enter\n1 x\n2 p\n5 s\n6 Esc\n6.5 s\n8 Right\n9 Space\n";

// Spoils one data file for each case, then plays keys that lead the program to read it. The
// failure must show as the game's own error screen with status 1, and must leave the flag file
// untouched.
TEST(FilesRun, ADataFileThatCannotBeReadIsTheErrorStop) {
  enum How { kFolder, kUnreadable, kSilentFifo };
  struct Case {
    const char* name;
    const char* keys;
    How how;
    const char* says;
  } cases[] = {
      {"confil.dt", kToTheMenu, kFolder, "File not found"},
      {"proce.tip", kToTheMenu, kFolder, "File not found"},
      {"masche.tip", kToARound, kFolder, "File not found"},
      {"razzo.mtx", kToTheMenu, kFolder, "File not found"},
      {"salva.dt", kResumeAndSave, kFolder, "File not found"},
      {"confil.dt", kToTheMenu, kUnreadable, "Permission denied"},
      {"salva.dt", kResumeAndSave, kUnreadable, "Permission denied"},
      // A FIFO whose writer never writes: the reading gives up at once.
      {"salva.dt", kResumeAndSave, kSilentFifo, "Device I/O error"},
      {"proce.tip", kToTheMenu, kSilentFifo, "Device I/O error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.how));
    GameRun run;
    // A run of no length fills the folder with the shipped files and ends with status 3, the time
    // limit. The run under test then gets --no-seed, so that it meets the spoiled file as it was
    // left here.
    ASSERT_EQ(RunOstrel("--headless --until 0 --dir " + run.game.string()).status, 3);
    // A flag of 1 tells the menu that a saved game exists, which the resume keys depend on. In the
    // confil.dt cases this file is itself replaced below.
    WriteFile(run.game / "confil.dt", "1\r\n");
    const fs::path f = run.game / c.name;
    std::string as;
    int silent_writer = -1;
    if (c.how == kUnreadable) {
      // The file must exist before its permissions are taken away; what it holds does not matter,
      // since it cannot be opened.
      WriteFile(f, testing::SavedGameText());
      ::chmod(f.c_str(), 0);
      // Root reads everything: the program runs as nobody, in folders open to all.
      for (const fs::path& p : {run.dir.path(), run.game}) ::chmod(p.c_str(), 0777);
      // The other files are opened to everyone, so the spoiled one alone can cause the "Permission
      // denied".
      for (const auto& e : fs::directory_iterator(run.game))
        if (e.path() != f) ::chmod(e.path().c_str(), 0666);
      as = testing::kAsNobody;
    } else if (c.how == kSilentFifo) {
      fs::remove(f);
      ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
      // Opening for reading and writing does not wait for a partner on Linux, and it leaves the
      // FIFO with a writer that sends nothing. Without a writer the program could wait in its open
      // or see a plain end of file.
      silent_writer = ::open(f.c_str(), O_RDWR);
    } else {
      fs::remove(f);
      fs::create_directory(f);
    }
    // Taken after all the preparation, so that a later time can come only from the run.
    const auto before = fs::last_write_time(run.game / "confil.dt");
    ProgramRun r = run.Go(c.keys, "--no-seed", as);
    // Closed only now: the silent writer has to stay for the whole run.
    if (silent_writer >= 0) ::close(silent_writer);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(run.Screen().find(c.says), std::string::npos) << run.Screen();
    EXPECT_NE(run.Screen().find("Hit any key to return to system"), std::string::npos);
    EXPECT_EQ(fs::last_write_time(run.game / "confil.dt"), before) << "nothing written";
    // In the folder cases salva.dt may exist only where the case itself put it, so the error stop
    // has saved no round.
    EXPECT_FALSE(fs::exists(run.game / "salva.dt") && c.how == kFolder && std::string(c.name) != "salva.dt");
  }
}

// Here seeding is left on, so the folder is met while the shipped files are put in place, before
// the game starts. That gives status 2 and a line of output, not the error screen with status 1.
TEST(FilesRun, AShippedFileThatCannotBePutInPlaceIsOneClearLine) {
  GameRun run;
  // Creates the game folder too, as the parent of the wrongly made one.
  fs::create_directories(run.game / "razzo.mtx");
  ProgramRun r = run.Go(kToTheMenu);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("razzo.mtx in place: Is a directory"), std::string::npos) << r.out;
}

// The save lies in another folder and the game holds only a link to it. Saving must change the
// target and keep the link; replacing the link with a new file would leave the player's real save
// old.
TEST(FilesRun, ASymlinkedSaveIsWrittenThroughItsLink) {
  GameRun run;
  TempDir saves;
  fs::create_directories(run.game);
  WriteFile(saves.path() / "mine.dt", testing::SavedGameText());
  WriteFile(run.game / "confil.dt", "1\r\n");
  fs::create_symlink(saves.path() / "mine.dt", run.game / "salva.dt");
  ProgramRun r = run.Go(kResumeAndSave);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(fs::is_symlink(run.game / "salva.dt"));
  const std::string saved = ReadFile(saves.path() / "mine.dt");
  EXPECT_NE(saved, testing::SavedGameText()) << "the target holds the new save";
  // One first line and 27 table entries, each on its own line, make 28; a save cut short or
  // appended to the old one would differ.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 28) << saved;
  EXPECT_EQ(std::distance(fs::directory_iterator(saves.path()), {}), 1)
      << "no temporary file beside the target";
}

// Three outputs are aimed at links owned by another user in a folder with the mode of /tmp. Each
// must be refused by name, and nothing behind the links may be changed or created.
TEST(FilesRun, NoOutputGoesThroughALinkAnotherUserPlantedInASharedFolder) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "cannot act as another user here";
  // A folder all may write, as /tmp; root's own file beside it.
  GameRun run;
  const fs::path shared = run.dir.path() / "shared";
  fs::create_directories(shared / "victim");
  ::chmod(shared.c_str(), 01777);
  WriteFile(shared / "victim" / "secret.txt", "root's own");
  ::chmod((shared / "victim" / "secret.txt").c_str(), 0600);
  // Another user plants links where the outputs will go: to root's file, and to no file.
  const std::string plant = "cd " + shared.string() + " && " + testing::kAsNobody + " ln -s ";
  ASSERT_EQ(std::system((plant + "victim/secret.txt shot.png").c_str()), 0);
  // This target does not exist, so following the link would create a file in the victim folder.
  ASSERT_EQ(std::system((plant + "victim/made.txt dump.txt").c_str()), 0);
  // Here the link stands for a folder in the middle of the output's path, not for the output file
  // itself.
  ASSERT_EQ(std::system((plant + "victim sounds").c_str()), 0);
  ProgramRun r = run.Go("0.5 Esc\n", "--screenshot end:" + (shared / "shot.png").string() +
                                         " --text-dump end:" + (shared / "dump.txt").string() +
                                         " --sound-log " + (shared / "sounds" / "log.txt").string());
  EXPECT_EQ(r.status, 2) << r.out;
  for (const char* link : {"shot.png", "dump.txt", "sounds"})
    EXPECT_NE(r.out.find("the link " + (shared / link).string() +
                         " belongs to another user in a shared folder: not followed\n"),
              std::string::npos)
        << r.out;
  EXPECT_EQ(ReadFile(shared / "victim" / "secret.txt"), "root's own");
  // One entry means that secret.txt is still alone: neither made.txt nor log.txt was created.
  EXPECT_EQ(std::distance(fs::directory_iterator(shared / "victim"), {}), 1) << "no file made there";
}

// The number in a temporary file's name is a process id. A file whose process has ended is left
// over and goes at the next start; one whose process still runs may be a save in progress and must
// stay.
TEST(FilesRun, TheTemporaryFilesOfAKilledSaveAreRemovedAtTheNextStart) {
  GameRun run;
  ASSERT_EQ(RunOstrel("--headless --until 0 --dir " + run.game.string()).status, 3);
  const fs::path killed =
      run.game / (".salva.dt.tmp-" + std::to_string(testing::PidOfAnEndedProcess()) + "-0");
  // The test's own process id serves as the running copy, as it is alive throughout.
  const fs::path running = run.game / (".salva.dt.tmp-" + std::to_string(::getpid()) + "-0");
  WriteFile(killed, "1,2");
  WriteFile(running, "1,2");
  for (const char* more : {"", "--no-seed"}) {
    // Written again for each pass, because the pass before has removed it. The running copy's file
    // is written once and has to survive both.
    WriteFile(killed, "1,2");
    EXPECT_EQ(RunOstrel("--headless --until 0 --dir " + run.game.string() + " " + more).status, 3);
    EXPECT_FALSE(fs::exists(killed)) << more;
    EXPECT_TRUE(fs::exists(running)) << "another running copy's: " << more;
  }
}

TEST(FilesRun, OutputsToAFifoAndToStdoutAreWrittenInPlace) {
  GameRun run;
  const fs::path fifo = run.dir.path() / "sound.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Nobody reads the FIFO: the run says so at once instead of waiting.
  ProgramRun lonely = run.Go("0.5 Esc\n", "--sound-log " + fifo.string());
  EXPECT_EQ(lonely.status, 2) << lonely.out;
  EXPECT_NE(lonely.out.find("sound.fifo: a FIFO that nobody reads"), std::string::npos) << lonely.out;

  // The order matters: a non-blocking open for reading succeeds with no writer there, and the open
  // for writing then finds a reader and returns at once. Blocking mode is restored afterwards so
  // that the thread's reads wait for data.
  const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  // This spare write end keeps the reader from seeing an end of file before the program has opened
  // the FIFO.
  const int keep_open = ::open(fifo.c_str(), O_WRONLY);
  ::fcntl(in, F_SETFL, 0);
  std::string log;
  // Reads while the program runs, since a full pipe would hold up its writing. The loop ends when
  // the last write end is closed.
  std::thread reader([&] {
    char buf[4096];
    for (ssize_t n; (n = ::read(in, buf, sizeof buf)) > 0;) log.append(buf, static_cast<std::size_t>(n));
  });
  ProgramRun r = run.Go("0.5 Enter\n1.5 x\n4 Right\n4.5 Space\n", "--sound-log " + fifo.string());
  ::close(keep_open);
  // Joined only after the spare write end is closed, or the thread would wait for ever. The log
  // may be looked at only after this.
  reader.join();
  ::close(in);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(log.rfind("# start_s end_s frequency_hz|pause\n", 0), 0u) << log.substr(0, 80);
  EXPECT_NE(log.find(" 1100\n"), std::string::npos) << "the farewell's last tone";
  // The path must still be a FIFO: writing a new file and renaming it into place would have
  // replaced it.
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

  // stdout is the pipe the test reads. (Named through /proc, where nothing
  // can be renamed: a write that went wrong could not replace a system file.)
  ProgramRun out = run.Go("0.5 Esc\n", "--text-dump end:/proc/self/fd/1");
  EXPECT_EQ(out.status, 0) << out.out;
  EXPECT_NE(out.out.find("# ostrel text dump: mode 0"), std::string::npos) << out.out;
}

// Two outputs fail for different reasons, a folder in the file's place and a missing parent
// folder. Both must be reported, and the end dump that Go() asks for must still be written.
TEST(FilesRun, AnOutputThatCannotBeWrittenIsStatusTwoAndTheRunStillEnds) {
  GameRun run;
  fs::create_directories(run.dir.path() / "a folder");
  // The quotes keep the name with a blank in it as one argument.
  ProgramRun r = run.Go("0.5 Esc\n", "--sound-log '" + run.file("a folder") +
                                         "' --screenshot end:" + run.file("no/such/folder/s.png"));
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("a folder: Is a directory"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("s.png: No such file or directory"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("with status 2"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(run.file("end.txt"))) << "the other outputs are written";
}

// 2 + 60 gives an end at 62 s, while 999990 + 60 would be 1000050 and is cut to 1000000. Status 3
// shows that the clock ended the run, not the game.
TEST(FilesRun, WithoutAnEndTimeARunStopsAMinuteAfterItsLastKeyAndNeverPastTheLongestRun) {
  for (const auto& [keys, end] : {std::pair{"2 Enter\n", "62.000000"},
                                  {"999990 Enter\n", "1000000.000000"},
                                  {"1000000 Enter\n", "1000000.000000"}}) {
    GameRun run;
    ProgramRun r = run.Go(keys);
    EXPECT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("run ended at " + std::string(end) + " s"), std::string::npos) << r.out;
  }
}

TEST(FilesRun, BadTimesAndOptionsAreRefusedBeforeTheRun) {
  struct Case {
    const char* keys;
    const char* more;
    const char* says;
  } cases[] = {
      {"1e10 Enter\n", "", "key script line 1: time '1e10' is beyond the longest run"},
      {"1 Enter\n+inf x\n", "", "key script line 2: time 'inf' is beyond"},
      {"1 Enter\n+600000 x\n+600000 y\n", "", "key script line 3: the keys add up beyond"},
      {"1 Enter\n", "--until=1e300", "--until: time '1e300' is beyond"},
      {"1 Enter\n", "--screenshot inf:x.png", "--screenshot: time 'inf' is beyond"},
      {"1 Enter\n", "--volume 50", "--volume is for the window"},
      {"1 Enter\n", "--window-width=640", "--window-width is for the window"},
  };
  for (const Case& c : cases) {
    GameRun run;
    ProgramRun r = run.Go(c.keys, c.more);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    // GameRun only names this folder, so its absence shows that the refusal came before the
    // program set anything up.
    EXPECT_FALSE(fs::exists(run.game)) << "no game folder made";
  }
  ProgramRun w = RunOstrel("--volume 150", "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(w.status, 2) << "refused before any window is tried: " << w.out;
}

}  // namespace
}  // namespace ostrel
