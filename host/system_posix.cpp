// The host's services on Linux (and other POSIX systems).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "host/file_io.h"
#include "host/system.h"

namespace fs = std::filesystem;

namespace ostrel {

fs::path ProgramFile(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  return exe;
}

// The game writes a temporary file next to each of its files and renames it
// over the old one: that needs the folder's write and search permission.
bool CanWriteIn(const fs::path& dir) { return ::access(dir.c_str(), W_OK | X_OK) == 0; }

bool IsThePlayersOwn(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && st.st_uid == ::geteuid();
}

std::string WhyNotThePlayersOwn(const fs::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return " belongs to another user";
  if (st.st_mode & (S_IWGRP | S_IWOTH)) return " may be written by other users";
  std::string others;  // the first by name of the files that are not the player's
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    struct stat file {};
    const std::string name = it->path().filename().native();
    if (::lstat(it->path().c_str(), &file) == 0 && file.st_uid != st.st_uid &&
        (others.empty() || name < others))
      others = name;
  }
  if (ec) return " cannot be read";
  if (!others.empty()) return " holds a file of another user (" + Printable(others) + ")";
  return "";
}

long ThisProcess() { return ::getpid(); }

// EPERM: running, as another user.
bool ProcessRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH; }

std::tm LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

// Where its starter sent it.
bool StandardErrorGoesSomewhere() { return true; }

ProgramStart::ProgramStart(int argc, char** argv) : words_(argv, argv + argc) {
  for (std::string& w : words_) pointers_.push_back(w.data());
  pointers_.push_back(nullptr);
}

}  // namespace ostrel
