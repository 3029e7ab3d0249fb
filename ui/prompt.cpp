#include "ui/prompt.h"

#include <string>

namespace ostrel {
namespace {

// " (", the two answer letters, the "/" and "):" round the question.
constexpr std::size_t kPromptDecoration = 7;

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

std::int16_t DOMINSER(Machine& m, std::int16_t RIGA, std::int16_t COLONNA, std::int16_t COLORE,
                      std::int16_t COLORCAR, std::string_view DOMANDA, std::string_view CAR,
                      std::string_view CAR2, std::string& RISPCAR) {
  m.SetColor(COLORE);
  m.Locate(RIGA, COLONNA);
  m.PrintText(DOMANDA, false);
  m.PrintText(" (", false);
  m.SetColor(COLORCAR);
  m.PrintText(Upper(CAR), false);
  m.SetColor(COLORE);
  m.PrintText("/", false);
  m.SetColor(COLORCAR);
  m.PrintText(Upper(CAR2), false);
  m.SetColor(COLORE);
  m.PrintText("):", false);

  // Any other key is passed over without a word; the wait itself sleeps.
  do {
    RISPCAR = Lower(m.WaitKey());
  } while (RISPCAR != CAR && RISPCAR != CAR2);

  m.Locate(RIGA, COLONNA);
  m.PrintText(std::string(DOMANDA.size() + kPromptDecoration, ' '), false);
  return 0;
}

}  // namespace ostrel
