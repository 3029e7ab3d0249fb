#include "app/program.h"

#include <vector>

#include "app/intro.h"
#include "app/menu.h"
#include "app/proces.h"
#include "game/gioco.h"
#include "ui/text.h"

namespace ostrel {

void FINALE(Machine& m) {
  m.SetScreenMode(0);
  m.ClearScreen();
  const lang::Place& at = lang::TextId("farewell").entry().place;
  m.Locate(at.row, at.col);
  // The greeting is white (the text mode itself starts in light grey), the game's name yellow.
  const std::vector<lang::Run> runs = lang::Runs(lang::Say("farewell"));
  for (std::size_t i = 0; i < runs.size(); ++i) {
    m.SetColor(runs[i].marked ? 14 : 15);
    PrintHere(m, runs[i].text, i + 1 == runs.size());
  }
  m.SetColor(7);
  m.SoundTone(2200, 0.8);
  m.SoundTone(1100, 0.8);
  throw ProgramEnd{};
}

void MainProgram(Machine& m, SharedSettings& settings) {
  PROCES(m, settings);
  INTRO(m);
  for (;;) {
    MENU(m, settings);
    if (GIOCO(m, settings) == RoundEnd::kLeave) FINALE(m);
  }
}

int RunProgram(Machine& m) {
  SharedSettings settings;
  try {
    MainProgram(m, settings);
  } catch (const ErrorStop& e) {
    try {
      m.ShowErrorStop(e.what());
    } catch (const ProgramEnd&) {
      // the window was closed during the error stop's key wait
    }
    return kExitErrorStop;
  } catch (const ProgramEnd& end) {
    // The last tones play out before the machine is switched off.
    try {
      if (end.let_sound_finish) m.AdvanceTo(m.tones().QueueEnd());
    } catch (const RunEnd&) {
    } catch (const ProgramEnd&) {
    }
    return kExitClean;
  } catch (const RunEnd&) {
    return kExitStillRunning;
  }
}

}  // namespace ostrel
