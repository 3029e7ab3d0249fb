#include "faces/headless/headless_face.h"

#include <cstdio>
#include <stdexcept>

#include "host/file_io.h"
#include "pc/machine.h"
#include "host/png.h"

namespace ostrel {

HeadlessFace::HeadlessFace(std::vector<TimedKey> keys, std::vector<Capture> captures,
                           std::optional<Time> until)
    : keys_(std::move(keys)), captures_(std::move(captures)) {
  until_ = until ? *until : DefaultRunEnd(keys_);
}

bool HeadlessFace::Write(Machine& m, Capture& c) {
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
  if (now >= until_) throw RunEnd{};
  return next;
}

void HeadlessFace::DeliverKeys(Machine& m) {
  while (next_key_ < keys_.size() && keys_[next_key_].at <= m.clock().Now())
    m.PushKey(keys_[next_key_++].key);
}

void HeadlessFace::WaitForKey(Machine& m) {
  if (next_key_ >= keys_.size()) {
    // No key will ever come: the program waits until the run ends.
    m.AdvanceTo(until_);
    throw RunEnd{};
  }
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
    Write(m, c);
  }
  return !write_failed_;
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
