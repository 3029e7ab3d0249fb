/*
 * Puts a two-letter question on a text row, waits for one of its letters and blanks the prompt
 * again. AskYesNo takes the language's letters from Answers, hands them to DOMINSER and compares
 * the result with the yes letter. Keys are lowered before every comparison, so the letters must be
 * given in lower case.
 */
#include "ui/prompt.h"

#include <string>

#include "ui/text.h"

namespace ostrel {
namespace {

// " (", the two answer letters, the "/" and "):" round the question.
constexpr int kPromptDecoration = 7;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool Answers(std::string_view key, const std::string& letter, const std::string& too) {
  const std::string k = Lower(key);
  // Without the empty test, an empty key would match an absent second letter.
  return k == letter || (!too.empty() && k == too);
}

}  // namespace

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::int16_t DOMINSER(Machine& m, const PromptPlace& at, std::string_view DOMANDA, std::string_view CAR,
                      std::string_view CAR2, std::string& RISPCAR, std::string_view CAR_too,
                      std::string_view CAR2_too) {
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
  for (;;) {
    // RISPCAR is overwritten for each key, so it must not be the string that CAR or CAR2 views.
    RISPCAR = Lower(m.WaitKey());
    if (!CAR_too.empty() && RISPCAR == CAR_too) RISPCAR = CAR;
    if (!CAR2_too.empty() && RISPCAR == CAR2_too) RISPCAR = CAR2;
    if (RISPCAR == CAR || RISPCAR == CAR2) break;
  }

  // A question of 10 cells clears 17; the count holds while both answers are one cell wide.
  PrintAt(m, at.row, at.col, Blanks(TextWidth(DOMANDA) + kPromptDecoration), false);
  return 0;
}

bool YesNo::IsYes(std::string_view key) const { return Answers(key, yes, yes_too); }
bool YesNo::IsNo(std::string_view key) const { return Answers(key, no, no_too); }

YesNo Answers() {
  YesNo a{std::string(lang::Say("answer.yes")), std::string(lang::Say("answer.no")), {}, {}};
  const std::string italian_yes(lang::TextId("answer.yes").entry().italian);
  const std::string italian_no(lang::TextId("answer.no").entry().italian);
  // Tested against both letters: with "y" and "n" in force, "s" becomes a second yes, while "n" is
  // taken and no_too stays empty.
  const auto free = [&](const std::string& letter) { return letter != a.yes && letter != a.no; };
  if (free(italian_yes)) a.yes_too = italian_yes;
  if (free(italian_no)) a.no_too = italian_no;
  return a;
}

bool AskYesNo(Machine& m, lang::TextId question, int colour, int answer_colour, std::string& RISPCAR) {
  const lang::Piece q = Placed(question);
  const YesNo a = Answers();
  DOMINSER(m, {.row = q.row, .col = q.col, .colour = colour, .answer_colour = answer_colour}, q.text, a.yes,
           a.no, RISPCAR, a.yes_too, a.no_too);
  // DOMINSER has already turned a second letter into its main one, so one comparison is enough.
  return RISPCAR == a.yes;
}

}  // namespace ostrel
