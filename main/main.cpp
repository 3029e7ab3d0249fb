// ostrel: fly a rocket from the Earth to the Moon.
//
// Without options the game opens its window. With --headless it runs on
// virtual time with keys from a script, and writes screenshots, text dumps and
// a sound log (see README.md).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "main/command_line.h"
#include "app/game_dir.h"
#include "host/port_config.h"
#include "app/program.h"
#include "host/file_io.h"
#include "faces/headless/headless_face.h"
#include "pc/machine.h"
#include "faces/kit/recording.h"
#include "faces/sdl/sdl_face.h"

namespace ostrel {
extern const std::uint32_t kWindowIcon[64 * 64];  // made by the picture tool from the emblem
}

namespace {

double LocalTimeOfDay() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

std::string ReadScript(const std::filesystem::path& path, const char* what) {
  const ostrel::FileRead read = ostrel::ReadWholeFile(path);
  if (!read)
    throw std::invalid_argument(std::string("cannot read the ") + what + " " + path.string() + ": " +
                                ostrel::Describe(read.error, read.sys_errno));
  return read.bytes;
}

// The window as the remembered settings open it.
ostrel::SdlOptions WindowOptionsOf(const ostrel::PortConfig& c) {
  ostrel::SdlOptions s;
  s.window_width = c.window_width.value_or(0);
  s.window_height = c.window_width ? c.window_height.value_or(0) : 0;
  s.window_x = c.window_x;
  s.window_y = c.window_y;
  s.fullscreen = c.fullscreen;
  s.volume = c.volume / 100.0;
  s.mute = c.mute;
  s.integer_scaling = c.scaling == ostrel::Scaling::kInteger;
  s.focus_pause = c.focus_pause;
  return s;
}

// The settings a window run started with (the remembered ones, with the
// command line's over them).
ostrel::PortConfig ConfigOf(const ostrel::SdlOptions& s) {
  ostrel::PortConfig c;
  if (s.window_width > 0) {
    c.window_width = s.window_width;
    c.window_height = s.window_height > 0 ? s.window_height : s.window_width * 3 / 4;
  }
  c.window_x = s.window_x;
  c.window_y = s.window_y;
  c.fullscreen = s.fullscreen;
  c.volume = static_cast<int>(std::lround(s.volume * 100));
  c.mute = s.mute;
  c.scaling = s.integer_scaling ? ostrel::Scaling::kInteger : ostrel::Scaling::kFit;
  c.focus_pause = s.focus_pause;
  return c;
}

// What to remember of a run: what the player changed while it ran; what the
// command line set only for the run (and nobody changed) keeps its remembered value.
ostrel::PortConfig ToRemember(const ostrel::PortConfig& file, const ostrel::PortConfig& start,
                              const ostrel::SdlState& end) {
  ostrel::PortConfig out = file;
  auto keep = [](auto& field, const auto& at_start, const auto& at_end) {
    if (!(at_end == at_start)) field = at_end;
  };
  keep(out.window_width, start.window_width, std::optional<int>(end.window_width));
  keep(out.window_height, start.window_height, std::optional<int>(end.window_height));
  keep(out.window_x, start.window_x, std::optional<int>(end.window_x));
  keep(out.window_y, start.window_y, std::optional<int>(end.window_y));
  keep(out.fullscreen, start.fullscreen, end.fullscreen);
  keep(out.volume, start.volume, end.volume_percent);
  keep(out.mute, start.mute, end.mute);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  ostrel::Options o;
  std::filesystem::path game_dir;
  std::vector<ostrel::TimedKey> keys;
  ostrel::RecordingInfo recording;  // what a script recorded in the window says of its run
  const std::filesystem::path config_path = ostrel::PortConfigPath();
  ostrel::PortConfig remembered;  // the window's settings as the last run left them
  try {
    o = ostrel::ParseCommandLine(argc, argv);
    if (o.help) {
      std::fputs(ostrel::UsageText().c_str(), stdout);
      return ostrel::kExitClean;
    }
    if (o.version) {
      std::puts("ostrel " OSTREL_VERSION);
      return ostrel::kExitClean;
    }
    if (!o.headless) {
      // The window opens as it was left, unless the command line says otherwise for this run.
      std::string warning;
      remembered = ostrel::LoadPortConfig(config_path, warning);
      if (!warning.empty()) std::fprintf(stderr, "ostrel: %s\n", warning.c_str());
      ostrel::Options start;
      start.sdl = WindowOptionsOf(remembered);
      o = ostrel::ParseCommandLine(argc, argv, start);
    }
    if (o.keys || o.replay) {
      const std::string script =
          o.keys ? ReadScript(*o.keys, "key script") : ReadScript(*o.replay, "recording");
      keys = ostrel::ParseKeyScript(script);
      recording = ostrel::ReadRecordingInfo(script);
    }
    std::string note;
    game_dir = ostrel::PrepareGameDir(o.dir, ostrel::ShippedDataDir(argv[0]), o.seed, &note);
    if (!note.empty()) std::fprintf(stderr, "ostrel: %s\n", note.c_str());
  } catch (const ostrel::UsageError& e) {
    std::fprintf(stderr, "ostrel: %s (see ostrel --help)\n", e.what());
    return ostrel::kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ostrel: %s\n", e.what());
    return ostrel::kExitUsage;
  }

  if (!o.time_of_day_s) o.time_of_day_s = recording.time_of_day_s;
  const double time_of_day = o.time_of_day_s ? *o.time_of_day_s : (o.headless ? 0.0 : LocalTimeOfDay());

  if (o.headless) {
    // A recorded run whose window was closed stops at that moment, as it did.
    const bool until_closed = !o.until && recording.closed_at;
    if (until_closed) o.until = recording.closed_at;
    ostrel::HeadlessFace face(std::move(keys), std::move(o.captures), o.until);
    ostrel::Machine m(face, game_dir);
    m.clock().SetStartTimeOfDay(time_of_day);
    m.tones().KeepHistory(o.sound_log.has_value());
    int status = ostrel::RunProgram(m);
    if (until_closed && status == ostrel::kExitStillRunning && m.clock().Now() == *o.until)
      status = ostrel::kExitClean;  // closing the window ended the recorded run
    bool ok = face.Finish(m);
    if (o.sound_log) ok = face.WriteSoundLog(m, *o.sound_log) && ok;
    const int exit_status = ok ? status : ostrel::kExitUsage;
    std::printf("ostrel: run ended at %.6f s with status %d\n", ostrel::ToSeconds(m.clock().Now()),
                exit_status);
    return exit_status;
  }

  if (o.replay) {
    o.sdl.replay.emplace();
    for (ostrel::TimedKey& k : keys) o.sdl.replay->push_back({k.at, std::move(k.key)});
    o.sdl.replay_closed_at = recording.closed_at;
  }
  if (o.record) {
    // Found out now, not after the run, when the recording cannot be written.
    o.sdl.record = true;
    if (const ostrel::FileWrite w = ostrel::WriteWholeFile(*o.record, ostrel::RecordingHeader(time_of_day));
        !w) {
      std::fprintf(stderr, "ostrel: cannot write the recording %s: %s\n", o.record->string().c_str(),
                   ostrel::Describe(w.error, w.sys_errno).c_str());
      return ostrel::kExitUsage;
    }
  }
  std::error_code ec;
  o.sdl.screenshot_dir = std::filesystem::absolute(game_dir, ec).parent_path() / "ostrel-screenshots";

  std::string error;
  o.sdl.icon = ostrel::kWindowIcon;
  o.sdl.icon_size = 64;
  auto face = ostrel::SdlFace::Open(o.sdl, error);
  if (!face) {
    std::fprintf(stderr, "ostrel: %s\n", error.c_str());
    return ostrel::kExitNoDisplay;
  }
  ostrel::Machine m(*face, game_dir);
  m.clock().SetStartTimeOfDay(time_of_day);
  face->Attach(m);
  int status = ostrel::RunProgram(m);
  face->Drain(m);

  for (const ostrel::Capture& c : o.captures) {
    if (const ostrel::FileWrite w = ostrel::WriteWholeFile(c.path, ostrel::TextDumpFile(m)); !w) {
      std::fprintf(stderr, "ostrel: cannot write %s: %s\n", c.path.string().c_str(),
                   ostrel::Describe(w.error, w.sys_errno).c_str());
      if (status == ostrel::kExitClean) status = ostrel::kExitUsage;
    }
  }
  if (!config_path.empty()) {
    const ostrel::PortConfig keep = ToRemember(remembered, ConfigOf(o.sdl), face->State());
    if (std::string why; !ostrel::SavePortConfig(config_path, keep, why))
      std::fprintf(stderr, "ostrel: the window's settings are not remembered: %s\n", why.c_str());
  }
  if (o.record) {
    const ostrel::Time end = m.clock().Now();
    const std::string text =
        ostrel::RecordingHeader(time_of_day) + face->RecordedKeys() +
        (face->Closed() ? ostrel::RecordingClosedLine(end) : ostrel::RecordingEndedLine(end));
    if (const ostrel::FileWrite w = ostrel::WriteWholeFile(*o.record, text); !w) {
      std::fprintf(stderr, "ostrel: cannot write the recording %s: %s\n", o.record->string().c_str(),
                   ostrel::Describe(w.error, w.sys_errno).c_str());
      if (status == ostrel::kExitClean) status = ostrel::kExitUsage;
    }
  }
  return status;
}
