/*
 * Turns music strings and single tones into a time-ordered queue of items that start and end on
 * whole short ticks, and works out how long a caller must wait for that queue. AppendMusic reads
 * commands through MusicReader and passes notes, pauses and tails to Append, which alone decides
 * where an item starts. Octave, note length, tempo and style are fields of the generator, so they
 * carry over from one string to the next. WaitUntil and Silence rely on the queue staying in time
 * order.
 */
#include "pc/tone_generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "pc/error_stop.h"

namespace ostrel {
namespace {

// Octave 6, C to B; lower octaves divide by powers of two.
constexpr double kOctave6Hz[12] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};
// Semitone of each letter A to G within the octave that starts at C.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// Commands before the bad one have already been queued or set by then, and nothing here undoes
// them.
[[noreturn]] void BadMusic() { FailWith(msg::kIllegalFunctionCall); }

class MusicReader {
 public:
  explicit MusicReader(std::string_view s) : s_(s) {}
  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool AtEnd() {
    SkipBlanks();
    return pos_ >= s_.size();
  }
  // Reads without a bounds check, so a successful Peek or a false AtEnd must come first; both also
  // skip the blanks.
  char Next() { return static_cast<char>(std::toupper(static_cast<unsigned char>(s_[pos_++]))); }
  bool Peek(char c) {
    SkipBlanks();
    return pos_ < s_.size() && std::toupper(static_cast<unsigned char>(s_[pos_])) == c;
  }
  // Gives nullopt when no digit follows, which lets a note fall back on the default length.
  std::optional<int> Number() {
    SkipBlanks();
    if (pos_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[pos_]))) return std::nullopt;
    long v = 0;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      v = v * 10 + (s_[pos_++] - '0');
      // Checked at each digit, so a long run of digits stops here before it can overflow.
      if (v > 32767) BadMusic();
    }
    return static_cast<int>(v);
  }
  int Dots() {
    int n = 0;
    while (Peek('.')) {
      ++pos_;
      ++n;
    }
    return n;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

// Accidentals may step outside the octave: C flat in octave 2 arrives as -1 and becomes B of
// octave 1, 7902 / 32, rounded to 247 Hz.
int NoteHz(int octave, int semitone) {
  while (semitone < 0) {
    semitone += 12;
    --octave;
  }
  while (semitone > 11) {
    semitone -= 12;
    ++octave;
  }
  if (octave < 0) return 0;  // below the lowest octave: nothing to sound
  return static_cast<int>(std::lround(kOctave6Hz[semitone] / std::pow(2.0, 6 - std::min(octave, 6))));
}

}  // namespace

Time ToneGenerator::TickTime(std::int64_t tick) {
  return Time(std::llround(static_cast<double>(tick) * 1e9 / kShortTicksPerSecond));
}

// The last tick that begins at or before t. The floating-point estimate can be one off because
// TickTime rounds, so the loops settle it against TickTime itself.
std::int64_t ToneGenerator::TickAt(Time t) {
  auto k = static_cast<std::int64_t>(std::floor(static_cast<double>(t.count()) * kShortTicksPerSecond / 1e9));
  while (TickTime(k + 1) <= t) ++k;
  while (TickTime(k) > t) --k;
  return k;
}

Time ToneGenerator::QueueEnd() const { return items_.empty() ? Time(0) : TickTime(items_.back().end_tick); }

void ToneGenerator::Append(ToneKind kind, double freq_hz, std::int64_t length_ticks, Time now) {
  // Drops empty items, such as the tail of a legato note, where the sound fills the whole length.
  if (length_ticks <= 0) return;
  Prune(now);
  // Behind the queue when something still plays or waits, else on the next tick.
  std::int64_t start = TickAt(now) + 1;
  if (!items_.empty() && TickTime(items_.back().end_tick) > now) start = items_.back().end_tick;
  ToneItem item{start, start + length_ticks,
                kind == ToneKind::kTail || kind == ToneKind::kPause ? 0.0 : freq_hz, kind};
  items_.push_back(item);
  if (on_append) on_append(item);
}

void ToneGenerator::AppendTone(double freq_hz, double duration_clock_ticks, Time now) {
  auto length = static_cast<std::int64_t>(
      std::llround(duration_clock_ticks / kClockTicksPerSecond * kShortTicksPerSecond));
  Append(ToneKind::kTone, freq_hz, length, now);
}

void ToneGenerator::AppendMusic(std::string_view music, Time now) {
  MusicReader r(music);
  // A whole note lasts four quarter notes at the tempo; a 1/n length is that over n.
  auto length_ticks = [&](int n, int dots) {
    double seconds = 240.0 / tempo_ / n;
    double scale = 1.0, add = 0.5;
    for (int i = 0; i < dots; ++i, add /= 2) scale += add;
    return static_cast<std::int64_t>(std::llround(seconds * scale * kShortTicksPerSecond));
  };
  // Splits a note into sound and silent tail. With 7 eighths, 10 ticks give 9 of sound and 1 of
  // tail; taking the tail as the remainder keeps the total exact.
  auto note = [&](int hz, int n, int dots) {
    std::int64_t total = length_ticks(n, dots);
    std::int64_t sound = std::llround(static_cast<double>(total) * sound_eighths_ / 8.0);
    if (hz > 0) {
      Append(ToneKind::kNote, hz, sound, now);
    } else {
      Append(ToneKind::kPause, 0, sound, now);
    }
    Append(ToneKind::kTail, 0, total - sound, now);
  };
  while (!r.AtEnd()) {
    char c = r.Next();
    if (c >= 'A' && c <= 'G') {
      int semitone = kLetterSemitone[c - 'A'];
      if (r.Peek('#') || r.Peek('+')) {
        r.Next();
        ++semitone;
      } else if (r.Peek('-')) {
        r.Next();
        --semitone;
      }
      auto n = r.Number();
      if (n && (*n < 1 || *n > 64)) BadMusic();
      int dots = r.Dots();
      note(NoteHz(octave_, semitone), n.value_or(length_), dots);
    } else if (c == 'N') {
      auto n = r.Number();
      if (!n || *n > 84) BadMusic();
      int dots = r.Dots();
      if (*n == 0) {
        Append(ToneKind::kPause, 0, length_ticks(length_, dots), now);
      } else {
        // Numbers count semitones from 1, the C of octave 0, to 84, the B of octave 6.
        note(NoteHz((*n - 1) / 12, (*n - 1) % 12), length_, dots);
      }
    } else if (c == 'P') {
      auto n = r.Number();
      if (!n || *n < 1 || *n > 64) BadMusic();
      Append(ToneKind::kPause, 0, length_ticks(*n, r.Dots()), now);
    } else if (c == 'O') {
      auto n = r.Number();
      if (!n || *n > 6) BadMusic();
      octave_ = *n;
    } else if (c == 'L') {
      auto n = r.Number();
      if (!n || *n < 1 || *n > 64) BadMusic();
      length_ = *n;
    } else if (c == 'T') {
      auto n = r.Number();
      if (!n || *n < 32 || *n > 255) BadMusic();
      tempo_ = *n;
    } else if (c == '>') {
      octave_ = std::min(octave_ + 1, 6);
    } else if (c == '<') {
      octave_ = std::max(octave_ - 1, 0);
    } else if (c == 'M') {
      if (r.AtEnd()) BadMusic();
      char style = r.Next();
      if (style == 'N')
        sound_eighths_ = 7;
      else if (style == 'L')
        sound_eighths_ = 8;
      else if (style == 'S')
        sound_eighths_ = 6;
      else if (style != 'F' && style != 'B')
        BadMusic();
    } else {
      BadMusic();
    }
  }
}

// Finds the earliest time from now on when the current item is in its last tick or over and fewer
// than two notes, tones or pauses wait behind it. Tails don't count as waiting.
Time ToneGenerator::WaitUntil(Time now) const {
  Time t = now;
  for (;;) {
    const ToneItem* current = nullptr;
    int pending = 0;
    const ToneItem* next_pending = nullptr;
    // Items are in time order: walk back from the newest to the first one over.
    for (auto it = items_.rbegin(); it != items_.rend() && TickTime(it->end_tick) > t; ++it) {
      if (TickTime(it->start_tick) > t) {
        if (it->kind != ToneKind::kTail) ++pending;
        // The walk runs backwards, so this ends up as the earliest item still to start.
        next_pending = &*it;
      } else {
        current = &*it;
      }
    }
    bool busy = current && TickAt(t) <= current->end_tick - 2;
    if (!busy && pending < 2) return t;
    // Each pass moves t forward. An item over ticks 10 to 20, seen at tick 12, is busy and moves t
    // to tick 19, where it no longer counts as busy.
    t = busy ? TickTime(current->end_tick - 1) : TickTime(next_pending->start_tick);
  }
}

void ToneGenerator::Silence(Time now) {
  std::int64_t tick = TickAt(now);
  std::erase_if(items_, [&](const ToneItem& item) { return TickTime(item.start_tick) > now; });
  // Only the item now sounding is shortened: one over ticks 10 to 20, silenced at tick 12, ends at
  // 13. Finished items keep their earlier end.
  for (auto& item : items_) item.end_tick = std::min(item.end_tick, std::max(item.start_tick, tick + 1));
  if (on_silence) on_silence(now);
}

void ToneGenerator::Prune(Time now) {
  // Short queues are left alone, so the sweep is not run for every append.
  if (keep_history_ || items_.size() < 64) return;
  std::erase_if(items_, [&](const ToneItem& item) { return TickTime(item.end_tick) < now; });
}

}  // namespace ostrel
