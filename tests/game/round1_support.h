// Helpers for the round tests: a round played on a headless machine with a
// key script, a look at the screen after every step of machine time, and
// saved-game fixtures that put a round anywhere on the way.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/gioco.h"
#include "game/round_state.h"
#include "platform/headless/headless_face.h"
#include "platform/machine.h"
#include "store/number_text.h"
#include "support/rig.h"
#include "support/saved_game_fixture.h"

namespace ostrel::testing {

// A face that lets a test look at the machine every couple of milliseconds
// of machine time (and after every wait), with the keys of a script.
class WatchingFace : public Face {
 public:
  using Look = std::function<void(Machine&)>;
  WatchingFace(std::string_view script, double until_s, Look look)
      : inner_(ParseKeyScript(script), {}, FromSeconds(until_s)), look_(std::move(look)) {}
  Time Sync(Machine& m) override {
    if (look_) look_(m);
    return std::min(inner_.Sync(m), m.clock().Now() + kEvery);
  }
  void DeliverKeys(Machine& m) override { inner_.DeliverKeys(m); }
  void WaitForKey(Machine& m) override {
    if (look_) look_(m);
    inner_.WaitForKey(m);
  }

 private:
  static constexpr Duration kEvery = std::chrono::milliseconds(2);
  HeadlessFace inner_;
  Look look_;
};

// One round (GIOCO) played in a game folder; `look` sees the machine as it goes.
struct RoundRun {
  std::unique_ptr<WatchingFace> face;
  std::unique_ptr<Machine> machine;
  SharedSettings settings;
  std::optional<RoundEnd> end;  // nullopt: still flying when the run's time was up
  std::string error;            // the error stop's message, if any

  Machine& m() { return *machine; }
  std::string Row(int row) const {
    std::string dump = machine->TextDump();
    std::size_t at = 0;
    for (int r = 1; r < row; ++r) at = dump.find('\n', at) + 1;
    return dump.substr(at, dump.find('\n', at) - at);
  }
};

inline std::unique_ptr<RoundRun> PlayRound(const Rig& rig, std::string_view script, double until_s,
                                           SharedSettings settings, WatchingFace::Look look = {}) {
  auto run = std::make_unique<RoundRun>();
  run->settings = settings;
  run->face = std::make_unique<WatchingFace>(script, until_s, std::move(look));
  run->machine = std::make_unique<Machine>(*run->face, rig.dir());
  run->machine->tones().KeepHistory(true);
  try {
    run->end = GIOCO(*run->machine, run->settings);
  } catch (const RunEnd&) {
  } catch (const ErrorStop& e) {
    run->error = e.what();
  }
  return run;
}

inline SharedSettings NewRound(std::int16_t count = 3) {
  SharedSettings s;
  s.MAX = count;
  s.DIF = static_cast<std::int16_t>(count - 2);
  return s;
}

inline SharedSettings ResumedRound(std::int16_t count_in_force = 3) {
  SharedSettings s = NewRound(count_in_force);
  s.SALVATA = 1;
  return s;
}

// A saved game in the meteor field, 5000 km out, cruising at 542 km/h, with
// invisible obstacles at the top; `changes` sets named values of line 1
// ("ZEL" -> "25000"). `count` obstacles, 95 pixels apart unless changed.
inline std::string SavedGameFixture(std::map<std::string, std::string> changes = {}, int count = 3) {
  changes.emplace("MAG", "95");
  return testing::SavedGameText(changes, count);
}

// The values of line 1 of a saved game, by their place (1 to 37).
inline std::vector<std::string> SavedScalars(const std::string& file) {
  std::vector<std::string> values;
  std::string line = file.substr(0, file.find("\r\n"));
  std::size_t at = 0;
  for (;;) {
    std::size_t comma = line.find(',', at);
    values.push_back(line.substr(at, comma - at));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  values.insert(values.begin(), "");  // so that values[1] is the first
  return values;
}

// The digits at the start of a panel field ("33----" gives 33; none gives -1).
inline long FieldNumber(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n ? std::stol(text.substr(0, n)) : -1;
}

}  // namespace ostrel::testing

namespace ostrel::testing {

// `n` characters of a text row from column `col`, as the screen holds them (code page 437).
inline std::string Cells(const Machine& m, int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n; ++c) s += static_cast<char>(m.Cell(row, c).ch);
  return s;
}

// Records the distinct values a screen field takes, in order.
struct FieldLog {
  std::vector<std::string> values;
  void Note(const std::string& v) {
    if (values.empty() || values.back() != v) values.push_back(v);
  }
  bool Has(const std::string& v) const { return std::find(values.begin(), values.end(), v) != values.end(); }
};

}  // namespace ostrel::testing

namespace ostrel::testing {

// Until the game folder holds the shipped pictures, a blank one-pixel picture
// stands in for each picture of a round, and scheme 1 for the cockpit colours.
inline void EnsureRoundFiles(const Rig& rig) {
  static const char* const kPictures[] = {
      "razzo.grh",  "razcap.grh", "fuoc3.grh",  "fuo11.grh",   "fuoco.grh",   "fuoco2.grh", "nuvo.grh",
      "teral.grh",  "terfio.grh", "tercas.grh", "terfio2.grh", "tercas2.grh", "rampa.grh",  "meteo.grh",
      "meteo2.grh", "meteo3.grh", "meteo4.grh", "meteo5.grh",  "calam2.grh",  "coll1.grh",  "coll2.grh",
      "coll3.grh",  "coll4.grh",  "luna1.grh",  "lunat.grh"};
  const std::string blank_pixel("\xFD\0\0\0\0\x08\0\x01\0\x01\0\0\0\0\0", 15);
  for (const char* name : kPictures)
    if (!std::filesystem::exists(rig.dir() / name)) WriteFile(rig.dir() / name, blank_pixel);
  if (!std::filesystem::exists(rig.dir() / "masche.tip")) WriteFile(rig.dir() / "masche.tip", "7,15,8,1\r\n");
}

// A round in flight built directly, as the launch leaves it but 5000 km out in
// the meteor field, cruising at 542 km/h with three invisible obstacles at
// the top; frames are then played one by one with FlightFrame.
inline std::unique_ptr<Round> CruisingRound(Machine& m, SharedSettings& s) {
  m.SetScreenMode(8);
  auto r = std::make_unique<Round>(m, s);
  r->ResizeObstacles(s.MAX);
  m.GetImage(1, 1, 40, 26, r->SPAZ);
  m.GetImage(1, 1, 45, 13, r->SPAZ2);
  m.GetImage(1, 1, 45, 4, r->SPAZ3);
  r->ZTER = 5000;
  r->ZLUN = 335000;
  r->ZEL = 542;
  r->KL = 1092;
  r->ZUC = 0.1f;
  r->BJ = 1;
  r->HJ = 1;
  r->JH = 1;
  r->JL = 1;
  r->JA = 1;
  r->PIU = 2;
  r->EXTRA = 400;
  r->MAG = 95;
  r->MAMOX = 30;
  r->TIMA = 1;
  for (int i = 1; i <= s.MAX; ++i) {
    r->RINU[i] = static_cast<std::int16_t>(40 + 100 * (i - 1));
    r->CONU[i] = 5;
    r->ROF[i] = 20;
    r->LUG[i] = 3;
  }
  return r;
}

}  // namespace ostrel::testing
