// The file layer on Windows: files that another program holds open, names
// in UTF-8, devices and pipes, every call failing, with what is left of the
// old file, a write found out beforehand, and the temporary files of killed
// writes.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/file_io.h"
#include "host/system.h"
#include "support/rig.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr char kOld[] = "\" 1\"\r\n\" 2\"\r\n";  // a data file's CR LF lines
constexpr char kNew[] = "\" 3\"\r\n\"-.5\"\r\n";

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// Holds `path` open without sharing it, as a virus scanner may, for `ms`.
class HeldOpen {
 public:
  HeldOpen(const fs::path& path, int ms)
      : h_(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)),
        releaser_([this, ms] {
          std::this_thread::sleep_for(std::chrono::milliseconds(ms));
          ::CloseHandle(h_);
        }) {}
  ~HeldOpen() { releaser_.join(); }
  bool held() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
  std::thread releaser_;
};

TEST(WindowsFiles, AFileOpenElsewhereIsWaitedForBriefly) {
  TempDir dir;
  const fs::path file = dir.path() / "confil.dt";
  WriteFile(file, kOld);
  {
    HeldOpen other(file, 300);
    ASSERT_TRUE(other.held());
    EXPECT_TRUE(WriteWholeFile(file, kNew));
  }
  EXPECT_EQ(ReadFile(file), kNew);  // CR LF as written, byte for byte
  {
    HeldOpen other(file, 300);
    const FileRead r = ReadWholeFile(file);
    ASSERT_TRUE(r) << Describe(r.error, r.sys_errno);
    EXPECT_EQ(r.bytes, kNew);
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"confil.dt"});
}

TEST(WindowsFiles, AFileHeldOpenTooLongFailsAndKeepsTheOldOne) {
  TempDir dir;
  const fs::path file = dir.path() / "salva.dt";
  WriteFile(file, kOld);
  HeldOpen other(file, 3000);
  const auto start = std::chrono::steady_clock::now();
  const FileWrite w = WriteWholeFile(file, kNew);
  const FileRead r = ReadWholeFile(file);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(w.error, FileError::kDenied);
  EXPECT_EQ(Describe(w.error, w.sys_errno), "open in another program");
  EXPECT_EQ(r.error, FileError::kDenied);
  EXPECT_LT(waited, std::chrono::milliseconds(2900));  // about a second each, no more
  EXPECT_GT(waited, std::chrono::milliseconds(1500));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"salva.dt"});  // no temporary file left
}

TEST(WindowsFiles, EveryFailingCallLeavesTheOldFileWhole) {
  struct Fault : FileFaults {
    FileOp op;
    explicit Fault(FileOp o) : op(o) {}
    int Before(FileOp o, const fs::path&) override { return o == op ? ERROR_DISK_FULL : 0; }
  };
  for (FileOp op : {FileOp::kOpenWrite, FileOp::kWrite, FileOp::kSync, FileOp::kClose, FileOp::kRename}) {
    TempDir dir;
    const fs::path file = dir.path() / "masche.tip";
    WriteFile(file, kOld);
    Fault fault(op);
    FileFaults* before = SetFileFaults(&fault);
    const FileWrite w = WriteWholeFile(file, kNew);
    SetFileFaults(before);
    EXPECT_EQ(w.error, FileError::kIo) << static_cast<int>(op);
    EXPECT_FALSE(Describe(w.error, w.sys_errno).empty());
    EXPECT_EQ(ReadFile(file), kOld) << static_cast<int>(op);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"masche.tip"}) << static_cast<int>(op);
  }
}

TEST(WindowsFiles, NamesFoldersAndDevices) {
  TempDir dir;
  // A name in UTF-8 is the file of those wide characters.
  const fs::path named = dir.path() / PathOf("città-Жук.dt");
  ASSERT_TRUE(WriteWholeFile(named, kNew));
  EXPECT_EQ(named.filename().wstring(), L"citt\u00e0-\u0416\u0443\u043a.dt");
  EXPECT_EQ(ReadWholeFile(dir.path() / L"citt\u00e0-\u0416\u0443\u043a.dt").bytes, kNew);
  // A folder and a missing file are not found; the NUL device is written in place.
  EXPECT_EQ(ReadWholeFile(dir.path()).error, FileError::kNotFound);
  EXPECT_EQ(Describe(ReadWholeFile(dir.path()).error, ReadWholeFile(dir.path()).sys_errno), "it is a folder");
  EXPECT_EQ(ReadWholeFile(dir.path() / "none.dt").error, FileError::kNotFound);
  EXPECT_FALSE(WriteWholeFile(dir.path(), kNew));
  EXPECT_TRUE(WriteWholeFile("NUL", kNew));
  EXPECT_EQ(Names(dir.path()).size(), 1u);
}

TEST(WindowsFiles, APipeThatGivesNothingFailsTheReadingAtOnce) {
  const std::wstring name = L"\\\\.\\pipe\\ostrel-test-" + std::to_wstring(::GetCurrentProcessId());
  auto serve = [&](const std::wstring& n) {
    return ::CreateNamedPipeW(n.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                              nullptr);
  };
  // A writer that stays silent.
  HANDLE silent = serve(name + L"-silent");
  ASSERT_NE(silent, INVALID_HANDLE_VALUE);
  const auto start = std::chrono::steady_clock::now();
  const FileRead r = ReadWholeFile(name + L"-silent");
  const auto waited = std::chrono::steady_clock::now() - start;
  ::CloseHandle(silent);
  EXPECT_EQ(r.error, FileError::kIo);
  EXPECT_EQ(Describe(r), "nothing came from it within 500 ms");
  EXPECT_GE(waited, kLongestSilence - std::chrono::milliseconds(20));
  EXPECT_LT(waited, std::chrono::milliseconds(1500));
  // A writer that writes and ends: all of it is read.
  HANDLE talking = serve(name + L"-talking");
  ASSERT_NE(talking, INVALID_HANDLE_VALUE);
  std::thread writer([talking] {
    ::ConnectNamedPipe(talking, nullptr);  // (or connected already)
    DWORD n = 0;
    ::WriteFile(talking, kNew, sizeof kNew - 1, &n, nullptr);
    ::FlushFileBuffers(talking);
    ::CloseHandle(talking);
  });
  const FileRead whole = ReadWholeFile(name + L"-talking");
  writer.join();
  ASSERT_TRUE(whole) << Describe(whole);
  EXPECT_EQ(whole.bytes, kNew);
}

TEST(WindowsFiles, AProbeFindsOutAWriteAndLeavesEveryFileAsItIs) {
  TempDir dir;
  const fs::path old = dir.path() / "old.keys";
  WriteFile(old, kOld);
  EXPECT_TRUE(ProbeWholeFileWrite(old));
  EXPECT_TRUE(ProbeWholeFileWrite(dir.path() / "new.keys"));
  EXPECT_TRUE(ProbeWholeFileWrite("NUL"));
  EXPECT_FALSE(ProbeWholeFileWrite(dir.path()));
  EXPECT_FALSE(ProbeWholeFileWrite(dir.path() / "no" / "such" / "r.keys"));
  EXPECT_EQ(ReadFile(old), kOld);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"old.keys"});
  // Windows refuses to replace a read-only file: the probe says so as the write does.
  ASSERT_TRUE(::SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY));
  const FileWrite probe = ProbeWholeFileWrite(old);
  const FileWrite write = WriteWholeFile(old, kNew);
  ::SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(probe.error, FileError::kDenied);
  EXPECT_EQ(write.error, FileError::kDenied);
  EXPECT_EQ(ReadFile(old), kOld);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"old.keys"});
}

TEST(WindowsFiles, TemporaryFilesOfWritersThatEndedAreRemoved) {
  TempDir dir;
  // A copy of the program that still runs (held before its first step).
  std::wstring line = L"\"" + fs::path(OSTREL_BINARY).wstring() + L"\" --version";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION running{};
  ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                               CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &start, &running));
  auto temporary = [&](unsigned long pid) {
    const std::string name = ".salva.dt.tmp-" + std::to_string(pid) + "-0";
    WriteFile(dir.path() / name, "\" 1\"\r\n");
    return name;
  };
  temporary(static_cast<unsigned long>(testing::PidOfAnEndedProcess()));
  const std::vector<std::string> kept = {temporary(::GetCurrentProcessId()), temporary(running.dwProcessId)};
  EXPECT_EQ(RemoveStaleTemporaries(dir.path()), 1);
  ::TerminateProcess(running.hProcess, 0);
  ::CloseHandle(running.hProcess);
  ::CloseHandle(running.hThread);
  std::vector<std::string> left = Names(dir.path());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace ostrel
