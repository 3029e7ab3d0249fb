// The player's folders on Linux and the other POSIX systems, as the XDG base
// and user directories name them.
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/file_io.h"
#include "host/user_folders.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// The XDG folder named by `variable` when it holds an absolute path, else
// `below_home` in the home folder; empty when neither is known.
fs::path BaseFolder(const char* variable, const char* below_home) {
  const char* xdg = std::getenv(variable);
  const char* home = std::getenv("HOME");
  if (xdg && *xdg == '/') return xdg;
  if (home && *home) return fs::path(home) / below_home;
  return {};
}

}  // namespace

const char kDataHomeWords[] = "~/.local/share";

fs::path DataHome() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

fs::path ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

fs::path PicturesHome() {
  const char* home_env = std::getenv("HOME");
  const std::string home = home_env ? home_env : "";
  std::string value;
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) {
    value = env;
  } else {
    const fs::path config = ConfigHome();
    if (config.empty()) return {};
    // Lines of NAME="VALUE", the value absolute or starting with $HOME.
    const FileRead dirs = ReadWholeFile(config / "user-dirs.dirs");
    std::string_view text = dirs.bytes;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    while (!text.empty()) {
      const std::size_t nl = text.find('\n');
      std::string_view line = text.substr(0, nl);
      text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      if (line.rfind(kKey, 0) != 0) continue;
      line.remove_prefix(kKey.size());
      if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
        line = line.substr(1, line.size() - 2);
      value = line;
    }
  }
  if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
    if (home.empty()) return {};
    value = home + value.substr(5);
  }
  const fs::path pictures = fs::path(value).lexically_normal();
  if (!pictures.is_absolute()) return {};
  if (!home.empty() && (pictures / "").lexically_normal() == (fs::path(home) / "").lexically_normal())
    return {};
  return pictures;
}

}  // namespace ostrel
