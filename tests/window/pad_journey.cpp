// A journey played by game controller buttons alone, in the real window: a
// virtual controller (SDL's own) is plugged in, pressed on a schedule from a
// second thread, unplugged and plugged in again on the way, with A and Y
// swapped by the settings file's bindings (button.space=y, button.p=a). The
// program runs as the real one does; its recorded keys and its files tell
// what it got.
//
//   pad_journey GAME_DIR KEYS_OUT
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/game_dir.h"
#include "app/program.h"
#include "host/file_io.h"
#include "host/port_config.h"
#include "pc/machine.h"
#include "faces/sdl/sdl_face.h"
#include "faces/sdl/sdl_virtual_pad.h"

namespace {

using namespace std::chrono_literals;

using Button = ostrel::VirtualPad::Button;

std::atomic<bool> g_running{true};

void Wait(std::chrono::milliseconds d) {
  const auto until = std::chrono::steady_clock::now() + d;
  while (g_running && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
}

void Press(ostrel::VirtualPad& pad, Button b, std::chrono::milliseconds held = 120ms) {
  pad.Set(b, true);
  Wait(held);
  pad.Set(b, false);
}

void Journey() {
  ostrel::VirtualPad pad;
  if (!pad.Plug()) {
    std::fprintf(stderr, "pad_journey: no virtual controller\n");
    return;
  }
  Wait(1500ms);
  Press(pad, Button::kStart);  // the processor screen: Enter
  Wait(1000ms);
  Press(pad, Button::kY);  // the title: any key (Space, bound to Y)
  Wait(3500ms);
  Press(pad, Button::kA);  // the menu: "p" (bound to A) resumes the saved round
  Wait(2000ms);
  Press(pad, Button::kLeft, 1200ms);  // held: the arrow repeats
  Wait(300ms);
  pad.Unplug();  // unplugged and plugged in again while the round flies on
  Wait(700ms);
  pad.Plug();
  Wait(700ms);
  pad.Stick(32767, 0);  // the stick to the right
  Wait(150ms);
  pad.Stick(0, 0);
  Wait(400ms);
  Press(pad, Button::kX);  // "s": save
  Wait(1000ms);
  Press(pad, Button::kBack);  // Esc: leave the round?
  Wait(600ms);
  Press(pad, Button::kX);  // "s": yes
  Wait(3500ms);
  Press(pad, Button::kRight);  // the menu: "Esci al DOS.."
  Wait(600ms);
  Press(pad, Button::kY);  // Space: the farewell
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pad_journey GAME_DIR KEYS_OUT\n");
    return 2;
  }
  const auto dir = ostrel::PrepareGameDir(std::filesystem::path(argv[1]), OSTREL_DATA_DIR, true);
  ostrel::SdlOptions options;
  options.settings.window_width = 640;
  options.record = true;
  // The buttons as the player's settings bind them.
  std::vector<std::string> warnings;
  const std::filesystem::path path = ostrel::PortConfigPath();
  const ostrel::PortConfig settings = ostrel::LoadPortConfig(path, warnings);
  options.bindings = ostrel::Bindings::Of(settings.bindings, path, warnings);
  for (const std::string& why : warnings) std::fprintf(stderr, "pad_journey: %s\n", why.c_str());
  std::string error;
  auto face = ostrel::SdlFace::Open(options, error);
  if (!face) {
    std::fprintf(stderr, "pad_journey: %s\n", error.c_str());
    return 4;
  }
  ostrel::Machine m(*face, dir);
  m.clock().SetStartTimeOfDay(12 * 3600);
  face->Attach(m);
  std::thread player(Journey);
  const int status = ostrel::RunProgram(m);
  g_running = false;
  player.join();
  face->Drain(m);
  if (!ostrel::WriteWholeFile(argv[2], face->RecordedKeys())) return 2;
  return status;
}
