// Speed figures of the machine's two faces.
//  1. Headless: machine seconds simulated per real second for frames of
//     typical flight work (goal: at least 200 times real time).
//  2. The SDL face (run it under Xvfb, no sound device): share of one CPU
//     core used while the program waits in a loop of SoundTone, and while it
//     polls keys without waiting (goal: under 5% in both).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless_face.h"
#include "platform/machine.h"
#include "platform/sdl/sdl_face.h"

namespace {

using ostrel::Machine;
using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// One frame of flight as the round draws it: the rocket, its flame, five
// obstacles with their erasers, four probe pixels, the panel's numbers, a key
// poll and the two engine tones.
void FlightFrame(Machine& m, std::vector<std::int16_t>& sprite, std::vector<std::int16_t>& probe, int frame) {
  const int x = 100 + frame % 300;
  m.GetImage(280, 108, 280, 108, probe);
  m.GetImage(317, 108, 317, 108, probe);
  m.PutImage(278, 90, sprite, ostrel::PutAction::kCopy);
  m.PutImage(278, 116, sprite, ostrel::PutAction::kCopy);
  for (int i = 0; i < 5; ++i) {
    m.PutImage((x + 60 * i) % 560, 20 + frame % 100, sprite, ostrel::PutAction::kCopy);
    m.SpendFileAccess();
  }
  m.PollKey();
  m.SoundTone(37 + frame % 20, 2 - 0.1 * (frame % 10));
  m.SoundTone(50 + frame % 20, 2 - 0.1 * (frame % 10));
  m.SetColor(14);
  m.Locate(22, 12);
  m.PrintText(std::to_string(frame * 7) + "  ");
  m.Locate(22, 39);
  m.PrintText(std::to_string(frame));
}

void HeadlessFigure() {
  ostrel::HeadlessFace face({}, {}, ostrel::FromSeconds(1e9));
  Machine m(face, std::filesystem::temp_directory_path());
  m.SetScreenMode(8);
  std::vector<std::int16_t> sprite(ostrel::ImageWords(40, 26)), probe(4);
  m.FillBox(0, 0, 39, 25, 7);
  m.GetImage(0, 0, 39, 25, sprite);
  const int frames = 20000;
  const auto start = Clock::now();
  const double machine_start = ostrel::ToSeconds(m.clock().Now());
  for (int f = 0; f < frames; ++f) FlightFrame(m, sprite, probe, f);
  const double real = std::chrono::duration<double>(Clock::now() - start).count();
  const double simulated = ostrel::ToSeconds(m.clock().Now()) - machine_start;
  std::printf("headless: %d frames, %.1f machine s in %.3f real s: %.0f times real time (goal >= 200)\n",
              frames, simulated, real, simulated / real);
}

template <typename Loop>
void SdlFigure(const char* what, Loop loop) {
  std::string error;
  ostrel::SdlOptions options;
  options.window_width = 640;
  auto face = ostrel::SdlFace::Open(options, error);
  if (!face) {
    std::printf("sdl: %s: no display (%s); run the bench under xvfb-run\n", what, error.c_str());
    return;
  }
  Machine m(*face, std::filesystem::temp_directory_path());
  face->Attach(m);
  m.SetScreenMode(12);
  const double cpu0 = CpuSeconds();
  const auto start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < 4.0) loop(m);
  const double real = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("sdl: %s: %.1f%% of one core over %.1f s (goal < 5%%)\n", what,
              100.0 * (CpuSeconds() - cpu0) / real, real);
}

}  // namespace

int main() {
  HeadlessFigure();
  SdlFigure("waiting in a loop of SoundTone", [](Machine& m) { m.SoundTone(440, 2); });
  SdlFigure("polling keys without waiting", [](Machine& m) { m.PollKey(); });
  return 0;
}
