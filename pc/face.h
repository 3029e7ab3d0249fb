// A face of the machine: what shows its screen, plays its sound and feeds its
// keys. The SDL face is the real window; the headless face runs on virtual
// time for tests and tools. The game cannot tell them apart.
#pragma once

#include "pc/clock.h"

namespace ostrel {

class Machine;

class Face {
 public:
  virtual ~Face() = default;
  // Machine time has reached the moment the face asked for: present, sleep,
  // take in events. Returns the next machine time it wants to be called at.
  virtual Time Sync(Machine& m) = 0;
  // Hands the keys pressed by now to the machine (Machine::PushKey).
  virtual void DeliverKeys(Machine& m) = 0;
  // No key is waiting: wait until one is (moving machine time on), or end the
  // run (RunEnd, ProgramEnd).
  virtual void WaitForKey(Machine& m) = 0;
  // The game has drawn what it means to be seen and now waits for time to
  // pass (a sound call) or looks at the keyboard. In between it may be in the
  // middle of a frame: a picture wiped but not yet drawn again, half the
  // ground moved down. A face that shows the screen only as it stands at such
  // a moment shows whole frames.
  virtual void AtRest(Machine&) {}
};

}  // namespace ostrel
