// The keys the screens read, named from the keyboard's one table
// (pc/keys.h). A key's string is what the PC buffers for it; an
// extended key buffers NUL and its scan code, and the game looks at the scan
// code alone, the string's last character (so "H" is also the arrow up).
#pragma once

#include <string_view>

#include "pc/keys.h"

namespace ostrel::key {

// What the key of this key-script name types.
consteval std::string_view Typed(std::string_view name) {
  for (const keys::Key& k : keys::kKeys)
    if (k.name == name) return k.plain;
  throw "no key of that name in the keyboard table";
}
// The last character of it: an extended key's scan code.
consteval std::string_view LastOf(std::string_view name) {
  return Typed(name).substr(Typed(name).size() - 1);
}

inline constexpr std::string_view kEnter = Typed("Enter");
inline constexpr std::string_view kEsc = Typed("Esc");
inline constexpr std::string_view kSpace = Typed("Space");
inline constexpr std::string_view kUpScan = LastOf("Up");
inline constexpr std::string_view kDownScan = LastOf("Down");
inline constexpr std::string_view kLeftScan = LastOf("Left");
inline constexpr std::string_view kRightScan = LastOf("Right");
inline constexpr std::string_view kF1Scan = LastOf("F1");  // the engine off
inline constexpr std::string_view kF2Scan = LastOf("F2");  // the engine on

// The last character of a key string as the game reads it ("" for no key).
constexpr std::string_view LastKeyChar(std::string_view key) {
  return key.empty() ? key : key.substr(key.size() - 1);
}

}  // namespace ostrel::key
