// Entering a round: the game screen, the starting values of a new round or
// the saved ones of a resumed round, the cockpit and the instrument panel.
#pragma once

#include "game/round_layout.h"
#include "game/round_state.h"

namespace ostrel {

// Sets the round up, from the empty game screen to the finished instrument
// panel (colour 14 left in force). A resumed round (SALVATA 1) reads the saved
// game, whose obstacle count becomes the count of the run.
void SetUpRound(Round& r);

// Marks fuel-gauge cell `k` as used up: a "▒" at row k + 4, green for the
// first five cells, red for the last two. A count that too-fast landings took
// below zero lies above the gauge, one past the seventh (a saved game's) below
// it; where that would leave the screen, or reach the panel, nothing is drawn,
// but the cell's colour is still chosen.
void PrintUsedCell(Round& r, int k);

}  // namespace ostrel
