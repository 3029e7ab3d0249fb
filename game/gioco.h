// One round of play, from the empty game screen to its end.
#pragma once

#include "game/settings.h"
#include "pc/machine.h"

namespace ostrel {

// How a round ended: back to the menu, or the player leaves the program
// (the main program then shows the farewell).
enum class RoundEnd { kPlayOn, kLeave };

RoundEnd GIOCO(Machine& m, SharedSettings& settings);

}  // namespace ostrel
