// The top of the program: the order of the stages and the farewell.
#pragma once

#include "game/settings.h"
#include "pc/machine.h"

namespace ostrel {

// The farewell screen and its two tones; ends the program.
[[noreturn]] void FINALE(Machine& m);

// The processor-speed screen, the title, then menu and round for ever.
[[noreturn]] void MainProgram(Machine& m, SharedSettings& settings);

enum ExitStatus : int {
  kExitClean = 0,         // the program ended (farewell, Esc, window closed)
  kExitErrorStop = 1,     // an operation failed: the error stop was shown
  kExitUsage = 2,         // did not run (command line, key script, game folder), or an output not written
  kExitStillRunning = 3,  // headless: the run's end time came first
  kExitNoDisplay = 4,     // the window could not be opened
};

// Runs the main program on a machine and turns the way it ended into the
// exit status: the error stop is shown and waited on here.
int RunProgram(Machine& m);

}  // namespace ostrel
