// Every file the game reads and writes, through every way it can go wrong:
// what the program does, and what is left of the old file afterwards.
#include "host/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  Fault(FileOp o, int e, int from = 1) : op(o), error(e), from_call(from) {}
  int Before(FileOp o, const fs::path&) override { return o == op && ++calls >= from_call ? error : 0; }
};

class Faults {
 public:
  explicit Faults(FileFaults* f) : before_(SetFileFaults(f)) {}
  ~Faults() { SetFileFaults(before_); }

 private:
  FileFaults* before_;
};

// The error stop a reading gives, or "" when it reads.
std::string Stop(const std::function<void()>& read) {
  try {
    read();
  } catch (const ErrorStop& e) {
    return e.what();
  }
  return "";
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileLayer, EveryFileTheGameReadsStopsCleanly) {
  // How the game reads each file, and what a whole one and a cut one hold.
  struct Reader {
    const char* name;
    std::function<void(Machine&)> read;
    std::string whole, truncated;
    const char* empty_stop;      // reading an empty file
    const char* truncated_stop;  // reading one cut short
  };
  const std::string picture = std::string("\xFD\0\0\0\0\x04\0", 7) + std::string("\x08\0\x01\0", 4);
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
         std::int16_t buffer[8] = {};
         LoadPictureFile(m, "p.grh", buffer);
       },
       picture, picture.substr(0, 9), "Bad file mode", "Bad file mode"},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    Rig rig(false);
    const fs::path path = rig.dir() / r.name;
    auto run = [&] { return Stop([&] { r.read(rig.m()); }); };

    rig.Write(r.name, r.whole);
    EXPECT_EQ(run(), "") << "a whole file reads";
    fs::remove(path);
    EXPECT_EQ(run(), "File not found") << "missing";
    fs::create_directory(path);
    EXPECT_EQ(run(), "File not found") << "a folder";
    fs::remove(path);
    rig.Write(r.name, "");
    EXPECT_EQ(run(), r.empty_stop) << "empty";
    rig.Write(r.name, r.truncated);
    EXPECT_EQ(run(), r.truncated_stop) << "truncated";
    rig.Write(r.name, r.whole);
    {
      Fault denied(FileOp::kOpenRead, EACCES);
      Faults f(&denied);
      EXPECT_EQ(run(), "Permission denied") << "unreadable";
    }
    {
      Fault failing(FileOp::kRead, EIO, 2);  // after the first block has come in
      Faults f(&failing);
      EXPECT_EQ(run(), "Device I/O error") << "a read error part way";
    }
    EXPECT_EQ(rig.Read(r.name), r.whole) << "reading changes nothing";
  }
}

TEST(FileLayer, ADeviceThatNeverEndsIsOutOfMemoryNotAHang) {
  TempDir dir;
  fs::create_symlink("/dev/zero", dir.path() / "confil.dt");
  FileRead r = ReadWholeFile(dir.path() / "confil.dt");
  EXPECT_EQ(r.error, FileError::kTooLarge);
  EXPECT_TRUE(r.bytes.empty());
}

TEST(FileLayer, AFifoWithoutAWriterReadsEmptyAtOnce) {
  TempDir dir;
  const fs::path fifo = dir.path() / "keys";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FileRead r = ReadWholeFile(fifo);
  EXPECT_TRUE(r);
  EXPECT_EQ(r.bytes, "");
}

// Each file the program writes, written by the code that writes it.
struct Writer {
  const char* name;
  // Writes `path`'s file in `rig`'s folder; "" when written, else what the game or the run said.
  std::function<std::string(Rig&, const fs::path&)> write;
};

std::string ByFace(Rig& rig, const std::function<bool(HeadlessFace&, Machine&)>& write) {
  return write(rig.face(), rig.m()) ? "" : "not written";
}

const std::vector<Writer>& Writers() {
  static const std::vector<Writer> writers = {
      {"confil.dt",
       [](Rig& rig, const fs::path&) {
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
        Faults f(&fault);
        said = w.write(rig, path);
      }
      EXPECT_GE(fault.calls, 1);
      const bool game_file = std::string(w.name).find(".dt") != std::string::npos;
      EXPECT_EQ(said, game_file ? "Path/File access error" : "not written");
      EXPECT_EQ(rig.Read(w.name), "the old file");
      EXPECT_EQ(Names(rig.dir()), std::vector<std::string>{w.name}) << "no temporary file left";
    }
  }
}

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
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_NE(testing::ReadFile(target), "the old file");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0640))
        << "the target keeps its mode";
    EXPECT_EQ(Names(elsewhere.path()), std::vector<std::string>{"kept"});
    EXPECT_EQ(Names(rig.dir()), std::vector<std::string>{w.name});
  }
}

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
    std::thread reader([&] {
      char buf[4096];
      for (ssize_t n; (n = ::read(in, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    });
    const std::string said = w.write(rig, fifo);
    ::close(keep_open);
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
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms(0604));
  FileWrite to_folder = WriteWholeFile(dir.path(), "x");
  EXPECT_FALSE(to_folder);
  EXPECT_EQ(Describe(to_folder.error, to_folder.sys_errno), "Is a directory");
}

}  // namespace
}  // namespace ostrel
