// Game controllers, plugged in and out while the game runs. Each button or
// direction stands for one key of the PC's keyboard (faces/kit/pad.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "faces/kit/pad.h"

namespace ostrel {

// SDL's button of a game controller for the kit's, and back.
std::optional<PadButton> PadButtonOfSdl(int sdl_button);
int SdlButtonOf(PadButton button);

class Pads {
 public:
  ~Pads();
  // Starts SDL's game controller support; false (and no controllers) without it.
  bool Open();

  // A button or direction going down or up: `source` tells one from another
  // (for the key repeat), `key` is what the PC buffers for it.
  struct Press {
    bool down = false;
    std::int64_t source = 0;
    std::string key;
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
  bool open_ = false;
};

}  // namespace ostrel
