// The yes/no prompt on a text row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/catalogue.h"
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
// lower-case answer back in RISPCAR. A key of CAR_too or CAR2_too (not
// shown) answers as CAR or CAR2 does. Returns 0.
std::int16_t DOMINSER(Machine& m, const PromptPlace& at, std::string_view DOMANDA, std::string_view CAR,
                      std::string_view CAR2, std::string& RISPCAR, std::string_view CAR_too = {},
                      std::string_view CAR2_too = {});

// The answers to a question in the language in force: its own letters
// (lower case), and the Italian "s" and "n", which answer as they do in
// Italian wherever the language's letters leave them free.
struct YesNo {
  std::string yes, no;
  std::string yes_too, no_too;  // "" when the Italian letter is the language's own or is taken
  bool IsYes(std::string_view key) const;
  bool IsNo(std::string_view key) const;
};
YesNo Answers();

// DOMINSER with the catalogue's question `question` at its place, in the
// language's letters; true when the answer is yes.
bool AskYesNo(Machine& m, lang::TextId question, int colour, int answer_colour, std::string& RISPCAR);

// The letter upper case, as the prompts show it.
std::string Upper(std::string_view s);

}  // namespace ostrel
