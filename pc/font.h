// The VGA-style code page 437 fonts of the screen, made at build time from
// the console fonts of Debian's console-data package: one byte per glyph row,
// the leftmost pixel in the top bit.
#pragma once

#include <cstdint>

namespace ostrel::font {

extern const std::uint8_t k8x16[256][16];  // text mode and mode 12
extern const std::uint8_t k8x8[256][8];    // mode 8

}  // namespace ostrel::font
