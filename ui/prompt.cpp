#include "ui/prompt.h"

#include <string>

#include "ui/text.h"

namespace ostrel {
namespace {

// " (", the two answer letters, the "/" and "):" round the question.
constexpr int kPromptDecoration = 7;

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::int16_t DOMINSER(Machine& m, const PromptPlace& at, std::string_view DOMANDA, std::string_view CAR,
                      std::string_view CAR2, std::string& RISPCAR) {
  PrintAt(m, at.row, at.col, at.colour, DOMANDA, false);
  PrintHere(m, " (", false);
  m.SetColor(at.answer_colour);
  PrintHere(m, Upper(CAR), false);
  m.SetColor(at.colour);
  PrintHere(m, "/", false);
  m.SetColor(at.answer_colour);
  PrintHere(m, Upper(CAR2), false);
  m.SetColor(at.colour);
  PrintHere(m, "):", false);

  // Any other key is passed over without a word; the wait itself sleeps.
  do {
    RISPCAR = Lower(m.WaitKey());
  } while (RISPCAR != CAR && RISPCAR != CAR2);

  PrintAt(m, at.row, at.col, Blanks(TextWidth(DOMANDA) + kPromptDecoration), false);
  return 0;
}

}  // namespace ostrel
