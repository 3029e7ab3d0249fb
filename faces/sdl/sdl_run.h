// The window's run: the remembered settings with the command
// line's over them for one run, recording and replay, and the settings to
// remember when the run ends.
#pragma once

#include "faces/kit/run.h"
#include "faces/sdl/window_options.h"

namespace ostrel {

// Before the game folder is made ready: reads the remembered settings (a
// warning on stderr when they cannot be used, and one for each binding line
// that cannot be taken), the recording to replay, and
// makes sure a recording can be written. Throws std::invalid_argument.
void PrepareWindow(WindowOptions& o);
// Opens the window and plays; writes the text dumps, the recording and the
// settings to remember at the end. Returns the exit status.
int RunWindow(WindowOptions& o, RunStart start);

}  // namespace ostrel
