// The game's pictures as readable text and as .grh picture files, and the
// menu's rocket map (razzo.mtx) from its text source.
//
// Picture source (one character per pixel):
//
//   # any number of comment lines
//   . 0  sky
//   W 15 white metal
//   pixels:
//   ..WW..
//   .WWWW.
//
// Every line before "pixels:" that is neither blank nor a comment maps one
// character (any printable character but the blank) to a colour number 0 to
// 15, optionally followed by a description. Every line after it is one row of
// pixels; all rows have the same length, and width and height follow from
// them. Trailing blank lines are ignored.
//
// Picture file: the mark 253, a load address (segment, offset; not used by the
// game), the data length L, then L bytes of image buffer: width, height, then
// for each row the four colour planes 0 to 3, ceil(width / 8) bytes each,
// leftmost pixel in the top bit. All words are 16-bit little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::grh {

inline constexpr std::uint8_t kPictureMark = 253;
inline constexpr int kHeaderBytes = 7;
inline constexpr int kMaxSide = 640;  // widest screen the pictures are drawn on

// A picture as colour numbers 0 to 15, row by row.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Picture&) const = default;
};

// Bytes of the image buffer of a w x h picture: 4 + 4 * h * ceil(w / 8).
constexpr int ImageBytes(int w, int h) { return 4 + 4 * h * ((w + 7) / 8); }

// Result of reading a source or a file: error is empty on success.
struct Parsed {
  Picture picture;
  std::string error;
  bool ok() const { return error.empty(); }
};

// What a picture file holds, as the game reads it.
struct FileInfo {
  Picture picture;      // the announced image; rows beyond the L data bytes read as colour 0
  int data_length = 0;  // L
  int image_bytes = 0;  // ImageBytes(width, height)
  std::string error;    // empty when the file has the mark, a whole header and its L bytes
  bool ok() const { return error.empty(); }
};

Parsed ParseSource(std::string_view text);

// The source text of a picture, with the standard legend characters
// ('.' for colour 0, 'W' for 15, ... see kLegendChars) for the colours it uses.
std::string WriteSource(const Picture& picture, std::string_view comment = {});

// Legend characters WriteSource uses, by colour number.
inline constexpr std::array<char, 16> kLegendChars = {'.', 'b', 'g', 'c', 'r', 'm', 'o', 'l',
                                                      'd', 'B', 'G', 'C', 'R', 'M', 'y', 'W'};
extern const std::array<const char*, 16> kColourNames;

// The whole .grh file of a picture.
std::vector<std::uint8_t> CompileGrh(const Picture& picture);

FileInfo ReadGrh(const std::vector<std::uint8_t>& bytes);

// ---- razzo.mtx, the menu's rocket as text cells ----
inline constexpr int kMapRecords = 26;
inline constexpr int kMapCells = 40;
inline constexpr int kMapRecordBytes = 45;

// Source: comment lines, then "cells:", then 26 rows of 40 printable
// characters each (the cell characters as they are stored).
struct ParsedMap {
  std::vector<std::string> rows;
  std::string error;
  bool ok() const { return error.empty(); }
};

ParsedMap ParseMapSource(std::string_view text);

// 26 records of 45 bytes: two blanks, the 40 cells, a blank, CR LF.
std::vector<std::uint8_t> CompileMap(const std::vector<std::string>& rows);

// Colour a map cell shows, with menu_colour for "8".
int MapCellColour(char cell, int menu_colour);

// ---- Files ----
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes);
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace ostrel::grh
