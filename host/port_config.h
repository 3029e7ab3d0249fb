// The port's own settings, remembered between runs: how the window looked
// and sounded when the player left it. They live apart from the game's files
// (the game folder keeps only what the game itself reads and writes), in
// $XDG_CONFIG_HOME/ostrel/ostrel.conf, as lines of key=value:
//
//   # comments on lines of their own
//   window_width=960        window_height=720     size of the window's client area
//   window_x=100            window_y=80           its place on the desktop
//   fullscreen=0            volume=25             mute=0
//   scaling=fit             (fit: sharp fit to the window; integer: whole multiples only)
//   focus_pause=1           (1: the game stands still while the window is in the background)
//
// A key that is missing keeps its default; an unknown key is skipped (a newer
// version may have written it). A file that cannot be read, or holds a line
// this version cannot make sense of, is ignored as a whole with one warning:
// it never stops the game.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

enum class Scaling { kFit, kInteger };

struct PortConfig {
  std::optional<int> window_width;  // unset: a size that suits the display
  std::optional<int> window_height;
  std::optional<int> window_x;  // unset: centred
  std::optional<int> window_y;
  bool fullscreen = false;
  int volume = 25;  // percent of full scale
  bool mute = false;
  Scaling scaling = Scaling::kFit;
  bool focus_pause = true;

  bool operator==(const PortConfig&) const = default;
};

// "fit" / "integer"; nullopt for anything else.
std::optional<Scaling> ScalingOfName(std::string_view name);
const char* ScalingName(Scaling s);

// $XDG_CONFIG_HOME/ostrel/ostrel.conf, else ~/.config/ostrel/ostrel.conf;
// empty when neither is known.
std::filesystem::path PortConfigPath();

// The settings a text holds, or nullopt with `why` set when a line is damaged.
std::optional<PortConfig> ParsePortConfig(std::string_view text, std::string& why);
std::string PortConfigText(const PortConfig& c);

// Reads the file: a missing file gives the defaults silently; an unreadable or
// damaged one gives the defaults and `warning` saying which file and why.
PortConfig LoadPortConfig(const std::filesystem::path& path, std::string& warning);
// Writes the file through a temporary one renamed over it, making its folder.
// False with `error` set when it cannot be written.
bool SavePortConfig(const std::filesystem::path& path, const PortConfig& c, std::string& error);

}  // namespace ostrel
