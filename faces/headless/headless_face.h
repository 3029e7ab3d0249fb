// The headless face: purely virtual machine time that never sleeps, keys from
// a script, the screen and the text grid written to files at chosen machine
// times, and a log of every sound item. It can also make the run's sound as
// the window plays it (a WAV file) and hand the screen, 60 pictures a second
// of machine time, with that sound to a rendering of the run (a video).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/face.h"
#include "faces/kit/capture.h"
#include "faces/kit/key_script.h"
#include "faces/kit/speaker.h"
#include "faces/kit/whole_frames.h"

namespace ostrel {

class Machine;

// Pictures a second of machine time in a rendering of the run.
inline constexpr int kFramesPerSecond = 60;
// Machine time of picture n: the first nanosecond at or after n / 60 s.
inline Time FrameTime(std::int64_t n) {
  return Time((n * 1'000'000'000 + kFramesPerSecond - 1) / kFramesPerSecond);
}

// A rendering of the run as a player would have seen and heard it.
class RunRender {
 public:
  virtual ~RunRender() = default;
  // Picture n, every picture in turn from 0: the screen at FrameTime(n) when
  // `whole`, as the window shows it (kit/whole_frames.h); otherwise the game
  // is in the middle of a frame and the picture stays as it was.
  virtual void Frame(const Machine& m, std::int64_t n, bool whole) = 0;
  // The speaker's next `n` samples, SpeakerSamples::kRate a second from
  // machine time 0; by picture n the sound has reached FrameTime(n).
  virtual void Sound(const float* samples, int n) = 0;
  // The run has ended and has had its last picture and sound: writes what
  // was made; false (said on stderr) when it could not.
  virtual bool Finish() = 0;
};

class HeadlessFace : public Face {
 public:
  HeadlessFace(std::vector<TimedKey> keys, std::vector<Capture> captures, std::optional<Time> until);

  // The run's sound is made as the window plays it, from machine time 0, and
  // kept for WriteWav when `keep` (call before the program runs).
  void Listen(Machine& m, bool keep);
  // The run is rendered into `render` too (after Listen; null: not).
  void RenderInto(RunRender* render) { render_ = render; }
  // A line on stderr keeps telling how far the rendering has got.
  void ShowProgress(bool on) { progress_ = on; }

  Time Sync(Machine& m) override;
  void DeliverKeys(Machine& m) override;
  void WaitForKey(Machine& m) override;
  void AtRest(Machine& m) override { frames_.AtRest(m); }

  // Writes the captures meant for the end of the run. False if a file could not
  // be written, or a capture was asked for after the run had ended (reported, not taken).
  // The rendering gets its last pictures and the sound to the end of the last.
  bool Finish(Machine& m);
  bool WriteSoundLog(const Machine& m, const std::filesystem::path& path) const;
  // The run's sound to the moment it ended, as 16-bit PCM WAV (after Finish).
  bool WriteWav(const std::filesystem::path& path) const;

 private:
  bool Write(Machine& m, Capture& c);
  // Pictures of the rendering from the next one up to `now` (before `end`),
  // each after the sound to its moment; then the sound up to `now`.
  void RenderTo(Machine& m, Time now, Time end);
  void SoundTo(std::int64_t samples);
  void Progress(Time now, bool last);

  std::vector<TimedKey> keys_;
  std::size_t next_key_ = 0;
  std::vector<Capture> captures_;
  Time until_{0};
  bool write_failed_ = false;

  std::unique_ptr<SpeakerSamples> speaker_;  // while the run's sound is made
  std::int64_t samples_made_ = 0;
  bool keep_sound_ = false;
  std::string wav_;            // the WAV file: its header (written by Finish), then the samples
  std::size_t wav_bytes_ = 0;  // how much of it is the run's (set by Finish); 0: too long
  RunRender* render_ = nullptr;
  WholeFrames frames_;  // which moments of the screen the rendering shows
  std::int64_t next_frame_ = 0;
  bool progress_ = false;
  std::chrono::steady_clock::time_point started_{}, shown_{};
  bool progress_shown_ = false;
};

// The head of a WAV file of `samples` 16-bit PCM mono samples; empty when
// more than a WAV file can hold (some twelve hours at 48 kHz).
std::string WavHeader(std::int64_t samples, int rate);

// The sound log: one line per item, "start end frequency" or "start end pause".
std::string SoundLogFile(const Machine& m);

}  // namespace ostrel
