// ostrel: fly a rocket from the Earth to the Moon.
//
// Without options the game opens its window. With --headless it runs on
// virtual time with keys from a script, and writes screenshots, text dumps, a
// sound log, the run's sound and a video of it (see README.md). main() reads the command line once, makes the
// game folder ready and hands the game to the face asked for.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>

#include "app/game_dir.h"
#include "app/program.h"
#include "host/system.h"
#include "main/command_line.h"
#include "main/window_module.h"

namespace ostrel {
extern const std::uint32_t kWindowIcon[64 * 64];  // made by the picture tool from the emblem
}

int main(int raw_argc, char** raw_argv) {
  ostrel::ProgramStart start_up(raw_argc, raw_argv);  // the command line in UTF-8, and the console
  const int argc = start_up.argc();
  char** const argv = start_up.argv();
  ostrel::Options o;
  ostrel::RunStart start;
  std::unique_ptr<ostrel::VideoFile> video;
  const ostrel::WindowFace* window = nullptr;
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
    if (o.headless) {
      ostrel::PrepareHeadless(o.run);
      video = ostrel::PrepareVideo(o.video);
      o.run.render = video.get();
    } else {
      std::string why;
      if (!(window = ostrel::LoadWindowFace(argv[0], why))) {
        std::fprintf(stderr, "ostrel: cannot open a window: %s; --headless plays without one\n", why.c_str());
        return ostrel::kExitNoDisplay;
      }
      window->prepare(o.window);
    }
    std::string note;
    start.game_dir = ostrel::PrepareGameDir(o.dir, ostrel::ShippedDataDir(argv[0]), o.seed, &note);
    if (!note.empty()) std::fprintf(stderr, "ostrel: %s\n", note.c_str());
  } catch (const ostrel::UsageError& e) {
    std::fprintf(stderr, "ostrel: %s (see ostrel --help)\n", e.what());
    return ostrel::kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ostrel: %s\n", e.what());
    return ostrel::kExitUsage;
  }
  start.time_of_day_s = o.time_of_day_s;
  start.language = o.language;
  start.captures = std::move(o.captures);
  start.program = [](ostrel::Machine& m) { return ostrel::RunProgram(m); };
  if (o.headless) return ostrel::RunHeadless(o.run, std::move(start));
  o.window.icon = ostrel::kWindowIcon;
  o.window.icon_size = 64;
  return window->run(o.window, std::move(start));
}
