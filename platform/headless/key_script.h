// The key script of a headless run: which key is pressed at which machine time.
//
//   # a comment
//   1.5 Enter        key at 1.5 s of machine time
//   +0.25 Down       a quarter of a second after the previous key
//   3 s              a plain character: s, S, p, 1, ...
//   4 Space  # go    a comment may follow the key
//
// Key names (any case): Enter Esc Space Tab Backspace Up Down Left Right
// Home End PgUp PgDn Ins Del F1 ... F10, or chr:N for the character of code N.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace ostrel {

struct ScriptKey {
  Time at{0};
  std::string key;  // as PollKey returns it: one character, or NUL and a scan code
};

// Throws std::invalid_argument naming the line of a malformed entry.
std::vector<ScriptKey> ParseKeyScript(std::string_view text);

// The key string of a key name ("Up" gives NUL and "H"); empty if unknown.
std::string KeyStringOfName(std::string_view name);

}  // namespace ostrel
