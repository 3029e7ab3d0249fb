// Which moments of the machine's screen a live face shows. The game draws a
// frame in many steps: an obstacle's trail wiped and its picture drawn again
// a few rows lower, the sixteen ground tiles of the lift-off moved down one
// after the other. The screen holds every step; a face that took its picture
// at any moment would now and then show a frame half drawn (a step in the
// ground, a picture without its top rows). So a face shows the screen only as
// the game left it when it last came to rest (a sound call, a look at the
// keyboard, Face::AtRest), while nothing has been drawn since. Drawing that
// goes on for long without a rest (a screen built up piece by piece) is shown
// as it comes, as the PC showed it.
#pragma once

#include <chrono>
#include <cstdint>

#include "pc/machine.h"

namespace ostrel {

class WholeFrames {
 public:
  // Machine time of drawing without a rest after which the screen is shown anyway.
  static constexpr Duration kLongestUnshown = std::chrono::milliseconds(100);

  // The game has come to rest: the screen holds a whole frame.
  void AtRest(const Machine& m) {
    version_ = m.ScreenVersion();
    whole_at_ = m.clock().Now();
  }
  // Whether the screen as it stands now may be shown.
  bool Whole(const Machine& m) {
    if (m.ScreenVersion() == version_) {
      whole_at_ = m.clock().Now();
      return true;
    }
    return m.clock().Now() - whole_at_ > kLongestUnshown;
  }

 private:
  std::uint64_t version_ = ~std::uint64_t{0};  // the screen version at the last rest
  Time whole_at_{0};                           // the last moment the screen was seen whole
};

}  // namespace ostrel
