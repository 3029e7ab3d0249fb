// ostrel: fly a rocket from the Earth to the Moon.
//
// Without options the game opens its window. With --headless it runs on
// virtual time with keys from a script, and writes screenshots, text dumps and
// a sound log (see README.md).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_dir.h"
#include "app/program.h"
#include "platform/file_io.h"
#include "platform/headless/headless_face.h"
#include "platform/machine.h"
#include "platform/recording.h"
#include "platform/sdl/sdl_face.h"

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

}  // namespace

int main(int argc, char** argv) {
  ostrel::Options o;
  std::filesystem::path game_dir;
  std::vector<ostrel::ScriptKey> keys;
  ostrel::RecordingInfo recording;  // what a script recorded in the window says of its run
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
    if (o.keys) {
      const ostrel::FileRead read = ostrel::ReadWholeFile(*o.keys);
      if (!read)
        throw std::invalid_argument("cannot read the key script " + o.keys->string() + ": " +
                                    ostrel::Describe(read.error, read.sys_errno));
      const std::string& script = read.bytes;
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
    std::printf("ostrel: run ended at %.6f s with status %d\n", ostrel::ToSeconds(m.clock().Now()), exit_status);
    return exit_status;
  }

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
  return status;
}
