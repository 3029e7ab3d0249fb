// Texts on the screen: where they go, in which colours, numbers in their
// fields, and boxes of double lines. The game's texts come from the
// catalogue (lang/catalogue.h) in the language in force, laid out at their
// places (lang/layout.h); they and the signs the screens draw ("╔══╗", "█")
// are UTF-8 and reach the screen in code page 437, turned here and nowhere
// else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/layout.h"
#include "pc/machine.h"

namespace ostrel {

// Prints `utf8` at text row `row`, column `col` in the colour in force; with
// `line_end` the cursor goes to the next row afterwards.
void PrintAt(Machine& m, int row, int col, std::string_view utf8, bool line_end = true);
// The same in foreground colour `fg`, which stays in force.
void PrintAt(Machine& m, int row, int col, int fg, std::string_view utf8, bool line_end = true);
// Prints `utf8` where the cursor is.
void PrintHere(Machine& m, std::string_view utf8, bool line_end = true);
// Prints a piece of a laid-out text at its place.
void PrintAt(Machine& m, const lang::Piece& p, bool line_end = true);
void PrintAt(Machine& m, int fg, const lang::Piece& p, bool line_end = true);

// The text `id` of the language in force, whole, at its place (its first row).
lang::Piece Placed(lang::TextId id);
// The first row of a laid-out text with blanks before and after it over its
// whole field, from its first column to its last (what it prints over).
lang::Piece InField(const lang::Laid& t);

// The cells a text takes on the screen: one for each of its characters.
int TextWidth(std::string_view utf8);

// `n` blanks (none for n below 1).
std::string Blanks(int n);

// A number as the panel shows it: the digits of its size, no sign and no
// leading blank (reals as the data files write them: 340000, 1.5).
std::string PanelNumber(float v);
// A number field `width` cells wide: the panel's digits, then blanks up to the
// width, and at least `least_blanks` blanks even where the digits fill it.
std::string NumberField(float v, int width, int least_blanks = 0);

// A box of double lines ╔═╗ ║ ║ ╚═╝ whose top left corner is at (row, col),
// `width` cells wide inside. Each text of `inside` is one row inside the box,
// printed whole with its two sides and padded with blanks to the width. With
// a colour, it is set before every piece. Every piece ends its line.
void DoubleBox(Machine& m, int row, int col, int width, const std::vector<std::string>& inside,
               std::optional<int> fg = std::nullopt);
// The same box with `rows` rows inside of which only the two sides are
// printed: what lies between them stays.
void DoubleFrame(Machine& m, int row, int col, int width, int rows, std::optional<int> fg = std::nullopt);

}  // namespace ostrel
