#include "faces/sdl/sdl_speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ostrel {
namespace {

// The device's clock against real time is learnt by the speaker's samples;
// the device takes the samples a buffer at a time.
constexpr int kAudioRate = SpeakerSamples::kRate;
constexpr int kAudioBufferSamples = SpeakerSamples::kBufferSamples;
// Machine time the speaker stays silent, past its last tone (or past a key),
// before the device rests: long after the last tone's echo in the speaker's
// filters has died away, and longer than the pauses within any tune.
constexpr double kRestAfterS = 0.5;

// The sound libraries SDL goes through (ALSA above all) write a line to
// standard error for every device they look for and do not find: while the
// device is sought, what they write goes nowhere, and the game says in one
// line of its own what came of it.
class QuietStandardError {
 public:
  QuietStandardError() {
#if defined(__unix__)
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    saved_ = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0) dup2(nowhere, 2);
    close(nowhere);
#endif
  }
  ~QuietStandardError() {
#if defined(__unix__)
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
#endif
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

Speaker::~Speaker() {
  if (!device_) return;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  rest_.notify_all();
  SDL_CloseAudioDevice(device_);
}

bool Speaker::Open(double volume) {
  samples_.SetVolume(volume);
  const QuietStandardError quiet;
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
  // ALSA used directly (no sound server) says on standard error that its
  // buffers ran dry each time the device starts again after a rest: there
  // the device plays on, silence included.
  const char* driver = SDL_GetCurrentAudioDriver();
  rests_ = !(driver && std::string(driver) == "alsa");
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

Duration Speaker::DeviceDelay() const {
  if (!device_) return Duration(0);
  return std::chrono::milliseconds(2 * 1000 * buffer_samples_ / kAudioRate + 20);
}

void Speaker::SetVolume(double volume) {
  std::lock_guard lock(mutex_);
  samples_.SetVolume(volume);
}

// Held, the device rests as it does in silence (SDL's own pause would keep
// its thread waking for every buffer, and wait for a resting callback).
void Speaker::Hold(bool held) {
  if (!rests_) {
    if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    held_ = held;
  }
  rest_.notify_all();
}

void Speaker::Wake() {
  {
    std::lock_guard lock(mutex_);
    woken_ = true;
  }
  rest_.notify_all();
}

void Speaker::Append(const ToneItem& item) {
  // Pauses and the silent tails of notes sound nothing, and the speaker is
  // silent between tones without them: the device rests through them, and
  // they do not pile up while it does.
  if (!item.Sounds()) return;
  std::lock_guard lock(mutex_);
  samples_.Append(item);
  last_tone_end_s_ = std::max(last_tone_end_s_, ToSeconds(ToneGenerator::TickTime(item.end_tick)));
  rest_.notify_all();
}

void Speaker::Cut(Time now) {
  std::lock_guard lock(mutex_);
  samples_.Cut(now);
}

void Speaker::Callback(void* user, Uint8* stream, int len) {
  static_cast<Speaker*>(user)->Render(reinterpret_cast<float*>(stream),
                                      len / static_cast<int>(sizeof(float)));
}

bool Speaker::MayRest() const {
  if (closing_ || !rests_) return false;
  if (held_) return true;
  return !woken_ && samples_.time_s() >= std::max(last_tone_end_s_, awake_since_s_) + kRestAfterS;
}

void Speaker::Render(float* out, int n) {
  std::unique_lock lock(mutex_);
  if (MayRest()) {
    // The last buffers were silent (the filters settled to nothing), so the
    // device's stopping and starting again make no click.
    rest_.wait(lock, [this] { return !MayRest(); });
    rested_ = true;
  }
  if (held_) {  // closing while held
    std::fill_n(out, n, 0.0f);
    return;
  }
  const std::int64_t real_ns =
      std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch()).count() -
      anchor_ns_.load();
  const std::int64_t reached_ns = reached_ns_.load();
  const double expected =
      static_cast<double>(std::min(real_ns, reached_ns)) * 1e-9 - ToSeconds(SpeakerSamples::kLag);
  if (rested_) {
    // After a rest the speaker starts again where the machine stands, not
    // catching up a little at every buffer.
    samples_.StartAt(expected);
    rested_ = false;
  } else {
    samples_.Follow(expected, real_ns <= reached_ns);
  }
  if (woken_) {
    woken_ = false;
    awake_since_s_ = samples_.time_s();
  }
  samples_.Render(out, n);
}

}  // namespace ostrel
