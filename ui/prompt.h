// The yes/no prompt on a text row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc/machine.h"

namespace ostrel {

// Where a yes/no prompt stands on its text row, and its colours.
struct PromptPlace {
  int row = 0, col = 0;
  int colour = 15;         // the question, the brackets and the slash
  int answer_colour = 15;  // the two answer letters
};

// Asks DOMANDA at `at` with the answer letters CAR and CAR2 (lower case)
// shown upper case; waits for one of them, erases the prompt and hands the
// lower-case answer back in RISPCAR. Returns 0.
std::int16_t DOMINSER(Machine& m, const PromptPlace& at, std::string_view DOMANDA, std::string_view CAR,
                      std::string_view CAR2, std::string& RISPCAR);

}  // namespace ostrel
