#include "game/setup.h"

#include "game/saved_round.h"
#include "ui/frames.h"
#include "ui/text.h"

namespace ostrel {
namespace {

constexpr float kEarthToMoonKm = 340000;
constexpr std::int16_t kBaseCellExtra = 400;  // fuel of a cell above 13000
constexpr std::int16_t kHardCellExtra = 850;  // ... with five obstacles
constexpr std::int16_t kBaseSpacingPx = 95;   // least distance between obstacles
constexpr std::int16_t kHardSpacingPx = 60;   // ... with five obstacles
constexpr std::int16_t kHardCount = 5;
constexpr std::int16_t kNewHintFrames = 30;
constexpr std::int16_t kResumedHintFrames = 140;
constexpr int kSkyCyan = 3;
constexpr int kSkyBlack = 0;
// A used cell past the gauge's seven (an edited saved game) is drawn below it,
// as long as it stays in the rows above the panel.
constexpr int kMaxUsedCellRow = kPlayAreaRows;

void DrawPanel(Round& r) {
  Machine& m = r.m;
  m.SetColor(14);
  PrintAt(m, Placed("game.fuel_label"));
  m.SetColor(12);
  PrintAt(m, kLampRow, kGaugeCol, "█");  // the engine lamp: red, the engine may not stop
  m.SetColor(14);
  for (int k = 1; k <= kGaugeCells; ++k) PrintAt(m, k + 4, kGaugeCol, "█");
  for (int k = 1; k <= r.CARB; ++k) PrintUsedCell(r, k);
  for (int radius = 1; radius <= 10; ++radius) m.DrawCircle(kProgressX, 106, radius, 12);  // the bulb
  for (int radius = 1; radius <= 4; ++radius) m.DrawCircle(kProgressX, 19, radius, 15);    // the cap
  m.DrawLine(kProgressX, kProgressFootY, kProgressX, kProgressFootY - r.U, 2);
  m.DrawLine(kProgressX, kProgressFootY - r.U, kProgressX, kProgressFootY - r.U, 15);
  m.SetColor(10);
  PrintAt(m, Placed("game.speed_label"));
  PrintAt(m, Placed("game.earth_label"));
  PrintAt(m, Placed("game.speed_unit"));
  m.SetColor(14);
  PrintAt(m, kPanelRow, kEarthDistanceCol, "0-----");
  PrintAt(m, kPanelRow, kSpeedCol, "000--");
  m.SetColor(11);
  PrintAt(m, Placed("game.moon_label"), false);
  const lang::Laid hint = lang::Lay("game.colour_hint");
  m.SetColor(15);
  PrintAt(m, hint.rows.front(), false);
  m.SetColor(10);
  for (const lang::Piece& key : hint.marks) PrintAt(m, key, false);
  m.SetColor(14);
}

}  // namespace

void PrintUsedCell(Round& r, int k) {
  const int row = k + 4;
  r.m.SetColor(k < 6 ? 10 : 12);  // chosen even where nothing is drawn: later text keeps it
  if (row < 1 || row > kMaxUsedCellRow) return;
  PrintAt(r.m, row, kGaugeCol, "▒");
}

void SetUpRound(Round& r) {
  Machine& m = r.m;
  const bool resumed = r.shared.SALVATA != 0;
  if (!resumed) r.ResizeObstacles(r.shared.MAX);  // a resumed round takes the saved count
  m.ClearScreen();
  m.SetScreenMode(8);
  if (!resumed) {
    m.SetColor(std::nullopt, kSkyCyan);
    r.ZLUN = kEarthToMoonKm;
    r.EXTRA = kBaseCellExtra;
    if (r.shared.MAX == kHardCount) {
      r.MAG = kHardSpacingPx;
      r.EXTRA = kHardCellExtra;
    } else {
      r.MAG = kBaseSpacingPx;
    }
    r.KL = kLargeSpeedStep;
    r.ZUC = kLargeToneStep;
    r.JA = 1;
    r.MAMOX = kNewHintFrames;
  } else {
    LEGGI(r);
    r.MAMOX = kResumedHintFrames;
    m.SetColor(std::nullopt, kSkyBlack);
    m.SetColor(12);
    PrintAt(m, Placed("game.lives_label"));
    m.SetColor(14);
    PrintAt(m, kPanelRow, kLivesCol, PanelNumber(static_cast<float>(kLives - r.NN)));
  }
  // Nothing is drawn in the top left corner yet: these are blank erasers.
  m.GetImage(1, 1, 40, 26, r.SPAZ);
  m.GetImage(1, 1, 45, 13, r.SPAZ2);
  m.GetImage(1, 1, 45, 4, r.SPAZ3);
  m.Randomize(m.TimerSeconds());
  FILEMASC(m, kSchemeRead, r.TIMA, r.C1, r.C2, r.C3);
  MASCHERE(m, r.C1, r.C2, r.C3);
  DrawPanel(r);
}

}  // namespace ostrel
