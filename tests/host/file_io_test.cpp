// Every file the game reads and writes, through every way it can go wrong:
// what the program does, and what is left of the old file afterwards.
#include "host/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "faces/headless/headless_face.h"
#include "ui/picture.h"
#include "store/data_file.h"
#include "store/record_file.h"
#include "support/rig.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::Rig;
using testing::TempDir;

// Fails the calls of one kind on paths ending as given, from the n-th call on.
struct Fault : FileFaults {
  FileOp op;
  int error;
  int from_call = 1;
  int calls = 0;
  // With `from` at 2, the first call of the kind passes and the second and later ones fail.
  Fault(FileOp o, int e, int from = 1) : op(o), error(e), from_call(from) {}
  // The && counts only calls of the chosen kind, including those let through. The path plays no
  // part, and 0 means no fault.
  int Before(FileOp o, const fs::path&) override { return o == op && ++calls >= from_call ? error : 0; }
};

// Installs a fault for the length of a scope and puts back whatever was installed before. It does
// not own the fault, which must be declared first so that it outlives this object.
class Faults {
 public:
  explicit Faults(FileFaults* f) : before_(SetFileFaults(f)) {}
  ~Faults() { SetFileFaults(before_); }

 private:
  FileFaults* before_;
};

// The error stop a reading gives, or "" when it reads.
std::string Stop(const std::function<void()>& read) {
  // Only ErrorStop becomes text; another exception passes through and fails the test that called.
  try {
    read();
  } catch (const ErrorStop& e) {
    return e.what();
  }
  return "";
}

// Directory order is unspecified, so the names are sorted to compare with a fixed list. Links,
// folders and leftover temporary files are listed too, which is what the tests rely on.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Takes each reader through the same states of its file. The order matters: a file, a folder and a
// FIFO use the same path in turn, so each must be removed before the next kind is made.
TEST(FileLayer, EveryFileTheGameReadsStopsCleanly) {
  // How the game reads each file, and what a whole one and a cut one hold.
  struct Reader {
    const char* name;
    std::function<void(Machine&)> read;
    std::string whole, truncated;
    const char* empty_stop;      // reading an empty file
    const char* truncated_stop;  // reading one cut short
  };
  // The lengths 7 and 4 are given because the text holds NULs, at which a plain C string would
  // end. The header's last two bytes, low byte first, say 4, the size of the part that follows.
  const std::string picture = std::string("\xFD\0\0\0\0\x04\0", 7) + std::string("\x08\0\x01\0", 4);
  // Makes a reader that asks for `values` numbers. Both captures are by value because the returned
  // function outlives this call. Each cut file holds one number fewer than asked for: salva.dt
  // with "1,2" fails at the third ReadInt.
  auto data_file = [](const char* name, int values) {
    return [name, values](Machine& m) {
      DataFileReader in(m, name);
      for (int i = 0; i < values; ++i) in.ReadInt();
    };
  };
  const Reader readers[] = {
      {"confil.dt", data_file("confil.dt", 1), "1\r\n", "", "Input past end of file",
       "Input past end of file"},
      {"salva.dt", data_file("salva.dt", 3), "1,2,3\r\n", "1,2", "Input past end of file",
       "Input past end of file"},
      {"proce.tip", data_file("proce.tip", 2), "1\r\n2\r\n", "1\r\n", "Input past end of file",
       "Input past end of file"},
      {"masche.tip", data_file("masche.tip", 2), "5,6\r\n", "5", "Input past end of file",
       "Input past end of file"},
      // Records past the end of the rocket map read as blanks.
      {"razzo.mtx", [](Machine& m) { RecordFile(m, "razzo.mtx", 4).Read(2); }, "abcdefgh", "abcde", "", ""},
      {"p.grh",
       [](Machine& m) {
         // The 16 bytes here are more than the 4 that the picture's header announces. The cut
         // picture keeps 9 bytes: the 7 of the header and 2 of those 4.
         std::int16_t buffer[8] = {};
         LoadPictureFile(m, "p.grh", buffer);
       },
       picture, picture.substr(0, 9), "Bad file mode", "Bad file mode"},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    Rig rig(false);
    const fs::path path = rig.dir() / r.name;
    // Each call reads afresh, so it sees the file as it stands at that moment.
    auto run = [&] { return Stop([&] { r.read(rig.m()); }); };

    rig.Write(r.name, r.whole);
    EXPECT_EQ(run(), "") << "a whole file reads";
    fs::remove(path);
    EXPECT_EQ(run(), "File not found") << "missing";
    // A folder must stop the game with the same words as a missing file.
    fs::create_directory(path);
    EXPECT_EQ(run(), "File not found") << "a folder";
    fs::remove(path);
    rig.Write(r.name, "");
    EXPECT_EQ(run(), r.empty_stop) << "empty";
    rig.Write(r.name, r.truncated);
    EXPECT_EQ(run(), r.truncated_stop) << "truncated";
    // The whole file is put back so that the injected fault is the only thing that can go wrong
    // below.
    rig.Write(r.name, r.whole);
    {
      Fault denied(FileOp::kOpenRead, EACCES);
      Faults f(&denied);
      EXPECT_EQ(run(), "Permission denied") << "unreadable";
    }
    {
      // Even these few bytes take a second read call, the one that would find the end. An error
      // there must not pass for the end of the file.
      Fault failing(FileOp::kRead, EIO, 2);  // after the first block has come in
      Faults f(&failing);
      EXPECT_EQ(run(), "Device I/O error") << "a read error part way";
    }
    EXPECT_EQ(rig.Read(r.name), r.whole) << "reading changes nothing";
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening for reading and writing does not wait for a partner on Linux, and it keeps a write
    // end open. The reader therefore meets neither data nor end of file, only silence.
    const int silent_writer = ::open(path.c_str(), O_RDWR);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(), "Device I/O error") << "a FIFO whose writer stays silent";
    // Bounds the wait from above, with room for a busy machine; the next test also checks the
    // lower bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, kLongestSilence * 4);
    ::close(silent_writer);
  }
}

TEST(FileLayer, AFifoOrADeviceNeverHoldsTheReadingUp) {
  TempDir dir;
  const fs::path fifo = dir.path() / "keys";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // With no write end open, a FIFO reads as ended, so this is a successful reading of nothing and
  // not an error.
  FileRead r = ReadWholeFile(fifo);
  EXPECT_TRUE(r) << "no writer: empty at once";
  EXPECT_EQ(r.bytes, "");

  // A writer that takes a moment (as `--keys <(...)` does) is waited for.
  std::atomic<bool> open{false};
  // The open in this thread blocks until a read end exists, so the thread must already be running
  // when the main thread opens one below.
  std::thread writer([&] {
    const int out = ::open(fifo.c_str(), O_WRONLY);
    // Set only once the write end is open. The main thread waits for it, because a reading begun
    // earlier could find no writer and come back empty, as in the first case.
    open = true;
    // 50 ms of silence is well under the 500 ms limit, so the reading has to wait it out.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(::write(out, "1 Enter\n", 8), 8);
    ::close(out);
  });
  const int keep_open = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets the writer's open through
  while (!open) std::this_thread::yield();
  r = ReadWholeFile(fifo);
  // Joined before keep_open is closed, so a read end exists until the write is over; writing to a
  // FIFO with no reader raises SIGPIPE.
  writer.join();
  ::close(keep_open);
  EXPECT_TRUE(r) << Describe(r);
  EXPECT_EQ(r.bytes, "1 Enter\n");

  // One that stays silent is a failed read, soon.
  const int silent = ::open(fifo.c_str(), O_RDWR);
  const auto start = std::chrono::steady_clock::now();
  r = ReadWholeFile(fifo);
  const auto waited = std::chrono::steady_clock::now() - start;
  ::close(silent);
  EXPECT_EQ(r.error, FileError::kIo);
  EXPECT_EQ(Describe(r), "nothing came from it within 500 ms");
  // Not before the full limit either, or a slow writer would be cut off early.
  EXPECT_GE(waited, kLongestSilence);
  EXPECT_LT(waited, kLongestSilence * 4);

  // /dev/zero gives bytes without end and never falls silent, so the time limit cannot stop it;
  // the limit on size does. What was read up to then is not handed over.
  fs::create_symlink("/dev/zero", dir.path() / "confil.dt");
  r = ReadWholeFile(dir.path() / "confil.dt");
  EXPECT_EQ(r.error, FileError::kTooLarge) << "a device that never ends";
  EXPECT_TRUE(r.bytes.empty());
}

// Each file the program writes, written by the code that writes it.
struct Writer {
  // Also the file's name in the rig's folder. The game's two writers ignore the path and go by
  // this name, so a test must pass the path rig.dir() / name.
  const char* name;
  // Writes `path`'s file in `rig`'s folder; "" when written, else what the game or the run said.
  std::function<std::string(Rig&, const fs::path&)> write;
};

// Turns a face's true or false into the convention of Writer: "" when written, else some text.
std::string ByFace(Rig& rig, const std::function<bool(HeadlessFace&, Machine&)>& write) {
  return write(rig.face(), rig.m()) ? "" : "not written";
}

// Built on the first call and kept until the program ends, so every test goes through the same
// five writers.
const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"confil.dt",
       [](Rig& rig, const fs::path&) {
         // Stop spans everything from opening to Commit, so an ErrorStop from any of these steps
         // becomes the returned text.
         return Stop([&] {
           DataFileWriter w(rig.m(), "confil.dt");
           w.Line("1");
           w.Commit();
         });
       }},
      {"salva.dt",
       [](Rig& rig, const fs::path&) {
         return Stop([&] {
           DataFileWriter w(rig.m(), "salva.dt");
           w.Line({"1", "2", "3"});
           w.Commit();
         });
       }},
      {"shot.png",
       [](Rig& rig, const fs::path& p) {
         // The capture is set for the end of the run, so Finish is the call that writes it and
         // reports whether that worked.
         HeadlessFace face({}, {ParseCapture(Capture::Kind::kPng, "end:" + p.string())}, std::nullopt);
         return face.Finish(rig.m()) ? "" : "not written";
       }},
      {"dump.txt",
       [](Rig& rig, const fs::path& p) {
         HeadlessFace face({}, {ParseCapture(Capture::Kind::kText, "end:" + p.string())}, std::nullopt);
         return face.Finish(rig.m()) ? "" : "not written";
       }},
      {"sound.log",
       [](Rig& rig, const fs::path& p) {
         return ByFace(rig, [&](HeadlessFace& f, Machine& m) { return f.WriteSoundLog(m, p); });
       }},
  };
  return writers;
}

// Pairs each writer with a failure at each stage of a write, from opening to renaming. Whatever
// the stage, the old bytes must remain and the folder must hold nothing else.
TEST(FileLayer, AFailingWriteKeepsTheOldFileWholeAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    FileOp op;
    int error;
  } cases[] = {
      {"read-only folder", FileOp::kOpenWrite, EACCES},
      {"full disk", FileOp::kWrite, ENOSPC},
      {"failing sync", FileOp::kSync, EIO},
      {"failing close", FileOp::kClose, EIO},
      {"failing rename", FileOp::kRename, EXDEV},
  };
  for (const Writer& w : Writers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.what);
      Rig rig(false);
      const fs::path path = rig.dir() / w.name;
      rig.Write(w.name, "the old file");
      Fault fault(c.op, c.error);
      std::string said;
      {
        // The fault is lifted at the end of this block, before the checks look at the folder.
        Faults f(&fault);
        said = w.write(rig, path);
      }
      // Shows that the write got as far as the failing call; without it, a stage that was never
      // reached could go unnoticed.
      EXPECT_GE(fault.calls, 1);
      // The .dt files are written by the game, which stops with its own error words; the others
      // only report that they were not written.
      const bool game_file = std::string(w.name).find(".dt") != std::string::npos;
      EXPECT_EQ(said, game_file ? "Path/File access error" : "not written");
      EXPECT_EQ(rig.Read(w.name), "the old file");
      EXPECT_EQ(Names(rig.dir()), std::vector<std::string>{w.name}) << "no temporary file left";
    }
  }
}

// Replacing the link itself with a new file would leave the target stale. The target lies in
// another folder, so both folders are checked for leftovers.
TEST(FileLayer, ASymlinkIsWrittenThroughAndStaysALink) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    Rig rig(false);
    TempDir elsewhere;
    const fs::path target = elsewhere.path() / "kept";
    testing::WriteFile(target, "the old file");
    ::chmod(target.c_str(), 0640);
    const fs::path link = rig.dir() / w.name;
    fs::create_symlink(target, link);
    EXPECT_EQ(w.write(rig, link), "");
    EXPECT_TRUE(fs::is_symlink(link));
    // The link must still hold the same target, not merely be a link.
    EXPECT_EQ(fs::read_symlink(link), target);
    // Each writer leaves different bytes, so the check is only that the old ones are gone.
    EXPECT_NE(testing::ReadFile(target), "the old file");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640))
        << "the target keeps its mode";
    EXPECT_EQ(Names(elsewhere.path()), std::vector<std::string>{"kept"});
    EXPECT_EQ(Names(rig.dir()), std::vector<std::string>{w.name});
  }
}

// A link made by `owner`, as another user would plant it.
void LinkAs(unsigned owner, const fs::path& target, const fs::path& link) {
  fs::create_symlink(target, link);
  // lchown changes the owner of the link itself, where chown would follow it to the target. Giving
  // a file to another user needs root. A failed ASSERT leaves only this helper, not the calling
  // test.
  ASSERT_EQ(::lchown(link.c_str(), owner, owner), 0) << link;
}

// A link is refused when its folder is both sticky and writable by all, and the link belongs
// neither to the user running the program nor to the folder's owner. Each case changes a part of
// that rule.
TEST(FileLayer, ALinkInASharedFolderIsFollowedOnlyAsAKernelThatProtectsItWould) {
  if (::geteuid() != 0) GTEST_SKIP() << "links of another user need root";
  const unsigned me = ::geteuid();
  // Stands for the other user; one less than this number serves as a third user, different from
  // both the folder's owner and the player.
  const unsigned nobody = testing::kNobody;
  const struct Case {
    const char* what;
    mode_t folder_mode;
    unsigned folder_owner, link_owner;
    bool followed;
  } cases[] = {
      {"another user's link in a sticky folder all may write", 01777, me, nobody, false},
      {"a third user's link in another user's shared folder", 01777, nobody, nobody - 1, false},
      {"the player's own link there", 01777, me, me, true},
      {"the link of the folder's owner", 01777, nobody, nobody, true},
      {"a folder all may write, not sticky", 0777, me, nobody, true},
      {"a sticky folder only its owner may write", 01755, me, nobody, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig(false);
    TempDir elsewhere;
    const fs::path secret = elsewhere.path() / "secret";
    const fs::path shared = rig.dir();
    // The rig's own folder plays the shared one, so the game's reads and saves by name go through
    // the planted link too.
    ASSERT_EQ(::chown(shared.c_str(), c.folder_owner, c.folder_owner), 0);
    ASSERT_EQ(::chmod(shared.c_str(), c.folder_mode), 0);
    // The link as the file itself, and as a folder on the way to it.
    LinkAs(c.link_owner, secret, shared / "salva.dt");
    LinkAs(c.link_owner, elsewhere.path(), shared / "away");
    for (const fs::path& link : {shared / "salva.dt", shared / "away"}) {
      // "salva.dt" leads straight to the secret file, while "away" leads to its folder, so the
      // path goes on by one name. The rule must hold for a link in the middle of a path as well.
      const fs::path through = link.filename() == "away" ? link / "secret" : link;
      // Written directly, not through the link, and again on each pass, since a followed write has
      // replaced the content.
      testing::WriteFile(secret, "root's own");
      const FileRead read = ReadWholeFile(through);
      const FileWrite write = WriteWholeFile(through, "a picture");
      if (c.followed) {
        EXPECT_EQ(read.bytes, "root's own") << Describe(read);
        EXPECT_TRUE(write) << Describe(write);
        EXPECT_EQ(testing::ReadFile(secret), "a picture");
      } else {
        // Names the refused link, not the path asked for: for "away/secret" the message gives
        // "away".
        const std::string says =
            "the link " + link.string() + " belongs to another user in a shared folder: not followed";
        EXPECT_EQ(read.error, FileError::kLinkRefused);
        EXPECT_EQ(Describe(read), says);
        EXPECT_EQ(write.error, FileError::kLinkRefused);
        EXPECT_EQ(Describe(write), says);
        EXPECT_EQ(testing::ReadFile(secret), "root's own");
      }
      EXPECT_TRUE(fs::is_symlink(link));
      // Neither a refusal nor a write may leave a temporary file, in the link's folder or the
      // target's.
      EXPECT_EQ(Names(shared), (std::vector<std::string>{"away", "salva.dt"}));
      EXPECT_EQ(Names(elsewhere.path()), std::vector<std::string>{"secret"});
    }
    // The game reading and saving through it.
    EXPECT_EQ(Stop([&] { ReadGameFile(rig.m(), "salva.dt"); }), c.followed ? "" : "Permission denied");
    EXPECT_EQ(Stop([&] { WriteGameFile(rig.m(), "salva.dt", "1"); }),
              c.followed ? "" : "Path/File access error");
  }
}

TEST(FileLayer, NoFileIsMadeThroughALinkToNoFile) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    Rig rig(false);
    TempDir elsewhere;
    // A chain of two links, the second to a file that is not there.
    fs::create_symlink(elsewhere.path() / "second", rig.dir() / w.name);
    // Checking the first link alone would not do, since it points to something that exists; the
    // chain must be followed to its end.
    fs::create_symlink(elsewhere.path() / "missing", elsewhere.path() / "second");
    const bool game_file = std::string(w.name).find(".dt") != std::string::npos;
    EXPECT_EQ(w.write(rig, rig.dir() / w.name), game_file ? "Path/File access error" : "not written");
    // "missing" must not have appeared.
    EXPECT_EQ(Names(elsewhere.path()), std::vector<std::string>{"second"});
    EXPECT_EQ(Names(rig.dir()), std::vector<std::string>{w.name});
  }
  TempDir dir;
  fs::create_symlink(dir.path() / "missing", dir.path() / "link");
  const FileWrite w = WriteWholeFile(dir.path() / "link", "x");
  EXPECT_EQ(Describe(w),
            "the link " + (dir.path() / "link").string() + " points to no file: no file is made through it");
  // A reading treats the same link as a file that is not there.
  EXPECT_EQ(ReadWholeFile(dir.path() / "link").error, FileError::kNotFound);
}

// A temporary is named by a dot, the file's name, ".tmp-", the writer's process number, a dash and
// a count. It is removed only if the whole name fits, that process has ended, and it is a plain
// file of the user's own.
TEST(FileLayer, OnlyTheTemporariesOfWritersThatAreGoneAreRemoved) {
  TempDir dir;
  const std::string gone = std::to_string(testing::PidOfAnEndedProcess());
  // The parent process serves as another one that is still running.
  const std::string running = std::to_string(::getppid());
  // The count may have more than one digit, as in -12.
  std::vector<std::string> stale = {".salva.dt.tmp-" + gone + "-0", ".ostrel.conf.tmp-" + gone + "-12"};
  // After the two with live processes come near misses: no leading dot, no file name, no count, a
  // count that is no number, a process that is no number, and a finished save.
  std::vector<std::string> kept = {
      ".salva.dt.tmp-" + running + "-0",                     // another running copy's
      ".salva.dt.tmp-" + std::to_string(::getpid()) + "-3",  // this program's own
      "salva.dt.tmp-" + gone + "-0",
      ".tmp-" + gone + "-0",
      ".salva.dt.tmp-" + gone,
      ".salva.dt.tmp-" + gone + "-x",
      ".salva.dt.tmp-x-0",
      "salva.dt",
  };
  for (const auto* names : {&stale, &kept})
    for (const std::string& name : *names) testing::WriteFile(dir.path() / name, "half a save");
  // From here on the names fit in full and the process is gone; only the kind of entry or its
  // owner keeps them.
  kept.push_back(".masche.tip.tmp-" + gone + "-1");  // a folder
  fs::create_directory(dir.path() / kept.back());
  kept.push_back(".proce.tip.tmp-" + gone + "-1");  // a link
  fs::create_symlink("salva.dt", dir.path() / kept.back());
  // Only root can give a file away, so this case is left out for other users.
  if (::geteuid() == 0) {
    kept.push_back(".confil.dt.tmp-" + gone + "-1");  // another user's
    testing::WriteFile(dir.path() / kept.back(), "");
    ASSERT_EQ(::chown((dir.path() / kept.back()).c_str(), testing::kNobody, testing::kNobody), 0);
  }
  // The result is the number of files removed, here the two in `stale`.
  EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 2);
  // Names returns a sorted list, so the expected one is sorted to match.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(dir.path()), kept);
  // A folder that is missing counts as nothing to remove, not as an error.
  EXPECT_EQ(RemoveStaleTemporaries(dir.path() / "no such folder"), 0);
}

// Writing a temporary file and renaming it would put a plain file where the FIFO was, and its
// reader would get nothing.
TEST(FileLayer, AFifoIsWrittenInPlace) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    Rig rig(false);
    const fs::path fifo = rig.dir() / w.name;
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(w.write(rig, fifo), "") << "nobody reads it: refused at once, no wait";
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);

    // With a reader: everything arrives through it, and it stays a FIFO.
    const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(in, 0);
    const int keep_open = ::open(fifo.c_str(), O_WRONLY);  // no end of file before the write
    ::fcntl(in, F_SETFL, 0);
    std::string got;
    // Reads in a thread of its own, because a write larger than the pipe holds would otherwise
    // wait for ever. The flags were cleared above so that a read waits for data; left
    // non-blocking, it would fail on an empty pipe and end the loop.
    std::thread reader([&] {
      char buf[4096];
      for (ssize_t n; (n = ::read(in, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    });
    const std::string said = w.write(rig, fifo);
    ::close(keep_open);
    // The loop ends only when no write end is open, so keep_open has to be closed before this join
    // or it would never return.
    reader.join();
    ::close(in);
    EXPECT_EQ(said, "");
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(Names(rig.dir()), std::vector<std::string>{w.name});
  }
}

TEST(FileLayer, ANewFileIsMadeAndAnOldOneKeepsItsMode) {
  TempDir dir;
  const fs::path p = dir.path() / "f";
  ASSERT_TRUE(WriteWholeFile(p, "one"));
  EXPECT_EQ(testing::ReadFile(p), "one");
  ::chmod(p.c_str(), 0604);
  ASSERT_TRUE(WriteWholeFile(p, "two"));
  EXPECT_EQ(testing::ReadFile(p), "two");
  // The second write must carry over the mode set on the first file, even if the bytes arrive in a
  // new file put in its place.
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms(0604));
  // A folder cannot be replaced by a file; the system's own reason is passed on in sys_errno.
  FileWrite to_folder = WriteWholeFile(dir.path(), "x");
  EXPECT_FALSE(to_folder);
  EXPECT_EQ(Describe(to_folder.error, to_folder.sys_errno), "Is a directory");
}

}  // namespace
}  // namespace ostrel
