// Stand-in for the saved-game flag until it is built.
#include "store/saved_game.h"

namespace ostrel {

void ESIFILE(Machine&, std::int16_t& VALU, std::int16_t METOD) {
  if (METOD == 1) VALU = 0;
}

}  // namespace ostrel
