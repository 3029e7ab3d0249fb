/*
 * Handles capture requests and their results: ParseCapture turns TIME:FILE into a Capture,
 * TextDumpFile builds the text form of the screen, and WriteRunOutput puts bytes on disk,
 * reporting a failure both on stderr and in its result.
 */
#include "faces/kit/capture.h"

#include <cstdio>
#include <stdexcept>

#include "faces/kit/key_script.h"
#include "host/file_io.h"
#include "host/system.h"
#include "pc/machine.h"

namespace ostrel {
namespace {

// One character per colour keeps the grid aligned: 10 gives 'a', 15 gives 'f'.
char Digit(int v) { return static_cast<char>(v < 10 ? '0' + v : 'a' + (v - 10)); }

}  // namespace

// Writes one of the run's outputs; a failure is reported on stderr.
bool WriteRunOutput(const std::filesystem::path& path, std::string_view bytes) {
  const FileWrite w = WriteWholeFile(path, bytes);
  if (!w) std::fprintf(stderr, "ostrel: cannot write %s: %s\n", path.string().c_str(), Describe(w).c_str());
  return static_cast<bool>(w);
}

Capture ParseCapture(Capture::Kind kind, const std::string& text) {
  // The first colon splits, so the path may hold more: 'end:a:b.png' names the file a:b.png. An
  // empty time or path is refused.
  auto colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
    throw std::invalid_argument("expected TIME:FILE, got '" + text + "'");
  Capture c;
  c.kind = kind;
  c.path = PathOf(text.substr(colon + 1));
  std::string when = text.substr(0, colon);
  // For 'end' c.at stays empty, which leaves the capture to HeadlessFace::Finish.
  if (when != "end") {
    try {
      c.at = ParseMachineTime(when);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string(e.what()) + " in '" + text + "'");
    }
  }
  return c;
}

std::string TextDumpFile(const Machine& m) {
  char head[96];
  std::snprintf(head, sizeof head, "# ostrel text dump: mode %d, time %.6f s\n", m.Mode(),
                ToSeconds(m.clock().Now()));
  std::string out = head;
  out += m.TextDump();
  for (int pass = 0; pass < 2; ++pass) {
    out += pass == 0 ? "# foreground\n" : "# background\n";
    for (int row = 1; row <= m.TextRows(); ++row) {
      for (int col = 1; col <= Machine::kTextCols; ++col) {
        const TextCell& cell = m.Cell(row, col);
        out += Digit(pass == 0 ? cell.fg : cell.bg);
      }
      out += '\n';
    }
  }
  return out;
}
}  // namespace ostrel
