// Code page 437: the character set of every text the game prints.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel {

// The Unicode character that each of the 256 code page 437 codes shows.
char32_t Cp437ToUnicode(std::uint8_t code);

// Turns a UTF-8 text, as written in our sources ("╔══╗", "può"), into the
// code page 437 bytes the screen prints. A character that code page 437
// cannot show is a programming error and throws std::invalid_argument.
std::string Cp437(std::string_view utf8);

// The reverse, for text dumps and messages: code page 437 bytes to UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace ostrel
