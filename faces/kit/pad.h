// Game controllers, in the window and the page alike: each button or
// direction of a standard controller stands for one key of the PC's keyboard.
//
//   d-pad and left stick   the arrows (held: the keyboard's repeat)
//   A  Space               B  n (no)              X  s (save, yes)
//   Y  p (pause, resume)   Start  Enter           Back  Esc
//   left shoulder  F1 (engine off)                right shoulder  F2 (engine on)
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ostrel {

enum class PadButton {
  kA,
  kB,
  kX,
  kY,
  kBack,
  kStart,
  kLeftShoulder,
  kRightShoulder,
  kUp,
  kDown,
  kLeft,
  kRight
};

// The key string the PC buffers for the button.
std::string KeyOfPadButton(PadButton button);

// The left stick, as the d-pad button it holds: leaning beyond half way it
// holds the direction it leans furthest; below a quarter it lets go.
class PadStick {
 public:
  // The stick moved to `x`, `y` (each -1 to 1; y grows downwards). Returns
  // true when the direction it holds changed.
  bool Move(double x, double y);
  // The direction held, if any.
  std::optional<PadButton> held() const { return held_; }

 private:
  std::optional<PadButton> held_;
};

// The source of a controller's press for the key repeat: far from any
// keyboard key code, one range per controller; the stick's directions apart
// from the d-pad's.
std::int64_t PadSource(int pad, PadButton button, bool stick = false);
// Every source of the controller `pad`.
std::int64_t PadSourceOfAll(int pad);

}  // namespace ostrel
