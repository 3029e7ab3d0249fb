// The window's options and its run: the remembered settings with the command
// line's over them for one run, recording and replay, and the settings to
// remember when the run ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "faces/kit/options.h"
#include "faces/kit/run.h"
#include "faces/sdl/sdl_bindings.h"
#include "host/port_config.h"

namespace ostrel {

struct WindowOptions {
  // What the command line sets for this run, over the remembered settings.
  std::optional<int> window_width;  // the height is 3/4 of it
  std::optional<bool> fullscreen;
  std::optional<int> volume;  // percent
  std::optional<bool> mute;
  std::optional<Scaling> scaling;
  std::optional<bool> focus_pause;
  std::optional<bool> crt_look;  // --look crt (or sharp): remembered
  std::optional<std::filesystem::path> record;  // write the run's keys here
  std::optional<std::filesystem::path> replay;  // play back these recorded keys
  const std::uint32_t* icon = nullptr;          // the window's icon, icon_size square
  int icon_size = 0;
  // Read by Prepare:
  std::filesystem::path config_path;  // where the settings are remembered
  PortConfig remembered;              // as the last run left them
  Bindings bindings;                  // the keys and buttons as the remembered settings bind them
  LoadedScript replay_script;
};

std::span<const OptionRow<WindowOptions>> WindowOptionRows();
// Refuses what the window's options cannot do together. Throws UsageError.
void CheckWindowOptions(const WindowOptions& o);

// Before the game folder is made ready: reads the remembered settings (a
// warning on stderr when they cannot be used, and one for each binding line
// that cannot be taken), the recording to replay, and
// makes sure a recording can be written. Throws std::invalid_argument.
void PrepareWindow(WindowOptions& o);
// Opens the window and plays; writes the text dumps, the recording and the
// settings to remember at the end. Returns the exit status.
int RunWindow(WindowOptions& o, RunStart start);

}  // namespace ostrel
