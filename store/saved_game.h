// The saved game (salva.dt) and the flag that tells the menu it exists (confil.dt).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/machine.h"

namespace ostrel {

// METOD 1 reads confil.dt into VALU; 2 writes VALU to it; others do nothing.
void ESIFILE(Machine& m, std::int16_t& VALU, std::int16_t METOD);

// One number of the saved game's first line: a 16-bit integer or a float.
struct SavedValue {
  std::int16_t* i = nullptr;
  float* f = nullptr;
};

// Where the values of salva.dt live: the first line's values in their order
// (the obstacle count among them), then the tables stored one entry a line,
// entries 1 to the count.
struct SavedGameLayout {
  std::vector<SavedValue> first_line;
  std::int16_t* count = nullptr;  // the obstacle count, one of first_line
  std::vector<std::vector<std::int16_t>*> tables;
  // Makes every table of the round hold entries 0 to the count just read.
  std::function<void(int)> resize_tables;
};

// Writes salva.dt.
void WriteSavedGame(Machine& m, const SavedGameLayout& layout);
// Reads salva.dt back; the stored count replaces *layout.count.
void ReadSavedGame(Machine& m, const SavedGameLayout& layout);

}  // namespace ostrel
