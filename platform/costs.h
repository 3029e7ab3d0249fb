// What the machine's operations cost in machine time.
//
// The game never looks at a clock to pace itself: a frame of flight lasts as
// long as its drawing and its sounds, the menu's stars fall one pixel per turn
// of the key loop, and the title border moves one step per key poll. On the
// period PC those loops ran at the speed of its video memory and its BASIC
// run-time; these costs give our machine the same pace:
//
//  * Menu star field: one pass moves 60 stars, about two one-pixel image
//    reads and two pixel writes (each with its colour set) per star, plus one
//    key poll: 60 x (2 x 40 + 2 x (40 + 20)) us + 200 us = about 12.2 ms, so
//    the stars fall about 80 pixels a second (the period pace: 40 to 120).
//  * Title border: a sweep is a "P15" rest (133 ms) and 28 steps of eight
//    one-star prints, each with its Locate and colour, plus a key poll:
//    133 ms + 28 x (8 x (700 + 20 + 20) + 200) us = about 305 ms, so the
//    pattern runs round a little over three times a second (period: 1 to 4).
//  * Flight: a frame prints some twenty characters and places a handful of
//    pictures read from disk: 20 x 0.7 ms + 8 x (2 ms + 60 us) = about 30 ms,
//    well inside the two engine tones of 2 ticks (0.22 s) that set its pace.
//
// Waits (SoundTone, PlayMusic, WaitKey) are not costs: they move machine time
// to the moment they end.
#pragma once

#include <chrono>

#include "platform/clock.h"

namespace ostrel::cost {

using namespace std::chrono_literals;

inline constexpr Duration kDrawOp = 40us;        // a line, box, circle, pixel read or image put
inline constexpr Duration kPerKiloPixel = 50us;  // extra for every 1000 pixels filled or put
inline constexpr Duration kSetting = 20us;       // SetColor, Locate
inline constexpr Duration kPrintChar = 700us;    // one printed character
inline constexpr Duration kClearScreen = 2ms;
inline constexpr Duration kModeSwitch = 20ms;
inline constexpr Duration kKeyPoll = 200us;
inline constexpr Duration kFileAccess = 2ms;  // opening and reading a small file
inline constexpr Duration kSoundCall = 20us;  // a SoundTone or PlayMusic that does not wait
inline constexpr Duration kRnd = 1us;

}  // namespace ostrel::cost
