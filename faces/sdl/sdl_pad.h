// Game controllers, plugged in and out while the game runs. Each button
// stands for a control of the bindings (sdl_bindings.h), by default one key
// of the PC's keyboard:
//
//   d-pad and left stick   the arrows (held: the keyboard's repeat)
//   A  Space               B  n (no)              X  s (save, yes)
//   Y  p (pause, resume)   Start  Enter           Back  Esc
//   left shoulder  F1 (engine off)                right shoulder  F2 (engine on)
//
// The left stick steers whatever the buttons are bound to. The defaults are
// the page's too (faces/kit/pad.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "faces/kit/pad.h"
#include "faces/sdl/sdl_bindings.h"

namespace ostrel {

// SDL's button of a game controller for the kit's (the virtual pad presses it).
int SdlButtonOf(PadButton button);

class Pads {
 public:
  ~Pads();
  // Starts SDL's game controller support with the buttons bound as
  // `bindings` says; false (and no controllers) without it.
  bool Open(const Bindings& bindings);

  // A button or direction going down or up: `source` tells one from another
  // (for the key repeat), `control` is what it is bound to; or a controller
  // unplugged (whatever it held is let go).
  struct Press {
    bool down = false;
    std::int64_t source = 0;
    std::optional<Control> control;
    bool unplugged = false;
  };
  // What an SDL event means for the controllers (plugging in and out is
  // handled here and means nothing for the game).
  std::optional<Press> Handle(const SDL_Event& e);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    PadStick stick;  // the direction the left stick holds
  };
  std::map<SDL_JoystickID, Pad> pads_;
  Bindings bindings_;
  bool open_ = false;
};

}  // namespace ostrel
