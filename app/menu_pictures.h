// The pictures of the main menu: the big rocket built cell by cell from the
// character map razzo.mtx, the program's emblems, the title between two small
// rockets on a dotted sky, and the white stars that fall down the left half
// and pass behind everything drawn there.
#pragma once

#include <array>
#include <cstdint>

#include "pc/machine.h"

namespace ostrel {

// The falling stars of one menu visit (entries 1 to 60; entry 0 is unused).
struct StarField {
  static constexpr int kStars = 60;
  std::array<std::int16_t, kStars + 1> RC{};  // pixel column, 6 to 330
  std::array<std::int16_t, kStars + 1> RR{};  // pixel row: 20 to 439 at first, 14 to 433 after a pass
  // 0 while the star shows or falls free; else the passes since it slipped behind a picture.
  std::array<std::int16_t, kStars + 1> CC{};
  std::array<std::int16_t, 4> CONTR{};   // one-pixel image: the star's own pixel
  std::array<std::int16_t, 4> CONTR2{};  // one-pixel image: the pixel below it
};

// The rocket map razzo.mtx: 26 records of 45 bytes, bytes 3 to 42 of record n
// being the cells of text row n + 1, columns 2 to 41.
inline constexpr int kRocketMapRecords = 26;
inline constexpr int kRocketMapRecordBytes = 45;

// The colour of one map cell: the digits by their value ("8" the menu colour
// COLORE), "f" white, "c" light red, anything else black.
int RocketCellColour(char cell, std::int16_t COLORE);

// Draws the rocket from razzo.mtx. A missing map is the error stop "File not
// found", one shorter than its 26 records "Input past end of file".
void RocketMap(Machine& m, std::int16_t COLORE);

// The picture step of the menu's opening: the rocket, the five pictures, the
// sky dots and the first places of the stars.
void MenuPictures(Machine& m, std::int16_t COLORE, StarField& stars);

// One step of the star field: every star one pixel down.
void StarFieldPass(Machine& m, StarField& stars);

}  // namespace ostrel
