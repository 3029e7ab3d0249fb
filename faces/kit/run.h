// What every face's run starts from, and the key scripts faces read.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "faces/kit/capture.h"
#include "faces/kit/key_script.h"
#include "faces/kit/recording.h"

namespace ostrel {

class Machine;

// The game itself, run on a machine of the face's; returns the exit status.
using Program = std::function<int(Machine&)>;

struct RunStart {
  std::filesystem::path game_dir;
  std::optional<double> time_of_day_s;  // as the command line set it
  std::vector<Capture> captures;        // the text dumps asked for
  Program program;
};

// A key script read whole (--keys, --replay): its keys, and what a recording
// says of its run. Throws std::invalid_argument saying what is wrong.
struct LoadedScript {
  std::vector<TimedKey> keys;
  RecordingInfo recording;
};
LoadedScript LoadKeyScript(const std::filesystem::path& path, const char* what);

}  // namespace ostrel
