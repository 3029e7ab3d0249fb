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
//    key poll: 60 x (2 x 20 + 2 x (20 + 20)) us + 8 ms = about 15.2 ms, so
//    the stars fall about 66 pixels a second (the period pace: 40 to 120).
//  * Title border: a sweep is 28 steps of eight one-star prints, each with
//    its Locate, two colour changes and a key poll: 28 x (8 x (200 + 20 + 20)
//    + 2 x 20 + 8000) us = about 280 ms, so the pattern runs round about 3.6
//    times a second (period: 1 to 4). Its "P15" rest (133 ms) starts each
//    sweep on a silent speaker and plays on while the sweep is drawn. The
//    whole title screen, some 1400 characters, is drawn in about a third of
//    a second.
//  * Flight: a frame prints some twenty characters, places a handful of
//    pictures read from disk and polls one key: 20 x 0.22 ms + 8 x (2 ms +
//    20 us) + 8 ms = about 29 ms, well inside the two engine tones of 2 ticks
//    (0.22 s) that set its pace.
//
// Waits (SoundTone, PlayMusic, WaitKey) are not costs: they move machine time
// to the moment they end.
#pragma once

#include <chrono>

#include "pc/clock.h"

namespace ostrel::cost {

using namespace std::chrono_literals;

inline constexpr Duration kDrawOp = 20us;        // a line, box, circle, pixel read or image put
inline constexpr Duration kPerKiloPixel = 50us;  // extra for every 1000 pixels filled or put
inline constexpr Duration kSetting = 20us;       // SetColor, Locate
inline constexpr Duration kPrintChar = 200us;    // one printed character
inline constexpr Duration kClearScreen = 2ms;
inline constexpr Duration kModeSwitch = 20ms;
inline constexpr Duration kKeyPoll = 8ms;     // a look at the keyboard buffer, with the loop round it
inline constexpr Duration kFileAccess = 2ms;  // opening and reading a small file
inline constexpr Duration kSoundCall = 20us;  // a SoundTone or PlayMusic that does not wait
inline constexpr Duration kRnd = 1us;

}  // namespace ostrel::cost
