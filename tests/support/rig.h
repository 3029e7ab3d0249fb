// Test rigs: a headless machine in a fresh game folder, for one procedure
// or for the whole program driven by a key script.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "faces/headless/headless_face.h"
#include "pc/machine.h"

namespace ostrel::testing {

// A folder of its own under the system's temporary folder, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, std::string_view bytes);

// A headless machine on its own game folder. `seed` copies in the files the
// game ships with (pictures, rocket map, default settings).
class Rig {
 public:
  explicit Rig(bool seed = true);
  // Sets the keys (key script text) and the end of the run; rebuilds the machine.
  void Keys(std::string_view script, std::optional<double> until_s = std::nullopt);
  Machine& m() { return *machine_; }
  HeadlessFace& face() { return *face_; }
  const std::filesystem::path& dir() const { return dir_.path(); }
  void Write(std::string_view name, std::string_view bytes) { WriteFile(dir() / std::string(name), bytes); }
  std::string Read(std::string_view name) const { return ReadFile(dir() / std::string(name)); }
  bool Exists(std::string_view name) const { return std::filesystem::exists(dir() / std::string(name)); }

  // Runs the whole program and returns its exit status.
  int RunProgram();
  // The text of row `row` (1-based), as UTF-8.
  std::string Row(int row) const;
  // The sound log text.
  std::string SoundLog() const { return SoundLogFile(*machine_); }
  double Now() const { return ToSeconds(machine_->clock().Now()); }

 private:
  TempDir dir_;
  std::unique_ptr<HeadlessFace> face_;
  std::unique_ptr<Machine> machine_;
};

// The program itself, run from its command line (for the options, exit
// statuses and files as a player or an outside test suite sees them).
struct ProgramRun {
  int status = -1;
  std::string out;  // what it printed, stdout and stderr together
};
// `env` is put before the command (e.g. "env -u DISPLAY"), where the system
// can (CanSetRunEnvironment: Linux's env and setpriv; not on Windows).
ProgramRun RunOstrel(const std::string& args, const std::string& env = "");
bool CanSetRunEnvironment();
// A shell command with no input: its status and its standard output, byte for byte.
ProgramRun RunCommand(const std::string& command);

// Another user of the machine, for files that are not the player's, and the
// command put before the program to run it as that user.
inline constexpr unsigned kNobody = 65534;
inline constexpr const char* kAsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
// Whether the program can be run as nobody here (root, and a build folder
// that others may enter; never on Windows).
bool CanRunAsNobody();

// The id of a process that has ended: no program runs under it.
int PidOfAnEndedProcess();

// The system's code of a refused access, for a fault (EACCES; on Windows
// ERROR_ACCESS_DENIED), and the file layer's words for it (on Windows the
// system's own, in its language).
extern const int kAccessDenied;
std::string AccessDeniedWords();

}  // namespace ostrel::testing
