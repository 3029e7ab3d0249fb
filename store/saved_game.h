// The saved game (salva.dt) and the flag that tells the menu it exists (confil.dt).
#pragma once

#include <cstdint>

#include "game/round_state.h"
#include "platform/machine.h"

namespace ostrel {

// METOD 1 reads confil.dt into VALU; 2 writes VALU to it; others do nothing.
void ESIFILE(Machine& m, std::int16_t& VALU, std::int16_t METOD);

// Writes the round to salva.dt: one line of 37 values, then the entries 1 to
// MAX of the nine stored obstacle tables, one value a line.
void SALVA(Round& r);

// Reads salva.dt back into the round. The obstacle count stored in it becomes
// the count of the run (r.shared.MAX) and the obstacle tables are made to hold
// that many entries; entry 0 of every table and the kinds (W) are not stored.
void LEGGI(Round& r);

}  // namespace ostrel
