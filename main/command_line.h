// The program's command line: every option is one row of the table in
// command_line.cpp, which gives its name, its value, which face it applies to,
// its line of the usage text and what it sets.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "faces/headless/headless_face.h"
#include "faces/sdl/sdl_face.h"

namespace ostrel {

struct Options {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::filesystem::path> dir;
  bool seed = true;
  SdlOptions sdl;
  std::optional<double> time_of_day_s;
  std::optional<std::filesystem::path> keys;
  std::vector<Capture> captures;
  std::optional<std::filesystem::path> sound_log;
  std::optional<Time> until;
  std::optional<std::filesystem::path> record;  // window: write the run's keys here
  std::optional<std::filesystem::path> replay;  // window: play back these recorded keys
};

// A command line the program cannot run: the message says which option and why.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads the command line (GNU style: "--opt VALUE" or "--opt=VALUE", "--"
// ends the options) over the options `start` already holds (the window's
// remembered settings). Throws UsageError.
Options ParseCommandLine(int argc, char** argv, Options start = {});

// The usage text printed by --help, made from the option table.
std::string UsageText();

}  // namespace ostrel
