// The main menu with its instructions, difficulty, saved game and stars.
#pragma once

#include "game/settings.h"
#include "pc/machine.h"

namespace ostrel {

// Returns when a round is to start; settings.SALVATA says which kind.
void MENU(Machine& m, SharedSettings& settings);

}  // namespace ostrel
