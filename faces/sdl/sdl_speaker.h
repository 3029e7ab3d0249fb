// The window's sound: the speaker's samples (faces/kit/speaker.h) played by
// SDL's sound device, a little behind the machine. Once the speaker has been
// silent for a while the device rests: its thread sleeps instead of waking
// for every buffer of silence, until a key goes down, a tone is queued or the
// game goes on after standing still (where the device can start again quietly).
#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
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
  // A key went down: its sound may follow at once, so a resting device wakes
  // now and stays awake a while, ready for it.
  void Wake();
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
  // Whether the device may rest before its next buffer (the mutex held).
  bool MayRest() const;

  SDL_AudioDeviceID device_ = 0;
  int buffer_samples_ = 0;
  std::mutex mutex_;
  SpeakerSamples samples_;  // made on the audio thread, fed by the machine's
  // The device's rest: the audio thread waits in its callback, and SDL's
  // thread with it, until one of these changes.
  std::condition_variable rest_;
  bool rests_ = true;  // the device may rest (not where starting again is noisy)
  bool held_ = false;
  bool closing_ = false;
  bool woken_ = true;            // a key (or the device's start) asks it to stay awake
  bool rested_ = false;          // the next buffer comes after a rest: it starts at the machine's moment
  double last_tone_end_s_ = -1;  // machine time the last tone queued ends
  double awake_since_s_ = 0;     // machine time the device was last asked to stay awake
  std::atomic<std::int64_t> anchor_ns_{0};
  std::atomic<std::int64_t> reached_ns_{0};
};

}  // namespace ostrel
