// What the program asks of the system it runs on, in the same words on Linux
// and on Windows: where the program itself is, whether a folder can be
// written and whose files are, which programs run, the local time, and the
// command line and console a program starts with (the player's own folders
// are host/user_folders.h's). Names of files travel through the game as
// UTF-8; PathOf turns one into a path for the system's calls.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The path a UTF-8 name stands for (on Windows: its wide characters).
std::filesystem::path PathOf(std::string_view utf8);

// The running program's own file (argv[0] when the system does not say).
std::filesystem::path ProgramFile(const char* argv0);

// Whether the game can keep files in `dir`: make, replace and remove them.
bool CanWriteIn(const std::filesystem::path& dir);

// Whether the file (a link: the link itself) belongs to the player, where
// the system tells who owns a file (POSIX); on Windows, yes.
bool IsThePlayersOwn(const std::filesystem::path& path);
// Why `dir` may not be the player's alone (" belongs to another user", " may
// be written by other users", " holds a file of another user (NAME)"), or ""
// when it is. Such a folder may have been laid out by someone else for the
// game to play in: its links and files are not the player's. On Windows, ""
// (a folder there is the game's when the game can write it).
std::string WhyNotThePlayersOwn(const std::filesystem::path& dir);

// The running program's id, and whether the program `pid` runs (as any user).
long ThisProcess();
bool ProcessRuns(long pid);

// The local time of day at `when`.
std::tm LocalTime(std::time_t when);

// The command line as UTF-8 words, and standard output and error made ready
// to print: on Windows a windowed program started from a console prints to
// that console, and prints bytes as they are (no CR added before LF).
class ProgramStart {
 public:
  ProgramStart(int argc, char** argv);
  int argc() const { return static_cast<int>(words_.size()); }
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// Whether what the program prints on standard error goes anywhere (a
// console, a file, a pipe): not for the windowed program on Windows started
// without a console (double-clicked), whose messages must be shown some
// other way. Told once ProgramStart has made the console ready.
bool StandardErrorGoesSomewhere();

}  // namespace ostrel
