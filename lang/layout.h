// A text of the screen laid out at its place in a language: where each of
// its rows starts, where its marked pieces go, and how wide its message box
// is. The Italian lands exactly where the game has always printed it; a
// translation keeps the text's place by its fit (lang/catalogue.h), and a
// message box grows when a text needs it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/catalogue.h"
#include "lang/language.h"

namespace ostrel::lang {

// What a piece of text prints, and where (UTF-8).
struct Piece {
  int row = 0, col = 0;
  std::string text;
  bool operator==(const Piece&) const = default;
};

struct Laid {
  // The rows of the text, blanks where its [marks] go, without the blanks
  // at either end of a row (a row of marks alone is left out).
  std::vector<Piece> rows;
  std::vector<Piece> marks;   // the [marked] pieces, in order
  std::optional<Piece> slot;  // the {word} another text replaces
  // Each row whole, marks and blanks included, from where it starts.
  std::vector<Piece> whole;
  int first_col = 0, last_col = 0;  // the columns it must keep within
};

// The cells a text takes: one for each of its characters.
int Width(std::string_view utf8);
// `utf8` with blanks after it up to `width` cells.
std::string PadTo(std::string_view utf8, int width);

// The text `id` of the language in force (or of `l`) at its place.
Laid Lay(Language l, TextId id);
inline Laid Lay(TextId id) { return Lay(InForce(), id); }

// The pieces of a text in order, each marked or not: "Grazie per aver
// giocato ad [Ostrel]" is the plain "Grazie per aver giocato ad " and the
// marked "Ostrel".
struct Run {
  std::string text;
  bool marked = false;
};
std::vector<Run> Runs(std::string_view text);

// A message box in a language: its top row, left column and inside.
struct LaidBox {
  int row = 0, col = 0, width = 0, rows = 0;
  int FirstInside() const { return col + 1; }
  int LastInside() const { return col + width; }
};
LaidBox LayBox(Language l, const Box& box);
inline LaidBox LayBox(const Box& box) { return LayBox(InForce(), box); }

}  // namespace ostrel::lang
