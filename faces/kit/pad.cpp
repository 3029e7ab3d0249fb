#include "faces/kit/pad.h"

#include <cmath>

#include "pc/keys.h"

namespace ostrel {
namespace {

constexpr double kStickPressed = 0.5;
constexpr double kStickReleased = 0.25;

std::string Named(std::string_view name) {
  const keys::Key* k = keys::KeyOfName(name);
  return k ? std::string(k->plain) : std::string();
}

}  // namespace

std::string KeyOfPadButton(PadButton button) {
  switch (button) {
    case PadButton::kUp:
      return Named("Up");
    case PadButton::kDown:
      return Named("Down");
    case PadButton::kLeft:
      return Named("Left");
    case PadButton::kRight:
      return Named("Right");
    case PadButton::kA:
      return Named("Space");
    case PadButton::kB:
      return "n";
    case PadButton::kX:
      return "s";
    case PadButton::kY:
      return "p";
    case PadButton::kStart:
      return Named("Enter");
    case PadButton::kBack:
      return Named("Esc");
    case PadButton::kLeftShoulder:
      return Named("F1");
    case PadButton::kRightShoulder:
      return Named("F2");
  }
  return "";
}

bool PadStick::Move(double x, double y) {
  std::optional<PadButton> dir = held_;
  const double reach = std::max(std::abs(x), std::abs(y));
  if (reach < kStickReleased) {
    dir.reset();
  } else if (reach >= kStickPressed) {
    if (std::abs(x) >= std::abs(y))
      dir = x < 0 ? PadButton::kLeft : PadButton::kRight;
    else
      dir = y < 0 ? PadButton::kUp : PadButton::kDown;
  }
  if (dir == held_) return false;
  held_ = dir;
  return true;
}

std::int64_t PadSource(int pad, PadButton button, bool stick) {
  return (std::int64_t{1} << 40) | (static_cast<std::int64_t>(pad) << 8) | (stick ? 0x80 : 0) |
         static_cast<std::int64_t>(button);
}

std::int64_t PadSourceOfAll(int pad) { return (std::int64_t{1} << 40) | (static_cast<std::int64_t>(pad) << 8) | 0xFF; }

}  // namespace ostrel
