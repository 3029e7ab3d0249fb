/*
 * Places catalogue texts on the screen's grid of cells. TakeApart() splits a row into its printed
 * characters, its [marks] and its {slot}, with offsets counted in cells rather than bytes. Lay()
 * moves each row by the text's fit and then keeps it within the columns of its place or its box,
 * which LayBox() sizes from the texts that name it. Runs() uses the same split to cut one line
 * into marked and plain pieces.
 */
#include "lang/layout.h"

#include <algorithm>

namespace ostrel::lang {
namespace {

// One row of a text taken apart: whole (marks' contents in place, their
// brackets gone), plain (marks' contents as blanks), and where the marks
// and the slot begin, in cells.
struct Row {
  std::string whole, plain;
  std::vector<std::pair<int, std::string>> marks;
  std::optional<std::pair<int, std::string>> slot;
};

// The length in bytes of the UTF-8 character that starts with `lead`.
std::size_t CharBytes(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

Row TakeApart(std::string_view text) {
  Row row;
  enum { kPlain, kMark, kSlot } in = kPlain;
  std::string piece;
  int piece_at = 0;
  int cells = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = std::min(CharBytes(static_cast<unsigned char>(text[i])), text.size() - i);
    const std::string_view ch = text.substr(i, n);
    i += n;
    // Brackets do not nest: inside a mark a "{" is an ordinary character, and so is a "[" inside a
    // slot.
    if (in == kPlain && (ch == "[" || ch == "{")) {
      in = ch == "[" ? kMark : kSlot;
      piece.clear();
      piece_at = cells;
      continue;
    }
    if ((in == kMark && ch == "]") || (in == kSlot && ch == "}")) {
      if (in == kMark) {
        row.marks.emplace_back(piece_at, piece);
      } else {
        row.slot.emplace(piece_at, piece);
      }
      in = kPlain;
      continue;
    }
    row.whole += ch;
    // Each marked character leaves one blank, so `plain` and `whole` have the same width in cells
    // and share offsets. "ab [cd]" gives whole "ab cd", plain "ab" with three blanks after it, and
    // the mark "cd" at 3.
    row.plain += in == kMark ? std::string_view(" ") : ch;
    if (in != kPlain) piece += ch;
    ++cells;
  }
  return row;
}

std::vector<Row> Rows(std::string_view text) {
  std::vector<Row> rows;
  for (;;) {
    const std::size_t at = text.find('\n');
    rows.push_back(TakeApart(text.substr(0, at)));
    // Even an empty text gives one row, so Lay() may take front() without a check.
    if (at == std::string_view::npos) return rows;
    text.remove_prefix(at + 1);
  }
}

// Rounds down for negative numbers as well, where plain division would round towards zero: 3 gives
// 1, -3 gives -2.
int FloorHalf(int n) { return n >= 0 ? n / 2 : -((-n + 1) / 2); }

int WidestRow(std::string_view text) {
  int widest = 0;
  for (const Row& r : Rows(text)) widest = std::max(widest, Width(r.whole));
  return widest;
}

}  // namespace

int Width(std::string_view utf8) {
  int cells = 0;
  for (std::size_t i = 0; i < utf8.size(); i += CharBytes(static_cast<unsigned char>(utf8[i]))) ++cells;
  return cells;
}

std::string PadTo(std::string_view utf8, int width) {
  std::string out(utf8);
  for (int k = Width(utf8); k < width; ++k) out += ' ';
  return out;
}

LaidBox LayBox(Language l, const Box& box) {
  int italian = 0, translated = 0;
  for (int i = 0; i < kTextCount; ++i) {
    const Entry& e = kCatalogue[i];
    if (e.place.box != box.name) continue;
    italian = std::max(italian, WidestRow(e.italian));
    translated = std::max(translated, WidestRow(Text(l, TextId::At(i))));
  }
  // The box keeps the room the Italian leaves round its widest text.
  const int width = std::clamp(translated + (box.width - italian), box.width, 78);
  // The growth is shared between both sides. A box 30 wide at column 20, whose widest text goes
  // from 26 to 31 cells, becomes 35 wide at column 18. The width's limit of 78 keeps the upper
  // bound here from falling below 1.
  const int col = std::clamp(box.col - (width - box.width) / 2, 1, 79 - width);
  return {box.row, col, width, box.rows};
}

Laid Lay(Language l, TextId id) {
  const Entry& e = id.entry();
  const Place& at = e.place;
  const std::vector<Row> italian = Rows(e.italian);
  const std::vector<Row> rows = Rows(Text(l, id));
  const int tail = rows.size() == 1 ? at.tail : 0;
  // The first Italian row is the measure against which all the translated rows are aligned.
  const int italian_width = Width(italian.front().whole) + (italian.size() == 1 ? at.tail : 0);

  Laid laid;
  laid.first_col = at.first_col;
  laid.last_col = at.last_col;
  if (!at.box.empty()) {
    for (const Box& b : kBoxes) {
      if (b.name != at.box) continue;
      const LaidBox box = LayBox(l, b);
      laid.first_col = box.FirstInside();
      laid.last_col = box.LastInside();
    }
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Row& r = rows[k];
    const int row = at.row + static_cast<int>(k);
    const int w = Width(r.whole) + tail;
    int col = at.col;
    // Keeps the right end in place: 14 cells standing for 10 at column 30 start at column 26.
    if (at.fit == Fit::kRight) col = at.col + italian_width - w;
    if (at.fit == Fit::kCentre) col = at.col + FloorHalf(italian_width - w);
    // A row wider than its columns keeps the place its fit gave it, because the clamp's bounds
    // would cross.
    if (w <= laid.last_col - laid.first_col + 1) col = std::clamp(col, laid.first_col, laid.last_col - w + 1);

    laid.whole.push_back({row, col, r.whole});
    const std::size_t first = r.plain.find_first_not_of(' ');
    if (first != std::string::npos) {
      const std::size_t last = r.plain.find_last_not_of(' ');
      laid.rows.push_back({row, col + Width(std::string_view(r.plain).substr(0, first)),
                           r.plain.substr(first, last - first + 1)});
    }
    for (const auto& [offset, text] : r.marks) laid.marks.push_back({row, col + offset, text});
    if (r.slot) laid.slot = Piece{row, col + r.slot->first, r.slot->second};
  }
  return laid;
}

std::vector<Run> Runs(std::string_view text) {
  std::vector<Run> runs;
  const Row r = TakeApart(text);
  int at = 0;
  // Walk the whole row by cells, cutting it where the marks begin and end.
  std::vector<std::string> cells;
  // Mark offsets are in cells, so the row is first cut into characters, which may be several bytes
  // long.
  for (std::size_t i = 0; i < r.whole.size();) {
    const std::size_t n = CharBytes(static_cast<unsigned char>(r.whole[i]));
    cells.push_back(r.whole.substr(i, n));
    i += n;
  }
  auto take = [&](int from, int to, bool marked) {
    // Drops empty stretches, so a text that begins or ends with a mark gets no empty run there.
    if (from >= to) return;
    Run run{"", marked};
    for (int c = from; c < to; ++c) run.text += cells[static_cast<std::size_t>(c)];
    runs.push_back(std::move(run));
  };
  // For "ad [Ostrel]!" the mark covers cells 3 to 8, which gives "ad " plain, "Ostrel" marked, and
  // "!" plain from the last call.
  for (const auto& [offset, mark] : r.marks) {
    take(at, offset, false);
    take(offset, offset + Width(mark), true);
    at = offset + Width(mark);
  }
  take(at, static_cast<int>(cells.size()), false);
  return runs;
}

}  // namespace ostrel::lang
