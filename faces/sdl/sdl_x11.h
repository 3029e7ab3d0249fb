// What the X desktop around the window can do for it, asked of the X server
// itself where SDL does not tell.
#pragma once

#include <SDL.h>

namespace ostrel {

// Whether a window manager looks after the window's screen: one that fills
// the screen with the window when asked. Without one (a bare X server) a
// window asked to fill the screen keeps its size and place; true on every
// desktop that is not X.
bool WindowManagerRuns(SDL_Window* window);

}  // namespace ostrel
