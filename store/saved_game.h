// The saved game (salva.dt) and the flag that tells the menu it exists (confil.dt).
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "pc/machine.h"

namespace ostrel {

// METOD kFlagRead reads confil.dt into VALU; kFlagWrite writes VALU to it;
// others do nothing.
inline constexpr std::int16_t kFlagRead = 1;
inline constexpr std::int16_t kFlagWrite = 2;
void ESIFILE(Machine& m, std::int16_t& VALU, std::int16_t METOD);

// One number of the saved game's first line: a 16-bit integer or a float.
using SavedNumber = std::variant<std::int16_t, float>;

// A saved game as salva.dt holds it: the numbers of its first line, then
// the obstacle tables, each with its entries 1 to the obstacle count (entry 1
// first), one number a line.
struct SavedGame {
  std::vector<SavedNumber> first_line;
  std::vector<std::vector<std::int16_t>> tables;
};

// What reading a saved game expects: the kind of each number of the first
// line (the values are not used), which of them is the obstacle count, and
// how many tables follow.
struct SavedGameShape {
  std::vector<SavedNumber> first_line;
  std::size_t count_at = 0;
  std::size_t tables = 0;
};

// Writes salva.dt.
void WriteSavedGame(Machine& m, const SavedGame& game);
// Reads salva.dt back. A count below zero is "Subscript out of range", read
// before any table is.
SavedGame ReadSavedGame(Machine& m, const SavedGameShape& shape);

}  // namespace ostrel
