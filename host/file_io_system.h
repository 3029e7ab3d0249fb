// Between the file layer's shared part (file_io_shared.cpp) and the part that
// speaks to the system (file_io.cpp on Linux and the other POSIX systems,
// file_io_windows.cpp on Windows).
#pragma once

#include <filesystem>
#include <string>

#include "host/file_io.h"

namespace ostrel::file_system {

// What an error code of the system's calls (FileOutcome::sys_errno) means
// to the messages that every system's layer gives alike.
enum class Meaning {
  kOther,
  kNothingThere,  // no file and no folder of that name
  kFolder,        // a folder where a file was asked for
  kSilence,       // a reader that gave nothing for kLongestSilence
};
Meaning MeaningOf(int code);

// The system's own words for a code ("Permission denied", "open in another
// program", ...).
std::string SystemWords(int code);

// The code the test's faults (SetFileFaults) give a system call of kind
// `op` on `path`: 0 lets it run.
int FaultBefore(FileOp op, const std::filesystem::path& path);

// The temporary file a write of `target` by this program goes through, the
// n-th it tries: ".NAME.tmp-PID-N" beside it.
std::filesystem::path TemporaryFileOf(const std::filesystem::path& target, unsigned n);

}  // namespace ostrel::file_system
