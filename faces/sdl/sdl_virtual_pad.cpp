/*
 * Attaches a software game controller to SDL and feeds it button and stick states: Plug attaches
 * and opens it, Set and Stick write to the opened handle and do nothing without one, and Unplug,
 * which Plug and the destructor also run, puts both fields back to their unplugged values.
 */
#include "faces/sdl/sdl_virtual_pad.h"

#include <SDL.h>

#include "faces/sdl/sdl_pad.h"

namespace ostrel {
namespace {

SDL_Joystick* Joystick(void* j) { return static_cast<SDL_Joystick*>(j); }

}  // namespace

VirtualPad::~VirtualPad() { Unplug(); }

bool VirtualPad::Plug() {
  Unplug();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Ostrel virtual pad";
  index_ = SDL_JoystickAttachVirtualEx(&desc);
  if (index_ < 0) return false;
  // If opening fails, index_ stays set although joystick_ is null, so the next Unplug still goes
  // on to its detaching step.
  joystick_ = SDL_JoystickOpen(index_);
  return joystick_ != nullptr;
}

void VirtualPad::Unplug() {
  if (joystick_) SDL_JoystickClose(Joystick(joystick_));
  joystick_ = nullptr;
  if (index_ >= 0) {
    // Other joysticks may have come and gone: find this one among the virtual ones.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickIsVirtual(i)) {
        SDL_JoystickDetachVirtual(i);
        break;
      }
  }
  index_ = -1;
}

void VirtualPad::Set(Button b, bool down) {
  if (joystick_) SDL_JoystickSetVirtualButton(Joystick(joystick_), SdlButtonOf(b), down ? 1 : 0);
}

void VirtualPad::Stick(int x, int y) {
  if (!joystick_) return;
  SDL_JoystickSetVirtualAxis(Joystick(joystick_), SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
  SDL_JoystickSetVirtualAxis(Joystick(joystick_), SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
}

}  // namespace ostrel
