// The yes/no prompt on a text row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace ostrel {

// Asks DOMANDA at (RIGA, COLONNA) in colour COLORE with the answer letters
// CAR and CAR2 (lower case) shown upper case in COLORCAR; waits for one of
// them, erases the prompt and hands the lower-case answer back in RISPCAR.
// Returns 0.
std::int16_t DOMINSER(Machine& m, std::int16_t RIGA, std::int16_t COLONNA, std::int16_t COLORE,
                      std::int16_t COLORCAR, std::string_view DOMANDA, std::string_view CAR,
                      std::string_view CAR2, std::string& RISPCAR);

}  // namespace ostrel
