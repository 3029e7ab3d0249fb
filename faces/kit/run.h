// What every face's run starts from, and the key scripts faces read.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "faces/kit/capture.h"
#include "faces/kit/key_script.h"
#include "faces/kit/recording.h"
#include "lang/language.h"

namespace ostrel {

class Machine;

// The game itself, run on a machine of the face's; returns the exit status.
using Program = std::function<int(Machine&)>;

struct RunStart {
  std::filesystem::path game_dir;
  std::optional<double> time_of_day_s;     // as the command line set it
  std::optional<lang::Language> language;  // as the command line set it
  std::vector<Capture> captures;           // the text dumps asked for
  Program program;
};

// A key script read whole (--keys, --replay): its keys, and what a recording
// says of its run. Throws std::invalid_argument saying what is wrong (a
// recording in a language this build does not speak, too).
struct LoadedScript {
  std::vector<TimedKey> keys;
  RecordingInfo recording;
};
LoadedScript LoadKeyScript(const std::filesystem::path& path, const char* what);
// The same of a script's text.
LoadedScript ReadKeyScript(std::string_view text, const std::string& what);

// The language a run speaks: the command line's; else a recording's (one that
// names none was made when the game spoke Italian only); else `otherwise`.
lang::Language RunLanguage(const RunStart& start, const RecordingInfo& recording, lang::Language otherwise);

}  // namespace ostrel
