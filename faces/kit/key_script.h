// The key script of a headless run: which key is pressed at which machine time.
//
//   # a comment
//   1.5 Enter        key at 1.5 s of machine time
//   +0.25 Down       a quarter of a second after the previous key
//   3 s              a plain character: s, S, p, 1, ...
//   4 Space  # go    a comment may follow the key
//
// Key names (any case): the names of the keyboard's table (pc/keys.h),
// chr:N for the character of code N, or scan:N for NUL and scan code N (an
// extended key without a name).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pc/clock.h"

namespace ostrel {

// A machine time in seconds from text: a finite number from 0 to
// kMaxMachineSeconds. Throws std::invalid_argument saying what is wrong with it.
Time ParseMachineTime(std::string_view text);

// A key pressed at a machine time: a line of a key script, a key of a
// recording, a key a face replays.
struct TimedKey {
  Time at{0};
  std::string key;  // as PollKey returns it: one character, or NUL and a scan code
};

// Throws std::invalid_argument naming the line of a malformed entry (a key
// time, relative ones added up, beyond kMaxMachineSeconds included).
std::vector<TimedKey> ParseKeyScript(std::string_view text);

// Where a run of these keys ends when no end time is given: a minute after
// its last key, but never beyond the longest run (kMaxMachineSeconds).
Time DefaultRunEnd(const std::vector<TimedKey>& keys);

// The key string of a key name ("Up" gives NUL and "H"); empty if unknown.
std::string KeyStringOfName(std::string_view name);

}  // namespace ostrel
