// The saved game (salva.dt) and the flag that tells the menu it exists (confil.dt).
#pragma once

#include <cstdint>

#include "platform/machine.h"

namespace ostrel {

// METOD 1 reads confil.dt into VALU; 2 writes VALU to it; others do nothing.
void ESIFILE(Machine& m, std::int16_t& VALU, std::int16_t METOD);

}  // namespace ostrel
