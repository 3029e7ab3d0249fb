#include "game/milestones.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/obstacles.h"
#include "game/round_layout.h"
#include "ui/picture.h"
#include "ui/text.h"

namespace ostrel {

namespace {

// Distances from the Earth, km (every test is "farther than").
constexpr float kMeteorsFrom = 3700, kMeteorsUntil = 4000;
constexpr float kAdviceGoneFrom = 7000, kAdviceGoneUntil = 7050;
constexpr float kDrift1 = 40000, kFourKinds = 80000, kDrift2 = 90000, kFirstBonus = 100000;
constexpr float kRocksOnly = 140000, kSwingers = 160000, kMagnets = 200000, kSecondBonus = 210000;
constexpr float kSwingersAndMagnets = 270000, kMagnetsOnly = 280000;
constexpr float kLandingAdvice = 330000, kMoonInView = 339900;
// Landing is permitted below this speed, km/h.
constexpr float kLandingSpeed = 100;

constexpr int kFirstMeteorHeight = 1, kLastMeteorHeight = 80;

// The rising run of tones of a bonus: 100 to 1900 Hz in steps of 120.
constexpr int kBonusToneFromHz = 100, kBonusToneToHz = 1900, kBonusToneStepHz = 120;
constexpr double kBonusToneTicks = 1.5;

// The Moon's surface tiles: 14 columns from x 27 to 547.
constexpr int kMoonFirstX = 27, kMoonLastX = 547, kMoonTileWidth = 40;
// Frames of the approach are counted on; a count about to overflow drops back
// by a whole number of surface steps, keeping its parity and its place in the step.
constexpr std::int16_t kApproachCountCeiling = 32000;
constexpr std::int16_t kApproachCountDrop = 31992;
static_assert(kApproachCountDrop % kMoonStepFrames == 0 && kApproachCountDrop % 2 == 0);

void ShowLives(Round& r) {
  r.m.SetColor(14);
  PrintAt(r.m, kPanelRow, kLivesCol, PanelNumber(static_cast<float>(kLives - r.NN)), true);
}

void BonusTones(Machine& m) {
  for (int hz = kBonusToneFromHz; hz <= kBonusToneToHz; hz += kBonusToneStepHz)
    m.SoundTone(hz, kBonusToneTicks);
}

void MeteorPhase(Round& r) {
  Machine& m = r.m;
  m.SetColor(std::nullopt, 0);
  m.PlayMusic("O5L40A");
  r.JL = 1;
  PrintAt(m, kMessageRow, 14, Blanks(60), false);
  const lang::Laid advice = lang::Lay("game.engine_advice");
  PrintAt(m, advice.rows.front(), false);
  m.SetColor(10);
  PrintAt(m, kLampRow, kGaugeCol, "█", true);
  for (const lang::Piece& key : advice.marks) PrintAt(m, key, false);
  for (std::size_t i = 1; i < r.UP.size() && static_cast<int>(i) <= r.shared.MAX; ++i) {
    r.UP[i] = 0;
    r.FA[i] = m.RandomWhole(kFirstMeteorHeight, kLastMeteorHeight);
  }
}

// "Bonus!!!..." followed by the lives it gives, the tones, and then as many
// blanks as the longest of the bonus's texts takes.
void Bonus(Round& r, lang::TextId lives_text, std::initializer_list<lang::TextId> every_lives_text) {
  Machine& m = r.m;
  const lang::Piece bonus = Placed("game.bonus");
  PrintAt(m, bonus, false);
  PrintHere(m, lang::Say(lives_text));
  BonusTones(m);
  int widest = 0;
  for (lang::TextId t : every_lives_text) widest = std::max(widest, TextWidth(lang::Say(t)));
  PrintAt(m, bonus.row, bonus.col, Blanks(TextWidth(bonus.text) + widest), true);
  ShowLives(r);
}

void FirstBonus(Round& r) {
  r.UG = 3;
  const int lives = r.NN > 1 ? 2 : 1;
  r.NN = static_cast<std::int16_t>(r.NN - lives);
  Bonus(r, lives == 2 ? lang::TextId("game.bonus_two") : lang::TextId("game.bonus_one"),
        {"game.bonus_one", "game.bonus_two"});
}

void SecondBonus(Round& r) {
  r.JI = 1;
  lang::TextId text = "game.bonus2_one";
  int lives = 1;
  if (r.NN >= 6) {
    text = "game.bonus2_four", lives = 4;
  } else if (r.NN == 5) {
    text = "game.bonus2_three", lives = 3;
  } else if (r.NN >= 2) {
    text = "game.bonus2_two", lives = 2;
  }
  r.NN = static_cast<std::int16_t>(r.NN - lives);
  Bonus(r, text, {"game.bonus2_one", "game.bonus2_two", "game.bonus2_three", "game.bonus2_four"});
}

void LandingAdvice(Round& r) {
  Machine& m = r.m;
  r.BLSALV = 1;
  const lang::LaidBox box = lang::LayBox(lang::BoxNamed("advice"));
  std::vector<std::string> rows;
  for (const lang::Piece& row : lang::Lay("game.advice").whole)
    rows.push_back(Blanks(row.col - box.FirstInside()) + row.text);
  m.SetColor(14);
  DoubleBox(m, box.row, box.col, box.width, rows);
  // The box stays while the note and two of its pauses play; the third holds
  // back the next sound of the flight.
  m.PlayMusic("O4C40P1P1P1");
  for (int row = box.row; row <= box.row + box.rows + 1; ++row)
    PrintAt(m, row, box.col, Blanks(box.width + 2), true);
  m.SetColor(12);
  PrintAt(m, kLampRow, kGaugeCol, "█", true);
  r.JL = 2;
  r.UUJ = 1;
  PrintAt(m, kPanelRow, kMagnetCol, "...", true);
  for (std::size_t i = 1; i < r.UP.size() && static_cast<int>(i) <= r.shared.MAX; ++i) r.UP[i] = 1;
  for (int row = 1; row <= kPlayAreaRows; ++row) PrintAt(m, row, 5, Blanks(70), false);
}

void MoonApproach(Round& r) {
  Machine& m = r.m;
  r.RZ = r.ZEL < kLandingSpeed ? 1 : 0;
  r.TK = static_cast<std::int16_t>(r.TK + 1);
  if (r.TK > kApproachCountCeiling) r.TK = static_cast<std::int16_t>(r.TK - kApproachCountDrop);
  // The flame of normal flight goes: the rocket turns over for landing.
  if (r.TK == 1) m.PutImage(r.J + kRocketBaseX, kFlameWipeY, r.SPAZ, PutAction::kCopy);
  const int top = std::clamp<int>(r.JA, 0, kMoonLowestJA);
  for (int x = kMoonFirstX; x <= kMoonLastX; x += kMoonTileWidth) {
    VISGRAF(m, x, top, kSmallPictureWords, PutAction::kCopy, "luna1.grh");
    VISGRAF(m, x, top + kMoonTileHeight, kSmallPictureWords, PutAction::kCopy, "lunat.grh");
  }
  // Down 20 pixels every 8 frames, until the surface meets the rocket.
  if (r.TK % kMoonStepFrames == 0 && !MoonReachesRocket(r.JA))
    r.JA = static_cast<std::int16_t>(r.JA + kMoonStep);
}

}  // namespace

void MilestonePass(Round& r) {
  const float d = r.ZTER;
  if (d > kMeteorsFrom && r.JL == 2 && d < kMeteorsUntil) MeteorPhase(r);
  if (d > kAdviceGoneFrom && d < kAdviceGoneUntil) PrintAt(r.m, kMessageRow, 22, Blanks(40), false);
  if (d > kDrift1 && r.PIU == 2) r.PIU = 3, r.UG = 1;
  if (d > kFourKinds && r.PIU == 3) r.PIU = 4;
  if (d > kDrift2 && r.UG == 1) r.UG = 2;
  if (d > kFirstBonus && r.UG == 2) FirstBonus(r);
  if (d > kRocksOnly && r.HI == 0) r.HI = 2;
  if (d > kSwingers && r.KUN == 0) r.KUN = 1;
  if (d > kMagnets && r.KUN == 1) r.KUN = 2;
  if (d > kSecondBonus && r.JI == 0) SecondBonus(r);
  if (d > kSwingersAndMagnets && r.HI == 2) r.HI = 4;
  if (d > kMagnetsOnly && r.HI == 4) r.HI = 5;
  if (d > kLandingAdvice && r.JL == 1) LandingAdvice(r);
  if (d > kMoonInView) MoonApproach(r);
}

}  // namespace ostrel
