// The PC's speaker as a stream of samples: the tone generator's items played
// as a band-limited square wave (oversampled and averaged, so high tones do
// not alias) through a gentle low-pass and a slow DC blocker, like a small
// speaker in a PC case. Every face that makes sound makes it here: the
// window's sound device, the page's audio worklet and the rendered WAV and
// video files all carry the same samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>

#include "pc/clock.h"
#include "pc/tone_generator.h"

namespace ostrel {

class SpeakerSamples {
 public:
  static constexpr int kRate = 48000;
  // A live device takes this many samples at a time (5.3 ms at 48 kHz).
  static constexpr int kBufferSamples = 256;
  // A live speaker plays this far behind the machine: a tone is always in its
  // schedule before its first sample is made, even the shortest ones of top
  // speed queued while the device was filling a buffer, and a key's sound
  // reaches the player in about 15 ms plus what the device holds.
  static constexpr Duration kLag = std::chrono::milliseconds(15);

  explicit SpeakerSamples(int rate = kRate) : rate_(rate) {}
  int rate() const { return rate_; }

  // The tone generator's items as it schedules them, and its cuts.
  void Append(const ToneItem& item) { items_.push_back(item); }
  void Cut(Time now);
  // The loudness, 0 to 1 of full scale (0 when muted); it changes at once.
  void SetVolume(double volume) { volume_ = volume; }

  // A live speaker: before each buffer, where machine time should stand at
  // its first sample (the machine's moment of now, less kLag). The speaker
  // makes good a share of the gap at each buffer and learns the device's
  // rate from what stays (when `learn_rate`: only while the machine keeps up
  // with real time, as the gap is otherwise the machine's), so it keeps step
  // with a device whose clock runs a few per cent fast or slow, moving its
  // time a fraction of a millisecond a buffer instead of cutting a tone; it
  // jumps only when far apart (a stall).
  void Follow(double expected_s, bool learn_rate);
  // The machine stands and the device plays silence meanwhile: the speaker
  // settles to rest where it stands, so that it starts again without a click.
  void Hush() { lowpass_ = dc_ = 0; }
  // A recording's sound: the samples from machine time `t_s` on, exactly.
  void StartAt(double t_s) { time_s_ = t_s; }
  // Machine time of the next sample (below 0 before the first Follow).
  double time_s() const { return time_s_; }

  // The next `n` samples, in -1..1 times the volume.
  void Render(float* out, int n);
  // Of the samples made so far, how many carried a tone.
  std::int64_t sounding_samples() const { return sounding_; }

 private:
  int rate_;
  std::deque<ToneItem> items_;  // copies of the generator's items, in time order
  double volume_ = 0.25;
  double time_s_ = -1;        // machine time of the next sample
  double device_drift_s_ = 0;  // how far the device's clock moves from real time in a buffer
  double phase_ = 0;          // of the square wave, in cycles
  double lowpass_ = 0;
  double dc_ = 0;
  std::int64_t sounding_ = 0;
};

// A sample as 16-bit PCM, as a WAV file holds it.
inline std::int16_t Pcm16(float sample) {
  return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace ostrel
