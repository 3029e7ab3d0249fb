#include "app/proces.h"

namespace ostrel {

// Stand-in until the real screen lands: Enter goes on (slow machine), Esc ends.
void PROCES(Machine& m, SharedSettings& settings) {
  m.ClearScreen();
  m.Locate(2, 30);
  m.SetColor(10);
  m.PrintText("- Ostrel (Ver. 2.5) -");
  for (;;) {
    std::string k = m.PollKey();
    if (k == "\x1b") {
      m.SetColor(7, 0);
      m.ClearScreen();
      throw ProgramEnd{};
    }
    if (k == "\r") break;
  }
  settings.RALLE = 0;
}

}  // namespace ostrel
