#include "game/collisions.h"

#include <string>

#include "game/obstacles.h"
#include "ui/picture.h"
#include "ui/prompt.h"
#include "ui/text.h"

namespace ostrel {

namespace {

// Probe points relative to the rocket's left edge.
constexpr int kSideProbeRow = 108;
constexpr int kNoseRow = 89, kConfirmRow = 87, kTipRow = 85;
// The probe word of a one-pixel probe whose colour has both bit 0 and bit 1
// (3, 7, 11, 15): a star at the tip.
constexpr std::int16_t kBothLowBits = -32640;

// A too fast touch of the Moon puts the rocket back on the way.
constexpr float kSetBackZTER = 315000, kSetBackZLUN = 25000;
constexpr std::int16_t kSetBackU = 74;
constexpr std::int16_t kCellsGivenBack = 3;

// A message box three rows high, in the colour in force, as wide as its
// language needs it.
void MessageFrame(Machine& m, const lang::Box& box) {
  const lang::LaidBox b = lang::LayBox(box);
  DoubleBox(m, b.row, b.col, b.width, {""});
}

void Probe(Round& r, Table& buffer, int dx1, int dx2, int y) {
  const int x = r.J + kRocketBaseX;
  r.m.GetImage(x + dx1, y, x + dx2, y, buffer);
}

void Wreck(Round& r, const char* picture) {
  VISGRAF(r.m, r.J + kRocketBaseX, kRocketY, kRocketPictureWords, PutAction::kCopy, picture);
}

StepOutcome PlayAgain(Round& r) {
  return AskYesNo(r.m, "game.again", 15, 12, r.RISPCAR) ? StepOutcome::kEndRound : StepOutcome::kLeave;
}

StepOutcome Landing(Round& r) {
  Machine& m = r.m;
  MessageFrame(m, lang::BoxNamed("landing"));
  const lang::Laid landed = lang::Lay("game.landed");
  m.SetColor(14);
  for (const lang::Piece& cheer : landed.marks) PrintAt(m, cheer, true);
  PrintAt(m, kPanelRow, kMoonDistanceCol, "0....", true);
  m.SetColor(10);
  for (const lang::Piece& row : landed.rows) PrintAt(m, row, true);
  for (int hz = 100; hz <= 940; hz += 70) {
    m.SoundTone(hz, 2);
    m.SoundTone(1500 - hz, 2);
  }
  return PlayAgain(r);
}

// No lives left: the wreck flickers while the question waits for yes or no.
StepOutcome GameOver(Round& r) {
  Machine& m = r.m;
  const lang::Piece question = Placed("game.again");
  const YesNo answers = Answers();
  const int letters_col = question.col + TextWidth(question.text) + 2;  // after " ("
  PrintAt(m, kPanelRow, kLivesCol, "0", true);
  m.SetColor(15);
  PrintAt(m, kMessageRow, 16, Blanks(52), false);
  PrintAt(m, question.row, question.col, question.text + " ( / ):", false);
  m.SetColor(12);
  PrintAt(m, question.row, letters_col, Upper(answers.yes), false);
  PrintAt(m, question.row, letters_col + 2, Upper(answers.no), false);
  for (;;) {
    const std::string key = m.PollKey();
    Wreck(r, "coll3.grh");
    m.PlayMusic("P20");
    Wreck(r, "coll4.grh");
    m.PlayMusic("P20");
    if (answers.IsNo(key)) return StepOutcome::kLeave;
    if (answers.IsYes(key)) return StepOutcome::kEndRound;
  }
}

StepOutcome Collision(Round& r) {
  Machine& m = r.m;
  m.SetColor(14);
  MessageFrame(m, lang::BoxNamed("collision"));
  const lang::Piece what = Placed(r.TK == 0 ? lang::TextId("game.collision") : lang::TextId("game.too_fast"));
  m.Locate(what.row, what.col);
  PrintHere(m, what.text);
  if (r.TK != 0) {
    // Touching the Moon too fast: back on the way, with some fuel given back.
    r.CARB = static_cast<std::int16_t>(r.CARB - kCellsGivenBack);
    r.ZTER = kSetBackZTER;
    r.ZLUN = kSetBackZLUN;
    r.U = kSetBackU;
    r.TK = 0;
    m.SetColor(14);
    PrintAt(m, kPanelRow, kMoonDistanceCol, "0....", true);
  }
  const int x = r.J + kRocketBaseX;
  Wreck(r, "coll1.grh");
  m.SoundTone(40, 3);
  m.SoundTone(50, 3);
  m.PutImage(x, kFlameY, r.SPAZ, PutAction::kCopy);
  Wreck(r, "coll2.grh");
  m.SoundTone(45, 3);
  m.SoundTone(55, 3);
  Wreck(r, "coll3.grh");
  m.SoundTone(37, 3);
  m.SoundTone(42, 3);
  r.NN = static_cast<std::int16_t>(r.NN + 1);
  if (r.NN >= kLives) return GameOver(r);

  r.LU = 1;
  m.PlayMusic("P1");
  m.PutImage(x, kFlameY, r.SPAZ, PutAction::kCopy);
  m.SetColor(14);
  // Two cells: no digit of a two-digit count stays behind.
  PrintAt(m, kPanelRow, kLivesCol, NumberField(static_cast<float>(kLives - r.NN), 2), true);
  ObstacleRedeal(r);
  r.J = 0;
  return StepOutcome::kContinue;
}

}  // namespace

StepOutcome FuelOut(Round& r) {
  if (r.CARB != kEmptyTank) return StepOutcome::kContinue;
  Machine& m = r.m;
  m.SetColor(12);
  MessageFrame(m, lang::BoxNamed("fuel"));
  m.SetColor(14);
  PrintAt(m, Placed("game.fuel_out"), true);
  for (int hz = 1200; hz >= 80; hz -= 80) {
    m.SoundTone(hz, 2);
    m.SoundTone(hz + 40, 2);
  }
  m.PlayMusic("P1");
  PrintAt(m, kMessageRow, 16, Blanks(52), false);
  return PlayAgain(r);
}

void TakeSideProbes(Round& r) {
  Probe(r, r.CON3, 2, 2, kSideProbeRow);
  Probe(r, r.CON4, 39, 39, kSideProbeRow);
  Probe(r, r.CON6, 0, 0, kSideProbeRow);
  Probe(r, r.CON7, 37, 37, kSideProbeRow);
}

void TakeTopProbes(Round& r) {
  Probe(r, r.CON5, 22, 22, kConfirmRow);
  Probe(r, r.CON1, 22, 24, kNoseRow);
  Probe(r, r.CON2, 27, 29, kNoseRow);
  Probe(r, r.CON8, 22, 22, kTipRow);
  Probe(r, r.CON9, 18, 20, kTipRow);
}

ProbeVerdict JudgeProbes(Round& r) {
  ProbeVerdict v;
  auto word = [](Table& t) -> std::int16_t& { return t[kProbeWordIndex]; };
  if (r.RZ == 1) {
    // While landing is permitted only the nose counts, and it counts as a landing.
    v.landed = word(r.CON1) < 0;
    return v;
  }
  if (word(r.CON5) == 0) word(r.CON1) = word(r.CON2) = 0;
  if (word(r.CON3) != 0 && word(r.CON6) == 0) word(r.CON3) = 0;
  if (word(r.CON4) != 0 && word(r.CON7) == 0) word(r.CON4) = 0;
  if (word(r.CON8) == kBothLowBits) word(r.CON8) = 0;
  v.collided = word(r.CON1) < 0 || word(r.CON2) < 0 || word(r.CON3) < 0 || word(r.CON4) < 0 ||
               word(r.CON8) < 0 || word(r.CON9) < 0;
  return v;
}

StepOutcome ProbeChecks(Round& r) {
  TakeTopProbes(r);
  const ProbeVerdict v = JudgeProbes(r);
  if (v.landed) return Landing(r);
  if (v.collided) return Collision(r);
  return StepOutcome::kContinue;
}

}  // namespace ostrel
