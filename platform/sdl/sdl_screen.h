// The window's picture: the machine's screen in a 4:3 area of the window,
// each pixel a sharp block with smooth edges only where the scale is not a
// whole number, scaled once straight to the window's size. A picture is sent
// only when the screen has changed, at most at the display's rate, and only
// its changed rows.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sharp_scale.h"

namespace ostrel {

class Machine;

class Screen {
 public:
  using Steady = std::chrono::steady_clock;

  ~Screen();
  // Opens the window and the way of drawing into it; false with `error` set.
  bool Open(int width, bool fullscreen, std::string& error);
  SDL_Window* window() const { return window_; }

  // The window changed (shown, resized, exposed): the next present redraws it whole.
  void MarkDirty() { dirty_window_ = true; }
  // Shows the machine's screen if it or the window changed.
  void Present(const Machine& m);
  // Presents when the screen has changed and the display's rate allows it.
  void PresentIfDue(const Machine& m);
  // How long until a present that is waiting may happen (a day when none waits).
  Duration UntilPresent(const Machine& m) const;

 private:
  bool UseRenderer(bool accelerated);
  bool UseSurface();
  void Draw(const Machine& m);

  SDL_Window* window_ = nullptr;
  // Drawn either by a renderer (a graphics card) into a streaming texture of
  // the picture area's size, or straight into the window's own pixels.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;

  SharpScale scale_;
  int out_w_ = 0, out_h_ = 0;                  // the window's size in pixels
  SDL_Rect area_{};                            // the 4:3 picture area within it
  std::vector<std::uint32_t> shown_, frame_;  // the machine's picture as last shown; rows being compared
  int shown_w_ = 0, shown_h_ = 0;
  std::vector<std::uint32_t> scaled_;  // the picture area, for the renderer

  Steady::time_point last_present_;
  Duration display_period_ = std::chrono::microseconds(16667);
  std::uint64_t shown_version_ = ~0ULL;
  bool dirty_window_ = true;
};

}  // namespace ostrel
