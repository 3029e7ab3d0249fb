#include "faces/sdl/sdl_speaker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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
  if (device_) SDL_CloseAudioDevice(device_);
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

void Speaker::Hold(bool held) {
  if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void Speaker::Append(const ToneItem& item) {
  std::lock_guard lock(mutex_);
  samples_.Append(item);
}

void Speaker::Cut(Time now) {
  std::lock_guard lock(mutex_);
  samples_.Cut(now);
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
  const double expected =
      static_cast<double>(std::min(real_ns, reached_ns)) * 1e-9 - ToSeconds(SpeakerSamples::kLag);
  samples_.Follow(expected, real_ns <= reached_ns);
  samples_.Render(out, n);
}

}  // namespace ostrel
