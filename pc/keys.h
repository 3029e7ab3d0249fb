// The keyboard of the PC the game runs on: every key a face can press, what
// the PC puts in its keyboard buffer for it, its name in a key script, and
// how the faces know it (SDL's key code, the browser's KeyboardEvent.code).
// The SDL window, the headless key script and the browser face all read this
// one table, so a key means the same thing everywhere.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ostrel::keys {

using namespace std::string_view_literals;

// How the modifiers change what a key types.
enum class Kind : std::uint8_t {
  kFixed,       // the same string whatever is held
  kShiftable,   // `shifted` with Shift held (Tab: Shift+Tab is the back tab)
  kLetter,      // Shift or Caps Lock (not both) for the capital; Ctrl for its control code; Alt: nothing
  kTypewriter,  // `shifted` with Shift; Ctrl or Alt: nothing
  kKeypad,      // Num Lock on: `plain` (the digit); off: `shifted` (the arrow or its neighbour)
};

struct Key {
  std::string_view name;     // in a key script (any case); "" for keys named by the character they type
  std::string_view plain;    // what the PC buffers: one character, or NUL and a scan code; "" for nothing
  std::string_view shifted;  // see Kind
  Kind kind = Kind::kFixed;
  std::int32_t sdl_keycode;   // SDL_Keycode of the key
  std::string_view dom_code;  // KeyboardEvent.code of the key (its place on a US keyboard)
};

// SDL numbers the keys that type no character by their scancode with bit 30 set.
constexpr std::int32_t SdlScan(int scancode) { return scancode | (1 << 30); }

inline constexpr Key kKeys[] = {
    // name        plain                shifted           kind           SDL                DOM
    {"Enter", "\r"sv, "\r"sv, Kind::kFixed, 13, "Enter"},
    {"Esc", "\x1b"sv, "\x1b"sv, Kind::kFixed, 27, "Escape"},
    {"Space", " "sv, " "sv, Kind::kFixed, 32, "Space"},
    {"Tab", "\t"sv, "\0\x0f"sv, Kind::kShiftable, 9, "Tab"},
    {"Backspace", "\b"sv, "\b"sv, Kind::kFixed, 8, "Backspace"},
    {"Up", "\0H"sv, "\0H"sv, Kind::kFixed, SdlScan(82), "ArrowUp"},
    {"Down", "\0P"sv, "\0P"sv, Kind::kFixed, SdlScan(81), "ArrowDown"},
    {"Left", "\0K"sv, "\0K"sv, Kind::kFixed, SdlScan(80), "ArrowLeft"},
    {"Right", "\0M"sv, "\0M"sv, Kind::kFixed, SdlScan(79), "ArrowRight"},
    {"Home", "\0G"sv, "\0G"sv, Kind::kFixed, SdlScan(74), "Home"},
    {"End", "\0O"sv, "\0O"sv, Kind::kFixed, SdlScan(77), "End"},
    {"PgUp", "\0I"sv, "\0I"sv, Kind::kFixed, SdlScan(75), "PageUp"},
    {"PgDn", "\0Q"sv, "\0Q"sv, Kind::kFixed, SdlScan(78), "PageDown"},
    {"Ins", "\0R"sv, "\0R"sv, Kind::kFixed, SdlScan(73), "Insert"},
    {"Del", "\0S"sv, "\0S"sv, Kind::kFixed, 127, "Delete"},
    {"F1", "\0;"sv, "\0;"sv, Kind::kFixed, SdlScan(58), "F1"},
    {"F2", "\0<"sv, "\0<"sv, Kind::kFixed, SdlScan(59), "F2"},
    {"F3", "\0="sv, "\0="sv, Kind::kFixed, SdlScan(60), "F3"},
    {"F4", "\0>"sv, "\0>"sv, Kind::kFixed, SdlScan(61), "F4"},
    {"F5", "\0?"sv, "\0?"sv, Kind::kFixed, SdlScan(62), "F5"},
    {"F6", "\0@"sv, "\0@"sv, Kind::kFixed, SdlScan(63), "F6"},
    {"F7", "\0A"sv, "\0A"sv, Kind::kFixed, SdlScan(64), "F7"},
    {"F8", "\0B"sv, "\0B"sv, Kind::kFixed, SdlScan(65), "F8"},
    {"F9", "\0C"sv, "\0C"sv, Kind::kFixed, SdlScan(66), "F9"},
    {"F10", "\0D"sv, "\0D"sv, Kind::kFixed, SdlScan(67), "F10"},
    {"F11", "\0\x85"sv, "\0\x85"sv, Kind::kFixed, SdlScan(68), "F11"},
    {"F12", "\0\x86"sv, "\0\x86"sv, Kind::kFixed, SdlScan(69), "F12"},
    // An extended key is NUL and its scan code ("\0H"sv is two characters).
    // The keypad: its Enter and operators always type; its digits only with Num Lock.
    {"", "\r"sv, "\r"sv, Kind::kFixed, SdlScan(88), "NumpadEnter"},
    {"", "+"sv, "+"sv, Kind::kFixed, SdlScan(87), "NumpadAdd"},
    {"", "-"sv, "-"sv, Kind::kFixed, SdlScan(86), "NumpadSubtract"},
    {"", "*"sv, "*"sv, Kind::kFixed, SdlScan(85), "NumpadMultiply"},
    {"", "/"sv, "/"sv, Kind::kFixed, SdlScan(84), "NumpadDivide"},
    {"", "."sv, "."sv, Kind::kFixed, SdlScan(99), "NumpadDecimal"},
    {"", "0"sv, ""sv, Kind::kKeypad, SdlScan(98), "Numpad0"},
    {"", "1"sv, "\0O"sv, Kind::kKeypad, SdlScan(89), "Numpad1"},
    {"", "2"sv, "\0P"sv, Kind::kKeypad, SdlScan(90), "Numpad2"},
    {"", "3"sv, "\0Q"sv, Kind::kKeypad, SdlScan(91), "Numpad3"},
    {"", "4"sv, "\0K"sv, Kind::kKeypad, SdlScan(92), "Numpad4"},
    {"", "5"sv, ""sv, Kind::kKeypad, SdlScan(93), "Numpad5"},
    {"", "6"sv, "\0M"sv, Kind::kKeypad, SdlScan(94), "Numpad6"},
    {"", "7"sv, "\0G"sv, Kind::kKeypad, SdlScan(95), "Numpad7"},
    {"", "8"sv, "\0H"sv, Kind::kKeypad, SdlScan(96), "Numpad8"},
    {"", "9"sv, "\0I"sv, Kind::kKeypad, SdlScan(97), "Numpad9"},
    // The letters (SDL and the browser name them by the letter the layout types).
    {"", "a"sv, "A"sv, Kind::kLetter, 'a', "KeyA"},
    {"", "b"sv, "B"sv, Kind::kLetter, 'b', "KeyB"},
    {"", "c"sv, "C"sv, Kind::kLetter, 'c', "KeyC"},
    {"", "d"sv, "D"sv, Kind::kLetter, 'd', "KeyD"},
    {"", "e"sv, "E"sv, Kind::kLetter, 'e', "KeyE"},
    {"", "f"sv, "F"sv, Kind::kLetter, 'f', "KeyF"},
    {"", "g"sv, "G"sv, Kind::kLetter, 'g', "KeyG"},
    {"", "h"sv, "H"sv, Kind::kLetter, 'h', "KeyH"},
    {"", "i"sv, "I"sv, Kind::kLetter, 'i', "KeyI"},
    {"", "j"sv, "J"sv, Kind::kLetter, 'j', "KeyJ"},
    {"", "k"sv, "K"sv, Kind::kLetter, 'k', "KeyK"},
    {"", "l"sv, "L"sv, Kind::kLetter, 'l', "KeyL"},
    {"", "m"sv, "M"sv, Kind::kLetter, 'm', "KeyM"},
    {"", "n"sv, "N"sv, Kind::kLetter, 'n', "KeyN"},
    {"", "o"sv, "O"sv, Kind::kLetter, 'o', "KeyO"},
    {"", "p"sv, "P"sv, Kind::kLetter, 'p', "KeyP"},
    {"", "q"sv, "Q"sv, Kind::kLetter, 'q', "KeyQ"},
    {"", "r"sv, "R"sv, Kind::kLetter, 'r', "KeyR"},
    {"", "s"sv, "S"sv, Kind::kLetter, 's', "KeyS"},
    {"", "t"sv, "T"sv, Kind::kLetter, 't', "KeyT"},
    {"", "u"sv, "U"sv, Kind::kLetter, 'u', "KeyU"},
    {"", "v"sv, "V"sv, Kind::kLetter, 'v', "KeyV"},
    {"", "w"sv, "W"sv, Kind::kLetter, 'w', "KeyW"},
    {"", "x"sv, "X"sv, Kind::kLetter, 'x', "KeyX"},
    {"", "y"sv, "Y"sv, Kind::kLetter, 'y', "KeyY"},
    {"", "z"sv, "Z"sv, Kind::kLetter, 'z', "KeyZ"},
    // The rest of the typewriter keys, as on a US keyboard.
    {"", "1"sv, "!"sv, Kind::kTypewriter, '1', "Digit1"},
    {"", "2"sv, "@"sv, Kind::kTypewriter, '2', "Digit2"},
    {"", "3"sv, "#"sv, Kind::kTypewriter, '3', "Digit3"},
    {"", "4"sv, "$"sv, Kind::kTypewriter, '4', "Digit4"},
    {"", "5"sv, "%"sv, Kind::kTypewriter, '5', "Digit5"},
    {"", "6"sv, "^"sv, Kind::kTypewriter, '6', "Digit6"},
    {"", "7"sv, "&"sv, Kind::kTypewriter, '7', "Digit7"},
    {"", "8"sv, "*"sv, Kind::kTypewriter, '8', "Digit8"},
    {"", "9"sv, "("sv, Kind::kTypewriter, '9', "Digit9"},
    {"", "0"sv, ")"sv, Kind::kTypewriter, '0', "Digit0"},
    {"", "-"sv, "_"sv, Kind::kTypewriter, '-', "Minus"},
    {"", "="sv, "+"sv, Kind::kTypewriter, '=', "Equal"},
    {"", "["sv, "{"sv, Kind::kTypewriter, '[', "BracketLeft"},
    {"", "]"sv, "}"sv, Kind::kTypewriter, ']', "BracketRight"},
    {"", "\\"sv, "|"sv, Kind::kTypewriter, '\\', "Backslash"},
    {"", ";"sv, ":"sv, Kind::kTypewriter, ';', "Semicolon"},
    {"", "'"sv, "\""sv, Kind::kTypewriter, '\'', "Quote"},
    {"", "`"sv, "~"sv, Kind::kTypewriter, '`', "Backquote"},
    {"", ","sv, "<"sv, Kind::kTypewriter, ',', "Comma"},
    {"", "."sv, ">"sv, Kind::kTypewriter, '.', "Period"},
    {"", "/"sv, "?"sv, Kind::kTypewriter, '/', "Slash"},
};

// The modifiers held (and the lock keys' state) when a key goes down.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// What the PC buffers for this key with these modifiers ("" for nothing).
std::string Typed(const Key& key, Modifiers mods);

// The key of an SDL key code, of a browser KeyboardEvent.code, or of a key
// script name (any case); null when the table has none.
const Key* KeyOfSdl(std::int32_t sdl_keycode);
const Key* KeyOfDomCode(std::string_view code);
const Key* KeyOfName(std::string_view name);

}  // namespace ostrel::keys
