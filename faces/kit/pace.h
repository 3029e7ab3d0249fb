// Machine time held to real time, and the PC keyboard's typematic repeat:
// what every live face (the window, the page) does the same way. Real time
// is any steady clock of the face's, as a Duration since its own epoch.
#pragma once

#include <cstdint>
#include <string>

#include "pc/clock.h"

namespace ostrel {

// The real moment of machine time 0. A face sleeps while the machine is ahead
// of real time; when the host has fallen far behind (a stall, a laptop's
// lid) it forgives the lag instead of racing to catch up.
class RealTimeAnchor {
 public:
  static constexpr Duration kFallBehindLimit = std::chrono::milliseconds(100);

  // Machine time `machine_now` is the real moment `real_now`.
  void Set(Duration real_now, Time machine_now) { anchor_ = real_now - machine_now; }
  // Real time stood still for the machine for `d` (the window in the background).
  void Shift(Duration d) { anchor_ += d; }
  // The machine's moment of real time `real_now`.
  Time MachineTimeAt(Duration real_now) const { return real_now - anchor_; }
  Duration anchor() const { return anchor_; }

  // How far machine time `machine_now` is ahead of real time (nothing when
  // behind), forgiving a lag beyond the limit first.
  Duration Ahead(Duration real_now, Time machine_now) {
    const Time real = MachineTimeAt(real_now);
    if (machine_now + kFallBehindLimit < real) anchor_ += real - machine_now;
    const Time now_real = MachineTimeAt(real_now);
    return machine_now > now_real ? machine_now - now_real : Duration(0);
  }

 private:
  Duration anchor_{0};
};

// The PC keyboard's typematic repeat: a key held down types again after half
// a second, then about 11 times a second, until it is let go.
class KeyRepeat {
 public:
  static constexpr Duration kDelay = std::chrono::milliseconds(500);
  static constexpr Duration kPeriod = std::chrono::microseconds(91700);
  static constexpr std::int64_t kNothing = -1;

  // Key `key` of `source` (a key code, a controller's button) went down.
  void Press(std::int64_t source, std::string key, Duration real_now) {
    source_ = source;
    key_ = std::move(key);
    next_ = real_now + kDelay;
  }
  // It went up (nothing when another key is held now).
  void Release(std::int64_t source) {
    if (source == source_) source_ = kNothing;
  }
  void ReleaseAll() { source_ = kNothing; }
  bool held() const { return source_ != kNothing; }
  std::int64_t source() const { return source_; }
  const std::string& key() const { return key_; }
  // When the next repeat is due (only while a key is held).
  Duration next() const { return next_; }

  // How many times the held key types again by `real_now`; after a stall it
  // types once, not in a burst.
  int Due(Duration real_now) {
    if (source_ == kNothing) return 0;
    if (next_ < real_now - kDelay) next_ = real_now;
    int n = 0;
    for (; real_now >= next_; next_ += kPeriod) ++n;
    return n;
  }

 private:
  std::int64_t source_ = kNothing;
  std::string key_;
  Duration next_{0};
};

}  // namespace ostrel
