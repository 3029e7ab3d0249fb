// The main menu's screen, each place named once: 640x480 pixels in 80x30
// text cells of 8x16, the pictures and falling stars on the left of the
// divider, the instructions and the choices on the right.
#pragma once

#include "lang/catalogue.h"

namespace ostrel::menu_layout {

// ---- The choices (text rows and columns; the texts' own places are the catalogue's) ----
inline constexpr int kChoicesRow =
    lang::place::kChoicesRow;         // "Difficoltà:", the level, "Esci al DOS..", the cursor
inline constexpr int kOnStart = 44;   // the cursor's column before "Difficoltà:"
inline constexpr int kOnLeave = 78;   // the cursor's column after "Esci al DOS.."
inline constexpr int kLevelCol = 58;  // the level digit, just after "Difficoltà:" in every language
inline constexpr int kKeysRow = lang::place::kKeysRow;    // "< o >=seleziona  <  >=difficoltà"
inline constexpr int kStartRow = lang::place::kStartRow;  // "Premi <Spazio> per iniziare"
inline constexpr int kSavedRow = lang::place::kSavedRow;  // "<P>=Esegui partita salvata"

// ---- Pixels ----
inline constexpr int kDividerX = 331;  // the bar between the pictures and the texts (331 to 333)
// The stars fall in the pictures' half, left of the divider.
inline constexpr int kStarMinX = 6;
inline constexpr int kStarMaxX = kDividerX - 1;
// The pictures and their buffers (16-bit words).
inline constexpr int kEmblemWords = 5000;                         // ostrel.grh and ostmenu.grh
inline constexpr int kSmallRocketWords = 1000;                    // razpi.grh
inline constexpr int kEmblemX = 14, kEmblemY = 10;                // the emblem above the rocket
inline constexpr int kSecondEmblemX = 260, kSecondEmblemY = 170;  // and the one beside it
inline constexpr int kTitleX = 408, kTitleY = 15;                 // the title between the small rockets
inline constexpr int kLeftRocketX = 339, kRightRocketX = 595, kSmallRocketY = 15;
// The dotted sky round the title.
inline constexpr int kSkyMinX = 385, kSkyMaxX = 584, kSkyMinY = 9, kSkyMaxY = 66;

}  // namespace ostrel::menu_layout
