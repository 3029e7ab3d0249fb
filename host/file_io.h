// Every file the program reads or writes goes through here: the game's data
// files, the rocket map, pictures, the key script, screenshots, text dumps and
// the sound log.
//
// Reading takes a file whole. Writing never leaves a file half written:
//   - a regular file (or a new one) is written to a temporary file in the same
//     folder, synced, closed, renamed over the old one, and the folder synced;
//   - a symbolic link is followed, and its target replaced the same way in the
//     target's own folder, so the link stays a link;
//   - anything else (a device, a FIFO, /dev/stdout) is opened and written in
//     place, without waiting for a FIFO that has no reader.
// Every failure removes the temporary file and leaves the old file as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ostrel {

class Machine;

enum class FileError {
  kNone,
  kNotFound,  // missing, or a folder
  kDenied,    // no permission
  kIo,        // the system failed part way (an I/O error, a full disk, a failing close)
  kTooLarge,  // larger than any file the game has (a device that never ends)
};

// The largest file the program takes in.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

struct FileRead {
  std::string bytes;
  FileError error = FileError::kNone;
  int sys_errno = 0;
  explicit operator bool() const { return error == FileError::kNone; }
};

struct FileWrite {
  FileError error = FileError::kNone;
  int sys_errno = 0;
  explicit operator bool() const { return error == FileError::kNone; }
};

FileRead ReadWholeFile(const std::filesystem::path& path);
FileWrite WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);

// What went wrong, for a message: "no such file", "Permission denied", ...
std::string Describe(FileError error, int sys_errno);

// The machine's own reading and writing of a file in the game folder: a
// failure is the error stop, with the message of its kind:
//   missing or a folder      "File not found"
//   no permission            "Permission denied"
//   failing part way         "Device I/O error"
//   larger than kMaxFileBytes "Out of memory"
//   any failed write         "Path/File access error"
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
