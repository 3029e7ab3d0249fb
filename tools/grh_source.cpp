/*
 * Converts pictures between a text source, an in-memory grid of colour numbers and the bytes of a
 * .grh file, and turns the text of the menu's rocket map into fixed-length records. Text goes
 * through ParseSource and then CompileGrh to become a file; ReadGrh and WriteSource lead back the
 * other way. The map takes one path, ParseMapSource and then CompileMap. The parsers and ReadGrh
 * report failure in the result's error string, so callers check ok() before using the rest. No
 * state is kept between calls.
 */
#include "tools/grh_source.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace ostrel::grh {

// Indexed by colour number. WriteSource puts these names in the legend as descriptions, which
// ParseSource doesn't interpret.
const std::array<const char*, 16> kColourNames = {
    "black (the sky)", "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",           "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red",       "light magenta", "yellow",    "white"};

namespace {

// Splits text into lines, dropping the CR of CR LF line ends.
std::vector<std::string> Lines(std::string_view text) {
  // A final newline adds no empty line, but blank lines in the middle are kept, so an index into
  // the result still matches the line number in the source.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::string At(std::size_t line_index, const std::string& what) {
  return "line " + std::to_string(line_index + 1) + ": " + what;
}

// Blank lines count as comments too; the npos test has to come first, because it guards the index
// into the line.
bool IsComment(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t");
  return i == std::string::npos || line[i] == '#';
}

void DropTrailingBlankLines(std::vector<std::string>& lines) {
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos) lines.pop_back();
}

// Low byte first: 300 (0x012C) is stored as 2C 01, and Word reads it back as 0x2C | 0x01 << 8.
void PutWord(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The caller makes sure that at + 1 is within b; the result is 0 to 65535.
int Word(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }

}  // namespace

// Reads the legend up to "pixels:", then looks up each later character in it. The first error ends
// the parse and may leave the picture partly filled.
Parsed ParseSource(std::string_view text) {
  Parsed result;
  std::vector<std::string> lines = Lines(text);
  DropTrailingBlankLines(lines);
  std::map<char, int> legend;
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == "pixels:") break;
    // Tested before the legend entry, so '#' can't be a legend character. After "pixels:" nothing
    // is skipped, and a blank line between rows fails the width check.
    if (IsComment(line)) continue;
    // "<char> <colour> [description]"
    if (line.size() < 3 || line[0] == ' ' || line[0] == '\t' || (line[1] != ' ' && line[1] != '\t')) {
      result.error =
          At(i, "expected a legend entry \"<character> <colour 0-15> [description]\" or \"pixels:\"");
      return result;
    }
    // Starts after the legend character, which may itself be a digit: "7 3 sky" maps '7' to colour
    // 3. The peek rejects a number with something stuck to it, such as "15x".
    std::istringstream in(line.substr(1));
    int colour = -1;
    std::string rest;
    if (!(in >> colour) || colour < 0 || colour > 15 || (in.peek() != EOF && !std::isspace(in.peek()))) {
      result.error = At(i, "colour number must be 0 to 15");
      return result;
    }
    if (legend.count(line[0]) != 0) {
      result.error = At(i, std::string("character '") + line[0] + "' is in the legend twice");
      return result;
    }
    legend[line[0]] = colour;
  }
  if (i == lines.size()) {
    result.error = "no \"pixels:\" line";
    return result;
  }
  if (legend.empty()) {
    result.error = "the legend is empty";
    return result;
  }
  const std::size_t first_row = i + 1;
  // Must precede the reading of lines[first_row] below, which sets the width for all rows.
  if (first_row == lines.size()) {
    result.error = "the picture has no rows";
    return result;
  }
  Picture& p = result.picture;
  p.width = static_cast<int>(lines[first_row].size());
  if (p.width == 0 || p.width > kMaxSide) {
    result.error = At(first_row, "a row must be 1 to " + std::to_string(kMaxSide) + " pixels wide");
    return result;
  }
  for (std::size_t r = first_row; r < lines.size(); ++r) {
    const std::string& row = lines[r];
    if (static_cast<int>(row.size()) != p.width) {
      result.error = At(r, "row is " + std::to_string(row.size()) + " pixels wide, the first row " +
                               std::to_string(p.width));
      return result;
    }
    for (std::size_t x = 0; x < row.size(); ++x) {
      auto found = legend.find(row[x]);
      if (found == legend.end()) {
        result.error = At(r, std::string("character '") + row[x] + "' (column " + std::to_string(x + 1) +
                                 ") is not in the legend");
        return result;
      }
      // Rows are appended one after another, and each has passed the width check, so pixel (x, y)
      // lands at y * width + x, where Picture::At looks for it.
      p.pixels.push_back(static_cast<std::uint8_t>(found->second));
    }
  }
  p.height = static_cast<int>(lines.size() - first_row);
  if (p.height > kMaxSide) {
    result.error = "the picture has more than " + std::to_string(kMaxSide) + " rows";
    return result;
  }
  return result;
}

// Lists only the colours that occur, in a form ParseSource accepts. The & 15 keeps every index
// within the 16-entry tables.
std::string WriteSource(const Picture& picture, std::string_view comment) {
  std::string out;
  for (const std::string& line : Lines(comment)) out += "# " + line + "\n";
  bool used[16] = {};
  for (std::uint8_t c : picture.pixels) used[c & 15] = true;
  for (int c = 0; c < 16; ++c) {
    if (used[c])
      out += std::string(1, kLegendChars[c]) + " " + std::to_string(c) + " " + kColourNames[c] + "\n";
  }
  out += "pixels:\n";
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) out += kLegendChars[picture.At(x, y) & 15];
    out += "\n";
  }
  return out;
}

// Colour 12 is binary 1100, so it sets a bit in planes 2 and 3 only. In a picture 10 pixels wide
// the stride is 2, and x = 9 falls in byte 1 under mask 0x40; the 6 bits past the edge stay 0.
std::vector<std::uint8_t> CompileGrh(const Picture& p) {
  const int stride = (p.width + 7) / 8;
  std::vector<std::uint8_t> out = {kPictureMark, 0, 0, 0, 0};
  PutWord(out, ImageBytes(p.width, p.height));
  PutWord(out, p.width);
  PutWord(out, p.height);
  for (int y = 0; y < p.height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int b = 0; b < stride; ++b) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = b * 8 + bit;
          if (x < p.width && ((p.At(x, y) >> plane) & 1)) byte |= static_cast<std::uint8_t>(0x80 >> bit);
        }
        out.push_back(byte);
      }
    }
  }
  return out;
}

// The checks build on each other: the header must be there before the length is read, and the
// length must cover 4 bytes before width and height are. Bytes after the announced data are
// ignored.
FileInfo ReadGrh(const std::vector<std::uint8_t>& bytes) {
  FileInfo info;
  if (bytes.size() < static_cast<std::size_t>(kHeaderBytes) || bytes[0] != kPictureMark) {
    info.error = "not a picture file (no mark 253 or a short header)";
    return info;
  }
  info.data_length = Word(bytes, 5);
  if (bytes.size() < static_cast<std::size_t>(kHeaderBytes + info.data_length)) {
    info.error = "the file ends before its " + std::to_string(info.data_length) + " data bytes";
    return info;
  }
  if (info.data_length < 4) {
    info.error = "the data is too short to hold a width and a height";
    return info;
  }
  Picture& p = info.picture;
  p.width = Word(bytes, kHeaderBytes);
  p.height = Word(bytes, kHeaderBytes + 2);
  if (p.width < 1 || p.height < 1 || p.width > kMaxSide || p.height > kMaxSide) {
    info.error = "the announced size " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                 " is not a picture for the screen";
    return info;
  }
  info.image_bytes = ImageBytes(p.width, p.height);
  const int stride = (p.width + 7) / 8;
  p.pixels.assign(static_cast<std::size_t>(p.width) * p.height, 0);
  // Offsets count from the end of the header. Data shorter than the announced size needs is
  // accepted, and the missing bits read as 0.
  auto data_byte = [&](int offset) -> std::uint8_t {
    return offset < info.data_length ? bytes[kHeaderBytes + offset] : 0;
  };
  for (int y = 0; y < p.height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int x = 0; x < p.width; ++x) {
        // The 4 skips width and height. With width 10 (stride 2), pixel x = 9, y = 1 in plane 2 is
        // at 4 + (4 + 2) * 2 + 1 = 17, bit 6.
        const int offset = 4 + (y * 4 + plane) * stride + x / 8;
        if ((data_byte(offset) >> (7 - x % 8)) & 1) {
          p.pixels[static_cast<std::size_t>(y) * p.width + x] |= static_cast<std::uint8_t>(1 << plane);
        }
      }
    }
  }
  return info;
}

ParsedMap ParseMapSource(std::string_view text) {
  ParsedMap result;
  std::vector<std::string> lines = Lines(text);
  DropTrailingBlankLines(lines);
  std::size_t i = 0;
  for (; i < lines.size(); ++i) {
    if (lines[i] == "cells:") break;
    if (!IsComment(lines[i])) {
      result.error = At(i, "expected a comment or \"cells:\"");
      return result;
    }
  }
  if (i == lines.size()) {
    result.error = "no \"cells:\" line";
    return result;
  }
  for (std::size_t r = i + 1; r < lines.size(); ++r) {
    const std::string& row = lines[r];
    if (row.size() != static_cast<std::size_t>(kMapCells)) {
      result.error = At(r, "a row must hold " + std::to_string(kMapCells) + " cells, this one has " +
                               std::to_string(row.size()));
      return result;
    }
    for (char c : row) {
      // Bytes above 0x7E fail whether char is signed or not: they are either negative or too
      // large.
      if (c < 0x21 || c > 0x7E) {
        result.error = At(r, "cells must be printable characters other than the blank");
        return result;
      }
    }
    result.rows.push_back(row);
  }
  // Checked after the rows, so a bad row is reported by its line before a wrong total is.
  if (result.rows.size() != static_cast<std::size_t>(kMapRecords)) {
    result.error = "the map needs " + std::to_string(kMapRecords) + " rows, it has " +
                   std::to_string(result.rows.size());
    result.rows.clear();
  }
  return result;
}

// Each row must hold at least kMapCells characters, as ParseMapSource ensures. A record is 2 + 40
// + 1 + 2 = 45 bytes, so 26 rows give 1170.
std::vector<std::uint8_t> CompileMap(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> out;
  for (const std::string& row : rows) {
    out.push_back(' ');
    out.push_back(' ');
    for (int s = 0; s < kMapCells; ++s) out.push_back(static_cast<std::uint8_t>(row[s]));
    out.push_back(' ');
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

// Characters without a colour of their own give 0, black.
int MapCellColour(char cell, int menu_colour) {
  if (cell >= '0' && cell <= '7') return cell - '0';
  if (cell == '9') return 9;
  if (cell == '8') return menu_colour;
  if (cell == 'f') return 15;
  if (cell == 'c') return 12;
  return 0;
}

// An empty file succeeds with no bytes; if the file can't be opened, bytes keeps its old content.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushed before the state is tested, so that a failure to write out buffered bytes still
  // returns false.
  return static_cast<bool>(out.flush());
}

}  // namespace ostrel::grh
