// A replay of a key script on the headless face, built with emscripten for
// node: what the ASYNCIFY build of the game costs against a plain one (see
// tests/web/asyncify_cost.sh). With --web-face the web face is linked in, as
// in the page, so every call that may reach its sleeps is instrumented alike.
//
//   node ostrel_replay.js KEY_SCRIPT_TEXT UNTIL_S
//
// The shipped files are built in as the game folder /game (in memory, as the
// page's storage is).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/program.h"
#include "faces/headless/headless_face.h"
#include "pc/machine.h"
#include "faces/web/web_face.h"

int main(int argc, char** argv) {
  const char* game_dir = "/game";
  if (argc < 3) {
    std::fprintf(stderr, "usage: ostrel_replay KEY_SCRIPT_TEXT UNTIL_S [--web-face]\n");
    return 2;
  }
  if (argc > 3 && std::string(argv[3]) == "--web-face") {
    ostrel::WebFace face({});
    ostrel::Machine m(face, game_dir);
    return ostrel::RunProgram(m);
  }
  auto keys = ostrel::ParseKeyScript(argv[1]);
  const auto start = std::chrono::steady_clock::now();
  ostrel::HeadlessFace face(std::move(keys), {}, ostrel::FromSeconds(std::stod(argv[2])));
  ostrel::Machine m(face, game_dir);
  const int status = ostrel::RunProgram(m);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::uint32_t sum = 0;
  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  m.Render(rgb, w, h);
  for (std::uint32_t p : rgb) sum = sum * 31 + p;
  std::printf("replay: %.3f s of machine time in %.0f ms, status %d, screen %08x\n",
              ostrel::ToSeconds(m.clock().Now()), ms, status, sum);
  return 0;
}
