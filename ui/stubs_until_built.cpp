// Stand-ins for the picture loader, the frames and the prompt until they are built.
#include "store/saved_game.h"
#include "ui/frames.h"

namespace ostrel {

void CORNICE(Machine&, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
             std::int16_t, std::int16_t) {}
void RECTANGLE(Machine&, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
               std::int16_t) {}
void MASCHERE(Machine&, std::int16_t, std::int16_t, std::int16_t) {}
void TIPOMAS(Machine&, std::int16_t) {}
void FILEMASC(Machine&, std::int16_t, std::int16_t& TIMA, std::int16_t&, std::int16_t&, std::int16_t&) { TIMA = 1; }

}  // namespace ostrel
