// The window's sound: the speaker's samples (faces/kit/speaker.h) played by
// SDL's sound device, a little behind the machine.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "faces/kit/speaker.h"
#include "pc/tone_generator.h"

namespace ostrel {

class Speaker {
 public:
  ~Speaker();
  // Opens the sound device and starts it; false (and silence) without one.
  bool Open(double volume);
  bool IsOpen() const { return device_ != 0; }
  // How long the device may take to play what it was last given.
  Duration DeviceDelay() const;

  // Called by the machine's tone generator.
  void Append(const ToneItem& item);
  void Cut(Time now);
  // The loudness, 0 to 1 of full scale (0 when muted); it changes at once.
  void SetVolume(double volume);
  // The device stands still (and silent) with the machine, or goes on where it stood.
  void Hold(bool held);
  // Where machine time stands: the speaker plays a little behind the real
  // moment of machine time (real time less `anchor`, the real moment of
  // machine time 0 on the steady clock), and never past `reached`, the time the machine has
  // reached; while the machine waits for a key it follows real time, and
  // `reached` is unbounded.
  void SetClock(Duration anchor, Time reached) {
    anchor_ns_.store(anchor.count());
    reached_ns_.store(reached.count());
  }
  static constexpr Time kUnbounded = Time::max();

 private:
  static void Callback(void* user, Uint8* stream, int len);
  void Render(float* out, int n);

  SDL_AudioDeviceID device_ = 0;
  int buffer_samples_ = 0;
  std::mutex mutex_;
  SpeakerSamples samples_;  // made on the audio thread, fed by the machine's
  std::atomic<std::int64_t> anchor_ns_{0};
  std::atomic<std::int64_t> reached_ns_{0};
};

}  // namespace ostrel
