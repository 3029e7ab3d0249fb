// The game screen of a round and the round's fixed quantities, each named
// once: where the rocket and its flame are drawn, the play area, the picture
// buffers, the instrument panel's fields, the fuel gauge, the lives and the
// speed steps. The game screen is 640x200 pixels, 80x25 text cells of 8x8.
#pragma once

#include <cstdint>

#include "lang/catalogue.h"

namespace ostrel {

// ---- The rocket (pixels) ----
inline constexpr int kRocketBaseX = 278;    // the rocket's left edge is at kRocketBaseX + J
inline constexpr int kRocketY = 90;         // its top
inline constexpr int kTurnedRocketY = 100;  // its top when turned over for landing
inline constexpr int kFlameY = 116;         // the top of the flame below it
inline constexpr int kFlameWipeY = 126;     // where the flame of normal flight is wiped on the approach
inline constexpr std::int16_t kLeftmostOffset = -250;  // the offset J keeps within these limits
inline constexpr std::int16_t kRightmostOffset = 262;

// ---- The play area: pixel rows 0 to 159, text rows 1 to 20 ----
inline constexpr int kPlayAreaRows = 20;

// ---- Picture buffers, in 16-bit words ----
inline constexpr int kRocketPictureWords =
    600;  // the rocket, its flames, its wrecks, the ground and the ramp
inline constexpr int kObstaclePictureWords = 400;  // clouds, meteors, rocks and magnets
inline constexpr int kSmallPictureWords = 350;     // the landing flame and the Moon's tiles

// ---- The instrument panel (text rows and columns; the texts' own places are the catalogue's) ----
inline constexpr int kPanelRow = lang::place::kPanelRow;      // speed, distances, lives, magnet indicator
inline constexpr int kMessageRow = lang::place::kMessageRow;  // hints and messages
inline constexpr int kSpeedCol = 12;
inline constexpr int kSpeedFieldEndCol = 18;  // the speed's blanks reach this column
inline constexpr int kEarthDistanceCol = 39;
inline constexpr int kMoonDistanceCol = 63;
inline constexpr int kLivesLabelCol = 73;
inline constexpr int kLivesCol = 75;
inline constexpr int kMagnetCol = 77;
inline constexpr int kHintCol = 16;    // the colour hint is wiped from here ...
inline constexpr int kHintWidth = 52;  // ... over so many cells
// The left panel: the engine lamp above the fuel gauge, in one column.
inline constexpr int kGaugeCol = 2;
inline constexpr int kLampRow = 3;
inline constexpr int kGaugeTopRow = 5;  // cell 1; cell k is at row k + 4
inline constexpr int kGaugeCells = 7;
// The right panel: the progress column.
inline constexpr int kProgressX = 615;
inline constexpr int kProgressFootY = 101;
inline constexpr int kProgressMax = 80;  // pixels for the whole journey

// ---- Fuel, lives, speed ----
inline constexpr std::int16_t kEmptyTank = kGaugeCells;  // CARB once every cell is used up
inline constexpr std::int16_t kLives = 8;  // the panel shows kLives - NN; none left at NN = kLives
inline constexpr std::int16_t kLargeSpeedStep = 1092;  // km/h a press changes the speed by
inline constexpr std::int16_t kSmallSpeedStep = 10;    // ... below 500 km/h
inline constexpr float kLargeToneStep = 0.1f;          // the engine tones' shortening a press changes
inline constexpr float kSmallToneStep = 0.01f;         // ... below 500 km/h

}  // namespace ostrel
