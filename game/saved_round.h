// Saving the round in flight and resuming it: which values of the round the
// saved game keeps, and in which order.
#pragma once

#include "game/round_state.h"

namespace ostrel {

// Writes the round to salva.dt: one line of 37 values, then the entries 1 to
// MAX of the nine stored obstacle tables, one value a line.
void SALVA(Round& r);

// Reads salva.dt back into the round. The obstacle count stored in it becomes
// the count of the run (r.shared.MAX) and the obstacle tables are made to hold
// that many entries; entry 0 of every table and the kinds (W) are not stored.
void LEGGI(Round& r);

}  // namespace ostrel
