#include "app/menu.h"

#include "app/program.h"

namespace ostrel {

// Stand-in until the real menu lands: Space starts, "p" resumes, Esc leaves.
void MENU(Machine& m, SharedSettings& settings) {
  m.SetScreenMode(12);
  if (settings.DIF == 0) settings.DIF = 1;
  if (settings.MAX == 0) settings.MAX = 3;
  m.Locate(10, 30);
  m.PrintText("Spazio: gioca   P: riprendi   Esc: esci", false);
  for (;;) {
    std::string k = m.WaitKey();
    if (k == " ") {
      settings.SALVATA = 0;
      return;
    }
    if (k == "p" || k == "P") {
      settings.SALVATA = 1;
      return;
    }
    if (k == "\x1b") FINALE(m);
  }
}

}  // namespace ostrel
