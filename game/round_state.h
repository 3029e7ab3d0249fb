// The state of one round: every step of a round (set-up, launch, flight,
// obstacles, milestones, collisions) reads and changes this one record.
// Numbers start at 0 and strings empty; the set-up gives the others their
// starting values. Integers are the game's 16-bit ones, reals 32-bit floats:
// the saved game's text and the arithmetic of the flight depend on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/settings.h"
#include "pc/machine.h"

namespace ostrel {

// How a step of a frame of flight leaves the frame.
enum class StepOutcome {
  kContinue,  // the frame goes on (also after a lost life: the flight restarts in the middle at once)
  kEndRound,  // the round is over, back to the menu
  kLeave,     // the player leaves the program (the farewell follows)
};

// A table of 16-bit integers indexed as the game indexes it (0 to `last`).
using Table = std::vector<std::int16_t>;
inline Table MakeTable(int last) { return Table(static_cast<std::size_t>(last + 1), 0); }

struct Round {
  Round(Machine& machine, SharedSettings& settings) : m(machine), shared(settings) {}
  Machine& m;
  SharedSettings& shared;  // RALLE, SALVATA, MAX of the whole run

  // ---- Flight ----
  float ZTER = 0;        // km flown from the Earth (shown at row 22, column 39)
  float ZLUN = 0;        // km still to go to the Moon (row 22, column 63)
  float ZEL = 0;         // speed in km/h, 0 to 25000
  std::int16_t BJ = 0;   // km flown per frame (and fuel burnt per frame): 0, 1, 3, 12, 46
  std::int16_t HJ = 0;   // pixels the obstacles move down per frame: 0, 1, 3
  std::int16_t TJ = 0;   // extra sideways step: a press moves the rocket TJ + 2 pixels
  std::int16_t J = 0;    // rocket offset: its left edge is at x = 278 + J; -250 to 262
  std::int16_t COJ = 0;  // J before the obstacle in hand pulled the rocket
  float YU = 0;          // engine: 0 running, 1 switched off
  std::int16_t QQ =
      0;  // 1: a steering burst started the engine; it stops at the first frame without steering
  std::int16_t KL = 0;  // speed change per press: 1092, or 10 below 500 km/h
  float ZUC = 0;        // change of Z per press: 0.1, or 0.01 with the small step
  float Z = 0;          // shortening of the engine tones (2 - Z ticks), at most 1.9
  std::int16_t E = 0;   // pitch step of the engine tones, 0 to 19
  std::int16_t MM = 0;  // pitch offset of the engine tones: 0, or 140 above 22000 km/h
  float Z1 = 0;         // shortening of the lift-off rumble (1 - Z1 ticks)
  std::int16_t FU = 0;  // frame counter 0 to 100; its parity picks the flame picture

  // ---- Fuel and lives ----
  std::int16_t CARB = 0;   // fuel-gauge cells used up; 7 is an empty tank
  std::int16_t COCAR = 0;  // fuel burnt within the current cell
  std::int16_t MICAR = 0;  // extra burn per frame with the engine running: 2 standing still, else 0
  std::int16_t EXTRA = 0;  // fuel of one cell above the base of 13000: 400, or 850 with 5 obstacles
  std::int16_t MAG = 0;    // least distance in pixels between two obstacles' left edges: 95, or 60
  std::int16_t NN = 0;     // lives lost; the panel shows 8 - NN
  std::int16_t U = 0;      // height of the progress column, 0 to 80 pixels
  float YY = 0;            // km flown since the progress column last grew

  // ---- Phases ----
  std::int16_t JH = 0;  // 1 once out of the atmosphere (1000 km)
  std::int16_t JL =
      0;  // 0 atmosphere, 2 after it, 1 meteor phase (engine may stop), 2 again on the final approach
  std::int16_t UUJ = 0;     // 1 on the final approach: the engine is restarted every frame
  std::int16_t BLSALV = 0;  // 1 on the final approach: saving is refused
  std::int16_t TK = 0;      // frames since the Moon came into view; while not 0 the rocket is turned over
  std::int16_t JA = 0;      // top pixel row of the Moon's surface pictures
  std::int16_t RZ = 0;      // near the Moon: 1 while slower than 100 km/h
  std::int16_t PIU = 0;     // obstacle kinds drawn at renewal: HI + 1 to PIU + KUN
  std::int16_t HI = 0;
  std::int16_t KUN = 0;
  std::int16_t UG = 0;  // sideways drift per frame of the drifting kinds
  std::int16_t JI = 0;  // 1 once the bonus at 210000 km has been given
  std::int16_t LL = 0;  // animation counter of the star streaks
  std::int16_t LU = 0;  // 1 in the frame of a collision: no flame in that frame

  // ---- Panel messages, scheme, keys ----
  std::int16_t MAMOX = 0;               // frames the colour hint stays: 30, or 140 in a resumed round
  std::int16_t MESSO = 0;               // frame counter of the colour hint
  std::int16_t BLC2 = 0;                // 1 once the hint has been erased
  std::int16_t ERRO = 0;                // save refused in this frame
  std::int16_t COSALV = 0;              // a save message is on row 24
  std::int16_t COCANC = 0;              // frames the save message has been shown
  std::int16_t VALU = 0;                // the saved-game flag handed to ESIFILE
  std::int16_t TIMA = 0;                // cockpit colour scheme 1 to 5
  std::int16_t C1 = 0, C2 = 0, C3 = 0;  // cockpit colours read from masche.tip
  std::string X;                        // the key string read in this frame
  std::string R;                        // its last character
  std::string RISPCAR;                  // answer of the yes/no prompt

  // ---- Image buffers ----
  Table SPAZ = MakeTable(600);   // a blank 40x26 block: wipes the flame and the ground strip
  Table SPAZ2 = MakeTable(400);  // a blank 45x13 block: wipes an obstacle
  Table SPAZ3 = MakeTable(200);  // a blank 45x4 block: wipes an obstacle's trail
  Table CON1 = MakeTable(10), CON2 = MakeTable(10);  // 3-pixel probe runs above the nose
  Table CON3 = MakeTable(4), CON4 = MakeTable(4), CON5 = MakeTable(4), CON6 = MakeTable(4),
        CON7 = MakeTable(4), CON8 = MakeTable(4), CON9 = MakeTable(4);  // single probe pixels (CON9: a run)
  Table CON = MakeTable(18);  // ground-tile codes of the launch site, entries 1 to 16
  Table STELR = MakeTable(40), STELC = MakeTable(40), INC = MakeTable(40);  // star streaks

  // ---- Obstacles, entries 1 to MAX (see ResizeObstacles) ----
  Table RINU, CONU, FA, W, UP, AX, AR, ROF, AM, LUG;

  // Makes every obstacle table hold entries 0 to `count`; entries gained are 0.
  void ResizeObstacles(int count) {
    for (Table* t : {&RINU, &CONU, &FA, &W, &UP, &AX, &AR, &ROF, &AM, &LUG})
      t->resize(static_cast<std::size_t>(count + 1), 0);
  }
};

}  // namespace ostrel
