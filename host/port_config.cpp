#include "host/port_config.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>

#include "host/file_io.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<int> WholeNumber(std::string_view s, int lo, int hi) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<bool> Flag(std::string_view s) {
  if (s == "1") return true;
  if (s == "0") return false;
  return std::nullopt;
}

}  // namespace

std::optional<Scaling> ScalingOfName(std::string_view name) {
  if (name == "fit") return Scaling::kFit;
  if (name == "integer") return Scaling::kInteger;
  return std::nullopt;
}

const char* ScalingName(Scaling s) { return s == Scaling::kInteger ? "integer" : "fit"; }

fs::path PortConfigPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && *xdg == '/') return fs::path(xdg) / "ostrel" / "ostrel.conf";
  if (home && *home) return fs::path(home) / ".config" / "ostrel" / "ostrel.conf";
  return {};
}

std::optional<PortConfig> ParsePortConfig(std::string_view text, std::string& why) {
  PortConfig c;
  int line_no = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = Trim(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++line_no;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    auto damaged = [&](const std::string& what) {
      why = "line " + std::to_string(line_no) + ": " + what;
      return std::nullopt;
    };
    if (eq == std::string_view::npos) return damaged("not key=value");
    const std::string_view key = Trim(line.substr(0, eq));
    const std::string_view value = Trim(line.substr(eq + 1));
    const std::string bad = "bad value '" + std::string(value) + "' for " + std::string(key);
    auto size = [&](std::optional<int>& field, int lo) {
      field = WholeNumber(value, lo, 16384);
      return field.has_value();
    };
    auto place = [&](std::optional<int>& field) {
      field = WholeNumber(value, -32768, 32767);
      return field.has_value();
    };
    auto flag = [&](bool& field) {
      auto f = Flag(value);
      if (f) field = *f;
      return f.has_value();
    };
    bool ok = true;
    if (key == "window_width") {
      ok = size(c.window_width, 320);
    } else if (key == "window_height") {
      ok = size(c.window_height, 240);
    } else if (key == "window_x") {
      ok = place(c.window_x);
    } else if (key == "window_y") {
      ok = place(c.window_y);
    } else if (key == "fullscreen") {
      ok = flag(c.fullscreen);
    } else if (key == "volume") {
      auto v = WholeNumber(value, 0, 100);
      if (v) c.volume = *v;
      ok = v.has_value();
    } else if (key == "mute") {
      ok = flag(c.mute);
    } else if (key == "scaling") {
      auto s = ScalingOfName(value);
      if (s) c.scaling = *s;
      ok = s.has_value();
    } else if (key == "focus_pause") {
      ok = flag(c.focus_pause);
    } else if (key.empty()) {
      return damaged("no key before '='");
    }
    // Any other key was written by a newer version: skipped.
    if (!ok) return damaged(bad);
  }
  return c;
}

std::string PortConfigText(const PortConfig& c) {
  std::string out =
      "# Ostrel's window settings, written when the game ends (the game's own files stay in its folder)\n";
  auto line = [&](const char* key, const std::string& value) {
    out += std::string(key) + "=" + value + "\n";
  };
  auto opt = [&](const char* key, const std::optional<int>& v) {
    if (v) line(key, std::to_string(*v));
  };
  opt("window_width", c.window_width);
  opt("window_height", c.window_height);
  opt("window_x", c.window_x);
  opt("window_y", c.window_y);
  line("fullscreen", c.fullscreen ? "1" : "0");
  line("volume", std::to_string(c.volume));
  line("mute", c.mute ? "1" : "0");
  line("scaling", ScalingName(c.scaling));
  line("focus_pause", c.focus_pause ? "1" : "0");
  return out;
}

PortConfig LoadPortConfig(const fs::path& path, std::string& warning) {
  warning.clear();
  if (path.empty()) return {};
  std::error_code ec;
  if (!fs::exists(path, ec) && !ec) return {};
  if (!fs::is_regular_file(path, ec)) {
    warning = "the settings " + path.string() + " are not a file; using the defaults";
    return {};
  }
  const FileRead read = ReadWholeFile(path);
  if (!read) {
    warning = "cannot read the settings " + path.string() + ": " + Describe(read) + "; using the defaults";
    return {};
  }
  const std::string& text = read.bytes;
  std::string why;
  if (auto c = ParsePortConfig(text, why)) return *c;
  warning = "the settings " + path.string() + " are damaged (" + why + "); using the defaults";
  return {};
}

bool SavePortConfig(const fs::path& path, const PortConfig& c, std::string& error) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot make " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  if (const FileWrite w = WriteWholeFile(path, PortConfigText(c)); !w) {
    error = "cannot write " + path.string() + ": " + Describe(w);
    return false;
  }
  return true;
}

}  // namespace ostrel
