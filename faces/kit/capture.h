// What a run writes of the machine at chosen moments: the screen as PNG
// and the text grid (--screenshot, --text-dump), and how a run's outputs are
// written and reported.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "pc/clock.h"

namespace ostrel {

class Machine;

struct Capture {
  enum class Kind { kPng, kText };
  Kind kind = Kind::kPng;
  std::optional<Time> at;  // nullopt: at the end of the run
  std::filesystem::path path;
  bool done = false;
};

// "T:FILE" or "end:FILE"; throws std::invalid_argument.
Capture ParseCapture(Capture::Kind kind, const std::string& text);

// The text grid as the text dump writes it: the characters, then each cell's
// foreground and background as one digit 0-9 a-v.
std::string TextDumpFile(const Machine& m);

// Writes one of the run's outputs whole through the file layer; a failure is
// reported on stderr with the reason.
bool WriteRunOutput(const std::filesystem::path& path, std::string_view bytes);

}  // namespace ostrel
