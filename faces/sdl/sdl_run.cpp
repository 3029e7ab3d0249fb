#include "faces/sdl/sdl_run.h"

#include <SDL.h>

#include <cmath>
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

constexpr int kMinWindowWidth = 320;
constexpr int kMaxWindowWidth = 3840;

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

std::span<const OptionRow<WindowOptions>> WindowOptionRows() {
  static const OptionRow<WindowOptions> rows[] = {
      {"window-width", "PIXELS", For::kWindow, "width of the window, 320 to 3840 (its height is 3/4 of it)",
       [](WindowOptions& o, const std::string& v) {
         const double w = NumberOption("window-width", v, kMinWindowWidth, kMaxWindowWidth);
         if (w != std::floor(w)) Refuse("window-width", "'" + v + "' is not a whole number of pixels");
         o.window_width = static_cast<int>(w);
       }},
      {"fullscreen", nullptr, For::kWindow, "fill the screen",
       [](WindowOptions& o, const std::string&) { o.fullscreen = true; }},
      {"volume", "PERCENT", For::kWindow, "loudness of the speaker, 0 to 100 (default 25)",
       [](WindowOptions& o, const std::string& v) {
         o.volume = static_cast<int>(std::lround(NumberOption("volume", v, 0, 100)));
       }},
      {"mute", nullptr, For::kWindow, "start with the speaker muted (F10 switches it)",
       [](WindowOptions& o, const std::string&) { o.mute = true; }},
      {"scaling", "fit|integer", For::kWindow,
       "how the picture fills the window: fit (sharp, to the window's\n"
       "size; the default) or integer (whole multiples only, black borders)",
       [](WindowOptions& o, const std::string& v) {
         const std::optional<Scaling> s = ScalingOfName(v);
         if (!s) Refuse("scaling", "'" + v + "' is neither fit nor integer");
         o.scaling = *s;
       }},
      {"focus-pause", "on|off", For::kWindow,
       "on (the default): the game stands still while the window is in\n"
       "the background; off: it plays on",
       [](WindowOptions& o, const std::string& v) {
         if (v != "on" && v != "off") Refuse("focus-pause", "'" + v + "' is neither on nor off");
         o.focus_pause = v == "on";
       }},
      {"look", "sharp|crt", For::kWindow,
       "how the picture looks: sharp (sharp pixels, the default) or crt\n"
       "(scanlines and a soft glow); remembered for the next runs",
       [](WindowOptions& o, const std::string& v) {
         if (v != "sharp" && v != "crt") Refuse("look", "'" + v + "' is neither sharp nor crt");
         o.crt_look = v == "crt";
       }},
      {"record", "FILE", For::kWindow,
       "write the run's keys to FILE, a key script for --replay\n"
       "(or a headless run, which --video makes into a video)",
       [](WindowOptions& o, const std::string& v) { o.record = PathOf(FileOption("record", v)); }},
      {"replay", "FILE", For::kWindow, "play back a recorded run (Esc or closing the window stops it)",
       [](WindowOptions& o, const std::string& v) { o.replay = PathOf(FileOption("replay", v)); }},
  };
  return rows;
}

void CheckWindowOptions(const WindowOptions& o) {
  if (o.record && o.replay) throw UsageError("--record and --replay do not go together");
}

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
  s.bindings = o.bindings;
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
