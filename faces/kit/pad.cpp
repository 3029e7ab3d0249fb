/*
 * Turns controller buttons and stick positions into the key strings the PC buffers and into
 * numbers that tell one source of a press from another. PadStick reduces the stick to at most one
 * direction, given as a PadButton, so a direction finds its key in the same table as the buttons.
 * The source numbers keep pad, button and stick apart in separate bits, so the d-pad and the stick
 * can hold the same direction without being mixed up.
 */
#include "faces/kit/pad.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "pc/keys.h"

namespace ostrel {
namespace {

// Between 0.25 and 0.5 the stick keeps what it held, so trembling around one limit does not press
// and release by turns.
constexpr double kStickPressed = 0.5;
constexpr double kStickReleased = 0.25;

// Each button's key, as a key script names it: a key's name, or the letter it types.
constexpr std::pair<PadButton, std::string_view> kKeys[] = {{PadButton::kUp, "Up"},
                                                            {PadButton::kDown, "Down"},
                                                            {PadButton::kLeft, "Left"},
                                                            {PadButton::kRight, "Right"},
                                                            {PadButton::kA, "Space"},
                                                            {PadButton::kB, "n"},
                                                            {PadButton::kX, "s"},
                                                            {PadButton::kY, "p"},
                                                            {PadButton::kStart, "Enter"},
                                                            {PadButton::kBack, "Esc"},
                                                            {PadButton::kLeftShoulder, "F1"},
                                                            {PadButton::kRightShoulder, "F2"}};

}  // namespace

std::string KeyOfPadButton(PadButton button) {
  for (const auto& [b, name] : kKeys) {
    if (b != button) continue;
    if (name.size() == 1) return std::string(name);
    const keys::Key* k = keys::KeyOfName(name);
    return k ? std::string(k->plain) : std::string();
  }
  return "";
}

bool PadStick::Move(double x, double y) {
  std::optional<PadButton> dir = held_;
  // The longer axis counts, not the distance: (0.4, 0.4) reaches 0.4 and presses nothing new.
  const double reach = std::max(std::abs(x), std::abs(y));
  if (reach < kStickReleased) {
    dir.reset();
  } else if (reach >= kStickPressed) {
    // A tie goes to the horizontal: (-0.6, 0.6) holds kLeft.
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
  // Pad 1 with kUp (8) on the stick gives 0x188 below the marker bit 40.
  return (std::int64_t{1} << 40) | (static_cast<std::int64_t>(pad) << 8) | (stick ? 0x80 : 0) |
         static_cast<std::int64_t>(button);
}

std::int64_t PadSourceOfAll(int pad) {
  // No single source ends in 0xFF: the highest low byte is 0x80 | 11, or 0x8B.
  return (std::int64_t{1} << 40) | (static_cast<std::int64_t>(pad) << 8) | 0xFF;
}

}  // namespace ostrel
