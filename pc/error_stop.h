// How the game stops: the error stop of the PC's BASIC (a message such as
// "File not found" and "Hit any key to return to system"), the program's
// clean end, and the end of a headless run. Every room of the house throws
// these; only the main program catches them.
#pragma once

#include <stdexcept>
#include <string>

namespace ostrel {

// The error stop: any failing operation throws this with the message the
// player sees ("File not found", "Illegal function call", ...). Only the main
// program catches it (see RunErrorStop).
class ErrorStop : public std::runtime_error {
 public:
  explicit ErrorStop(const std::string& message) : std::runtime_error(message) {}
};

// The program ends cleanly (FINALE, Esc on the first screens, the window
// closed): exit status 0.
struct ProgramEnd {
  bool let_sound_finish = true;  // false when the player closed the window
};

// A headless run has reached its end time, or waits for a key that its script
// will never bring: the program was still running.
class RunEnd {};

namespace msg {
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kBadFileMode = "Bad file mode";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kFileAccessError = "Path/File access error";  // a file cannot be written
inline constexpr const char* kPermissionDenied = "Permission denied";      // a file may not be read
inline constexpr const char* kDeviceIoError = "Device I/O error";          // reading a file fails part way
inline constexpr const char* kOutOfMemory = "Out of memory";  // a file larger than any the game has
}  // namespace msg

// How the program ended, as its exit status.
enum ExitStatus : int {
  kExitClean = 0,         // the program ended (farewell, Esc, window closed)
  kExitErrorStop = 1,     // an operation failed: the error stop was shown
  kExitUsage = 2,         // did not run (command line, key script, game folder), or an output not written
  kExitStillRunning = 3,  // headless: the run's end time came first
  kExitNoDisplay = 4,     // the window could not be opened
};

// Stops the game with the error stop `message` (one of msg::).
[[noreturn]] inline void FailWith(const char* message) { throw ErrorStop(message); }

}  // namespace ostrel
