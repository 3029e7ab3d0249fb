// A round on a headless game screen, for trying single steps of a flight.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/round_state.h"
#include "game/settings.h"
#include "platform/cp437.h"
#include "support/rig.h"

namespace ostrel::testing {

struct RoundRig {
  explicit RoundRig(int obstacles = 3, std::string_view keys = "") {
    if (!keys.empty()) rig.Keys(keys, 600);
    // A picture the shipped data does not hold (yet) is a single blank pixel.
    for (const char* name : {"nuvo.grh", "meteo.grh", "meteo2.grh", "meteo3.grh", "meteo4.grh", "meteo5.grh",
                             "calam2.grh", "luna1.grh", "lunat.grh", "coll1.grh", "coll2.grh", "coll3.grh",
                             "coll4.grh"})
      if (!rig.Exists(name)) rig.Write(name, std::string("\xFD\0\0\0\0\x08\0\x01\0\x01\0\0\0\0\0", 15));
    settings.MAX = static_cast<std::int16_t>(obstacles);
    rig.m().SetScreenMode(8);
    r = std::make_unique<Round>(rig.m(), settings);
    r->ResizeObstacles(obstacles);
    r->MAG = obstacles == 5 ? 60 : 95;
    rig.m().GetImage(1, 1, 40, 26, r->SPAZ);
    rig.m().GetImage(1, 1, 45, 13, r->SPAZ2);
    rig.m().GetImage(1, 1, 45, 4, r->SPAZ3);
  }
  Machine& m() { return rig.m(); }
  Round& round() { return *r; }
  // The text of a row from a column on, as UTF-8.
  std::string Text(int row, int col, int length) {
    std::string s;
    for (int c = col; c < col + length; ++c) s += static_cast<char>(m().Cell(row, c).ch);
    return Cp437ToUtf8(s);
  }

  Rig rig;
  SharedSettings settings;
  std::unique_ptr<Round> r;
};

// Frequencies of the tones sounded, in order.
inline std::vector<double> ToneFrequencies(Machine& m) {
  std::vector<double> f;
  for (const ToneItem& t : m.tones().Items())
    if (t.kind == ToneKind::kTone) f.push_back(t.freq_hz);
  return f;
}

}  // namespace ostrel::testing
