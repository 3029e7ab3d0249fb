/*
 * Prints UTF-8 text at a place on the screen and builds padded fields and boxes from it. Printed
 * text is converted by Cp437 in PrintHere or the first PrintAt, which the other overloads end in.
 * Widths count screen cells, not UTF-8 bytes.
 */
#include "ui/text.h"

#include <algorithm>
#include <cmath>

#include "pc/cp437.h"
#include "store/number_text.h"

namespace ostrel {
namespace {

std::string Rule(std::string_view left, int width, std::string_view right) {
  std::string s(left);
  // The sign takes several bytes in UTF-8, so it is appended as a string, once per cell.
  for (int k = 0; k < width; ++k) s += "═";
  return s += right;
}

void Piece(Machine& m, int row, int col, std::optional<int> fg, std::string_view utf8) {
  if (fg) {
    PrintAt(m, row, col, *fg, utf8);
  } else {
    PrintAt(m, row, col, utf8);
  }
}

}  // namespace

void PrintAt(Machine& m, int row, int col, std::string_view utf8, bool line_end) {
  m.Locate(row, col);
  m.PrintText(Cp437(utf8), line_end);
}

void PrintAt(Machine& m, int row, int col, int fg, std::string_view utf8, bool line_end) {
  m.SetColor(fg);
  PrintAt(m, row, col, utf8, line_end);
}

void PrintHere(Machine& m, std::string_view utf8, bool line_end) { m.PrintText(Cp437(utf8), line_end); }

void PrintAt(Machine& m, const lang::Piece& p, bool line_end) { PrintAt(m, p.row, p.col, p.text, line_end); }

void PrintAt(Machine& m, int fg, const lang::Piece& p, bool line_end) {
  PrintAt(m, p.row, p.col, fg, p.text, line_end);
}

lang::Piece Placed(lang::TextId id) { return lang::Lay(id).whole.front(); }

lang::Piece InField(const lang::Laid& t) {
  const lang::Piece& p = t.whole.front();
  // Both end columns belong to the field: for columns 10 to 19 and 5 cells of text at 12, 2 blanks
  // go before and 3 after, 10 cells in all.
  return {p.row, t.first_col,
          Blanks(p.col - t.first_col) + p.text + Blanks(t.last_col - p.col - TextWidth(p.text) + 1)};
}

int TextWidth(std::string_view utf8) { return static_cast<int>(Cp437(utf8).size()); }

// A negative count cast straight to size_t would ask for a huge string; callers rely on getting
// none.
std::string Blanks(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' '); }

std::string PanelNumber(float v) { return FloatText(std::fabs(v)); }

std::string NumberField(float v, int width, int least_blanks) {
  std::string field = PanelNumber(v);
  const int digits = static_cast<int>(field.size());
  // Six digits in width 8 get 2 blanks; in width 6 with least_blanks 1 they get 1, making 7 cells.
  return field + Blanks(std::max(width - digits, least_blanks));
}

void DoubleBox(Machine& m, int row, int col, int width, const std::vector<std::string>& inside,
               std::optional<int> fg) {
  Piece(m, row, col, fg, Rule("╔", width, "╗"));
  int r = row;
  for (const std::string& text : inside) {
    std::string line = "║" + text;
    // A text wider than the box gets no padding and pushes the right side outwards.
    line += Blanks(width - TextWidth(text));
    Piece(m, ++r, col, fg, line + "║");
  }
  Piece(m, r + 1, col, fg, Rule("╚", width, "╝"));
}

void DoubleFrame(Machine& m, int row, int col, int width, int rows, std::optional<int> fg) {
  Piece(m, row, col, fg, Rule("╔", width, "╗"));
  for (int r = row + 1; r <= row + rows; ++r) {
    Piece(m, r, col, fg, "║");
    // With col 10 and width 20 the right side stands at column 31, under the corner.
    Piece(m, r, col + width + 1, fg, "║");
  }
  Piece(m, row + rows + 1, col, fg, Rule("╚", width, "╝"));
}

}  // namespace ostrel
