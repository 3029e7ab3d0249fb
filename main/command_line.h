// The program's command line, read once: the program's own options and those
// of each face, each kept as rows by the part it belongs to
// (faces/kit/options.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "faces/headless/headless_run.h"
#include "faces/kit/options.h"
#include "faces/sdl/window_options.h"
#include "faces/video/video_file.h"
#include "lang/language.h"

namespace ostrel {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::filesystem::path> dir;
  bool seed = true;
  std::optional<double> time_of_day_s;
  std::optional<lang::Language> language;  // the language the game speaks
  std::vector<Capture> captures;           // the text dumps
  HeadlessOptions run;                     // the headless face's
  VideoOptions video;                      // the video face's (headless)
  WindowOptions window;                    // the window's
};

// Reads the command line. Throws UsageError.
Options ParseCommandLine(int argc, char** argv);

// The usage text printed by --help, made from the option rows.
std::string UsageText();

}  // namespace ostrel
