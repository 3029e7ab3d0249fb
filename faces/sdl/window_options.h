// The window's options as the command line gives them, and what the program
// asks of the window. Nothing here touches SDL: the program reads its command
// line, prints its help and refuses what cannot be done without loading the
// window's own code, which a headless run never needs (on Linux it is a
// library of its own, loaded when the window opens: main/window_module.h).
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
  std::optional<Bindings> bindings;   // the keys and buttons as the remembered settings bind them
  LoadedScript replay_script;
};

std::span<const OptionRow<WindowOptions>> WindowOptionRows();
// Refuses what the window's options cannot do together. Throws UsageError.
void CheckWindowOptions(const WindowOptions& o);

// The window's two steps (faces/sdl/sdl_run.h: PrepareWindow, RunWindow), as
// the program reaches them in the window's library.
struct WindowFace {
  void (*prepare)(WindowOptions& o);
  int (*run)(WindowOptions& o, RunStart start);
};

}  // namespace ostrel

// The window's steps; the one name the program looks up in the window's library.
extern "C" const ostrel::WindowFace* ostrel_window_face();
