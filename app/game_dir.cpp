#include "app/game_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "host/file_io.h"
#include "host/system.h"
#include "host/user_folders.h"

#ifndef OSTREL_DATA_FROM_BIN
#define OSTREL_DATA_FROM_BIN "../share/ostrel"  // where the build names none (the web page)
#endif

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// Files the player's play changes: never overwritten once there.
bool IsPlayerData(const fs::path& name) {
  auto ext = name.extension().string();
  return ext == ".tip" || ext == ".dt";
}

// The file's bytes; nullopt when it cannot be read.
std::optional<std::string> ReadAll(const fs::path& p) {
  FileRead r = ReadWholeFile(p);
  if (!r) return std::nullopt;
  return std::move(r.bytes);
}

bool HoldsGameFiles(const fs::path& dir) {
  std::error_code ec;
  return fs::exists(dir / "proce.tip", ec) && fs::exists(dir / "razzo.grh", ec);
}

// Why the current folder, which holds the game's files, is not the game's
// own folder (" belongs to another user", ...); "" when it is. A folder that
// others may write, or that holds another user's files, may have been laid
// out by someone else for the game to play in: its links and files are not
// the player's.
std::string WhyNotTheGameFolder(const fs::path& here, const fs::path& shipped) {
  std::error_code ec;
  if (fs::equivalent(here, shipped, ec)) return " holds the game's installed files";
  if (std::string why = WhyNotThePlayersOwn(here); !why.empty()) return why;
  if (!CanWriteIn(here)) return " cannot be written";
  return "";
}

fs::path PerUserDir() {
  const fs::path data = DataHome();
  if (data.empty()) throw std::runtime_error("no home folder to keep the game in: give one with --dir");
  return data / "ostrel";
}

}  // namespace

fs::path ShippedDataDir(const char* argv0) {
  if (const char* env = std::getenv("OSTREL_DATA_DIR"); env && *env) return env;
  std::error_code ec;
  const fs::path bin = ProgramFile(argv0).parent_path();
  // The build tree keeps them in data/ next to the program; an installed
  // program finds them where they were installed relative to itself, so the
  // game works under any prefix and from a staging folder.
  const fs::path installed = (bin / OSTREL_DATA_FROM_BIN).lexically_normal();
  for (const fs::path& candidate : {bin / "data", installed})
    if (fs::exists(candidate / "razzo.grh", ec)) return candidate;
  return installed;
}

fs::path PrepareGameDir(const std::optional<fs::path>& chosen, const fs::path& shipped, bool seed,
                        std::string* note) {
  fs::path dir;
  if (chosen) {
    dir = *chosen;
  } else if (const fs::path here = fs::current_path(); HoldsGameFiles(here)) {
    if (const std::string why = WhyNotTheGameFolder(here, shipped); why.empty()) {
      dir = here;
    } else {
      dir = PerUserDir();
      if (note) *note = "the current folder " + here.string() + why + ": playing in " + dir.string();
    }
  } else {
    dir = PerUserDir();
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot make the game folder " + dir.string() + ": " + ec.message());
  RemoveStaleTemporaries(dir);
  if (!seed) return dir;
  if (!fs::is_directory(shipped, ec))
    throw std::runtime_error("the game's files are missing: " + shipped.string() + " is not a folder");
  for (const auto& entry : fs::directory_iterator(shipped, ec)) {
    if (!entry.is_regular_file()) continue;
    const fs::path target = dir / entry.path().filename();
    bool present = fs::exists(target, ec);
    if (present && IsPlayerData(target.filename())) continue;
    const FileRead shipped_file = ReadWholeFile(entry.path());
    if (!shipped_file)
      throw std::runtime_error("cannot read " + entry.path().string() + ": " + Describe(shipped_file));
    if (present && ReadAll(target) == shipped_file.bytes) continue;
    if (const FileWrite w = WriteWholeFile(target, shipped_file.bytes); !w)
      throw std::runtime_error("cannot put " + target.string() + " in place: " + Describe(w));
  }
  return dir;
}

}  // namespace ostrel
