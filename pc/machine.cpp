/*
 * Keeps the state of the emulated PC: screen, sound queue, key buffer, random numbers and clock.
 * Printed text goes into cells_ in every mode, and in the graphics modes also into pixels_, which
 * holds one colour number per byte; Render turns either into RGB. Calls that draw raise
 * screen_version_ before they mark rows as touched. Operations charge machine time, and
 * PassSyncPoints calls the face at the moments it asked for while the clock moves on. Keys come in
 * through PushKey when the face is told to deliver them and leave in the same order through
 * PollKey or WaitKey.
 */
#include "pc/machine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "pc/costs.h"
#include "pc/cp437.h"
#include "pc/face.h"
#include "pc/font.h"

namespace ostrel {

// The argument checks below count on this not returning: the code after them uses the values as
// valid.
void Machine::Illegal() { Fail(msg::kIllegalFunctionCall); }

namespace {

// Multiplies before dividing so that small counts keep their cost: 50 us is 50,000 ns, so one
// pixel costs 50 ns and 640 pixels cost 32 us.
Duration PixelCost(long pixels) { return cost::kPerKiloPixel * pixels / 1000; }

// Eight pixels at a time: the eight bits of a byte of a picture's plane or a
// font's row spread over eight bytes, leftmost pixel (the highest bit) in
// the lowest byte.
constexpr auto kSpread = [] {
  std::array<std::uint64_t, 256> t{};
  // For v = 0x81 the first and last pixels are set, so bytes 0 and 7 become 1: 0x0100000000000001.
  for (int v = 0; v < 256; ++v)
    for (int bit = 0; bit < 8; ++bit)
      if (v & (0x80 >> bit)) t[static_cast<std::size_t>(v)] |= std::uint64_t{1} << (8 * bit);
  return t;
}();
// The same for each of a picture's four planes: the bit of plane p of each pixel.
constexpr auto kSpreadPlane = [] {
  std::array<std::array<std::uint64_t, 256>, 4> t{};
  // A shift of at most 3 keeps each bit inside its own byte, so the four planes can be ORed into
  // colour numbers 0 to 15.
  for (std::size_t p = 0; p < 4; ++p)
    for (std::size_t v = 0; v < 256; ++v) t[p][v] = kSpread[v] << p;
  return t;
}();

// Eight pixels' colour numbers in one word, leftmost pixel in the lowest
// byte, from n (at most 8) bytes of a row; the missing pixels are 0.
constexpr bool kLittle = std::endian::native == std::endian::little;
std::uint64_t Load8(const std::uint8_t* p, int n) {
  std::uint64_t v = 0;
  // The plain copy matches the loop's byte order only on a little-endian host; memcpy also allows
  // an unaligned p.
  if (kLittle && n == 8) {
    std::memcpy(&v, p, 8);
    return v;
  }
  for (int i = 0; i < n; ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return v;
}
void Store8(std::uint8_t* p, int n, std::uint64_t v) {
  if (kLittle && n == 8) {
    std::memcpy(p, &v, 8);
    return;
  }
  for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The bits of one plane of eight pixels (Load8's word) gathered in a plane
// byte, leftmost pixel in the highest bit: kSpread undone.
std::uint8_t GatherPlane(std::uint64_t eight, int plane) {
  // The mask leaves one bit per byte. The multiplication brings byte 0's bit to bit 63, byte 1's
  // to bit 62 and so on down to byte 7's at bit 56, and the shift moves them into one byte. A 1 in
  // byte 0 alone gives 0x80 for plane 0.
  return static_cast<std::uint8_t>((((eight >> plane) & 0x0101010101010101ULL) * 0x8040201008040201ULL) >> 56);
}

}  // namespace

Machine::Machine(Face& face, std::filesystem::path game_dir) : face_(face), game_dir_(std::move(game_dir)) {
  cells_.assign(static_cast<std::size_t>(kTextCols * TextRows()), TextCell{});
  row_versions_.assign(static_cast<std::size_t>(TextRows()), 0);
  drawn_columns_.assign(row_versions_.size(), DrawnColumns{});
}

// ---------------------------------------------------------------- screen

std::uint64_t Machine::RowVersion(int y) const {
  // A version covers a 16-line character row in text mode and one pixel line in graphics: y = 35
  // reads entry 2 or entry 35.
  const int row = mode_ == 0 ? y / 16 : y;
  if (row < 0 || row >= static_cast<int>(row_versions_.size())) return screen_version_;
  return row_versions_[static_cast<std::size_t>(row)];
}

// Sizes every store for the current mode, so mode_, the colours and screen_version_ must be set
// before the call: rows are stamped with that version and blank cells take fg_ and bg_. Pixels
// become colour number 0 whatever bg_ is.
void Machine::ClearAll() {
  pixels_.assign(static_cast<std::size_t>(kWidth * Height()), 0);
  row_versions_.assign(static_cast<std::size_t>(mode_ == 0 ? TextRows() : Height()), screen_version_);
  drawn_columns_.assign(row_versions_.size(), DrawnColumns{});
  cells_.assign(static_cast<std::size_t>(kTextCols * TextRows()),
                TextCell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)});
  cursor_row_ = 1;
  cursor_col_ = 1;
}

void Machine::SetScreenMode(int mode) {
  ++screen_version_;
  // Tested before the mode, colours or contents change, so a refused mode leaves the old picture
  // in place.
  if (mode != 0 && mode != 8 && mode != 12) Illegal();
  mode_ = mode;
  fg_ = mode == 0 ? 7 : 15;
  bg_ = 0;
  palette0_ = 0;
  ClearAll();
  Spend(cost::kModeSwitch);
}

void Machine::ClearScreen() {
  ++screen_version_;
  ClearAll();
  Spend(cost::kClearScreen);
}

void Machine::SetColors(std::optional<int> fg, std::optional<int> bg) {
  if (fg) SetForeground(*fg);
  if (bg) {
    if (*bg < 0 || *bg > 15) Illegal();
    bg_ = *bg;
    // In the graphics modes the background is colour number 0 shown as another colour.
    ++screen_version_;
    if (mode_ != 0) {
      // No stored pixel changes, only the colour that number 0 is shown as, so all rows must count
      // as changed.
      palette0_ = *bg;
      TouchAll();
    }
  }
  Spend(cost::kSetting);
}

void Machine::Locate(int row, int col) {
  // Rows and columns count from 1. The last row can be reached here, though NewLine never moves
  // down into it.
  if (row < 1 || row > TextRows() || col < 1 || col > kTextCols) Illegal();
  cursor_row_ = row;
  cursor_col_ = col;
  Spend(cost::kSetting);
}

void Machine::DrawGlyph(int row, int col, std::uint8_t ch) {
  const std::uint8_t colour = static_cast<std::uint8_t>(fg_ & 15);
  auto draw = [&]<int kHeight>(const std::uint8_t* glyph) {
    std::uint8_t* at = pixels_.data() + static_cast<std::size_t>(kHeight * (row - 1)) * kWidth +
                       static_cast<std::size_t>(8 * (col - 1));
    for (int r = 0; r < kHeight; ++r, at += kWidth) {
      if constexpr (kLittle) {
        const std::uint64_t eight = kSpread[glyph[r]] * colour;  // a colour fits a byte: no carries
        std::memcpy(at, &eight, 8);
      } else {
        for (int c = 0; c < 8; ++c) at[c] = (glyph[r] & (0x80 >> c)) ? colour : 0;
      }
    }
  };
  if (CellHeight() == 8)
    draw.template operator()<8>(font::k8x8[ch]);
  else
    draw.template operator()<16>(font::k8x16[ch]);
}

void Machine::ScrollUp() {
  TouchAll();
  // The scrolling area is every row but the last.
  const int bottom = TextRows() - 1;
  auto row_cells = [&](int row) { return cells_.begin() + (row - 1) * kTextCols; };
  // The ranges overlap; std::copy works from the front, which is right because the destination
  // lies before the source.
  std::copy(row_cells(2), row_cells(bottom + 1), row_cells(1));
  std::fill(row_cells(bottom), row_cells(bottom + 1),
            TextCell{' ', static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)});
  // In text mode the cells are all there is to move, as RenderTextRow makes the dots from them.
  if (mode_ != 0) {
    const std::size_t cell_rows = static_cast<std::size_t>(CellHeight()) * kWidth;
    std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(cell_rows),
              pixels_.begin() + static_cast<std::ptrdiff_t>(cell_rows * static_cast<std::size_t>(bottom)),
              pixels_.begin());
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(cell_rows * static_cast<std::size_t>(bottom - 1)),
              pixels_.begin() + static_cast<std::ptrdiff_t>(cell_rows * static_cast<std::size_t>(bottom)), 0);
  }
}

void Machine::NewLine() {
  cursor_col_ = 1;
  // Printing on the last row ends here too: the screen scrolls and the cursor goes to the row
  // above it.
  if (cursor_row_ >= TextRows() - 1) {
    ScrollUp();
    cursor_row_ = TextRows() - 1;
  } else {
    ++cursor_row_;
  }
}

// After the last column the cursor is left one past the edge; PrintText wraps it before the next
// character.
void Machine::PutChar(std::uint8_t ch) {
  cells_[static_cast<std::size_t>((cursor_row_ - 1) * kTextCols + cursor_col_ - 1)] =
      TextCell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  if (mode_ != 0) DrawGlyph(cursor_row_, cursor_col_, ch);
  ++cursor_col_;
}

// Columns count from 1 and both ends are included: columns 3 to 5 are pixels 16 to 39. Text mode
// marks the whole row.
void Machine::TouchCells(int row, int col0, int col1) {
  if (mode_ != 0)
    Touch(CellHeight() * (row - 1), CellHeight() * row - 1, 8 * (col0 - 1), 8 * col1 - 1);
  else
    Touch(row - 1, row - 1);
}

void Machine::PrintText(std::string_view cp437, bool line_end) {
  ++screen_version_;
  // The cells printed on one row are marked as drawn together.
  int first_col = cursor_col_;
  for (char ch : cp437) {
    // The wrap waits for a further character, so a text that ends exactly in the last column does
    // not scroll by itself, and with line_end it moves down one row, not two.
    if (cursor_col_ > kTextCols) {
      // Marked before NewLine, while cursor_row_ still names this row. If the cursor stood past
      // the edge from the start, nothing was printed here and nothing is marked.
      if (cursor_col_ > first_col) TouchCells(cursor_row_, first_col, cursor_col_ - 1);
      NewLine();
      first_col = cursor_col_;
    }
    PutChar(static_cast<std::uint8_t>(ch));
  }
  if (cursor_col_ > first_col) TouchCells(cursor_row_, first_col, cursor_col_ - 1);
  if (line_end) NewLine();
  // Five characters cost 5 x 200 + 20 = 1020 us.
  Spend(cost::kPrintChar * static_cast<long>(cp437.size()) + cost::kSetting);
}

void Machine::PlotClipped(int x, int y, int c) {
  if (x >= 0 && x < kWidth && y >= 0 && y < Height()) SetPixelRaw(x, y, c);
}

void Machine::DrawSegment(int x1, int y1, int x2, int y2, std::optional<int> colour) {
  ++screen_version_;
  RequireGraphics();
  const int c = ColourArg(colour);
  Touch(std::min(y1, y2), std::max(y1, y2), std::min(x1, x2), std::max(x1, x2));
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // Bresenham's line: err decides after each pixel whether to step in x, in y or in both. From
  // (0,0) to (3,1), err starts at 3 - 1 = 2 and the pixels are (0,0), (1,0), (2,1) and (3,1).
  int err = dx + dy;
  // Counts steps, one fewer than the pixels visited. Steps off the screen count too, so the time
  // depends on the length asked for.
  long n = 0;
  for (int x = x1, y = y1;; ++n) {
    PlotClipped(x, y, c);
    if (x == x2 && y == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  Spend(cost::kDrawOp + PixelCost(n));
}

void Machine::DrawBox(int x1, int y1, int x2, int y2, std::optional<int> colour) {
  ++screen_version_;
  RequireGraphics();
  const int c = ColourArg(colour);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Touch(y1, y2, x1, x2);
  for (int x = x1; x <= x2; ++x) {
    PlotClipped(x, y1, c);
    PlotClipped(x, y2, c);
  }
  for (int y = y1; y <= y2; ++y) {
    PlotClipped(x1, y, c);
    PlotClipped(x2, y, c);
  }
  // The whole outline is charged, clipped parts included: corners (0,0) and (9,4) give 2 x (9 + 4)
  // = 26 pixels.
  Spend(cost::kDrawOp + PixelCost(2L * (x2 - x1 + y2 - y1)));
}

void Machine::FillBox(int x1, int y1, int x2, int y2, std::optional<int> colour) {
  ++screen_version_;
  RequireGraphics();
  const int c = ColourArg(colour);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clipped before the loop, unlike DrawBox, so only pixels on the screen are visited and charged;
  // a box wholly outside leaves the loop nothing to do.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kWidth - 1);
  y2 = std::min(y2, Height() - 1);
  Touch(y1, y2, x1, x2);
  long n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x, ++n) SetPixelRaw(x, y, c);
  Spend(cost::kDrawOp + PixelCost(n));
}

void Machine::DrawCircle(int cx, int cy, int r, std::optional<int> colour) {
  ++screen_version_;
  RequireGraphics();
  if (r < 0) Illegal();
  const int c = ColourArg(colour);
  Touch(cy - r, cy + r, cx - r, cx + r);
  // Mode 8 pixels are 2.4 times as tall as wide: squash the vertical radius.
  const double rx = r;
  // In mode 8 a radius of 100 gives 41.8, so the outline reaches 42 lines above and below the
  // centre.
  const double ry = mode_ == 8 ? r * 107.0 / 256.0 : r;
  // Walk both axes so that the outline has no gaps, four quadrants at a time.
  auto plot4 = [&](int dx, int dy) {
    PlotClipped(cx + dx, cy + dy, c);
    PlotClipped(cx - dx, cy + dy, c);
    PlotClipped(cx + dx, cy - dy, c);
    PlotClipped(cx - dx, cy - dy, c);
  };
  // Stepping along x alone leaves holes where the curve is steep; the loop along y closes them.
  // With radius 0 the division is skipped and just the centre is plotted.
  for (int dx = 0; dx <= r; ++dx) {
    double t = rx > 0 ? 1.0 - (dx / rx) * (dx / rx) : 0.0;
    plot4(dx, static_cast<int>(std::lround(ry * std::sqrt(std::max(t, 0.0)))));
  }
  const int ry_int = static_cast<int>(std::lround(ry));
  for (int dy = 0; dy <= ry_int; ++dy) {
    double t = ry > 0 ? 1.0 - (dy / ry) * (dy / ry) : 0.0;
    plot4(static_cast<int>(std::lround(rx * std::sqrt(std::max(t, 0.0)))), dy);
  }
  Spend(cost::kDrawOp + PixelCost(8L * r));
}

void Machine::FloodFill(int x, int y, int fill, std::optional<int> border) {
  ++screen_version_;
  RequireGraphics();
  const int f = ColourArg(fill);
  // Without a border colour, the fill colour itself is the border.
  const int b = border ? ColourArg(border) : f;
  const int h = Height();
  TouchAll();
  Spend(cost::kDrawOp);
  // A start off the screen or on the border fills nothing, but the fixed cost has been paid.
  if (x < 0 || x >= kWidth || y < 0 || y >= h || Pixel(x, y) == b) return;
  // Scan-line fill of the 4-connected region that holds no pixel of the border colour.
  std::vector<std::uint8_t> seen(pixels_.size(), 0);
  std::vector<std::pair<int, int>> stack{{x, y}};
  long n = 0;
  auto open = [&](int px, int py) {
    std::size_t i = static_cast<std::size_t>(py) * kWidth + static_cast<std::size_t>(px);
    // The seen test is needed beside the border test: a filled pixel whose colour is not the
    // border's would stay open, and the fill would never end.
    return !seen[i] && pixels_[i] != b;
  };
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    // A run can be pushed more than once, from different neighbouring runs, so it may already be
    // filled.
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < kWidth - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      std::size_t i = static_cast<std::size_t>(sy) * kWidth + static_cast<std::size_t>(px);
      seen[i] = 1;
      pixels_[i] = static_cast<std::uint8_t>(f);
      ++n;
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= h) continue;
      bool in_run = false;
      for (int px = left; px <= right; ++px) {
        bool o = open(px, ny);
        // One seed per run is enough, as the widening above finds the rest. Open pixels at 3, 4
        // and 7 push 3 and 7.
        if (o && !in_run) stack.emplace_back(px, ny);
        in_run = o;
      }
    }
  }
  Spend(PixelCost(n));
}

int Machine::Pixel(int x, int y) const {
  // Text mode and points off the screen read as 0 instead of stopping the game.
  if (mode_ == 0 || x < 0 || x >= kWidth || y < 0 || y >= Height()) return 0;
  return pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
}

const TextCell& Machine::Cell(int row, int col) const {
  return cells_.at(static_cast<std::size_t>((row - 1) * kTextCols + (col - 1)));
}

void Machine::GetImage(int x1, int y1, int x2, int y2, std::span<std::int16_t> buffer) {
  RequireGraphics();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // The whole rectangle must lie on the screen: nothing is clipped here, unlike in the line, box
  // and circle calls.
  if (x1 < 0 || y1 < 0 || x2 >= kWidth || y2 >= Height()) Illegal();
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (static_cast<long>(buffer.size()) < ImageWords(w, h)) Illegal();
  if (w == 1 && h == 1) {
    // One pixel, as the menu's stars are read: each plane's byte holds the
    // pixel's bit at its top.
    const unsigned c = PixelRow(y1)[x1];
    // Colour 5 has planes 0 and 2 set, so both words become 0x0080: low byte 0x80, high byte 0.
    const auto plane = [c](int p) { return ((c >> p) & 1u) << 7; };
    buffer[0] = 1;
    buffer[1] = 1;
    buffer[2] = static_cast<std::int16_t>(plane(0) | plane(1) << 8);
    buffer[3] = static_cast<std::int16_t>(plane(2) | plane(3) << 8);
    Spend(cost::kDrawOp + PixelCost(1));
    return;
  }
  const int bpp = (w + 7) / 8;  // bytes per plane row
  // The image's bytes go straight into the buffer's words, the low byte of
  // each word first: the width and the height, then each row's four planes.
  const std::size_t words = static_cast<std::size_t>(4 + 4 * h * bpp) / 2;
  std::fill_n(buffer.begin(), words, std::int16_t{0});
  const auto put = [&](std::size_t byte, unsigned bits) {
    auto& word = buffer[byte / 2];
    word = static_cast<std::int16_t>(static_cast<std::uint16_t>(word) | (bits << (byte % 2 ? 8 : 0)));
  };
  put(0, static_cast<unsigned>(w & 0xFF));
  put(1, static_cast<unsigned>(w >> 8));
  put(2, static_cast<unsigned>(h & 0xFF));
  put(3, static_cast<unsigned>(h >> 8));
  for (int r = 0; r < h; ++r) {
    const std::uint8_t* row = PixelRow(y1 + r) + x1;
    for (int b = 0; b < bpp; ++b) {
      // The last group may be shorter than eight pixels; Load8 leaves the missing ones 0, so the
      // padding bits are 0 too.
      const std::uint64_t eight = Load8(row + 8 * b, std::min(8, w - 8 * b));
      for (int plane = 0; plane < 4; ++plane) {
        // With 2 bytes per plane row, row 1, plane 2, byte 1 is at 4 + (4 + 2) x 2 + 1 = 17.
        const auto at = static_cast<std::size_t>(4 + (r * 4 + plane) * bpp + b);
        if constexpr (kLittle)
          reinterpret_cast<std::uint8_t*>(buffer.data())[at] = GatherPlane(eight, plane);
        else
          put(at, GatherPlane(eight, plane));
      }
    }
  }
  Spend(cost::kDrawOp + PixelCost(static_cast<long>(w) * h));
}

void Machine::PutImage(int x, int y, std::span<const std::int16_t> buffer, PutAction action) {
  ++screen_version_;
  RequireGraphics();
  if (buffer.size() < 2) Illegal();
  const int w = static_cast<std::uint16_t>(buffer[0]);
  const int h = static_cast<std::uint16_t>(buffer[1]);
  // Both tests come before any pixel is written: the picture must fit whole, and the buffer must
  // hold as many words as its own header calls for.
  if (x < 0 || y < 0 || x + w - 1 >= kWidth || y + h - 1 >= Height()) Illegal();
  if (static_cast<long>(buffer.size()) < ImageWords(w, h)) Illegal();
  Touch(y, y + h - 1, x, x + w - 1);
  // The image's bytes, in the order of the layout (low byte of each word first).
  std::vector<std::uint8_t> swapped;
  const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
  if constexpr (std::endian::native != std::endian::little) {
    swapped.resize(buffer.size() * 2);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
      const auto word = static_cast<std::uint16_t>(buffer[i]);
      swapped[2 * i] = static_cast<std::uint8_t>(word & 0xFF);
      swapped[2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
    }
    bytes = swapped.data();
  }
  const int bpp = (w + 7) / 8;
  // A width of 20 gives 2 full groups, 3 bytes per plane row and 4 pixels left over.
  const int full = w / 8;  // groups of eight pixels; the last group may be shorter
  // Eight pixels at a time: each plane byte spreads its bits over eight
  // colour numbers, leftmost pixel first, and the four planes are merged.
  // Eight colour numbers in one word, leftmost pixel in the lowest byte.
  auto draw = [&]<PutAction kAction>() {
    // The eight pixels of group b of a row drawn over `old`, the screen's.
    auto group = [&](const std::uint8_t* planes, int b, std::uint64_t old) {
      std::uint64_t img = kSpreadPlane[0][planes[b]] | kSpreadPlane[1][planes[bpp + b]] |
                          kSpreadPlane[2][planes[2 * bpp + b]] | kSpreadPlane[3][planes[3 * bpp + b]];
      // Flips the four colour bits of each pixel: 5 becomes 10.
      if constexpr (kAction == PutAction::kInvertedCopy) img ^= 0x0F0F0F0F0F0F0F0FULL;
      if constexpr (kAction == PutAction::kOr) img |= old;
      if constexpr (kAction == PutAction::kAnd) img &= old;
      if constexpr (kAction == PutAction::kXor) img ^= old;
      return img;
    };
    // The two copies do not depend on the old pixels, so whole groups skip reading them.
    constexpr bool kReads = kAction != PutAction::kCopy && kAction != PutAction::kInvertedCopy;
    const std::uint8_t* const end = pixels_.data() + pixels_.size();
    for (int r = 0; r < h; ++r) {
      const std::uint8_t* planes = bytes + 4 + static_cast<std::size_t>(r) * 4 * static_cast<std::size_t>(bpp);
      std::uint8_t* row =
          pixels_.data() + static_cast<std::size_t>(y + r) * kWidth + static_cast<std::size_t>(x);
      for (int b = 0; b < full; ++b) {
        std::uint8_t* dst = row + 8 * b;
        Store8(dst, 8, group(planes, b, kReads ? Load8(dst, 8) : 0));
      }
      if (full < bpp) {  // the last few pixels, the screen's beyond them kept
        std::uint8_t* dst = row + 8 * full;
        const int n = w - 8 * full;
        // The mask puts back the pixels beyond the picture, so eight bytes can be written at once,
        // except where they would run past the end of pixels_. Here n is 1 to 7, which keeps the
        // shift below 64; n = 3 gives the mask 0xFFFFFF.
        if (kLittle && end - dst >= 8) {
          const std::uint64_t old = Load8(dst, 8), mask = (std::uint64_t{1} << (8 * n)) - 1;
          Store8(dst, 8, (old & ~mask) | (group(planes, full, old) & mask));
        } else {
          Store8(dst, n, group(planes, full, kReads ? Load8(dst, n) : 0));
        }
      }
    }
  };
  // The action becomes a template argument, so it is chosen once here and not again for each
  // group.
  switch (action) {
    case PutAction::kCopy:
      draw.template operator()<PutAction::kCopy>();
      break;
    case PutAction::kInvertedCopy:
      draw.template operator()<PutAction::kInvertedCopy>();
      break;
    case PutAction::kOr:
      draw.template operator()<PutAction::kOr>();
      break;
    case PutAction::kAnd:
      draw.template operator()<PutAction::kAnd>();
      break;
    case PutAction::kXor:
      draw.template operator()<PutAction::kXor>();
      break;
  }
  Spend(cost::kDrawOp + PixelCost(static_cast<long>(w) * h));
}

void Machine::Render(std::vector<std::uint32_t>& rgb, int& width, int& height) const {
  width = kWidth;
  height = mode_ == 0 ? 400 : Height();
  rgb.resize(static_cast<std::size_t>(width * height));
  RenderRows(rgb, 0, height);
}

// Fills lines y0 to y1 - 1 and leaves the others alone; rgb must already have the size that Render
// gives it.
void Machine::RenderRows(std::vector<std::uint32_t>& rgb, int y0, int y1) const {
  const int width = kWidth;
  y0 = std::max(y0, 0);
  if (mode_ == 0) {
    y1 = std::min(y1, 400);
    for (int y = y0; y < y1; ++y) RenderTextRow(rgb.data() + static_cast<std::size_t>(y * width), y, 0, kTextCols);
    return;
  }
  y1 = std::min(y1, Height());
  std::array<std::uint32_t, 16> palette = kStandardColours;
  palette[0] = kStandardColours[static_cast<std::size_t>(palette0_)];
  // Taking the larger of y0 and y1 makes a reversed range empty and keeps a negative y1 out of the
  // unsigned cast.
  for (std::size_t i = static_cast<std::size_t>(y0) * width;
       i < static_cast<std::size_t>(std::max(y0, y1)) * width; ++i)
    rgb[i] = palette[pixels_[i]];
}

void Machine::RenderTextRow(std::uint32_t* row, int y, int col0, int col1) const {
  const int text_row = y / 16, r = y % 16;
  std::uint32_t* out = row + col0 * 8;
  for (int col = col0; col < col1; ++col, out += 8) {
    const TextCell& cell = cells_[static_cast<std::size_t>(text_row * kTextCols + col)];
    const std::uint32_t fg = kStandardColours[cell.fg & 15], bg = kStandardColours[cell.bg & 15];
    const unsigned bits = font::k8x16[cell.ch][r];
    for (int c = 0; c < 8; ++c) {
      const std::uint32_t lit = 0u - ((bits >> (7 - c)) & 1u);  // all ones where the glyph has a dot
      out[c] = (fg & lit) | (bg & ~lit);
    }
  }
}

// Reads the cells, not the pixels, so pictures do not appear and text that was drawn over still
// does.
std::string Machine::TextDump() const {
  std::string out;
  for (int row = 1; row <= TextRows(); ++row) {
    std::string line;
    for (int col = 1; col <= kTextCols; ++col) line += static_cast<char>(Cell(row, col).ch);
    out += Cp437ToUtf8(line);
    out += '\n';
  }
  return out;
}

// ---------------------------------------------------------------- sound

void Machine::PlayMusic(std::string_view music) {
  face_.AtRest(*this);
  Spend(cost::kSoundCall);
  tones_.AppendMusic(music, clock_.Now());
  // The notes are queued before the wait is worked out. SoundTone does the reverse: it waits on
  // what was queued earlier, then adds its own tone.
  AdvanceTo(tones_.WaitUntil(clock_.Now()));
}

void Machine::SoundTone(double freq_hz, double duration_ticks) {
  // Written as negated ranges so that a NaN, which fails every comparison, is refused as well.
  if (!(freq_hz >= 37 && freq_hz <= 32767) || !(duration_ticks >= 0 && duration_ticks <= 65535)) Illegal();
  face_.AtRest(*this);
  Spend(cost::kSoundCall);
  AdvanceTo(tones_.WaitUntil(clock_.Now()));
  tones_.AppendTone(freq_hz, duration_ticks, clock_.Now());
}

void Machine::Silence() { tones_.Silence(clock_.Now()); }

// ---------------------------------------------------------------- keys

bool Machine::PushKey(std::string key) {
  // A full buffer keeps its older keys and drops the new one; false tells the caller so.
  if (keys_.size() >= kKeyBufferSize) return false;
  keys_.push_back(std::move(key));
  return true;
}

std::string Machine::PollKey() {
  face_.AtRest(*this);
  // The poll's time passes before the keys are fetched, so they are taken as they stand at its
  // end.
  Spend(cost::kKeyPoll);
  face_.DeliverKeys(*this);
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

std::string Machine::WaitKey() {
  face_.AtRest(*this);
  Spend(cost::kKeyPoll);
  face_.DeliverKeys(*this);
  // The buffer is tested again after each wait, since a wait may bring no key. When none can come,
  // the face leaves this loop by throwing.
  while (keys_.empty()) {
    face_.WaitForKey(*this);
    face_.DeliverKeys(*this);
  }
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  // An extended key is NUL and a scan code, so the caller gets just the NUL and the scan code is
  // dropped.
  return key.substr(0, 1);
}

// ---------------------------------------------------------------- clock, random

float Machine::TimerSeconds() {
  // Wraps at midnight: a start at 86399.5 s and one second of machine time give 0.5.
  double tod = std::fmod(clock_.StartTimeOfDay() + ToSeconds(clock_.Now()), 86400.0);
  // Cut down to hundredths, not rounded: 12.349 becomes 12.34.
  return static_cast<float>(std::floor(tod * 100.0) / 100.0);
}

void Machine::Randomize(double seed) {
  // Mix every bit of the seed into the 24-bit state, so nearby seeds differ.
  auto bits = std::bit_cast<std::uint64_t>(seed);
  // The shifts fold high bits into low ones and the multiplications carry low bits upward. Without
  // them small whole seeds, whose lowest 24 bits as doubles are all 0, would give the same state.
  bits ^= bits >> 33;
  bits *= 0xFF51AFD7ED558CCDULL;
  bits ^= bits >> 33;
  bits *= 0xC4CEB9FE1A85EC53ULL;
  bits ^= bits >> 33;
  rnd_state_ = static_cast<std::uint32_t>(bits & 0xFFFFFF);
}

float Machine::Rnd() {
  // A linear congruential step modulo 2^24; 32-bit overflow does no harm, as the low 24 bits are
  // kept. State 0 becomes 0xC39EC3 = 12820163, which returns about 0.764. The result is at least 0
  // and below 1.
  rnd_state_ = (rnd_state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  Spend(cost::kRnd);
  return static_cast<float>(rnd_state_) / 16777216.0f;
}

std::int16_t Machine::RandomWhole(int lo, int hi) {
  const int span = hi - lo + 1;
  // Both ends can come up. For 1 to 6, a draw of 0.764 gives 0.764 x 6 = 4.58, cut to 4, so the
  // result is 5; the minimum keeps the step within the span.
  const int step = std::min(span - 1, static_cast<int>(static_cast<double>(Rnd()) * span));
  return static_cast<std::int16_t>(lo + step);
}

// ---------------------------------------------------------------- time, files, errors

void Machine::PassSyncPoints(Time t) {
  // The sync points inside a wait happen at their own times: a screenshot
  // asked for in the middle of a long pause is taken at that moment, and the
  // window keeps presenting and taking keys while the pause goes on.
  while (next_sync_ < t) {
    if (next_sync_ > clock_.Now()) clock_.Set(next_sync_);
    // The next point is put at least 1 ns on, so a face that asks for a time already past cannot
    // hold the loop here.
    next_sync_ = std::max(face_.Sync(*this), clock_.Now() + Duration(1));
  }
  if (t > clock_.Now()) clock_.Set(t);
  // The loop stops short of a sync point exactly at t, so that one is served here, once the clock
  // has arrived.
  if (clock_.Now() >= next_sync_) next_sync_ = face_.Sync(*this);
}

void Machine::SpendFileAccess() { Spend(cost::kFileAccess); }

void Machine::ShowErrorStop(const std::string& message) {
  // The message starts on a row of its own, without a blank row when the cursor is already at the
  // left edge.
  if (cursor_col_ != 1) NewLine();
  PrintText(message, true);
  PrintText("Hit any key to return to system", false);
  try {
    WaitKey();
  } catch (const RunEnd&) {
    // A headless run without a key left still ends as an error stop.
  }
  // Reached after a key or a RunEnd; a ProgramEnd thrown by the wait is not caught here and goes
  // on to the caller.
  Silence();
}

}  // namespace ostrel
