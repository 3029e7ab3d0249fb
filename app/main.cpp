// ostrel: fly a rocket from the Earth to the Moon.
//
// Without options the game opens its window. With --headless it runs on
// virtual time with keys from a script, and writes screenshots, text dumps and
// a sound log (see README.md).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_dir.h"
#include "app/program.h"
#include "platform/headless/headless_face.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_face.h"

namespace {

constexpr const char* kUsage =
    "usage: ostrel [options]\n"
    "  --dir DIR              game folder (default: the current folder if it holds the game,\n"
    "                         else ~/.local/share/ostrel)\n"
    "  --no-seed              use the game folder as it is: put no shipped file there\n"
    "  --window-width PIXELS  width of the window (its height is 3/4 of it)\n"
    "  --fullscreen           fill the screen\n"
    "  --volume PERCENT       loudness of the speaker, 0 to 100 (default 25)\n"
    "  --time-of-day T        the clock's time of day at start: seconds or HH:MM:SS[.hh]\n"
    "  --headless             no window: virtual time, keys from a script\n"
    "headless only:\n"
    "  --keys FILE            key script (lines of 'TIME KEY')\n"
    "  --screenshot T:FILE    write the screen as PNG at machine time T (or 'end'); repeatable\n"
    "  --text-dump T:FILE     write the text grid at machine time T (or 'end'); repeatable\n"
    "  --sound-log FILE       write every sound item at the end of the run\n"
    "  --until T              stop the run at machine time T (default: 60 s after the last key)\n"
    "exit status: 0 the program ended, 1 error stop, 2 bad command line,\n"
    "             3 headless run stopped while the program ran, 4 no display\n";

struct Options {
  bool headless = false;
  std::optional<std::filesystem::path> dir;
  bool seed = true;
  ostrel::SdlOptions sdl;
  std::optional<double> time_of_day_s;
  std::optional<std::filesystem::path> keys;
  std::vector<ostrel::Capture> captures;
  std::optional<std::filesystem::path> sound_log;
  std::optional<ostrel::Time> until;
};

double ParseNumber(const std::string& s, const char* what) {
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(s, &used);
  } catch (const std::logic_error&) {
    used = 0;
  }
  if (used != s.size() || !(v >= 0))
    throw std::invalid_argument(std::string("bad ") + what + ": '" + s + "'");
  return v;
}

double ParseTimeOfDay(const std::string& s) {
  int h = 0, m = 0;
  double sec = 0;
  char tail = 0;
  if (std::sscanf(s.c_str(), "%d:%d:%lf%c", &h, &m, &sec, &tail) == 3) {
    if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec >= 60)
      throw std::invalid_argument("bad time of day: '" + s + "'");
    return h * 3600.0 + m * 60.0 + sec;
  }
  double v = ParseNumber(s, "time of day");
  if (v >= 86400) throw std::invalid_argument("bad time of day: '" + s + "'");
  return v;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  auto value = [&](int& i) -> std::string {
    if (i + 1 >= argc) throw std::invalid_argument(std::string(argv[i]) + " needs a value");
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--dir") {
      o.dir = value(i);
    } else if (a == "--no-seed") {
      o.seed = false;
    } else if (a == "--window-width") {
      o.sdl.window_width = static_cast<int>(ParseNumber(value(i), "window width"));
    } else if (a == "--fullscreen") {
      o.sdl.fullscreen = true;
    } else if (a == "--volume") {
      o.sdl.volume = std::min(ParseNumber(value(i), "volume"), 100.0) / 100.0;
    } else if (a == "--time-of-day") {
      o.time_of_day_s = ParseTimeOfDay(value(i));
    } else if (a == "--keys") {
      o.keys = value(i);
    } else if (a == "--screenshot") {
      o.captures.push_back(ostrel::ParseCapture(ostrel::Capture::Kind::kPng, value(i)));
    } else if (a == "--text-dump") {
      o.captures.push_back(ostrel::ParseCapture(ostrel::Capture::Kind::kText, value(i)));
    } else if (a == "--sound-log") {
      o.sound_log = value(i);
    } else if (a == "--until") {
      o.until = ostrel::FromSeconds(ParseNumber(value(i), "end time"));
    } else {
      throw std::invalid_argument("unknown option '" + a + "'");
    }
  }
  if (!o.headless && (o.keys || !o.captures.empty() || o.sound_log || o.until))
    throw std::invalid_argument("--keys, --screenshot, --text-dump, --sound-log and --until need --headless");
  return o;
}

double LocalTimeOfDay() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::filesystem::path game_dir;
  std::vector<ostrel::ScriptKey> keys;
  try {
    o = ParseOptions(argc, argv);
    if (o.keys) {
      std::ifstream f(*o.keys, std::ios::binary);
      if (!f) throw std::invalid_argument("cannot read the key script " + o.keys->string());
      keys = ostrel::ParseKeyScript(
          std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()));
    }
    game_dir = ostrel::PrepareGameDir(o.dir, ostrel::ShippedDataDir(argv[0]), o.seed);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ostrel: %s\n", e.what());
    if (!o.headless && std::string(e.what()).find("option") != std::string::npos) std::fputs(kUsage, stderr);
    return ostrel::kExitUsage;
  }

  const double time_of_day = o.time_of_day_s ? *o.time_of_day_s : (o.headless ? 0.0 : LocalTimeOfDay());

  if (o.headless) {
    ostrel::HeadlessFace face(std::move(keys), std::move(o.captures), o.until);
    ostrel::Machine m(face, game_dir);
    m.clock().SetStartTimeOfDay(time_of_day);
    m.tones().KeepHistory(o.sound_log.has_value());
    int status = ostrel::RunProgram(m);
    bool ok = face.Finish(m);
    if (o.sound_log) ok = face.WriteSoundLog(m, *o.sound_log) && ok;
    std::printf("ostrel: run ended at %.6f s with status %d\n", ostrel::ToSeconds(m.clock().Now()), status);
    return ok ? status : ostrel::kExitUsage;
  }

  std::string error;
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
