/*
 * Flies the rocket one frame at a time on the state kept in Round: distances advance, one key is
 * read and acted on, fuel burns, the rocket is drawn and checked for touches, then obstacles and
 * panel follow. SpeedUp and SlowDown turn the speed ZEL into the values the other steps use: BJ
 * for distance, fuel and progress, TJ for steering, Z, E and MM for the tones. YU is 1 while the
 * engine is off. An outcome other than kContinue leaves the frame at once.
 */
#include "game/flight.h"

#include <string>

#include "game/collisions.h"
#include "game/milestones.h"
#include "game/obstacles.h"
#include "game/saved_round.h"
#include "game/setup.h"
#include "store/saved_game.h"
#include "ui/frames.h"
#include "ui/key_names.h"
#include "ui/picture.h"
#include "ui/prompt.h"
#include "ui/text.h"

namespace ostrel {
namespace {

constexpr float kAtmosphereKm = 1000;
constexpr float kLeastSaveKm = 4500;
constexpr int kSkyBlue = 1;
constexpr std::int16_t kFrameCountWrap = 100;
constexpr std::int16_t kCellBaseFuel = 13000;
constexpr std::int16_t kSaveMessageFrames = 50;
constexpr float kTopSpeed = 25000;
constexpr float kFineControlBelow = 500;  // km/h: the small speed step below it
constexpr float kShortestToneCut = 1.9f;  // the engine tones last at least 0.1 ticks
constexpr std::int16_t kHighestPitchStep = 19;
constexpr std::int16_t kTopBandPitch = 140;
constexpr std::int16_t kIdleBurn = 2;  // fuel a frame at a standstill
constexpr double kEngineLowHz = 37;
constexpr double kEngineHighHz = 50;
constexpr float kEngineToneTicks = 2;
constexpr float kKmPerProgressPixel = 4250;
constexpr const char* kFastMachinePause = "P30";

bool IsSaveKey(const std::string& k) { return k == "s" || k == "S"; }
bool IsPauseKey(const std::string& k) { return k == "p" || k == "P"; }

// The tones shorten as Z grows: with Z at 1.9, E at 19 and MM at 140 they are 196 and 209 Hz for
// 0.1 ticks each.
void EngineTones(Round& r) {
  const double ticks = kEngineToneTicks - r.Z;
  const double pitch = r.E + r.MM;
  r.m.SoundTone(pitch + kEngineLowHz, ticks);
  r.m.SoundTone(pitch + kEngineHighHz, ticks);
}

// Must run in each frame, key or not: either message sets COSALV, and COCANC then counts frames up
// to 50 before the row is blanked.
void Save(Round& r) {
  Machine& m = r.m;
  const bool save_key = IsSaveKey(r.X);
  if (save_key && r.ZTER < kLeastSaveKm) r.ERRO = 1;
  if (save_key && r.BLSALV == 1) r.ERRO = 1;
  if (r.ERRO == 1) {
    r.ERRO = 0;
    r.COSALV = 1;
    m.SetColor(12);
    PrintAt(m, Placed("game.save_refused"), false);
  }
  // Exactly at 4500 km the key does nothing at all.
  if (save_key && r.ZTER > kLeastSaveKm && r.BLSALV == 0) {
    SALVA(r);
    PrintAt(m, InField(lang::Lay("game.saved")), false);
    r.VALU = 1;
    ESIFILE(m, r.VALU, kFlagWrite);
    m.SoundTone(2000, 0.5);
    r.COSALV = 1;
  }
  if (r.COSALV == 1) {
    ++r.COCANC;
    if (r.COCANC == kSaveMessageFrames) {
      PrintAt(m, kMessageRow, 14, Blanks(56), false);
      r.COSALV = 0;
      r.COCANC = 0;
    }
  }
}

// Moves TJ + 2 pixels, so 2, 3 or 4 by speed band. QQ marks an engine started by steering, which
// FlightFrame may switch off again.
void Steer(Round& r, int direction) {
  if (r.YU == 1) {  // a steering burst starts the engine for this frame
    r.YU = 0;
    r.QQ = 1;
  }
  int j = r.J + direction * (r.TJ + 2);
  if (j < kLeftmostOffset) j = kLeftmostOffset;
  if (j > kRightmostOffset) j = kRightmostOffset;
  r.J = static_cast<std::int16_t>(j);
}

// With EXTRA at 0 and BJ at 46, COCAR first passes 13000 in the 283rd frame (13018) and a cell
// goes. `outcome` is written only when the tank runs empty, so the caller sets it beforehand.
void BurnFuel(Round& r, StepOutcome& outcome) {
  if (r.YU == 0) r.COCAR = static_cast<std::int16_t>(r.COCAR + r.BJ + r.MICAR);
  if (r.COCAR > r.EXTRA + kCellBaseFuel) {
    r.COCAR = 0;
    ++r.CARB;
    PrintUsedCell(r, r.CARB);
    if (r.CARB == kEmptyTank) outcome = FuelOut(r);
  }
}

// A turned rocket (TK not 0) sounds its engine here, as the flame step of FlightFrame is skipped
// for it.
void DrawRocket(Round& r) {
  Machine& m = r.m;
  const int x = kRocketBaseX + r.J;
  if (r.TK == 0) {
    VISGRAF(m, x, kRocketY, kRocketPictureWords, PutAction::kCopy, "razzo.grh");
    return;
  }
  VISGRAF(m, x, kTurnedRocketY, kRocketPictureWords, PutAction::kCopy, "razcap.grh");
  VISGRAF(m, x, kRocketY, kSmallPictureWords, PutAction::kCopy, r.TK % 2 == 0 ? "fuoc3.grh" : "fuo11.grh");
  EngineTones(r);
}

void PrintNumbers(Round& r) {
  Machine& m = r.m;
  m.SetColor(14);
  // The speed's field runs to its end column, with two blanks at the least.
  PrintAt(m, kPanelRow, kSpeedCol, NumberField(r.ZEL, kSpeedFieldEndCol - kSpeedCol + 1, 2));
  PrintAt(m, kPanelRow, kEarthDistanceCol, PanelNumber(r.ZTER));
  PrintAt(m, kPanelRow, kMoonDistanceCol, PanelNumber(r.ZLUN), false);
  if (r.ZLUN < 100000) PrintHere(m, " ");  // the digit the shrinking number leaves
}

// At BJ 46 the mark climbs a pixel every 93 frames (4278); the excess over 4250 is dropped. The
// old pixel turns to colour 2, leaving a trail below the mark.
void GrowProgress(Round& r) {
  Machine& m = r.m;
  r.YY += r.BJ;
  if (r.YY < kKmPerProgressPixel) return;
  r.YY = 0;
  m.SetColor(2);
  m.DrawLine(kProgressX, kProgressFootY - r.U, kProgressX, kProgressFootY - r.U);
  m.SetColor(15);
  if (++r.U > kProgressMax) r.U = kProgressMax;
  m.DrawLine(kProgressX, kProgressFootY - r.U, kProgressX, kProgressFootY - r.U);
}

}  // namespace

// The bands are tested after the change, slow to fast, and later ones overwrite earlier ones, so
// their order matters: at 20000 HJ is 3, BJ 12 and TJ 1.
void SpeedUp(Round& r) {
  r.Z += r.ZUC;
  ++r.E;
  r.ZEL += r.KL;
  if (r.ZEL > 0) {
    r.HJ = 1;
    r.BJ = 1;
    r.MICAR = 0;
  }
  if (r.ZEL > 10000) {
    r.HJ = 3;
    r.BJ = 3;
    r.TJ = 1;
  }
  if (r.ZEL > 18000) r.BJ = 12;
  if (r.ZEL > 22000) {
    r.BJ = 46;
    r.MM = kTopBandPitch;
    r.TJ = 2;
  }
  if (r.ZEL > kTopSpeed) r.ZEL = kTopSpeed;
  if (r.Z > kShortestToneCut) r.Z = kShortestToneCut;
  if (r.E > kHighestPitchStep) r.E = kHighestPitchStep;
  if (r.ZEL >= kFineControlBelow) {
    r.KL = kLargeSpeedStep;
    r.ZUC = kLargeToneStep;
  }
  if (r.ZEL == kFineControlBelow) {  // the engine sound starts again from its lowest pitch
    r.E = 0;
    r.Z = 0;
  }
}

// Here the slowest band comes last and wins. From 18000 up no band value changes, so a rocket
// slowing from the top band keeps BJ at 46 until a call finds it below 18000.
void SlowDown(Round& r) {
  r.Z -= r.ZUC;
  --r.E;
  // The bands going down look at the speed before the change.
  if (r.ZEL < 18000) {
    r.HJ = 3;
    r.BJ = 3;
    r.MM = 0;
    r.TJ = 1;
  }
  if (r.ZEL < 10000) {
    r.HJ = 1;
    r.BJ = 1;
    r.TJ = 0;
  }
  if (r.ZEL < kFineControlBelow) {
    r.KL = kSmallSpeedStep;
    r.ZUC = kSmallToneStep;
  }
  if (r.ZEL <= kFineControlBelow) r.Z = 0;
  r.ZEL -= r.KL;
  if (r.ZEL <= 0) {
    r.ZEL = 0;
    r.HJ = 0;
    r.BJ = 0;
    r.MICAR = kIdleBurn;
  }
  if (r.Z < 0) r.Z = 1;  // one, not zero: the tones shorten again
  if (r.E < 0) r.E = 0;
}

StepOutcome FlightFrame(Round& r) {
  Machine& m = r.m;
  r.ZTER += r.BJ;
  // SALVATA at 1 enters at any distance but skips the sky change and its tone; it is cleared below
  // so that the stars are not set up again in the next frame.
  if ((r.ZTER > kAtmosphereKm && r.JH == 0) || r.shared.SALVATA == 1) {
    if (r.shared.SALVATA == 0) {  // out of the atmosphere
      m.SetColor(std::nullopt, kSkyBlue);
      r.JH = 1;
      r.JL = 2;
      m.PlayMusic("O4L40A");
    }
    m.SetColor(15);
    r.shared.SALVATA = 0;
    StarStreakSetup(r);
  }
  MilestonePass(r);
  r.ZLUN -= r.BJ;
  if (++r.FU > kFrameCountWrap) r.FU = 0;
  r.X = m.PollKey();

  // The colour hint goes after its time.
  if (r.BLC2 == 0) ++r.MESSO;
  if (r.MESSO == r.MAMOX) {
    // Stepping past MAMOX keeps the test from holding again in the next frame.
    ++r.MESSO;
    r.BLC2 = 1;
    PrintAt(m, kMessageRow, kHintCol, Blanks(kHintWidth), false);
  }
  if (r.shared.RALLE == 1) m.PlayMusic(kFastMachinePause);

  if (r.X == key::kEnter) {
    if (++r.TIMA > kSchemeCount) r.TIMA = 1;
    TIPOMAS(m, r.TIMA);
    m.SoundTone(2000, 0.3);
  }
  Save(r);
  // Enter and the save key were handled above, so neither acts when it ends the pause; Esc,
  // steering and speed keys still do.
  if (IsPauseKey(r.X)) {
    PrintAt(m, kMessageRow, 14, Blanks(60), false);
    PrintAt(m, Placed("game.pause"), false);
    r.X = m.WaitKey();  // the key that ends the pause is this frame's key
    PrintAt(m, kMessageRow, 22, Blanks(40), false);
  }
  if (r.X == key::kEsc) {
    PrintAt(m, kMessageRow, 14, Blanks(55), false);
    if (AskYesNo(m, "game.quit", 15, 10, r.RISPCAR)) return StepOutcome::kEndRound;
  }

  r.R = key::LastKeyChar(r.X);
  if (r.R == key::kF1Scan) PrintAt(m, kMessageRow, 22, Blanks(40), false);  // the engine advice goes
  // A steering burst ends in the first frame without steering or F2.
  if (r.QQ == 1 && r.R != key::kLeftScan && r.R != key::kRightScan && r.R != key::kF2Scan) r.R = key::kF1Scan;
  if (r.JL == 1 && r.R == key::kF1Scan) {  // engine off: coasting
    r.YU = 1;
    r.QQ = 0;
    m.PutImage(kRocketBaseX + r.J, kFlameY, r.SPAZ, PutAction::kCopy);
  }
  StepOutcome outcome = StepOutcome::kContinue;
  // Comes after F1 and before F2 and steering: an engine stopped in this frame burns nothing, one
  // started in it burns from the next frame on.
  BurnFuel(r, outcome);
  if (outcome != StepOutcome::kContinue) return outcome;
  if (r.JL == 1 && r.R == key::kF2Scan) {
    r.YU = 0;
    r.QQ = 0;
  }
  // While UUJ is 1 this undoes an F1 handled above, so the engine runs on.
  if (r.UUJ == 1) {
    r.YU = 0;
    r.QQ = 0;
  }
  if (r.R == key::kLeftScan) Steer(r, -1);
  if (r.R == key::kRightScan) Steer(r, +1);
  if (r.R == key::kUpScan && r.YU == 0) SpeedUp(r);
  if (r.R == key::kDownScan && r.YU == 0) SlowDown(r);

  TakeSideProbes(r);  // where the rocket is about to be drawn, before it is
  DrawRocket(r);
  outcome = ProbeChecks(r);
  if (outcome != StepOutcome::kContinue) return outcome;

  // A collision that leaves a life sets LU, and the frame then goes without flame and tones;
  // clearing LU below brings them back in the next one.
  if (r.YU == 0 && r.LU == 0 && r.TK == 0) {
    VISGRAF(m, kRocketBaseX + r.J, kFlameY, kRocketPictureWords, PutAction::kCopy,
            r.FU % 2 == 0 ? "fuoco.grh" : "fuoco2.grh");
    EngineTones(r);
  }
  r.LU = 0;
  ObstaclePass(r);
  PrintNumbers(r);
  GrowProgress(r);
  return StepOutcome::kContinue;
}

}  // namespace ostrel
