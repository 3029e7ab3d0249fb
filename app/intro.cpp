#include "app/intro.h"

namespace ostrel {

// Stand-in until the real screen lands: any key goes on, Esc ends.
void INTRO(Machine& m) {
  m.SetColor(std::nullopt, 0);
  m.ClearScreen();
  m.SetColor(14);
  m.Locate(10, 29);
  m.PrintText("O  S  T  R  E  L", false);
  for (;;) {
    std::string k = m.PollKey();
    if (k == "\x1b") {
      m.ClearScreen();
      m.SetColor(7, 0);
      throw ProgramEnd{};
    }
    if (!k.empty()) return;
    m.PlayMusic("P15");
  }
}

}  // namespace ostrel
