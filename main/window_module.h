// The window as the program reaches it. Where the system loads libraries on
// demand (Linux), the window (SDL, the X server's library and the fifty more
// they bring) is a library of its own, loaded when the window is about to
// open, so that a headless run starts without them; elsewhere it is built
// into the program.
#pragma once

#include <string>

#include "faces/sdl/window_options.h"

namespace ostrel {

// The window's steps; null, with `error` saying what failed (the library and
// the system's reason), when its library cannot be loaded. The library is
// looked for next to the program (the build tree), then where it is
// installed relative to the program.
const WindowFace* LoadWindowFace(const char* argv0, std::string& error);

}  // namespace ostrel
