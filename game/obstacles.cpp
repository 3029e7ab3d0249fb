#include "game/obstacles.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "game/round_layout.h"
#include "ui/picture.h"
#include "ui/text.h"

namespace ostrel {

namespace {

constexpr const char* kCloud = "nuvo.grh";

// Sideways exits of the drifting kinds, and where they come back.
constexpr int kLeftExitX = 35;
constexpr int kRightExitX = 540;
constexpr int kSideRenewMinX = 40, kSideRenewMaxX = 439;
// Renewal at the bottom, and the re-deal.
constexpr int kRenewMinX = 40, kRenewMaxX = 519;
constexpr int kBottomLimit = 149;  // an obstacle leaves once its height passes 149 - HJ
constexpr std::int16_t kRenewTopY = 5;
constexpr int kRedealMinY = 5, kRedealMaxY = 54;
constexpr int kSwingMinHalf = 12, kSwingMaxHalf = 51;
// The swing turns back near the edges of the play area.
constexpr int kSwingTurnRightX = 540, kSwingTurnLeftX = 60;
constexpr std::int16_t kSwingStep = 3;
// A magnet pulls once it is lower than this on the screen.
constexpr int kMagnetReachY = 40;
constexpr std::int16_t kMagnetPull = 2;
constexpr double kMagnetHumHz = 38, kMagnetHumTicks = 0.1;
// Star streaks.
constexpr int kStars = 20;
constexpr int kStarMinX = 40, kStarMaxX = 579, kStarMaxY = 140;
constexpr int kStarBottom = 150;
constexpr std::int16_t kStarCycle = 11;  // star steps per pixel of drift
constexpr int kStarColour = 15;
// The magnet indicator on the panel.
constexpr const char* kArrowRight = "→";
constexpr const char* kArrowLeft = "←";
// Random draws before the free places are counted out.
constexpr int kSeparationDraws = 200;

int Count(const Round& r) {
  const int tables = static_cast<int>(r.RINU.size()) - 1;
  return std::max(0, std::min<int>(r.shared.MAX, tables));
}

const char* PictureOfKind(std::int16_t kind) {
  switch (kind) {
    case kKindMeteor:
      return "meteo.grh";
    case kKindMeteor2:
      return "meteo2.grh";
    case kKindDriftLeft:
      return "meteo3.grh";
    case kKindDriftRight:
      return "meteo4.grh";
    case kKindSwing:
      return "meteo5.grh";
    case kKindMagnet:
      return "calam2.grh";
    default:
      return nullptr;
  }
}

void Put(Machine& m, int x, int y, const Table& eraser) { m.PutImage(x, y, eraser, PutAction::kCopy); }

// Every place from lo to hi that keeps the spacing, counted (and the n-th returned).
// True when x keeps MAG pixels from the base x of every obstacle but `i`.
bool KeepsSpacing(const Round& r, int i, int x) {
  for (int k = 1; k <= Count(r); ++k)
    if (k != i && std::abs(x - r.RINU[k]) < r.MAG) return false;
  return true;
}

// New x, CONU, FA and motion of an obstacle that comes back at the top after a sideways exit.
void RenewAfterSideExit(Round& r, int i, int x, int h) {
  Put(r.m, x, h - 4, r.SPAZ2);
  r.W[i] = ChooseKind(r);
  r.CONU[i] = kRenewTopY;
  r.FA[i] = r.AR[i] = r.AX[i] = r.AM[i] = 0;
  r.RINU[i] = SeparatedX(r, i, kSideRenewMinX, kSideRenewMaxX);
}

void Move(Round& r, int i) {
  switch (r.W[i]) {
    case kKindDriftLeft:
      r.AR[i] = static_cast<std::int16_t>(r.AR[i] + r.UG);
      r.AX[i] = r.AR[i];
      break;
    case kKindDriftRight:
      r.AR[i] = static_cast<std::int16_t>(r.AR[i] - r.UG);
      r.AX[i] = r.AR[i];
      break;
    case kKindSwing: {
      const int xs = r.RINU[i] + r.AM[i];
      if (r.AM[i] >= r.ROF[i] || xs > kSwingTurnRightX) r.LUG[i] = -kSwingStep;
      if (r.AM[i] <= -r.ROF[i] || xs < kSwingTurnLeftX) r.LUG[i] = kSwingStep;
      r.AM[i] = static_cast<std::int16_t>(r.AM[i] + r.LUG[i]);
      r.AX[i] = static_cast<std::int16_t>(-r.AM[i]);
      break;
    }
    case kKindMagnet:
      break;
    default:  // kinds 0, 1, 2 and anything unknown fall straight down
      r.AX[i] = 0;
      r.AM[i] = 0;
      break;
  }
}

void Magnet(Round& r, int i, int h) {
  Machine& m = r.m;
  r.COJ = r.J;
  if (h > kMagnetReachY && r.W[i] == kKindMagnet) {
    if (r.RINU[i] > r.J + kRocketBaseX) r.J = static_cast<std::int16_t>(r.J + kMagnetPull);
    if (r.RINU[i] < r.J + kRocketBaseX) r.J = static_cast<std::int16_t>(r.J - kMagnetPull);
    m.SoundTone(kMagnetHumHz, kMagnetHumTicks);
    m.SetColor(10);
    if (r.COJ < r.J) {
      PrintAt(m, kPanelRow, kMagnetCol + 2, kArrowRight, true);
      PrintAt(m, kPanelRow, kMagnetCol, "-", true);
    } else if (r.COJ > r.J) {
      PrintAt(m, kPanelRow, kMagnetCol, kArrowLeft, true);
      PrintAt(m, kPanelRow, kMagnetCol + 2, "-", true);
    } else {
      PrintAt(m, kPanelRow, kMagnetCol, kArrowLeft, true);
      PrintAt(m, kPanelRow, kMagnetCol + 2, kArrowRight, true);
    }
  } else if (r.W[i] == kKindSwing) {
    m.SetColor(11);
    PrintAt(m, kPanelRow, kMagnetCol, "-M-", true);
  }
}

void DrawByKind(Round& r, int i, int h) {
  const char* picture = PictureOfKind(r.W[i]);
  if (!picture) return;
  int x = r.RINU[i];
  if (r.W[i] == kKindDriftLeft || r.W[i] == kKindDriftRight) x = r.RINU[i] - r.AX[i];
  if (r.W[i] == kKindSwing) x = r.RINU[i] + r.AM[i];
  VISGRAF(r.m, x, h - 1, kObstaclePictureWords, PutAction::kCopy, picture);
}

void DrawStar(Machine& m, int x, int y, int colour) {
  m.SetColor(colour);
  m.DrawLine(x, y, x, y);
}

}  // namespace

std::optional<std::int16_t> SpacedX(Round& r, int i, int lo, int hi) {
  for (int draw = 0; draw < kSeparationDraws; ++draw) {
    const std::int16_t x = r.m.RandomWhole(lo, hi);
    if (KeepsSpacing(r, i, x)) return x;
  }
  std::vector<std::int16_t> free;
  for (int x = lo; x <= hi; ++x)
    if (KeepsSpacing(r, i, x)) free.push_back(static_cast<std::int16_t>(x));
  if (free.empty()) return std::nullopt;
  return free[static_cast<std::size_t>(r.m.RandomWhole(0, static_cast<int>(free.size()) - 1))];
}

std::int16_t FarthestX(const Round& r, int i, int lo, int hi) {
  int best = lo, best_gap = -1;
  for (int x = lo; x <= hi; ++x) {
    int gap = 1 << 20;
    for (int k = 1; k <= Count(r); ++k)
      if (k != i) gap = std::min(gap, std::abs(x - r.RINU[k]));
    if (gap > best_gap) best_gap = gap, best = x;
  }
  return static_cast<std::int16_t>(best);
}

std::int16_t SeparatedX(Round& r, int i, int lo, int hi) {
  if (auto x = SpacedX(r, i, lo, hi)) return *x;
  return FarthestX(r, i, lo, hi);  // no place keeps the spacing: the one that comes closest
}

std::int16_t ChooseKind(Round& r) {
  const int kinds = r.PIU - r.HI + r.KUN;
  if (kinds <= 0) return static_cast<std::int16_t>(r.HI + 1);
  return r.m.RandomWhole(r.HI + 1, r.HI + kinds);
}

void StarStep(Round& r) {
  Machine& m = r.m;
  r.LL = static_cast<std::int16_t>(r.LL + 1);
  const int first = (r.LL % 2 == 0) ? 1 : 2;
  for (int q = first; q <= kStars; q += 2) {
    if (r.LL > 9) r.INC[q] = static_cast<std::int16_t>(r.INC[q] + 1);
    if (r.STELC[q] + r.INC[q] > kStarBottom) {
      DrawStar(m, r.STELR[q], r.STELC[q] + r.INC[q] - 1, 0);
      r.STELC[q] = 1;
      r.STELR[q] = m.RandomWhole(kStarMinX, kStarMaxX);
      r.INC[q] = 0;
    }
    DrawStar(m, r.STELR[q], r.STELC[q] + r.INC[q] - 1, 0);
    DrawStar(m, r.STELR[q], r.STELC[q] + r.INC[q], kStarColour);
  }
  if (r.LL >= kStarCycle) r.LL = 0;
}

void StarStreakSetup(Round& r) {
  Machine& m = r.m;
  for (int q = 1; q <= kStars; ++q) {
    r.STELR[q] = m.RandomWhole(kStarMinX, kStarMaxX);
    r.STELC[q] = m.RandomWhole(1, kStarMaxY);
    m.DrawLine(r.STELR[q], r.STELC[q], r.STELR[q], r.STELC[q]);
  }
}

void ObstacleRedeal(Round& r) {
  Machine& m = r.m;
  for (int row = 1; row <= kPlayAreaRows; ++row) PrintAt(m, row, 4, Blanks(71), true);
  for (int i = 1; i <= Count(r); ++i) {
    r.FA[i] = 0;
    r.CONU[i] = m.RandomWhole(kRedealMinY, kRedealMaxY);
    r.RINU[i] = SeparatedX(r, i, kRenewMinX, kRenewMaxX);
    r.AX[i] = r.AR[i] = r.AM[i] = 0;
  }
}

void ObstaclePass(Round& r) {
  Machine& m = r.m;
  for (int i = 1; i <= Count(r); ++i) {
    // Fall.
    if (r.UP[i] == 0) r.FA[i] = static_cast<std::int16_t>(r.FA[i] + r.HJ);
    auto height = [&] { return r.CONU[i] + r.FA[i]; };
    auto drawn_x = [&] { return r.RINU[i] - r.AX[i]; };
    // The drifting kinds leave at the sides and come back at the top.
    if (drawn_x() < kLeftExitX && r.W[i] == kKindDriftLeft) RenewAfterSideExit(r, i, drawn_x(), height());
    if (drawn_x() > kRightExitX && r.W[i] == kKindDriftRight) RenewAfterSideExit(r, i, drawn_x(), height());
    // A fall of 3 pixels leaves a strip above the picture that its margins do not cover.
    if (r.HJ == 3 && r.UP[i] == 0) Put(m, drawn_x(), height() - 4, r.SPAZ3);
    if (r.JL == 0) {
      VISGRAF(m, r.RINU[i], height() - 1, kObstaclePictureWords, PutAction::kCopy, kCloud);
    } else {
      if (r.JL == 2 && r.UP[i] == 0)
        VISGRAF(m, r.RINU[i], height() - 1, kObstaclePictureWords, PutAction::kCopy, kCloud);
      if (r.ZEL > 0) StarStep(r);
      if (r.JL < 2) {
        Move(r, i);
        Magnet(r, i, height());
        DrawByKind(r, i, height());
      }
    }
    // Bottom exit: wiped where it was last drawn and renewed at the top (frozen
    // while the clouds drain away).
    if (height() > kBottomLimit - r.HJ) {
      Put(m, drawn_x(), height() - 1, r.SPAZ2);
      if (r.JL == 2) r.UP[i] = 1;
      r.RINU[i] = SeparatedX(r, i, kRenewMinX, kRenewMaxX);
      r.W[i] = ChooseKind(r);
      r.ROF[i] = m.RandomWhole(kSwingMinHalf, kSwingMaxHalf);
      r.AR[i] = r.AX[i] = r.AM[i] = 0;
      r.CONU[i] = kRenewTopY;
      r.FA[i] = 0;
    }
  }
}

}  // namespace ostrel
