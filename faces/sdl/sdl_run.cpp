#include "faces/sdl/sdl_run.h"

#include <SDL.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "faces/sdl/sdl_face.h"
#include "host/file_io.h"
#include "host/system.h"
#include "host/user_folders.h"
#include "pc/machine.h"

namespace ostrel {
namespace {

double LocalTimeOfDay() {
  const std::tm local = LocalTime(std::time(nullptr));
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

// The settings a run starts with: the remembered ones, with the command line's over them.
PortConfig StartSettings(const WindowOptions& o) {
  PortConfig c = o.remembered;
  if (o.window_width) {
    c.window_width = *o.window_width;
    c.window_height = *o.window_width * 3 / 4;
  }
  if (o.fullscreen) c.fullscreen = *o.fullscreen;
  if (o.volume) c.volume = *o.volume;
  if (o.mute) c.mute = *o.mute;
  if (o.scaling) c.scaling = *o.scaling;
  if (o.focus_pause) c.focus_pause = *o.focus_pause;
  if (o.crt_look) c.crt_look = *o.crt_look;
  return c;
}

// What to remember of a run: what the player changed while it ran; what the
// command line set only for the run (and nobody changed) keeps its remembered value.
PortConfig ToRemember(const PortConfig& file, const PortConfig& start, const PortConfig& end) {
  PortConfig out = file;
  auto keep = [](auto& field, const auto& at_start, const auto& at_end) {
    if (!(at_end == at_start)) field = at_end;
  };
  keep(out.window_width, start.window_width, end.window_width);
  keep(out.window_height, start.window_height, end.window_height);
  keep(out.window_x, start.window_x, end.window_x);
  keep(out.window_y, start.window_y, end.window_y);
  keep(out.fullscreen, start.fullscreen, end.fullscreen);
  keep(out.volume, start.volume, end.volume);
  keep(out.mute, start.mute, end.mute);
  out.crt_look = start.crt_look;  // the look is the player's choice, from the command line too
  return out;
}

bool WriteRecording(const std::filesystem::path& path, const std::string& text) {
  if (const FileWrite w = WriteWholeFile(path, text); !w) {
    std::fprintf(stderr, "ostrel: cannot write the recording %s: %s\n", path.string().c_str(),
                 Describe(w).c_str());
    return false;
  }
  return true;
}

// The language the player asked for: the remembered one, else the environment's.
lang::Language WindowLanguage(const PortConfig& remembered) {
  if (remembered.language) {
    if (auto l = lang::LanguageOfCode(*remembered.language)) return *l;
    std::fprintf(stderr,
                 "ostrel: the remembered language '%s' is not one the game speaks (%s): using the player's\n",
                 remembered.language->c_str(), lang::CodeList().c_str());
  }
  return lang::PlayersLanguage();
}

}  // namespace

void PrepareWindow(WindowOptions& o) {
  // The window opens as it was left, unless the command line says otherwise for this run.
  o.config_path = PortConfigPath();
  std::vector<std::string> warnings;
  o.remembered = LoadPortConfig(o.config_path, warnings);
  o.bindings = Bindings::Of(o.remembered.bindings, o.config_path, warnings);
  for (const std::string& w : warnings) std::fprintf(stderr, "ostrel: %s\n", w.c_str());
  if (o.replay) o.replay_script = LoadKeyScript(*o.replay, "recording");
}

int RunWindow(WindowOptions& o, RunStart start) {
  const double time_of_day =
      start.time_of_day_s.value_or(o.replay_script.recording.time_of_day_s.value_or(LocalTimeOfDay()));
  SdlOptions s;
  s.settings = StartSettings(o);
  if (o.bindings) s.bindings = *o.bindings;
  s.icon = o.icon;
  s.icon_size = o.icon_size;
  if (o.replay) {
    s.replay = std::move(o.replay_script.keys);
    s.replay_closed_at = o.replay_script.recording.closed_at;
  }
  if (o.record) {
    // Found out now, not after the run, when the recording cannot be written.
    s.record = true;
    if (const FileWrite w = ProbeWholeFileWrite(*o.record); !w) {
      std::fprintf(stderr, "ostrel: cannot write the recording %s: %s\n", o.record->string().c_str(),
                   Describe(w).c_str());
      return kExitUsage;
    }
  }
  lang::Use(RunLanguage(start, o.replay_script.recording, WindowLanguage(o.remembered)));
  s.screenshot_dir = ScreenshotFolder();

  std::string error;
  auto face = SdlFace::Open(s, error);
  if (!face) {
    std::fprintf(stderr, "ostrel: %s\n", error.c_str());
    // Started without a console (double-clicked on Windows): the player would see nothing at all.
    if (!StandardErrorGoesSomewhere())
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ostrel", error.c_str(), nullptr);
    return kExitNoDisplay;
  }
  Machine m(*face, start.game_dir);
  m.clock().SetStartTimeOfDay(time_of_day);
  face->Attach(m);
  int status = start.program(m);
  face->Drain(m);

  for (const Capture& c : start.captures)
    if (!WriteRunOutput(c.path, TextDumpFile(m)) && status == kExitClean) status = kExitUsage;
  if (!o.config_path.empty()) {
    const PortConfig keep = ToRemember(o.remembered, s.settings, face->State());
    if (std::string why; !SavePortConfig(o.config_path, o.remembered, keep, why))
      std::fprintf(stderr, "ostrel: the window's settings are not remembered: %s\n", why.c_str());
  }
  if (o.record &&
      !WriteRecording(*o.record, RecordingFile(time_of_day, lang::CodeOf(lang::InForce()),
                                               face->RecordedKeys(), m.clock().Now(), face->Closed())) &&
      status == kExitClean)
    status = kExitUsage;
  return status;
}

}  // namespace ostrel

const ostrel::WindowFace* ostrel_window_face() {
  static const ostrel::WindowFace face{ostrel::PrepareWindow, ostrel::RunWindow};
  return &face;
}
