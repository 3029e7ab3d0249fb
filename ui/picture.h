// Picture files (.grh): a 7-byte header (the mark 253, a load address, the
// data length L) and an image buffer; VISGRAF places one on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/machine.h"

namespace ostrel {

// Fills `buffer` from its first word with the file's L data bytes; the rest
// of the buffer keeps its contents. A file that cannot be read is the error
// stop of its kind ("File not found" for a missing one or a folder).
void LoadPictureFile(Machine& m, std::string_view name, std::span<std::int16_t> buffer);

// The same from the bytes of a picture file: one that is not a picture, or
// ends before its L bytes, is "Bad file mode"; one larger than the buffer
// "Subscript out of range". Returns the number of bytes filled (L).
std::size_t FillPicture(std::string_view file, std::span<std::int16_t> buffer);

// Reads picture file NOMEFILE into a fresh zero-filled buffer of DIMEN words
// and draws it at (XA1, YA1): TIPO 1 copy, 2 inverted copy, 3 OR, 4 XOR,
// 5 AND; any other TIPO reads the file but draws nothing. The numbers are the
// game's 16-bit integers: a place outside them is "Overflow", a buffer of
// fewer than one word or more than 32767 "Subscript out of range".
void VISGRAF(Machine& m, int XA1, int YA1, int DIMEN, int TIPO, std::string_view NOMEFILE);
// The same, drawing with `action`.
void VISGRAF(Machine& m, int XA1, int YA1, int DIMEN, PutAction action, std::string_view NOMEFILE);

}  // namespace ostrel
