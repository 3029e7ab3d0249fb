// Picture files and rocket maps made for a test, through the picture compiler.
#pragma once

#include <string>
#include <vector>

#include "tools/grh_source.h"

namespace ostrel::testing {

// A picture file: a w x h block of one colour.
inline std::string SolidPicture(int w, int h, int colour) {
  grh::Picture p;
  p.width = w;
  p.height = h;
  p.pixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h),
                  static_cast<std::uint8_t>(colour));
  const std::vector<std::uint8_t> bytes = grh::CompileGrh(p);
  return {bytes.begin(), bytes.end()};
}

// A rocket map of 26 records: rows[n] holds the 40 cells of record n + 1
// (shorter rows are filled with blanks, missing rows are all blank).
inline std::string RocketMapFixture(const std::vector<std::string>& rows = {}) {
  std::vector<std::string> cells(grh::kMapRecords);
  for (std::size_t r = 0; r < cells.size(); ++r) {
    if (r < rows.size()) cells[r] = rows[r];
    cells[r].resize(grh::kMapCells, ' ');
  }
  const std::vector<std::uint8_t> bytes = grh::CompileMap(cells);
  return {bytes.begin(), bytes.end()};
}

}  // namespace ostrel::testing
