// The round tests' kit: a round played on a headless machine with a key
// script (whole, or step by step on a game screen), a look at the screen after
// every step of machine time, and saved games that put a round anywhere on
// its way to the Moon.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "faces/headless/headless_face.h"
#include "game/gioco.h"
#include "game/obstacles.h"
#include "game/round_state.h"
#include "game/settings.h"
#include "pc/machine.h"
#include "support/pictures.h"
#include "support/rig.h"
#include "support/screen_checks.h"

namespace ostrel::testing {

// ---- Saved games ----

// The names of the values of a saved game's first line, in their order.
inline constexpr const char* kSavedNames[37] = {
    "ZTER",  "ZLUN", "FU",  "JA",    "TK", "HI",  "JL",   "Z1",  "ZEL", "HJ", "BJ", "TJ",  "COCAR",
    "MICAR", "KL",   "ZUC", "EXTRA", "JH", "MAX", "MAG",  "YU",  "QQ",  "Z",  "E",  "PIU", "UG",
    "J",     "YY",   "LU",  "COJ",   "LL", "U",   "CARB", "KUN", "MM",  "NN", "JI"};

// A saved game: 5000 km out in the meteor field at 542 km/h, obstacles
// invisible at the top; `changes` sets values of line 1 by name, `tables`
// whole obstacle tables by name ("RINU" -> {280, 40, 500}).
inline std::string SavedGameText(const std::map<std::string, std::string>& changes = {}, int count = 3,
                                 const std::map<std::string, std::vector<int>>& tables = {}) {
  std::map<std::string, std::string> v = {{"ZTER", "5000"},
                                          {"ZLUN", "335000"},
                                          {"FU", "0"},
                                          {"JA", "1"},
                                          {"TK", "0"},
                                          {"HI", "0"},
                                          {"JL", "1"},
                                          {"Z1", ".95"},
                                          {"ZEL", "542"},
                                          {"HJ", "1"},
                                          {"BJ", "1"},
                                          {"TJ", "0"},
                                          {"COCAR", "0"},
                                          {"MICAR", "0"},
                                          {"KL", "1092"},
                                          {"ZUC", ".1"},
                                          {"EXTRA", "400"},
                                          {"JH", "1"},
                                          {"MAX", std::to_string(count)},
                                          {"MAG", count == 5 ? "60" : "95"},
                                          {"YU", "0"},
                                          {"QQ", "0"},
                                          {"Z", "0"},
                                          {"E", "0"},
                                          {"PIU", "2"},
                                          {"UG", "0"},
                                          {"J", "0"},
                                          {"YY", "0"},
                                          {"LU", "0"},
                                          {"COJ", "0"},
                                          {"LL", "0"},
                                          {"U", "1"},
                                          {"CARB", "0"},
                                          {"KUN", "0"},
                                          {"MM", "0"},
                                          {"NN", "0"},
                                          {"JI", "0"}};
  for (const auto& [name, value] : changes) v.at(name) = value;
  std::string text;
  for (int i = 0; i < 37; ++i) text += (i ? "," : "") + v.at(kSavedNames[i]);
  text += "\r\n";
  const char* const kTables[9] = {"FA", "RINU", "CONU", "AM", "AX", "AR", "UP", "ROF", "LUG"};
  const int kDefault[9] = {0, -1, 5, 0, 0, 0, 0, 20, 3};
  for (int t = 0; t < 9; ++t)
    for (int i = 1; i <= count; ++i) {
      int value = kDefault[t] >= 0 ? kDefault[t] : 40 + 100 * (i - 1);
      if (auto it = tables.find(kTables[t]); it != tables.end())
        value = it->second.at(static_cast<std::size_t>(i - 1));
      text += std::to_string(value) + "\r\n";
    }
  return text;
}

// The same saved game with its obstacles 95 pixels apart whatever their count.
inline std::string SavedGameFixture(std::map<std::string, std::string> changes = {}, int count = 3) {
  changes.emplace("MAG", "95");
  return SavedGameText(changes, count);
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

// The values of line 1 of a saved game, by name.
inline std::map<std::string, std::string> SavedValues(const std::string& file) {
  std::map<std::string, std::string> v;
  const std::string line = file.substr(0, file.find("\r\n"));
  std::size_t at = 0;
  for (const char* name : kSavedNames) {
    const std::size_t comma = line.find(',', at);
    v[name] = line.substr(at, comma - at);
    at = comma == std::string::npos ? line.size() : comma + 1;
  }
  return v;
}

// Values added to a saved game's: `more` wins.
inline std::map<std::string, std::string> With(std::map<std::string, std::string> base,
                                               const std::map<std::string, std::string>& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

// Fast cruising: 25000 km/h, 46 km a frame, obstacles falling 3 pixels.
inline const std::map<std::string, std::string> kTopSpeed = {
    {"ZEL", "25000"}, {"HJ", "3"}, {"BJ", "46"}, {"TJ", "2"}, {"MM", "140"}, {"Z", "1.9"}, {"E", "19"}};

// Obstacles frozen while still invisible: nothing falls on the rocket.
inline const std::map<std::string, std::vector<int>> kOutOfTheWay = {{"UP", {1, 1, 1}}};

// Close to the Moon after the landing advice, slow; `to_go` km from it.
inline std::string NearTheMoon(const char* speed, int to_go = 110) {
  return SavedGameText({{"ZTER", std::to_string(340000 - to_go)},
                        {"ZLUN", std::to_string(to_go)},
                        {"ZEL", speed},
                        {"KL", "10"},
                        {"ZUC", ".01"},
                        {"JL", "2"},
                        {"PIU", "4"},
                        {"UG", "3"},
                        {"HI", "5"},
                        {"KUN", "2"},
                        {"JI", "1"},
                        {"U", "79"},
                        {"CARB", "1"}},
                       3, {{"UP", {1, 1, 1}}});
}

// The cloud phase, with one cloud right above the rocket that will touch its nose.
inline std::string CloudAboveTheRocket(const char* nn) {
  return SavedGameText({{"ZTER", "2000"}, {"ZLUN", "338000"}, {"JL", "2"}, {"NN", nn}}, 3,
                       {{"RINU", {280, 40, 520}}, {"CONU", {60, 5, 5}}, {"UP", {0, 1, 1}}});
}

// ---- Whole rounds ----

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

// One round (GIOCO) resumed from `saved` on the rig's own machine, with the
// keys of a script, until it ends or `until_s` of machine time have passed.
struct ResumedRun {
  std::optional<RoundEnd> end;  // nullopt: still running at the end time
  std::string error;            // the error stop's message, if any
};
inline ResumedRun PlayResumed(Rig& rig, const std::string& saved, std::string_view keys, double until_s) {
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

// ---- Single steps ----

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

// A round on a headless game screen, for trying single steps of a flight.
// Its game folder holds the shipped files, or nothing at all for steps that
// judge only pixels on the screen.
struct RoundRig {
  enum class Folder { kShipped, kEmpty };
  explicit RoundRig(int obstacles = 3, std::string_view keys = "", Folder folder = Folder::kShipped)
      : rig(folder == Folder::kShipped) {
    if (!keys.empty()) rig.Keys(keys, 600);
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
  std::string Text(int row, int col, int length) { return testing::Text(m(), row, col, length); }

  Rig rig;
  SharedSettings settings;
  std::unique_ptr<Round> r;
};

// A hit at the tip of a rocket at offset J.
inline void HitTheTip(RoundRig& t) { t.m().SetPixelForTest(kRocketBaseX + t.round().J + 22, 85, 2); }

// ---- What a round shows and sounds ----

// Frequencies of the tones sounded, in order.
inline std::vector<double> ToneFrequencies(Machine& m) {
  std::vector<double> f;
  for (const ToneItem& t : m.tones().Items())
    if (t.kind == ToneKind::kTone) f.push_back(t.freq_hz);
  return f;
}

// The digits at the start of a panel field ("33----" gives 33; none gives -1).
inline long FieldNumber(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n ? std::stol(text.substr(0, n)) : -1;
}

// The number at the start of a text after any blanks ("315046 Km" gives 315046; none gives -1).
inline long LeadingNumber(const std::string& text) {
  std::size_t n = text.find_first_not_of(' ');
  if (n == std::string::npos || text[n] < '0' || text[n] > '9') return -1;
  return std::stol(text.substr(n));
}

}  // namespace ostrel::testing
