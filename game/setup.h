// Entering a round: the game screen, the starting values of a new round or
// the saved ones of a resumed round, the cockpit and the instrument panel.
#pragma once


#include "game/round_state.h"

namespace ostrel {

// Sets the round up, from the empty game screen to the finished instrument
// panel (colour 14 left in force). A resumed round (SALVATA 1) reads the saved
// game, whose obstacle count becomes the count of the run.
void SetUpRound(Round& r);

// Marks fuel-gauge cell `k` as used up: a "▒" at row k + 4, green for the
// first five cells, red for the last two. A count that too-fast landings took
// below zero lies above the gauge; where that would leave the screen nothing
// is drawn, but the cell's colour is still chosen.
void PrintUsedCell(Round& r, int k);

// Screen places of the instrument panel.
inline constexpr int kPanelRow = 22;    // speed, distances, lives, magnet indicator
inline constexpr int kMessageRow = 24;  // hints and messages
inline constexpr int kSpeedCol = 12;
inline constexpr int kSpeedFieldEndCol = 18;  // the speed's blanks reach this column
inline constexpr int kEarthDistanceCol = 39;
inline constexpr int kMoonDistanceCol = 63;
inline constexpr int kLivesLabelCol = 73;
inline constexpr int kLivesCol = 75;
inline constexpr int kMagnetCol = 77;
inline constexpr int kGaugeCol = 2;
inline constexpr int kGaugeTopRow = 5;  // cell 1; cell k is at row k + 4
inline constexpr int kGaugeCells = 7;
inline constexpr int kProgressX = 615;  // the progress column
inline constexpr int kProgressFootY = 101;
inline constexpr int kProgressMax = 80;  // pixels for the whole journey
inline constexpr int kHintCol = 16;
inline constexpr int kHintWidth = 52;

}  // namespace ostrel
