// The top of the program: the order of the stages and the farewell.
#pragma once

#include "game/settings.h"
#include "pc/machine.h"

namespace ostrel {

// The farewell screen and its two tones; ends the program.
[[noreturn]] void FINALE(Machine& m);

// The processor-speed screen, the title, then menu and round for ever.
[[noreturn]] void MainProgram(Machine& m, SharedSettings& settings);

// Runs the main program on a machine and turns the way it ended into the
// exit status: the error stop is shown and waited on here.
int RunProgram(Machine& m);

}  // namespace ostrel
