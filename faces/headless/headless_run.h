// The headless face's options and its run: no window and no sound device,
// machine time purely virtual, keys from a script, captures, a sound log, the
// run's sound as a WAV file, and a rendering of the run (a video).
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "faces/kit/options.h"
#include "faces/kit/run.h"

namespace ostrel {

class RunRender;

struct HeadlessOptions {
  std::optional<std::filesystem::path> keys;       // the key script
  std::vector<Capture> screenshots;                // PNGs at machine times
  std::optional<std::filesystem::path> sound_log;  // every sound item, at the end
  std::optional<std::filesystem::path> wav;        // the run's sound, at the end
  std::optional<Time> until;                       // where the run stops
  LoadedScript script;                             // read by Prepare
  RunRender* render = nullptr;                     // a rendering of the run besides (a video)
};

std::span<const OptionRow<HeadlessOptions>> HeadlessOptionRows();

// Reads the key script and finds out whether the WAV file can be written,
// before the game folder is made ready. Throws std::invalid_argument.
void PrepareHeadless(HeadlessOptions& o);
// Plays the run and writes its outputs; prints its closing line and returns
// the exit status.
int RunHeadless(HeadlessOptions& o, RunStart start);

}  // namespace ostrel
