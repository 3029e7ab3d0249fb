#include "faces/sdl/sdl_speaker.h"

#include <algorithm>
#include <cmath>

namespace ostrel {
namespace {

constexpr Duration kAudioJumpLimit = std::chrono::milliseconds(250);
// The sound device's clock runs a little fast or slow against real time (a
// few per cent): at each buffer the speaker makes good a share of the gap
// between its time and machine time, and learns the device's rate from what
// stays, so that it keeps step with no gap left over. It moves its time a
// fraction of a millisecond a buffer, which no ear hears, instead of cutting
// a tone.
constexpr double kAudioSlew = 0.2;
constexpr double kAudioRateLearning = 0.01;
// The device takes 256 samples at a time (5.3 ms). The speaker plays this far
// behind the machine: a tone is always in its schedule before its first
// sample is made, even the shortest ones of top speed queued while the device
// was filling a buffer, and a key's sound reaches the player in about 15 ms
// plus what the device holds.
constexpr Duration kAudioLag = std::chrono::milliseconds(15);
constexpr int kAudioRate = 48000;
constexpr int kAudioBufferSamples = 256;
constexpr int kOversample = 8;

}  // namespace

Speaker::~Speaker() {
  if (device_) SDL_CloseAudioDevice(device_);
}

bool Speaker::Open(double volume) {
  volume_ = volume;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kAudioBufferSamples;
  want.callback = Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) return false;
  buffer_samples_ = have.samples > 0 ? have.samples : kAudioBufferSamples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

Duration Speaker::DeviceDelay() const {
  if (!device_) return Duration(0);
  return std::chrono::milliseconds(2 * 1000 * buffer_samples_ / kAudioRate + 20);
}

void Speaker::SetVolume(double volume) {
  std::lock_guard lock(mutex_);
  volume_ = volume;
}

void Speaker::Hold(bool held) {
  if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void Speaker::Append(const ToneItem& item) {
  std::lock_guard lock(mutex_);
  items_.push_back(item);
}

void Speaker::Cut(Time now) {
  std::lock_guard lock(mutex_);
  const std::int64_t tick = ToneGenerator::TickAt(now);
  std::erase_if(items_, [&](const ToneItem& it) { return ToneGenerator::TickTime(it.start_tick) > now; });
  for (auto& it : items_) it.end_tick = std::min(it.end_tick, std::max(it.start_tick, tick + 1));
}

void Speaker::Callback(void* user, Uint8* stream, int len) {
  static_cast<Speaker*>(user)->Render(reinterpret_cast<float*>(stream),
                                      len / static_cast<int>(sizeof(float)));
}

void Speaker::Render(float* out, int n) {
  std::lock_guard lock(mutex_);
  const std::int64_t real_ns =
      std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch()).count() -
      anchor_ns_.load();
  const std::int64_t reached_ns = reached_ns_.load();
  const double expected = static_cast<double>(std::min(real_ns, reached_ns)) * 1e-9 - ToSeconds(kAudioLag);
  // The sound device's clock and the machine's drift apart a little: close
  // the gap gently; jump only when far apart (a stall).
  const double gap = expected - audio_time_s_;
  if (audio_time_s_ < 0 || std::abs(gap) > ToSeconds(kAudioJumpLimit)) {
    audio_time_s_ = expected;
  } else {
    // The device's rate is learnt against real time only: while the machine
    // lags behind real time, the gap is the machine's, not the device's.
    if (real_ns <= reached_ns) device_drift_s_ += gap * kAudioRateLearning;
    audio_time_s_ += gap * kAudioSlew + device_drift_s_;
  }
  const double dt = 1.0 / kAudioRate;
  const double sub_dt = dt / kOversample;
  // A one-pole low-pass near 5 kHz and a slow DC blocker.
  const double lp_k = 1.0 - std::exp(-2.0 * M_PI * 5000.0 * dt);
  const double dc_k = 1.0 - std::exp(-2.0 * M_PI * 20.0 * dt);
  for (int i = 0; i < n; ++i) {
    const double t = audio_time_s_ + i * dt;
    while (!items_.empty() && ToSeconds(ToneGenerator::TickTime(items_.front().end_tick)) <= t)
      items_.pop_front();
    double freq = 0;
    if (!items_.empty() && ToSeconds(ToneGenerator::TickTime(items_.front().start_tick)) <= t &&
        items_.front().Sounds())
      freq = items_.front().freq_hz;
    double level = 0;
    if (freq > 0 && freq < kAudioRate / 2.0) {
      // Average the square wave over the sample: no aliasing of high tones.
      for (int s = 0; s < kOversample; ++s) {
        phase_ += freq * sub_dt;
        phase_ -= std::floor(phase_);
        level += phase_ < 0.5 ? 1.0 : -1.0;
      }
      level /= kOversample;
    }
    lowpass_ += (level - lowpass_) * lp_k;
    dc_ += (lowpass_ - dc_) * dc_k;
    out[i] = static_cast<float>((lowpass_ - dc_) * volume_);
  }
  audio_time_s_ += n * dt;
}

}  // namespace ostrel
