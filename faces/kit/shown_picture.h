// The picture a face last showed of the machine's screen, and what changed on
// the screen since: the bands of rows drawn over with other pixels, and the
// columns within them. The machine marks the rows each drawing operation
// touches; only those rows are compared, so a face sends only what changed.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace ostrel {

class ShownPicture {
 public:
  // Rows y0..y1-1 and columns x0..x1-1 of the machine's picture.
  struct Band {
    int y0 = 0, y1 = 0, x0 = 0, x1 = 0;
  };

  // Brings the picture up to the machine's screen. The bands of rows that
  // changed (next to each other in one band, with the columns of all of
  // them); the whole picture when `whole` is asked for or the mode, the size
  // or the background colour changed. Empty when nothing changed.
  const std::vector<Band>& Update(const Machine& m, bool whole);
  // Whether the last Update took the whole picture.
  bool was_whole() const { return was_whole_; }

  // The picture, 0x00RRGGBB, width() x height().
  const std::uint32_t* pixels() const { return rgb_.data(); }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  bool RowChanged(const Machine& m, int y, int& left, int& right);
  // The text mode: which cells of each text row changed, found among the
  // cells before any pixel is rendered.
  void FindChangedCells(const Machine& m);

  std::vector<std::uint32_t> rgb_;       // as shown
  std::vector<std::uint32_t> rendered_;  // a row rendered to compare (text mode)
  std::vector<std::uint8_t> colours_;          // the colour numbers shown (graphics modes)
  std::vector<TextCell> cells_;                // the cells shown (text mode)
  struct Columns {
    int from = 0, to = 0;  // cells from..to-1 of a text row changed
  };
  std::vector<Columns> changed_cells_;  // of each text row, in this Update
  std::vector<Band> bands_;
  int w_ = 0, h_ = 0;
  int mode_ = -1, background_ = -1;
  std::uint64_t version_ = 0;  // the screen version shown
  bool was_whole_ = false;
};

}  // namespace ostrel
