/*
 * Turns the parsed options into one scripted run: the key script is loaded and the WAV path tried
 * first, then a face and a machine are built, the program is played and the outputs are written.
 * PrepareHeadless has to come before RunHeadless, which takes over the script it loaded.
 */
#include "faces/headless/headless_run.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "faces/headless/headless_face.h"
#include "host/file_io.h"
#include "host/system.h"
#include "pc/machine.h"

namespace ostrel {

std::span<const OptionRow<HeadlessOptions>> HeadlessOptionRows() {
  // Static, as the returned span points into it.
  static const OptionRow<HeadlessOptions> rows[] = {
      {"keys", "FILE", For::kHeadless, "key script (lines of 'TIME KEY')",
       [](HeadlessOptions& o, const std::string& v) { o.keys = PathOf(v); }},
      {"screenshot", "T:FILE", For::kHeadless,
       "write the screen as PNG at machine time T (or 'end'); repeatable",
       [](HeadlessOptions& o, const std::string& v) {
         // Appended, so repeated options add up; the other rows overwrite their earlier value.
         o.screenshots.push_back(CaptureOption(Capture::Kind::kPng, "screenshot", v));
       }},
      {"sound-log", "FILE", For::kHeadless, "write every sound item at the end of the run",
       [](HeadlessOptions& o, const std::string& v) { o.sound_log = PathOf(v); }},
      {"wav", "FILE", For::kHeadless, "write the run's sound as WAV (16-bit PCM, 48 kHz, one channel)",
       [](HeadlessOptions& o, const std::string& v) { o.wav = PathOf(FileOption("wav", v)); }},
      {"until", "T", For::kHeadless, "stop the run at machine time T (default: 60 s after the last key)",
       [](HeadlessOptions& o, const std::string& v) { o.until = MachineTimeOption("until", v); }},
  };
  return rows;
}

void PrepareHeadless(HeadlessOptions& o) {
  if (o.keys) o.script = LoadKeyScript(*o.keys, "key script");
  // Found out now rather than lost when the run ends.
  if (o.wav)
    if (const FileWrite w = ProbeWholeFileWrite(*o.wav); !w)
      throw std::invalid_argument("cannot write " + o.wav->string() + ": " + Describe(w));
}

int RunHeadless(HeadlessOptions& o, RunStart start) {
  const RecordingInfo& recording = o.script.recording;
  // A time given by the caller wins over the recorded one; with neither the clock starts at 0.
  const double time_of_day = start.time_of_day_s.value_or(recording.time_of_day_s.value_or(0.0));
  // A recorded run whose window was closed stops at that moment, as it did.
  const bool until_closed = !o.until && recording.closed_at;
  if (until_closed) o.until = recording.closed_at;
  // Moves out of o and start, so the same options cannot be played twice.
  std::vector<Capture> captures = std::move(o.screenshots);
  for (Capture& c : start.captures) captures.push_back(std::move(c));
  lang::Use(RunLanguage(start, recording, lang::kItalian));  // scripts and their outputs stay Italian
  HeadlessFace face(std::move(o.script.keys), std::move(captures), o.until);
  Machine m(face, start.game_dir);
  m.clock().SetStartTimeOfDay(time_of_day);
  m.tones().KeepHistory(o.sound_log.has_value());
  if (o.wav || o.render) {
    face.Listen(m, o.wav.has_value());
    face.RenderInto(o.render);
    face.ShowProgress(isatty(STDERR_FILENO) == 1);
  }
  int status = start.program(m);
  // Only a run cut off exactly at the recorded closing moment is turned into a clean exit; another
  // status, such as an error stop, is kept.
  if (until_closed && status == kExitStillRunning && m.clock().Now() == *o.until)
    status = kExitClean;  // closing the window ended the recorded run
  bool ok = face.Finish(m);
  // The writer stands before && so that an earlier failure does not keep later outputs from being
  // written.
  if (o.sound_log) ok = face.WriteSoundLog(m, *o.sound_log) && ok;
  if (o.wav) ok = face.WriteWav(*o.wav) && ok;
  if (o.render) ok = o.render->Finish() && ok;
  // A lost output outweighs how the program itself ended.
  const int exit_status = ok ? status : kExitUsage;
  std::printf("ostrel: run ended at %.6f s with status %d\n", ToSeconds(m.clock().Now()), exit_status);
  return exit_status;
}

}  // namespace ostrel
