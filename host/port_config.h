// The port's own settings, remembered between runs: how the window looked
// and sounded when the player left it. They live apart from the game's files
// (the game folder keeps only what the game itself reads and writes), in
// $XDG_CONFIG_HOME/ostrel/ostrel.conf, as lines of key=value (host/key_value_doc.h):
//
//   # comments on lines of their own
//   window_width=960        window_height=720     size of the window's client area
//   window_x=100            window_y=80           its place on the desktop
//   fullscreen=0            volume=25             mute=0
//   scaling=fit             (fit: sharp fit to the window; integer: whole multiples only)
//   focus_pause=1           (1: the game stands still while the window is in the background)
//   language=en             the language the game speaks (none: the player's, from the environment)
//   look=sharp              (sharp: sharp pixels; crt: scanlines and a soft glow)
//   key.left=a,Left         button.space=a      the keys' and buttons' bindings
//                           (faces/sdl/sdl_bindings.h), which the window reads itself
//
// A key that is missing keeps its default; an unknown key is skipped (a newer
// version may have written it). A line this version cannot make sense of is
// skipped with a warning naming the file and the line, and the other lines
// keep their values; a file that cannot be read gives the defaults, with one
// warning. Neither ever stops the game. The file is written only when a
// setting changed, and then only the lines of the changed settings.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class KeyValueDoc;

enum class Scaling { kFit, kInteger };

// A line of the file that the window reads itself, by its number: the
// bindings of keys and buttons (`key.NAME=...`, `button.NAME=...`).
struct SettingLine {
  int line = 0;
  std::string key, value;
  bool operator==(const SettingLine&) const = default;
};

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
  std::optional<std::string> language;  // a language's code, as the player wrote it
  bool crt_look = false;                 // look=crt: scanlines and glow; look=sharp: sharp pixels
  std::vector<SettingLine> bindings;     // in the file's order (never written: they stay as they are)

  bool operator==(const PortConfig&) const = default;
};

// "fit" / "integer"; nullopt for anything else.
std::optional<Scaling> ScalingOfName(std::string_view name);
const char* ScalingName(Scaling s);

// $XDG_CONFIG_HOME/ostrel/ostrel.conf, else ~/.config/ostrel/ostrel.conf;
// empty when neither is known.
std::filesystem::path PortConfigPath();

// The settings a document holds; `warnings` gets one line for each line
// skipped (`file` names it there).
PortConfig PortConfigOf(const KeyValueDoc& doc, const std::filesystem::path& file,
                        std::vector<std::string>& warnings);

// Reads the file (a missing one gives the defaults silently), after removing
// the temporary files that killed writes left in its folder.
PortConfig LoadPortConfig(const std::filesystem::path& path, std::vector<std::string>& warnings);
// Writes the settings that differ between `before` (what the file gave) and
// `after` into the file as it is now, making its folder; nothing at all when
// none differs. False with `error` set when it cannot be read or written (a
// file that cannot be read is not replaced).
bool SavePortConfig(const std::filesystem::path& path, const PortConfig& before, const PortConfig& after,
                    std::string& error);

}  // namespace ostrel
