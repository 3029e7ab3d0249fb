/*
 * Plays the lift-off as one blocking run of drawing, sound and panel output. Cloud spots are dealt
 * first, through the spacing search the flight also uses; then each frame lowers ground and clouds
 * by one pixel while the rocket keeps its place on the screen. Round holds the shared state: CON
 * the tile mix, RINU and CONU the cloud spots. The fall and step values set at the end are where
 * the flight's obstacle pass takes over.
 */
#include "game/launch.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "game/obstacles.h"
#include "game/setup.h"
#include "store/number_text.h"
#include "ui/picture.h"
#include "ui/text.h"

namespace ostrel {
namespace {

constexpr int kLaunchFrames = 20;
// Must be a multiple of kTileWidth up to kLastTileX: the tile loop draws the ramp only where its x
// equals this.
constexpr int kRampX = 280;
constexpr int kGroundY = 115;  // the ground's top is this plus the frame number
constexpr int kTileWidth = 40;
constexpr int kLastTileX = 600;
constexpr int kGroundWipeY = 135;  // the strip y 135 to 160 goes after the lift-off
constexpr int kCloudLeftMin = 50;  // a cloud's left edge: 50 to 539
constexpr int kCloudLeftMax = 539;
constexpr int kCloudTopMax = 70;  // its top: 1 to 70
constexpr int kSwingMin = 12;     // half-width of a swing: 12 to 37
constexpr int kSwingMax = 37;
constexpr std::int16_t kSwingStep = 3;
constexpr float kStartSpeed = 10;  // km/h on the ramp
constexpr float kSpeedGainPerFrame = 28;
constexpr float kRumbleShortening = 0.05f;
// The last launch frame draws a cloud at CONU + 20. The first ObstaclePass adds HJ = 1, making 22,
// and draws at height - 1, so CONU + 21: the fall goes on without a jump.
constexpr std::int16_t kFallAfterLaunch = 21;  // the clouds have come down 20 pixels
constexpr const char* kCountdownBeep = "O4L40AP2";
// Placement rounds before the farthest free spot is taken instead.
constexpr int kPlacementRounds = 100;

const char* TileFile(int code) {
  if (code <= 3) return "teral.grh";
  if (code <= 5) return "terfio.grh";
  if (code == 6) return "tercas.grh";
  if (code <= 8) return "terfio2.grh";
  return "tercas2.grh";
}

// One cloud at a spot that keeps the spacing; false when none is left.
bool PlaceOne(Round& r, int t) {
  // SpacedX gives none only after checking every x in the range, so asking again for this cloud
  // alone would not help.
  const auto x = SpacedX(r, t, kCloudLeftMin, kCloudLeftMax);
  if (!x) return false;
  r.RINU[t] = *x;
  r.CONU[t] = r.m.RandomWhole(1, kCloudTopMax);
  return true;
}

}  // namespace

void PlaceClouds(Round& r) {
  const int count = r.shared.MAX;
  for (int round = 1;; ++round) {
    bool placed_all = true;
    // Spots left from a failed round would otherwise still claim their space.
    for (int t = 1; t <= count; ++t) r.RINU[t] = 0;
    for (int t = 1; t <= count; ++t) {
      if (!PlaceOne(r, t)) {
        // Rounds 1 to 99 start over on a failure. In round 100 placed_all stays true, which ends
        // the loop.
        if (round < kPlacementRounds) {
          placed_all = false;
          break;
        }
        r.RINU[t] = FarthestX(r, t, kCloudLeftMin, kCloudLeftMax);
        r.CONU[t] = r.m.RandomWhole(1, kCloudTopMax);
      }
      r.ROF[t] = r.m.RandomWhole(kSwingMin, kSwingMax);
      r.LUG[t] = kSwingStep;
    }
    if (placed_all) return;
  }
}

void LaunchSequence(Round& r) {
  Machine& m = r.m;
  const int count = r.shared.MAX;
  PrintAt(m, kPanelRow, kMoonDistanceCol, "340000");
  VISGRAF(m, kRocketBaseX, kRocketY, kRocketPictureWords, PutAction::kCopy, "razzo.grh");
  r.ZEL = kStartSpeed;
  // While HI and KUN are 0, ChooseKind then picks kinds 1 and 2, the meteors that fall straight
  // down.
  r.PIU = 2;
  PlaceClouds(r);
  for (int t = 1; t <= count; ++t)
    VISGRAF(m, r.RINU[t], r.CONU[t], kObstaclePictureWords, PutAction::kCopy, "nuvo.grh");

  for (int frame = 1; frame <= kLaunchFrames; ++frame) {
    const int ground_y = frame + kGroundY;
    int tile = 0;
    for (int x = 0; x <= kLastTileX; x += kTileWidth) {
      ++tile;
      // Chosen once and kept, so later frames slide the same ground instead of reshuffling it.
      if (frame == 1) r.CON[tile] = m.RandomWhole(1, 9);
      VISGRAF(m, x, ground_y, kRocketPictureWords, PutAction::kCopy, TileFile(r.CON[tile]));
      if (x == kRampX) VISGRAF(m, kRampX, ground_y, kRocketPictureWords, PutAction::kCopy, "rampa.grh");
    }
    for (int t = 1; t <= count; ++t)
      VISGRAF(m, r.RINU[t], r.CONU[t] + frame, kObstaclePictureWords, PutAction::kCopy, "nuvo.grh");
    if (frame >= 2) {
      ++r.FU;
      if (r.FU == 2) r.FU = 0;
      const double rumble_ticks = 1.0f - r.Z1;
      m.SoundTone(frame + 37, rumble_ticks);
      m.SoundTone(frame + 50, rumble_ticks);
      VISGRAF(m, kRocketBaseX, kFlameY, kRocketPictureWords, PutAction::kOr,
              r.FU == 1 ? "fuoco.grh" : "fuoco2.grh");
    }
    m.SetColor(12);
    PrintAt(m, Placed("game.lives_label"), false);
    m.SetColor(14);
    PrintHere(m, PanelNumber(kLives));
    for (int c = -11; c <= -1; ++c) {
      PrintAt(m, kPanelRow, kMagnetCol, IntText(static_cast<std::int16_t>(c)), false);
      if (c == -9) PrintHere(m, " ");  // the last digit of minus ten
      if (frame == 1) m.PlayMusic(kCountdownBeep);
    }
    PrintAt(m, kPanelRow, kMagnetCol, "*0*");
    if (frame >= 2) {
      m.SetColor(14);
      // Frames 2 to 20 add to it: 10 + 19 * 28 = 542.
      r.ZEL += kSpeedGainPerFrame;
      r.Z1 += kRumbleShortening;
      PrintAt(m, kPanelRow, kSpeedCol, PanelNumber(r.ZEL));
    }
  }
  for (int t = 1; t <= count; ++t) r.FA[t] = kFallAfterLaunch;
  for (int x = 0; x <= kLastTileX; x += kTileWidth) m.PutImage(x, kGroundWipeY, r.SPAZ, PutAction::kCopy);
  r.HJ = 1;
  r.BJ = 1;
}

}  // namespace ostrel
