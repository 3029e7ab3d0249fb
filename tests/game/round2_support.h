// A round on a headless game screen, for trying single steps of a flight.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/round_state.h"
#include "game/settings.h"
#include "platform/cp437.h"
#include "support/rig.h"
#include "support/saved_game_fixture.h"

namespace ostrel::testing {

struct RoundRig {
  explicit RoundRig(int obstacles = 3, std::string_view keys = "") {
    if (!keys.empty()) rig.Keys(keys, 600);
    // A picture the shipped data does not hold (yet) is a single blank pixel.
    for (const char* name :
         {"nuvo.grh", "meteo.grh", "meteo2.grh", "meteo3.grh", "meteo4.grh", "meteo5.grh", "calam2.grh",
          "luna1.grh", "lunat.grh", "coll1.grh", "coll2.grh", "coll3.grh", "coll4.grh"})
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

#include <map>
#include <optional>

#include "game/gioco.h"

namespace ostrel::testing {

// A picture file of one colour, w x h pixels.
inline std::string SolidPicture(int w, int h, int colour) {
  const int bpp = (w + 7) / 8;
  std::string data;
  auto word = [&](int v) { data += static_cast<char>(v & 0xFF), data += static_cast<char>((v >> 8) & 0xFF); };
  word(w), word(h);
  for (int row = 0; row < h; ++row)
    for (int plane = 0; plane < 4; ++plane)
      for (int b = 0; b < bpp; ++b) {
        int byte = 0;
        if (colour >> plane & 1)
          for (int bit = 0; bit < 8 && b * 8 + bit < w; ++bit) byte |= 0x80 >> bit;
        data += static_cast<char>(byte);
      }
  std::string file = "\xFD";
  file += std::string(4, '\0');
  file += static_cast<char>(data.size() & 0xFF);
  file += static_cast<char>(data.size() >> 8);
  return file + data;
}

// The files a round reads, where the game folder does not hold them (yet):
// blank pictures, the Moon's tiles as solid dust, the cockpit colours.
inline void SeedRoundFiles(Rig& rig) {
  for (const char* name :
       {"razzo.grh",  "razcap.grh", "fuoc3.grh",  "fuo11.grh",   "fuoco.grh",   "fuoco2.grh",
        "teral.grh",  "terfio.grh", "tercas.grh", "terfio2.grh", "tercas2.grh", "rampa.grh",
        "nuvo.grh",   "meteo.grh",  "meteo2.grh", "meteo3.grh",  "meteo4.grh",  "meteo5.grh",
        "calam2.grh", "coll1.grh",  "coll2.grh",  "coll3.grh",   "coll4.grh"})
    if (!rig.Exists(name)) rig.Write(name, SolidPicture(1, 1, 0));
  for (const char* name : {"luna1.grh", "lunat.grh"})
    if (!rig.Exists(name)) rig.Write(name, SolidPicture(40, 20, 7));
  if (!rig.Exists("masche.tip")) rig.Write("masche.tip", "7,15,8,1\r\n");
}

// A saved game: 5000 km out in the meteor field at 542 km/h, obstacles
// invisible at the top (see SavedGameText).
inline std::string SavedRound(const std::map<std::string, std::string>& changes = {}, int count = 3,
                              const std::map<std::string, std::vector<int>>& tables = {}) {
  return testing::SavedGameText(changes, count, tables);
}

// One round (GIOCO) resumed from `saved`, with the keys of a script, until
// it ends or `until_s` of machine time have passed.
struct ResumedRun {
  std::optional<RoundEnd> end;  // nullopt: still running at the end time
  std::string error;            // the error stop's message, if any
};
inline ResumedRun PlayResumed(Rig& rig, const std::string& saved, std::string_view keys, double until_s) {
  SeedRoundFiles(rig);
  rig.Write("salva.dt", saved);
  rig.Keys(keys, until_s);
  SharedSettings settings;
  settings.SALVATA = 1;
  settings.MAX = 3;
  ResumedRun run;
  try {
    run.end = GIOCO(rig.m(), settings);
  } catch (const RunEnd&) {
  } catch (const ErrorStop& e) {
    run.error = e.what();
  }
  return run;
}

// The number at the start of a text ("315046 Km" gives 315046; none gives -1).
inline long LeadingNumber(const std::string& text) {
  std::size_t n = text.find_first_not_of(' ');
  if (n == std::string::npos || text[n] < '0' || text[n] > '9') return -1;
  return std::stol(text.substr(n));
}

}  // namespace ostrel::testing
