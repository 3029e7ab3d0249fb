/*
 * Keeps a copy of the screen as last shown and works out which pixels differ from it now. Update
 * either takes the whole picture afresh or asks RowChanged about the rows one by one, joining
 * changed neighbours into bands. RowChanged stores the differences as it finds them, so a second
 * call for the same row finds nothing new. In text mode FindChangedCells must run first, because
 * RowChanged renders only the cells it marked.
 */
#include "faces/kit/shown_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "pc/machine.h"

namespace ostrel {
namespace {

// Where two rows of colour numbers first and last differ, eight at a time
// (a star moved on a row of 640 is found in some 80 steps, not 640).
int FirstDifference(const std::uint8_t* a, const std::uint8_t* b, int n) {
  // Read little-endian, the first byte in memory is the lowest of the word, so the zero bits below
  // the first set bit of x ^ y, divided by 8, count the equal bytes in front: 24 to 31 zeros mean
  // byte 3. The byte loop does what is left over, or the whole row on other machines. Equal rows
  // return n.
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return i + std::countr_zero(x ^ y) / 8;
    }
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// Here the zero bits at the top count the equal bytes at the back. With i at 16 and byte 13 the
// last to differ, 16 to 23 zeros give 2, and 15 - 2 is 13. Equal rows return -1.
int LastDifference(const std::uint8_t* a, const std::uint8_t* b, int n) {
  int i = n;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i >= 8; i -= 8) {
      std::uint64_t x, y;
      std::memcpy(&x, a + i - 8, 8);
      std::memcpy(&y, b + i - 8, 8);
      if (x != y) return i - 1 - std::countl_zero(x ^ y) / 8;
    }
  }
  while (i > 0 && a[i - 1] == b[i - 1]) --i;
  return i - 1;
}

}  // namespace

void ShownPicture::FindChangedCells(const Machine& m) {
  constexpr int cols = Machine::kTextCols;
  const auto same = [](const TextCell& a, const TextCell& b) { return a.ch == b.ch && a.fg == b.fg && a.bg == b.bg; };
  const int rows = h_ / 16;
  changed_cells_.assign(static_cast<std::size_t>(rows), Columns{});
  for (int row = 0; row < rows; ++row) {
    if (m.RowVersion(row * 16) <= version_) continue;
    const TextCell* now = m.CellRow(row);
    TextCell* was = &cells_[static_cast<std::size_t>(row * cols)];
    int from = 0;
    while (from < cols && same(now[from], was[from])) ++from;
    if (from == cols) continue;
    // This search needs no lower bound: the cell at from differs, so it stops there at the latest.
    int to = cols;
    while (same(now[to - 1], was[to - 1])) --to;
    std::copy(now + from, now + to, was + from);
    changed_cells_[static_cast<std::size_t>(row)] = Columns{from, to};
  }
}

bool ShownPicture::RowChanged(const Machine& m, int y, int& left, int& right) {
  if (m.RowVersion(y) <= version_) return false;
  const std::size_t row = static_cast<std::size_t>(w_);
  int l = 0, r = w_ - 1;
  if (mode_ != 0) {
    // The graphics modes: found among the colour numbers, within the columns
    // drawn on since this picture last took the row in (the whole row if
    // another face took it in since).
    const Machine::DrawnColumns drawn = m.ColumnsDrawn(y);
    m.ColumnsTaken(y);
    int from = 0, to = w_;
    if (drawn.since <= version_) {
      from = std::max(drawn.x0, 0);
      to = std::min(drawn.x1 + 1, w_);
      if (to <= from) return false;
    }
    const std::uint8_t* now = m.PixelRow(y);
    std::uint8_t* was = &colours_[y * row];
    const std::size_t n = static_cast<std::size_t>(to - from);
    if (std::memcmp(now + from, was + from, n) == 0) return false;
    l = from + FirstDifference(now + from, was + from, to - from);
    r = from + LastDifference(now + from, was + from, to - from);
    std::memcpy(was + l, now + l, static_cast<std::size_t>(r - l + 1));
    std::array<std::uint32_t, 16> palette = kStandardColours;
    palette[0] = kStandardColours[static_cast<std::size_t>(m.BackgroundShown() & 15)];
    std::uint32_t* rgb = &rgb_[y * row];
    for (int x = l; x <= r; ++x) rgb[x] = palette[now[x] & 15];
  } else {
    // The text mode: among the pixels of the changed cells, rendered again.
    const Columns cells = changed_cells_[static_cast<std::size_t>(y / 16)];
    if (cells.to <= cells.from) return false;
    std::uint32_t* now = rendered_.data();
    m.RenderTextRow(now, y, cells.from, cells.to);
    const std::uint32_t* was = &rgb_[y * row];
    l = cells.from * 8;
    r = cells.to * 8 - 1;
    while (l <= r && now[l] == was[l]) ++l;
    // A changed cell can still look the same in this one of its 16 pixel rows.
    if (l > r) return false;
    while (now[r] == was[r]) --r;
    std::memcpy(&rgb_[y * row] + l, now + l, static_cast<std::size_t>(r - l + 1) * 4);
  }
  left = std::min(left, l);
  right = std::max(right, r);
  return true;
}

const std::vector<ShownPicture::Band>& ShownPicture::Update(const Machine& m, bool whole) {
  bands_.clear();
  const int w = Machine::kWidth, h = m.Mode() == 0 ? 400 : m.Height();
  const bool graphics = m.Mode() != 0;
  // A new background recolours the pixels of number 0 while the numbers stay equal, so comparing
  // numbers would miss it. On the first call w_ is still 0, which brings the whole picture too.
  was_whole_ = whole || w != w_ || h != h_ || m.Mode() != mode_ ||
               (graphics && m.BackgroundShown() != background_);
  if (was_whole_) {
    int rw = 0, rh = 0;
    m.Render(rgb_, rw, rh);
    w_ = w;
    h_ = h;
    mode_ = m.Mode();
    background_ = m.BackgroundShown();
    if (graphics) {
      colours_.assign(m.PixelRow(0), m.PixelRow(0) + static_cast<std::size_t>(w) * h);
      for (int y = 0; y < h; ++y) m.ColumnsTaken(y);
    } else {
      cells_.assign(m.CellRow(0), m.CellRow(0) + static_cast<std::size_t>(Machine::kTextCols * (h / 16)));
    }
    bands_.push_back(Band{0, h, 0, w});
  } else {
    if (!graphics) {
      rendered_.resize(static_cast<std::size_t>(w));
      FindChangedCells(m);
    }
    for (int y = 0; y < h;) {
      // The first changed row replaces these starting values. Rows 10 and 11, changed in columns
      // 40 to 47 and 50 to 60, make the band 10, 12, 40, 61.
      int left = w, right = -1;
      if (!RowChanged(m, y, left, right)) {
        ++y;
        continue;
      }
      int end = y + 1;
      while (end < h && RowChanged(m, end, left, right)) ++end;
      bands_.push_back(Band{y, end, left, right + 1});
      y = end;
    }
  }
  // Set only after the rows were compared, since the comparisons test against the old version.
  version_ = m.ScreenVersion();
  return bands_;
}

}  // namespace ostrel
