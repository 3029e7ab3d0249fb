// The processor-speed screen: slow machine (or an emulator) or fast one.
#pragma once

#include "game/settings.h"
#include "pc/machine.h"

namespace ostrel {

void PROCES(Machine& m, SharedSettings& settings);

}  // namespace ostrel
