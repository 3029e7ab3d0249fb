// Machine time: one clock, in nanoseconds since the machine was switched on,
// drives the screen's sync points, the tone generator and the key stamps.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace ostrel {

using Duration = std::chrono::nanoseconds;
using Time = std::chrono::nanoseconds;  // since the machine started

// The latest machine time a key script, a recording, a capture or an end time
// may name: about eleven and a half days, far beyond any run and far inside
// the clock.
inline constexpr double kMaxMachineSeconds = 1e6;
// That bound as the messages write it, in whole seconds.
inline std::string MaxMachineSecondsText() {
  return std::to_string(static_cast<long long>(kMaxMachineSeconds));
}

constexpr double ToSeconds(Duration d) { return static_cast<double>(d.count()) * 1e-9; }
constexpr Duration FromSeconds(double s) {
  return Duration(static_cast<std::int64_t>(s * 1e9 + (s >= 0 ? 0.5 : -0.5)));
}

class Clock {
 public:
  Time Now() const { return now_; }
  void Set(Time t) { now_ = t; }
  // The time of day, in seconds since midnight, at which the machine started.
  double StartTimeOfDay() const { return start_time_of_day_s_; }
  void SetStartTimeOfDay(double seconds) { start_time_of_day_s_ = seconds; }

 private:
  Time now_{0};
  double start_time_of_day_s_ = 0.0;
};

}  // namespace ostrel
