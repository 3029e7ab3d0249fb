// The headless face's options and its run: no window and no sound device,
// machine time purely virtual, keys from a script, captures and a sound log.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "faces/kit/options.h"
#include "faces/kit/run.h"

namespace ostrel {

struct HeadlessOptions {
  std::optional<std::filesystem::path> keys;       // the key script
  std::vector<Capture> screenshots;                // PNGs at machine times
  std::optional<std::filesystem::path> sound_log;  // every sound item, at the end
  std::optional<Time> until;                       // where the run stops
  LoadedScript script;                             // read by Prepare
};

std::span<const OptionRow<HeadlessOptions>> HeadlessOptionRows();

// Reads the key script before the game folder is made ready. Throws
// std::invalid_argument.
void PrepareHeadless(HeadlessOptions& o);
// Plays the run and writes its outputs; prints its closing line and returns
// the exit status.
int RunHeadless(HeadlessOptions& o, RunStart start);

}  // namespace ostrel
