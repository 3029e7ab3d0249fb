// The title and credits screen with its running frame of stars.
#pragma once

#include "pc/machine.h"

namespace ostrel {

void INTRO(Machine& m);

}  // namespace ostrel
