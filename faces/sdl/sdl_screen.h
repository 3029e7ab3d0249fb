// The window's picture: the machine's screen in a 4:3 area of the window,
// each pixel a sharp block with smooth edges only where the scale is not a
// whole number, scaled once straight to the window's size. A picture is sent
// only when the screen has changed, at most at the display's rate, and only
// its changed rows.
#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/clock.h"
#include "faces/kit/crt_scale.h"
#include "faces/kit/sharp_scale.h"
#include "faces/kit/shown_picture.h"

namespace ostrel {

class Machine;

class Screen {
 public:
  using Steady = std::chrono::steady_clock;

  // How the window opens: its size in the desktop's units (0: the largest
  // comfortable 4:3 size, or 3/4 of the width for the height), the place of
  // its frame's top-left corner (unset: centred; moved onto the display that
  // held it, or the main one, when it would not lie wholly on a screen), and
  // how the picture fills it.
  struct Plan {
    int width = 0, height = 0;
    std::optional<int> x, y;
    bool fullscreen = false;
    bool integer_scaling = false;
    bool crt_look = false;  // scanlines and a soft glow, in place of sharp pixels
  };
  // Where the window stands as the game ends: the size of its inside and the
  // place of its frame as the player last had them in an ordinary window
  // (not filling the screen, maximised or covering a whole display), and
  // whether it fills the screen.
  struct Placement {
    int width = 0, height = 0, x = 0, y = 0;
    bool fullscreen = false;
  };

  ~Screen();
  // Opens the window and the way of drawing into it; false with `error` set.
  bool Open(const Plan& plan, std::string& error);
  SDL_Window* window() const { return window_; }
  // Alt+Enter: the window fills the screen, or leaves it.
  void ToggleFullscreen();
  Placement Where() const;

  // The window changed (shown, resized, exposed): the next present redraws it
  // whole.
  void MarkDirty() { dirty_window_ = true; }
  // The window was moved, resized, shown or exposed: redrawn whole, and its
  // place noted when it is an ordinary window.
  void WindowChanged();
  // Shows the machine's screen if it or the window changed. `whole`: the
  // screen holds a whole frame (faces/kit/whole_frames.h); while it does not,
  // nothing is taken from it, and only a window that must be drawn again is,
  // with the picture it showed last.
  void Present(const Machine& m, bool whole = true);
  // Presents when the screen has changed and the display's rate allows it.
  void PresentIfDue(const Machine& m, bool whole = true);
  // How long until a present that is waiting may happen (a day when none waits).
  Duration UntilPresent(const Machine& m, bool whole = true) const;
  // The display's period: presents come no closer together.
  Duration display_period() const { return display_period_; }

 private:
  // The window's size and its frame's place as they are now.
  Placement Current() const;
  // An ordinary window: not filling the screen, maximised, minimised or
  // covering a whole display.
  bool Ordinary() const;
  bool UseRenderer(bool accelerated);
  bool UseSurface();
  // Draws the window: with what changed on the machine's screen (`take_new`),
  // or again with the picture last shown.
  void Draw(const Machine& m, bool take_new);

  SDL_Window* window_ = nullptr;
  // Drawn either by a renderer (a graphics card) into a streaming texture of
  // the picture area's size, or straight into the window's own pixels.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;

  bool integer_scaling_ = false;
  Placement windowed_;        // the window's size and place as an ordinary window
  bool filled_by_hand_ = false;  // no window manager: the window itself covers the display
  bool frame_seen_ = false;      // the window manager has said how large its frame is
  SharpScale sharp_;
  CrtScale crt_;
  PictureScale* scale_ = &sharp_;  // the look the picture is drawn in
  int out_w_ = 0, out_h_ = 0;                 // the window's size in pixels
  SDL_Rect area_{};                           // the 4:3 picture area within it
  ShownPicture shown_;                        // the machine's picture as last shown
  std::vector<std::uint32_t> scaled_;       // the picture area, for the renderer

  Steady::time_point last_present_;
  Duration display_period_ = std::chrono::microseconds(16667);
  std::uint64_t shown_version_ = ~0ULL;
  bool dirty_window_ = true;
};

}  // namespace ostrel
