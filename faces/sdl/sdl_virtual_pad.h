// A game controller made of software (SDL's virtual joystick), for trying the
// window's controller support without a real one: it can be plugged in and
// out, and its buttons and left stick moved, from any thread.
#pragma once

#include "faces/kit/pad.h"

namespace ostrel {

class VirtualPad {
 public:
  using Button = PadButton;

  ~VirtualPad();
  // Needs the window open (its controller support started). False when SDL cannot make one.
  bool Plug();
  void Unplug();
  void Set(Button b, bool down);
  // The left stick's horizontal and vertical lean, -32768 to 32767.
  void Stick(int x, int y);

 private:
  int index_ = -1;
  void* joystick_ = nullptr;
};

}  // namespace ostrel
