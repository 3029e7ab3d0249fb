#include "faces/sdl/sdl_pad.h"

#include <utility>

namespace ostrel {
namespace {

// The stick's axes reach 32767 each way.
constexpr double kAxisReach = 32768.0;

// SDL's buttons of a game controller, by the kit's.
constexpr std::pair<int, PadButton> kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::kUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::kDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::kLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::kRight},
    {SDL_CONTROLLER_BUTTON_A, PadButton::kA},
    {SDL_CONTROLLER_BUTTON_B, PadButton::kB},
    {SDL_CONTROLLER_BUTTON_X, PadButton::kX},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::kY},
    {SDL_CONTROLLER_BUTTON_START, PadButton::kStart},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::kBack},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::kLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::kRightShoulder}};

// What the stick leaning one way steers.
Control StickControl(PadButton direction) {
  switch (direction) {
    case PadButton::kUp:
      return Control::kUp;
    case PadButton::kDown:
      return Control::kDown;
    case PadButton::kLeft:
      return Control::kLeft;
    default:
      return Control::kRight;
  }
}

// A button's press source: in the controller's range (PadSourceOfAll), by
// SDL's number, below the stick's own sources.
std::int64_t ButtonSource(SDL_JoystickID pad, int button) {
  return (PadSourceOfAll(pad) & ~std::int64_t{0xFF}) | button;
}

}  // namespace

int SdlButtonOf(PadButton button) {
  for (const auto& [sdl, pad] : kButtons)
    if (pad == button) return sdl;
  return SDL_CONTROLLER_BUTTON_INVALID;
}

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
      return Press{false, PadSourceOfAll(e.cdevice.which), std::nullopt, true};
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (!pads_.count(e.cbutton.which)) return std::nullopt;
      const std::optional<Control> control = bindings_.OfButton(e.cbutton.button);
      if (!control) return std::nullopt;
      return Press{e.type == SDL_CONTROLLERBUTTONDOWN, ButtonSource(e.cbutton.which, e.cbutton.button), control};
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
        return std::nullopt;
      auto it = pads_.find(e.caxis.which);
      if (it == pads_.end()) return std::nullopt;
      Pad& pad = it->second;
      const int x = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX);
      const int y = SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY);
      const std::optional<PadButton> before = pad.stick.held();
      if (!pad.stick.Move(x / kAxisReach, y / kAxisReach)) return std::nullopt;
      const std::optional<PadButton> now = pad.stick.held();
      // The stick's presses have sources of their own, apart from the d-pad's.
      if (!now) return Press{false, PadSource(e.caxis.which, *before, true), StickControl(*before)};
      return Press{true, PadSource(e.caxis.which, *now, true), StickControl(*now)};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace ostrel
