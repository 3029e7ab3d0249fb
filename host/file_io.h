// Every file the program reads or writes goes through here: the game's data
// files, the rocket map, pictures, the key script, screenshots, text dumps,
// the sound log and the window's settings.
//
// Symbolic links are followed as a kernel that protects shared folders
// follows them, whatever the machine's own setting: in a folder that every
// user may write and that has the sticky bit (/tmp, /var/tmp, /dev/shm), a
// link is followed only when it belongs to the player or to the folder's
// owner. Any other link there (one planted by another user) is not followed:
// reading or writing through it is refused, naming the link. A link that
// points to no file is never used to make one.
//
// Reading takes a file whole, and never waits long: a FIFO, a device or a
// terminal that gives nothing for kLongestSilence is a failed read.
//
// Writing never leaves a file half written:
//   - a regular file (or a new one) is written to a temporary file in the same
//     folder, synced, closed, renamed over the old one, and the folder synced;
//   - a symbolic link is followed, and its target replaced the same way in the
//     target's own folder, so the link stays a link;
//   - anything else (a device, a FIFO, /dev/stdout) is opened and written in
//     place, without waiting for a FIFO that has no reader.
// Every failure removes the temporary file and leaves the old file as it was.
// A temporary file of a program that was killed while writing stays behind
// until RemoveStaleTemporaries finds it.
//
// That is the layer of Linux and the other POSIX systems (file_io.cpp).
// Windows' (file_io_windows.cpp) keeps the same promise with Windows' own
// calls, in its own ways: see there. What both say and name alike is
// file_io_shared.cpp's.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace ostrel {

class Machine;

enum class FileError {
  kNone,
  kNotFound,     // missing, or a folder
  kDenied,       // no permission
  kIo,           // the system failed part way (an I/O error, a full disk, a failing close, a silent FIFO)
  kTooLarge,     // larger than any file the game has (a device that never ends)
  kLinkRefused,  // a symbolic link not followed: another user's in a shared folder, or one to no file
};

// The largest file the program takes in.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;
// How long a reading waits for a FIFO or a device that gives nothing.
inline constexpr std::chrono::milliseconds kLongestSilence{500};

struct FileOutcome {
  FileError error = FileError::kNone;
  int sys_errno = 0;           // the system's code: errno, or Windows' GetLastError
  std::filesystem::path link;  // kLinkRefused: the link that was not followed
  explicit operator bool() const { return error == FileError::kNone; }
};

struct FileRead : FileOutcome {
  std::string bytes;
};

struct FileWrite : FileOutcome {};

FileRead ReadWholeFile(const std::filesystem::path& path);
FileWrite WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
// Whether WriteWholeFile(path, ...) could write it now, by the same rules,
// leaving every file as it is (a run's output found out before the run).
FileWrite ProbeWholeFileWrite(const std::filesystem::path& path);

// What went wrong, for a message: "no such file", "Permission denied", "the
// link /tmp/x belongs to another user in a shared folder: not followed", ...
std::string Describe(const FileOutcome& outcome);
std::string Describe(FileError error, int sys_errno);

// Whether no file (and no folder) has that name: a file not made yet.
bool NothingThere(const FileOutcome& outcome);

// A file's name or line for a message, as it is but for control bytes (NUL,
// escapes, ...) and DEL, shown as \xNN: nothing cut, nothing sent to the terminal.
std::string Printable(std::string_view text);

// Removes from `folder` the temporary files this layer's writes left when
// their program was killed: its own naming (".NAME.tmp-PID-N"), regular
// files of the player's (where the system tells owners), whose writing
// program (PID) is no longer running. Another running copy's are left alone.
// Returns how many it removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

// The machine's own reading and writing of a file in the game folder: a
// failure is the error stop, with the message of its kind:
//   missing or a folder              "File not found"
//   no permission, a link refused    "Permission denied"
//   failing part way, a silent FIFO  "Device I/O error"
//   larger than kMaxFileBytes        "Out of memory"
//   any failed write                 "Path/File access error"
std::string ReadGameFile(Machine& m, std::string_view name);
void WriteGameFile(Machine& m, std::string_view name, std::string_view bytes);

// The system calls the layer makes, where a test can make them fail.
enum class FileOp { kOpenRead, kRead, kOpenWrite, kWrite, kSync, kClose, kRename, kSyncFolder };

class FileFaults {
 public:
  virtual ~FileFaults() = default;
  // Called before each system call of kind `op` on `path` (the file itself,
  // or the temporary file, or the folder): an errno value makes the call fail
  // with it, 0 lets it run.
  virtual int Before(FileOp op, const std::filesystem::path& path) = 0;
};

// Installs `faults` (null: none) for the calls that follow; returns the previous one.
FileFaults* SetFileFaults(FileFaults* faults);

}  // namespace ostrel
