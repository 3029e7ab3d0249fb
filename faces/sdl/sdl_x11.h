// What the X desktop around the window can do for it, asked of the X server
// itself where SDL does not tell.
#pragma once

#include <SDL.h>

#include <chrono>

namespace ostrel {

// Whether a window manager looks after the window's screen: one that fills
// the screen with the window when asked. Without one (a bare X server) a
// window asked to fill the screen keeps its size and place; true on every
// desktop that is not X.
bool WindowManagerRuns(SDL_Window* window);

// The window's connection to the X server, watched for what comes in: a look
// at the events that finds nothing needs no more than one question to the
// system, where SDL's own pumping asks several.
class DisplayInput {
 public:
  explicit DisplayInput(SDL_Window* window);
  // Whether anything may have come since the events were last taken in:
  // data waiting on the connection, or events already read off it. True
  // where it cannot tell (a desktop that is not X).
  bool MayHaveCome() const;
  // Sleeps for `d`, watching the connection meanwhile; false when it can
  // tell that nothing came (nothing read off it either, before or since).
  bool SleepWatching(std::chrono::nanoseconds d) const;

 private:
  void* display_ = nullptr;
  int fd_ = -1;
};

}  // namespace ostrel
