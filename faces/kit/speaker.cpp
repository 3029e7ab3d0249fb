#include "faces/kit/speaker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ostrel {
namespace {

constexpr double kJumpLimitS = 0.25;
constexpr double kSlew = 0.2;
constexpr double kRateLearning = 0.01;
constexpr int kOversample = 8;

}  // namespace

void SpeakerSamples::Cut(Time now) {
  const std::int64_t tick = ToneGenerator::TickAt(now);
  std::erase_if(items_, [&](const ToneItem& it) { return ToneGenerator::TickTime(it.start_tick) > now; });
  for (auto& it : items_) it.end_tick = std::min(it.end_tick, std::max(it.start_tick, tick + 1));
}

void SpeakerSamples::Follow(double expected_s, bool learn_rate) {
  const double gap = expected_s - time_s_;
  if (time_s_ < 0 || std::abs(gap) > kJumpLimitS) {
    time_s_ = expected_s;
    return;
  }
  if (learn_rate) device_drift_s_ += gap * kRateLearning;
  time_s_ += gap * kSlew + device_drift_s_;
}

void SpeakerSamples::Render(float* out, int n) {
  const double dt = 1.0 / rate_;
  const double sub_dt = dt / kOversample;
  // A one-pole low-pass near 5 kHz and a slow DC blocker.
  const double lp_k = 1.0 - std::exp(-2.0 * std::numbers::pi * 5000.0 * dt);
  const double dc_k = 1.0 - std::exp(-2.0 * std::numbers::pi * 20.0 * dt);
  // The item in front, and when it starts and ends, looked up once for all
  // the samples it spans.
  const ToneItem* front = nullptr;
  double front_start = 0, front_end = 0;
  const auto take_front = [&] {
    front = items_.empty() ? nullptr : &items_.front();
    if (!front) return;
    front_start = ToSeconds(ToneGenerator::TickTime(front->start_tick));
    front_end = ToSeconds(ToneGenerator::TickTime(front->end_tick));
  };
  take_front();
  for (int i = 0; i < n; ++i) {
    const double t = time_s_ + i * dt;
    while (front && front_end <= t) {
      items_.pop_front();
      take_front();
    }
    double freq = 0;
    if (front && front_start <= t && front->Sounds()) freq = front->freq_hz;
    double level = 0;
    if (freq > 0 && freq < rate_ / 2.0) {
      // Average the square wave over the sample: no aliasing of high tones.
      // Below half the rate a step moves the phase less than a sixteenth of
      // a cycle, so it wraps at most once.
      const double step = freq * sub_dt;
      int high = 0;
      for (int s = 0; s < kOversample; ++s) {
        phase_ += step;
        if (phase_ >= 1.0) phase_ -= 1.0;
        high += phase_ < 0.5;
      }
      level = static_cast<double>(2 * high - kOversample) / kOversample;
      ++sounding_;
    }
    lowpass_ += (level - lowpass_) * lp_k;
    dc_ += (lowpass_ - dc_) * dc_k;
    out[i] = static_cast<float>((lowpass_ - dc_) * volume_);
  }
  time_s_ += n * dt;
}

}  // namespace ostrel
