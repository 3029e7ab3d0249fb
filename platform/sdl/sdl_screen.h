// The window's picture: the machine's screen shown in a 4:3 area of the
// window, sharp pixels enlarged by a whole number and then fitted smoothly.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace ostrel {

class Machine;

class Screen {
 public:
  using Steady = std::chrono::steady_clock;

  ~Screen();
  // Opens the window and its renderer; false with `error` set.
  bool Open(int width, bool fullscreen, std::string& error);
  SDL_Window* window() const { return window_; }

  // The window changed (shown, resized, exposed): the next present redraws.
  void MarkDirty() { dirty_window_ = true; }
  // Shows the machine's screen if it or the window changed.
  void Present(const Machine& m);
  // Presents when the pace of presenting allows it.
  void PresentIfDue(const Machine& m);
  // How long until the next present may happen.
  Duration UntilPresent() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;  // the machine's pixels at their own size
  SDL_Texture* scaled_ = nullptr;  // the same, enlarged by a whole number
  int screen_w_ = 0, screen_h_ = 0, scale_ = 0;

  Steady::time_point last_present_;
  Duration display_period_ = std::chrono::microseconds(16667);
  Duration present_every_ = display_period_;
  double present_cpu_s_ = 0;  // running mean of the processor time a present takes
  std::uint64_t shown_version_ = ~0ULL;
  bool dirty_window_ = true;
  std::vector<std::uint32_t> rgb_;
};

}  // namespace ostrel
