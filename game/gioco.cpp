#include "game/gioco.h"

#include "platform/cp437.h"

namespace ostrel {

// A stand-in round until the flight is built: the game screen with a note,
// Esc back to the menu, "n" leaves the program.
RoundEnd GIOCO(Machine& m, SharedSettings& settings) {
  m.SetScreenMode(8);
  m.SetColor(std::nullopt, 3);
  m.Locate(12, 30);
  m.PrintText(settings.SALVATA ? "Partita salvata" : "Nuova partita", false);
  m.Locate(14, 22);
  m.PrintText("Esc: menu   N: uscita", false);
  settings.SALVATA = 0;
  for (;;) {
    std::string k = m.WaitKey();
    if (k == "\x1b") return RoundEnd::kPlayOn;
    if (k == "n" || k == "N") return RoundEnd::kLeave;
  }
}

}  // namespace ostrel
