// The four settings the stages of the program hand to each other. They live
// for the whole run and start at 0.
#pragma once

#include <cstdint>

namespace ostrel {

struct SharedSettings {
  std::int16_t RALLE = 0;    // 1: a fast machine, every frame of flight plays a "P30" pause
  std::int16_t SALVATA = 0;  // 1: the next round resumes the saved game
  std::int16_t DIF = 0;      // difficulty shown in the menu: 1, 2 or 3
  std::int16_t MAX = 0;      // obstacles in flight: 3, 4 or 5
};

}  // namespace ostrel
