/*
 * Plays a run without a window and turns its screen, text and sound into files or a rendering.
 * Sync is the centre: it writes the captures that are due, makes sound and pictures up to the
 * clock, and returns the next moment of interest, or ends the run by throwing RunEnd. Listen has
 * to come before the program so that samples count from machine time 0. Finish then takes what is
 * left and completes the WAV header, which WriteWav depends on.
 */
#include "faces/headless/headless_face.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "host/file_io.h"
#include "pc/machine.h"
#include "host/png.h"

namespace ostrel {
namespace {

// At 48 kHz this is 800, so picture n begins at sample 800 * n; with a remainder the sound would
// drift from the pictures.
constexpr std::int64_t kSamplesPerFrame = SpeakerSamples::kRate / kFramesPerSecond;
static_assert(SpeakerSamples::kRate % kFramesPerSecond == 0, "a whole number of samples a picture");
constexpr int kSoundChunk = 4096;
constexpr std::size_t kWavHeaderBytes = 44;
// The progress line appears once a rendering has taken this long, and changes this often.
constexpr auto kProgressAfter = std::chrono::seconds(1);
constexpr auto kProgressEvery = std::chrono::milliseconds(250);

// How many samples lie before machine time t.
std::int64_t SamplesBefore(Time t) {
  // Whole seconds are converted apart from the rest because t.count() times 48000 would overflow
  // 64 bits after some 53 hours. Rounding up counts a sample that lies just before t: 0 ns gives
  // 0, 1 ns gives 1, since sample 0 lies before it.
  constexpr std::int64_t kNs = 1'000'000'000;
  const std::int64_t s = t.count() / kNs, rest = t.count() % kNs;
  return s * SpeakerSamples::kRate + (rest * SpeakerSamples::kRate + kNs - 1) / kNs;
}

void PutLittleEndian(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

HeadlessFace::HeadlessFace(std::vector<TimedKey> keys, std::vector<Capture> captures,
                           std::optional<Time> until)
    : keys_(std::move(keys)), captures_(std::move(captures)) {
  until_ = until ? *until : DefaultRunEnd(keys_);
}

bool HeadlessFace::Write(Machine& m, Capture& c) {
  // Marked done before the attempt, so a failed file is not tried again at the next Sync;
  // write_failed_ carries the failure to Finish.
  c.done = true;
  std::string file;
  if (c.kind == Capture::Kind::kPng) {
    std::vector<std::uint32_t> rgb;
    int w = 0, h = 0;
    m.Render(rgb, w, h);
    file = EncodePng(w, h, rgb);
  } else {
    file = TextDumpFile(m);
  }
  const bool ok = WriteRunOutput(c.path, file);
  if (!ok) write_failed_ = true;
  return ok;
}

void HeadlessFace::Listen(Machine& m, bool keep) {
  speaker_ = std::make_unique<SpeakerSamples>();
  speaker_->StartAt(0);
  keep_sound_ = keep;
  // Room for the header, whose sizes are known only at the end; Finish overwrites it in place.
  if (keep) wav_.assign(kWavHeaderBytes, '\0');
  // The tone hooks keep a reference to this speaker, so the face has to outlive any further use of
  // them.
  SpeakerSamples& sp = *speaker_;
  m.tones().on_append = [&sp](const ToneItem& item) { sp.Append(item); };
  m.tones().on_silence = [&sp](Time now) { sp.Cut(now); };
  started_ = shown_ = std::chrono::steady_clock::now();
}

void HeadlessFace::SoundTo(std::int64_t samples) {
  float chunk[kSoundChunk];
  while (samples_made_ < samples) {
    const int n = static_cast<int>(std::min<std::int64_t>(samples - samples_made_, kSoundChunk));
    speaker_->Render(chunk, n);
    // Beyond what a WAV file holds the sound is not kept (WriteWav says so).
    if (keep_sound_ && wav_.size() < (std::size_t{1} << 32)) {
      for (int i = 0; i < n; ++i) {
        // Unsigned, so that the shift brings down plain bits: -2 becomes 0xFFFE and is stored as
        // FE, FF.
        const auto v = static_cast<std::uint16_t>(Pcm16(chunk[i]));
        wav_ += static_cast<char>(v & 0xFF);
        wav_ += static_cast<char>(v >> 8);
      }
    }
    if (render_) render_->Sound(chunk, n);
    samples_made_ += n;
  }
}

void HeadlessFace::RenderTo(Machine& m, Time now, Time end) {
  // The end itself is excluded: a run of exactly 1 s has pictures 0 to 59, as picture 60 falls at
  // 1 s.
  for (Time at = FrameTime(next_frame_); at <= now && at < end; at = FrameTime(next_frame_)) {
    SoundTo(next_frame_ * kSamplesPerFrame);
    if (render_) render_->Frame(m, next_frame_, frames_.Whole(m));
    ++next_frame_;
  }
  SoundTo(SamplesBefore(now));
}

void HeadlessFace::Progress(Time now, bool last) {
  if (!progress_) return;
  const auto wall = std::chrono::steady_clock::now();
  if (!last && (wall - started_ < kProgressAfter || wall - shown_ < kProgressEvery)) return;
  if (last && !progress_shown_) return;
  shown_ = wall;
  progress_shown_ = true;
  const double seconds = std::chrono::duration<double>(wall - started_).count();
  std::fprintf(stderr, "\rostrel: rendering: %.1f s of %.1f s of machine time, %.0f frames a second%s",
               ToSeconds(now), ToSeconds(std::max(until_, now)),
               seconds > 0 ? static_cast<double>(next_frame_) / seconds : 0.0, last ? "\n" : "   ");
  std::fflush(stderr);
}

Time HeadlessFace::Sync(Machine& m) {
  const Time now = m.clock().Now();
  Time next = until_;
  for (auto& c : captures_) {
    if (c.done || !c.at) continue;
    if (*c.at <= now) {
      Write(m, c);
    } else {
      next = std::min(next, *c.at);
    }
  }
  if (speaker_) {
    // Synced at every picture's moment, so that the sound is made as the
    // run goes and a rendering shows each picture's very screen.
    RenderTo(m, now, until_);
    next = std::min(next, FrameTime(next_frame_));
    Progress(now, false);
  }
  // Thrown last, so that a capture timed exactly at until_ is still written and the sound reaches
  // the end.
  if (now >= until_) throw RunEnd{};
  return next;
}

void HeadlessFace::DeliverKeys(Machine& m) {
  // Stops at the first key not yet due, so keys_ has to be in time order; keys with equal times go
  // out in one call.
  while (next_key_ < keys_.size() && keys_[next_key_].at <= m.clock().Now())
    m.PushKey(keys_[next_key_++].key);
}

void HeadlessFace::WaitForKey(Machine& m) {
  if (next_key_ >= keys_.size()) {
    // No key will ever come: the program waits until the run ends.
    m.AdvanceTo(until_);
    throw RunEnd{};
  }
  // Only the clock moves here; DeliverKeys hands over the key once its time has come.
  m.AdvanceTo(keys_[next_key_].at);
}

bool HeadlessFace::Finish(Machine& m) {
  const Time end = m.clock().Now();
  for (auto& c : captures_) {
    if (c.done) continue;
    if (c.at && *c.at > end) {
      // The run ended before the time asked for: the screen of that time never existed.
      std::fprintf(stderr, "ostrel: %s at %.6f s not written: the run ended at %.6f s\n",
                   c.path.string().c_str(), ToSeconds(*c.at), ToSeconds(end));
      c.done = true;
      write_failed_ = true;
      continue;
    }
    // Reached by captures meant for the end of the run and by timed ones that came due after the
    // last Sync.
    Write(m, c);
  }
  if (speaker_) {
    RenderTo(m, end, end);
    // Even a run that ended at once has a picture.
    if (render_ && next_frame_ == 0) render_->Frame(m, next_frame_++, true);
    // The sound goes on to the end of the last picture; the WAV file ends with the run.
    SoundTo(std::max(SamplesBefore(end), render_ ? next_frame_ * kSamplesPerFrame : 0));
    if (keep_sound_) {
      const std::string head = WavHeader(SamplesBefore(end), SpeakerSamples::kRate);
      // The rendering's sound may run past the end, so the run's own part is measured: ending at
      // 0.51 s, the last picture is 30 and the sound goes on to 24800 samples, but the file takes
      // 24480 of them, 49004 bytes.
      wav_bytes_ = head.empty() ? 0 : kWavHeaderBytes + 2 * static_cast<std::size_t>(SamplesBefore(end));
      if (!head.empty()) wav_.replace(0, kWavHeaderBytes, head);
    }
    Progress(end, true);
  }
  return !write_failed_;
}

bool HeadlessFace::WriteWav(const std::filesystem::path& path) const {
  // Also zero until Finish has run, so Finish has to come first.
  if (wav_bytes_ == 0) {
    std::fprintf(stderr, "ostrel: cannot write %s: the run's sound is longer than a WAV file holds\n",
                 path.string().c_str());
    return false;
  }
  return WriteRunOutput(path, std::string_view(wav_).substr(0, wav_bytes_));
}

std::string WavHeader(std::int64_t samples, int rate) {
  const std::int64_t data = 2 * samples;
  // The RIFF size has 32 bits and counts the 36 header bytes after it besides the data: for 24480
  // samples the data is 48960 bytes and the size 48996.
  if (data > 0xFFFFFFFFLL - 36) return "";
  std::string out = "RIFF";
  PutLittleEndian(out, static_cast<std::uint32_t>(36 + data), 4);
  out += "WAVEfmt ";
  PutLittleEndian(out, 16, 4);                                    // the format's size
  PutLittleEndian(out, 1, 2);                                     // PCM
  PutLittleEndian(out, 1, 2);                                     // one channel
  PutLittleEndian(out, static_cast<std::uint32_t>(rate), 4);      // samples a second
  PutLittleEndian(out, static_cast<std::uint32_t>(2 * rate), 4);  // bytes a second
  PutLittleEndian(out, 2, 2);                                     // bytes a sample
  PutLittleEndian(out, 16, 2);                                    // bits a sample
  out += "data";
  PutLittleEndian(out, static_cast<std::uint32_t>(data), 4);
  return out;
}

bool HeadlessFace::WriteSoundLog(const Machine& m, const std::filesystem::path& path) const {
  return WriteRunOutput(path, SoundLogFile(m));
}


std::string SoundLogFile(const Machine& m) {
  std::string out = "# start_s end_s frequency_hz|pause\n";
  char line[96];
  for (const ToneItem& item : m.tones().Items()) {
    const double start = ToSeconds(ToneGenerator::TickTime(item.start_tick));
    const double end = ToSeconds(ToneGenerator::TickTime(item.end_tick));
    if (item.Sounds())
      std::snprintf(line, sizeof line, "%.6f %.6f %g\n", start, end, item.freq_hz);
    else
      std::snprintf(line, sizeof line, "%.6f %.6f pause\n", start, end);
    out += line;
  }
  return out;
}

}  // namespace ostrel
