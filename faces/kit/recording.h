// A run recorded in the window is a key script of the headless face: every key
// at the machine time the keyboard buffer took it in, named as a script names
// it. Its first line tells the clock's time of day at the start, which seeds
// the game's random numbers, and its second the language the game spoke, so
// the same keys replay the same run:
//
//   # ostrel recording: time of day 45296
//   # ostrel recording: language en
//   1.203000000 Enter
//   2.871500000 x
//   # ostrel recording: window closed at 31.250000000 s
//
// A last line like the one above says the player closed the window at that
// moment; a replay stops there too. These lines are comments to the key
// script. A recording without a language line was made when the game spoke
// Italian only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "faces/kit/key_script.h"
#include "pc/clock.h"

namespace ostrel {

struct RecordingInfo {
  std::optional<double> time_of_day_s;  // from the first line
  std::optional<std::string> language;  // from the second line: the language's code
  std::optional<Time> closed_at;        // from the last line
};

// What the header and closing lines of a script say (nothing for a plain
// script). Throws std::invalid_argument when the closing line names a moment
// beyond kMaxMachineSeconds.
RecordingInfo ReadRecordingInfo(std::string_view script);

// The first two lines: the time of day and the language's code.
std::string RecordingHeader(double time_of_day_s, std::string_view language);
// "12.345678901 Up\n": the machine time to the nanosecond, then the key's name.
std::string RecordingKeyLine(Time at, std::string_view key);
std::string RecordingClosedLine(Time at);
// "# ostrel recording: the program ended at T s" (not a stop for a replay).
std::string RecordingEndedLine(Time at);

// The whole recording of a run: its header, the key lines, and how it ended
// (the window closed, or the program ended) at machine time `end`.
std::string RecordingFile(double time_of_day_s, std::string_view language, std::string_view key_lines,
                          Time end, bool window_closed);

// The key script's name of a key string: "Enter", "Up", "s", "chr:1", "scan:133".
std::string KeyNameOf(std::string_view key);

}  // namespace ostrel
