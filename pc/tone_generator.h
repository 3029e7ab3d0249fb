// The PC speaker's tone generator: a queue of items (tones, notes, the silent
// tail of each note, pauses) played one after another. It counts time in short
// ticks of 1/582.6 s; an item starts only on a tick.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "pc/clock.h"

namespace ostrel {

enum class ToneKind { kTone, kNote, kTail, kPause };

struct ToneItem {
  std::int64_t start_tick = 0;  // first short tick of the item
  std::int64_t end_tick = 0;    // the item ends as this tick begins
  double freq_hz = 0.0;         // 0 for tails and pauses
  ToneKind kind = ToneKind::kPause;
  bool Sounds() const { return kind == ToneKind::kTone || kind == ToneKind::kNote; }
};

class ToneGenerator {
 public:
  static constexpr double kShortTicksPerSecond = 582.6;
  static constexpr double kClockTicksPerSecond = 18.2;

  // Machine time at which short tick k begins.
  static Time TickTime(std::int64_t tick);
  // The short tick in progress at time t (the last one begun).
  static std::int64_t TickAt(Time t);

  // Appends one tone (frequency checks are the caller's).
  void AppendTone(double freq_hz, double duration_clock_ticks, Time now);
  // Appends the items of a music string; a malformed string is an error stop.
  void AppendMusic(std::string_view music, Time now);
  // The waiting rule: the first moment from `now` on at which the generator is
  // not busy (the item in progress has fewer than 2 ticks left) and fewer than
  // two tones, notes or pauses are still pending.
  Time WaitUntil(Time now) const;
  // The speaker stops: pending items are dropped, the one in progress is cut.
  void Silence(Time now);
  // The time the last queued item ends (the generator is silent from then on).
  Time QueueEnd() const;

  // Items still playing or pending, and (when kept) those already played.
  const std::vector<ToneItem>& Items() const { return items_; }
  // Keep every item for a sound log; otherwise played items are dropped.
  void KeepHistory(bool keep) { keep_history_ = keep; }
  // Called for every item appended (the SDL face renders them as sound).
  std::function<void(const ToneItem&)> on_append;
  std::function<void(Time)> on_silence;

 private:
  void Append(ToneKind kind, double freq_hz, std::int64_t length_ticks, Time now);
  void Prune(Time now);

  std::vector<ToneItem> items_;
  bool keep_history_ = false;
  // Music state that lasts from one PlayMusic to the next.
  int octave_ = 4;
  int length_ = 4;
  int tempo_ = 120;
  int sound_eighths_ = 7;  // a note sounds 7/8 of its length (normal style)
};

}  // namespace ostrel
