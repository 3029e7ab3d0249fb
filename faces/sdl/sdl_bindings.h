// What the keys and a game controller's buttons do in the window. Each key
// the game reads, and each of the window's own controls, has keys and
// buttons of its own, the player's to choose in the settings file:
//
//   key.left=a,Left        the key the game reads as Left: a, or the arrow
//   button.space=a,x       the controller's A or X button presses Space
//   key.screenshot=F9      the window's screenshot on F9 (F12 is then an ordinary key)
//
// A line names one control and every key (or button) it gets, in place of
// its defaults; an empty value leaves it none. A key names one of the key
// script's keys (Enter, Esc, Space, Up, F1, ...), one printable character
// (a, 1, -, =), or one of KP0-KP9, KP+, KP-, KP*, KP/, KP., KPEnter,
// PrintScreen, Pause, ScrollLock, Menu, VolumeUp, VolumeDown, AudioMute,
// Comma; Ctrl+ and Alt+ before it ask for those held with it (a key without
// them works with them held as well, unless another binding names them).
// Buttons are SDL's names: a, b, x, y, back, guide, start, leftstick,
// rightstick, leftshoulder, rightshoulder, dpup, dpdown, dpleft, dpright,
// misc1, paddle1-paddle4, touchpad. The left stick always steers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/port_config.h"
#include "pc/keys.h"

namespace ostrel {

enum class Control : std::uint8_t {
  // The keys the game reads: their key or button presses that key of the PC.
  kUp,
  kDown,
  kLeft,
  kRight,
  kSpace,
  kEnter,
  kEsc,
  kS,
  kN,
  kP,
  kR,
  kF1,
  kF2,
  // The window's own.
  kScreenshot,
  kVolumeDown,
  kVolumeUp,
  kMute,
  kFullscreen,
  // A key of the game that the player gave other keys: it does nothing.
  kSilent,
};

// The name of a control in the settings file ("left", "screenshot").
std::string_view ControlName(Control c);
// The key of the PC a control of the game presses; null for the window's own
// controls.
const keys::Key* PcKeyOf(Control c);

// A key with the Ctrl and Alt it asks for (Shift is the player's: it only
// changes what a letter types).
struct Chord {
  std::int32_t code = 0;  // SDL's key code
  bool ctrl = false, alt = false;
  bool operator==(const Chord&) const = default;
};

// The key (with Ctrl+ and Alt+) and the controller button of these names, as
// a binding line names them; nothing for a name that is none.
std::optional<Chord> ChordNamed(std::string_view name);
std::optional<int> ButtonNamed(std::string_view name);

class Bindings {
 public:
  // The keys and buttons as the game has always had them.
  Bindings();
  // The defaults with the binding lines of the settings file `file` over
  // them. A line that cannot be taken (a control or key that does not exist,
  // a control bound twice, a key or button that another control already has,
  // by default or on an earlier line) is skipped, and `warnings` gets a line
  // for it in the file's order: "FILE:N: key.up=Left: Left already stands
  // for left (its default); the line is skipped".
  static Bindings Of(std::span<const SettingLine> lines, const std::filesystem::path& file,
                     std::vector<std::string>& warnings);

  // What the key pressed does, and the Ctrl and Alt its binding asked for
  // (not part of the key it presses); nothing when it is no control's (it
  // types what it always did).
  struct Bound {
    Control control;
    bool ctrl = false, alt = false;
  };
  std::optional<Bound> OfKey(std::int32_t code, bool ctrl, bool alt) const;
  std::optional<Control> OfButton(int button) const;

 private:
  void Bind(std::span<const SettingLine> lines, const std::filesystem::path& file,
            std::vector<std::string>& warnings);

  std::vector<std::pair<Chord, Control>> keys_;
  std::vector<std::pair<int, Control>> buttons_;
};

}  // namespace ostrel
