// The file layer on Windows: the same promise as on Linux, kept with Windows'
// own calls on the wide-character names of the paths.
//   - Reading takes a file whole, sharing it with any program that has it
//     open, and never waits long: a pipe that gives nothing for
//     kLongestSilence is a failed read.
//   - Writing a file (or a new one) goes to a temporary file in the same
//     folder (".NAME.tmp-PID-N", as on Linux), written, flushed to the disk
//     (FlushFileBuffers), closed and moved over the old one (MoveFileExW,
//     replacing it, written through), so the old file stays whole until the
//     new one is.
//   - A device (NUL, CON, a pipe) is written where it is.
//   - A file that another program holds open without sharing it (a virus
//     scanner or an indexer looking at it) is tried again for about a second
//     before the failure counts.
//   - Links are followed as Windows follows them for reading; a write
//     replaces the link itself, so nothing is made through one. The rule for
//     links in shared folders is POSIX's: Windows has no sticky folders.
// Every failure removes the temporary file and leaves the old file as it was.
// The error numbers (sys_errno) are Windows' own (GetLastError).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <chrono>

#include "host/file_io.h"
#include "host/file_io_system.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// How long a file held open elsewhere is waited for: tries, and the pause between.
constexpr int kBusyTries = 20;
constexpr DWORD kBusyPauseMs = 50;

bool Busy(DWORD e) { return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION; }

// Runs a system call unless the test's faults fail it first (false, with
// the fault's code as the last error); true when it succeeded.
template <typename Call>
bool Sys(FileOp op, const fs::path& path, Call call) {
  if (int e = file_system::FaultBefore(op, path)) {
    ::SetLastError(static_cast<DWORD>(e));
    return false;
  }
  return call();
}

// Opens `path`, trying again while another program holds it.
HANDLE Open(FileOp op, const fs::path& path, DWORD access, DWORD share, DWORD disposition) {
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0;; ++attempt) {
    if (Sys(op, path, [&] {
          h = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
          return h != INVALID_HANDLE_VALUE;
        }))
      return h;
    if (!Busy(::GetLastError()) || attempt + 1 == kBusyTries) return INVALID_HANDLE_VALUE;
    ::Sleep(kBusyPauseMs);
  }
}

FileError KindOfOpenFailure(DWORD e) {
  switch (e) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return FileError::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return FileError::kDenied;
    default:
      return FileError::kIo;
  }
}

FileWrite Outcome(FileError error, DWORD e) {
  FileWrite w;
  w.error = error;
  w.sys_errno = static_cast<int>(e);
  return w;
}

FileWrite Failed(DWORD e) {
  return Outcome(
      e == ERROR_ACCESS_DENIED || e == ERROR_WRITE_PROTECT || Busy(e) ? FileError::kDenied : FileError::kIo,
      e);
}

// Whether another program holds `path` open without sharing it (Windows
// refuses to replace such a file as if it were read-only: access denied).
bool HeldElsewhere(const fs::path& path) {
  HANDLE h = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  return h == INVALID_HANDLE_VALUE && Busy(::GetLastError());
}

bool IsFolder(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Waits until a pipe holds something to read, or its writer is done (then
// true, the read tells which): false with ERROR_TIMEOUT once `give_up` has
// passed, a reading of a pipe waiting kLongestSilence in all.
bool WaitForPipe(HANDLE h, steady_clock::time_point give_up) {
  for (;;) {
    DWORD ready = 0;
    if (!::PeekNamedPipe(h, nullptr, 0, nullptr, &ready, nullptr))
      return ::GetLastError() == ERROR_BROKEN_PIPE;
    if (ready > 0) return true;
    if (steady_clock::now() >= give_up) {
      ::SetLastError(ERROR_TIMEOUT);
      return false;
    }
    ::Sleep(10);
  }
}

bool WriteAll(HANDLE h, const fs::path& path, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    DWORD n = 0;
    if (!Sys(FileOp::kWrite, path, [&] { return ::WriteFile(h, bytes.data(), chunk, &n, nullptr) != 0; }))
      return false;
    if (n == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

// A device or a pipe, written where it is.
FileWrite WriteInPlace(HANDLE h, const fs::path& path, std::string_view bytes) {
  const bool ok = WriteAll(h, path, bytes);
  const DWORD e = ::GetLastError();
  ::CloseHandle(h);
  return ok ? FileWrite{} : Failed(e);
}

// A file the player made read-only is not replaced (as Windows itself
// refuses to, wherever the layer runs).
bool IsReadOnly(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

FileWrite Replace(const fs::path& target, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  if (IsReadOnly(target)) return Failed(ERROR_ACCESS_DENIED);
  fs::path tmp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; h == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    tmp = file_system::TemporaryFileOf(target, counter++);
    h = Open(FileOp::kOpenWrite, tmp, GENERIC_WRITE, 0, CREATE_NEW);
    if (h == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return Failed(::GetLastError());
  }
  if (h == INVALID_HANDLE_VALUE) return Failed(ERROR_FILE_EXISTS);
  bool ok = WriteAll(h, tmp, bytes) && Sys(FileOp::kSync, tmp, [&] { return ::FlushFileBuffers(h) != 0; });
  DWORD e = ::GetLastError();
  if (!Sys(FileOp::kClose, tmp, [&] { return ::CloseHandle(h) != 0; })) {
    if (ok) e = ::GetLastError();
    ok = false;
    ::CloseHandle(h);  // whatever state it is in: an open file cannot be removed
  }
  for (int attempt = 0; ok; ++attempt) {
    if (Sys(FileOp::kRename, target, [&] {
          return ::MoveFileExW(tmp.c_str(), target.c_str(),
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        }))
      break;
    e = ::GetLastError();
    // A file open elsewhere without sharing refuses to be replaced (access denied).
    if (!(Busy(e) || e == ERROR_ACCESS_DENIED) || attempt + 1 == kBusyTries) ok = false;
    if (ok) ::Sleep(kBusyPauseMs);
  }
  if (!ok) {
    ::DeleteFileW(tmp.c_str());
    if (e == ERROR_ACCESS_DENIED && HeldElsewhere(target)) e = ERROR_SHARING_VIOLATION;
    return Failed(e);
  }
  return {};
}

std::string Utf8(const wchar_t* text, int length) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

FileRead ReadWholeFile(const fs::path& path) {
  FileRead r;
  HANDLE h = Open(FileOp::kOpenRead, path, GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = ::GetLastError();
    if (e == ERROR_ACCESS_DENIED && IsFolder(path)) e = ERROR_DIRECTORY;  // a folder cannot be opened so
    r.sys_errno = static_cast<int>(e);
    r.error = KindOfOpenFailure(e);
    return r;
  }
  const DWORD type = ::GetFileType(h);
  LARGE_INTEGER size{};
  if (type == FILE_TYPE_DISK && ::GetFileSizeEx(h, &size) && size.QuadPart > 0)
    r.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(size.QuadPart), kMaxFileBytes));
  const steady_clock::time_point give_up = steady_clock::now() + kLongestSilence;
  char buf[1 << 16];
  for (;;) {
    DWORD n = 0;
    if ((type == FILE_TYPE_PIPE && !WaitForPipe(h, give_up)) ||
        !Sys(FileOp::kRead, path, [&] { return ::ReadFile(h, buf, sizeof buf, &n, nullptr) != 0; })) {
      if (::GetLastError() == ERROR_BROKEN_PIPE) break;  // the writer of a pipe is done
      r.sys_errno = static_cast<int>(::GetLastError());
      r.error = FileError::kIo;
      break;
    }
    if (n == 0) break;
    if (r.bytes.size() + n > kMaxFileBytes) {
      r.sys_errno = ERROR_FILE_TOO_LARGE;
      r.error = FileError::kTooLarge;
      break;
    }
    r.bytes.append(buf, n);
  }
  ::CloseHandle(h);
  if (!r) r.bytes.clear();
  return r;
}

namespace {

// Whether a Replace of `target` could go now: its temporary file made beside
// it (and gone when closed), and the target not read-only.
FileWrite ProbeReplace(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  if (IsReadOnly(target)) return Failed(ERROR_ACCESS_DENIED);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path tmp = file_system::TemporaryFileOf(target, counter++);
    HANDLE h = ::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      ::CloseHandle(h);
      return {};
    }
    if (::GetLastError() != ERROR_FILE_EXISTS) return Failed(::GetLastError());
  }
  return Failed(ERROR_FILE_EXISTS);
}

// How a write would go: `probe` stops once the temporary file beside the
// target has been made, and removes it.
FileWrite WriteOrProbe(const fs::path& path, std::string_view bytes, bool probe) {
  if (path.empty()) return Outcome(FileError::kNotFound, ERROR_PATH_NOT_FOUND);
  // What is there already: a device or a pipe is written in place (and a
  // pipe is not asked what it is by name: that would take its connection).
  HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    if (::GetFileType(h) != FILE_TYPE_DISK) {
      if (!probe) return WriteInPlace(h, path, bytes);
      ::CloseHandle(h);
      return {};
    }
    ::CloseHandle(h);
  } else if (IsFolder(path)) {
    return Outcome(FileError::kIo, ERROR_DIRECTORY);
  }
  return probe ? ProbeReplace(path) : Replace(path, bytes);
}

}  // namespace

FileWrite WriteWholeFile(const fs::path& path, std::string_view bytes) {
  return WriteOrProbe(path, bytes, false);
}

FileWrite ProbeWholeFileWrite(const fs::path& path) { return WriteOrProbe(path, {}, true); }

namespace file_system {

Meaning MeaningOf(int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return Meaning::kNothingThere;
    case ERROR_DIRECTORY:
      return Meaning::kFolder;
    case ERROR_TIMEOUT:
      return Meaning::kSilence;
    default:
      return Meaning::kOther;
  }
}

std::string SystemWords(int sys_errno) {
  const DWORD code = static_cast<DWORD>(sys_errno);
  if (Busy(code)) return "open in another program";
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n ? Utf8(text, static_cast<int>(n)) : "";
  if (text) ::LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.' || out.back() == ' '))
    out.pop_back();
  if (out.empty()) out = "Windows error " + std::to_string(code);
  return out;
}

}  // namespace file_system

}  // namespace ostrel
