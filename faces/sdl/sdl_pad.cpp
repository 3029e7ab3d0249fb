#include "faces/sdl/sdl_pad.h"

#include <cstdlib>


namespace ostrel {
namespace {

// The stick counts as pushed beyond half way, and as let go below a quarter.
constexpr int kStickPressed = 16384;
constexpr int kStickReleased = 8192;

// What the stick leaning towards a d-pad button's direction steers.
Control StickControl(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Control::kUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Control::kDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Control::kLeft;
    default:
      return Control::kRight;
  }
}

// Sources of presses: far from any keyboard key code, one range per controller.
std::int64_t Source(SDL_JoystickID pad, int button) {
  return (std::int64_t{1} << 40) | (static_cast<std::int64_t>(pad) << 8) | button;
}

}  // namespace

Pads::~Pads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Pads::Open(const Bindings& bindings) {
  bindings_ = bindings;
  open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Controllers already plugged in arrive as "added" events, as later ones do.
  return open_;
}

std::optional<Pads::Press> Pads::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) return std::nullopt;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      if (pads_.count(id)) {
        SDL_GameControllerClose(c);  // already open: SDL told twice
      } else {
        pads_[id].controller = c;
      }
      return std::nullopt;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return std::nullopt;
      SDL_GameControllerClose(it->second.controller);
      pads_.erase(it);
      // Whatever it held is let go: no key repeats on for a controller gone.
      return Press{false, Source(e.cdevice.which, 0xFF), std::nullopt, true};
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!pads_.count(e.cbutton.which)) return std::nullopt;
      const std::optional<Control> control = bindings_.OfButton(e.cbutton.button);
      if (!control) return std::nullopt;
      return Press{e.type == SDL_CONTROLLERBUTTONDOWN, Source(e.cbutton.which, e.cbutton.button), control};
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return std::nullopt;
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return std::nullopt;
      Pad& pad = it->second;
      const int x = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX);
      const int y = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY);
      // The stick holds the direction it leans furthest, like one d-pad button.
      int dir = pad.stick;
      const int reach = std::max(std::abs(x), std::abs(y));
      if (reach < kStickReleased) {
        dir = -1;
      } else if (reach >= kStickPressed) {
        if (std::abs(x) >= std::abs(y))
          dir = x < 0 ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        else
          dir = y < 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN;
      }
      if (dir == pad.stick) return std::nullopt;
      const int before = pad.stick;
      pad.stick = dir;
      // The stick's presses have sources of their own (0x80 and up), apart from the d-pad's.
      if (dir < 0) return Press{false, Source(e.caxis.which, 0x80 + before), StickControl(before)};
      return Press{true, Source(e.caxis.which, 0x80 + dir), StickControl(dir)};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace ostrel
