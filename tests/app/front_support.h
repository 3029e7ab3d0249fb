// Fixtures for the front-end screens: the files the menu and the first
// screens read, written only where the shipped ones are missing, and small
// hand-made rocket maps and pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/menu_pictures.h"
#include "support/rig.h"

namespace ostrel::testing {

// A rocket map of 26 records: rows[n] holds the 40 cells of record n + 1
// (shorter rows are filled with blanks, missing rows are all blank).
inline std::string RocketMapFixture(const std::vector<std::string>& rows = {}) {
  std::string file;
  for (int r = 0; r < kRocketMapRecords; ++r) {
    std::string cells = r < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(r)] : "";
    cells.resize(40, ' ');
    file += "  " + cells + " \r\n";  // 2 unread bytes, 40 cells, 3 unread bytes
  }
  return file;
}

// A picture file: a w x h block of one colour.
inline std::string PictureFixture(int w, int h, int colour) {
  const int bpp = (w + 7) / 8;
  std::string data;
  auto word = [&](int v) {
    data += static_cast<char>(v & 0xFF);
    data += static_cast<char>((v >> 8) & 0xFF);
  };
  word(w);
  word(h);
  for (int r = 0; r < h; ++r)
    for (int plane = 0; plane < 4; ++plane)
      for (int b = 0; b < bpp; ++b) {
        int byte = 0;
        if (colour & (1 << plane))
          for (int bit = 0; bit < 8 && b * 8 + bit < w; ++bit) byte |= 0x80 >> bit;
        data += static_cast<char>(byte);
      }
  std::string file(1, static_cast<char>(253));
  file += std::string(4, '\0');
  file += static_cast<char>(data.size() & 0xFF);
  file += static_cast<char>((data.size() >> 8) & 0xFF);
  return file + data;
}

// Makes sure the front end finds every file it reads: the shipped ones where
// they are, small stand-ins where they are not (yet).
inline void SeedFrontFiles(Rig& rig) {
  auto ensure = [&](const char* name, const std::string& bytes) {
    if (!rig.Exists(name)) rig.Write(name, bytes);
  };
  ensure("proce.tip", "\" 1\"\r\n");
  ensure("confil.dt", "0\r\n");
  ensure("masche.tip", "7,15,8,1\r\n");
  ensure("razzo.mtx",
         RocketMapFixture({"", "       ff", "      f88f", "     f7777f", "     f7777f", "     fccccf"}));
  ensure("ostrel.grh", PictureFixture(48, 24, 14));
  ensure("ostmenu.grh", PictureFixture(160, 40, 13));
  ensure("razpi.grh", PictureFixture(24, 40, 12));
}

}  // namespace ostrel::testing
