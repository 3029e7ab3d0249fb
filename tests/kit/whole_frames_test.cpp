// A live face shows the screen only as the game leaves it when it comes to
// rest (faces/kit/whole_frames.h). Watched the way the window watches it,
// at every sync point, the lift-off shows its sixteen ground tiles moved down
// together in every picture, never the step where half the row has moved.
#include "faces/kit/whole_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/game_dir.h"
#include "app/program.h"
#include "faces/headless/headless_face.h"
#include "faces/kit/key_script.h"
#include "pc/error_stop.h"
#include "support/rig.h"

namespace ostrel {
namespace {

constexpr int kTiles = 16, kTileWidth = 40;
constexpr int kLightGreen = 10;  // the grass line, the tiles' row 16

// A headless run looked at as often as the window looks at it, counting the
// pictures that show the whole ground and those that show it with a step.
class Watcher : public HeadlessFace {
 public:
  Watcher(std::vector<TimedKey> keys, Time until, bool whole_frames_only)
      : HeadlessFace(std::move(keys), {}, until), whole_frames_only_(whole_frames_only) {}

  Time Sync(Machine& m) override {
    Look(m);
    return std::min(HeadlessFace::Sync(m), m.clock().Now() + std::chrono::milliseconds(4));
  }
  void AtRest(Machine& m) override {
    frames_.AtRest(m);
    Look(m);
  }

  int grounds = 0;  // pictures with the ground of the lift-off in them
  int steps = 0;    // of those, the ones whose grass line is not at one height

 private:
  void Look(const Machine& m) {
    if (m.Mode() != 8 || (whole_frames_only_ && !frames_.Whole(m))) return;
    std::set<int> grass_rows;
    for (int tile = 0; tile < kTiles; ++tile) {
      const int x = tile * kTileWidth + 1;  // a column with no tuft above the grass in any tile
      int row = -1;
      for (int y = 116; y < 162 && row < 0; ++y)
        if (m.Pixel(x, y) == kLightGreen && m.Pixel(x, y - 1) != kLightGreen) row = y;
      if (row < 0) return;  // no ground here: not the lift-off
      grass_rows.insert(row);
    }
    ++grounds;
    steps += grass_rows.size() > 1;
  }

  bool whole_frames_only_;
  WholeFrames frames_;
};

// Plays from the menu through the countdown and the lift-off.
Watcher WatchTheLiftOff(bool whole_frames_only) {
  testing::TempDir dir;
  PrepareGameDir(dir.path(), OSTREL_DATA_DIR, true);
  Watcher face(ParseKeyScript("0.1 Enter\n0.3 x\n0.5 Space\n"), FromSeconds(18), whole_frames_only);
  Machine m(face, dir.path());
  try {
    RunProgram(m);
  } catch (const RunEnd&) {
  }
  return face;
}

TEST(WholeFrames, TheLiftOffIsShownWithItsGroundMovedDownWhole) {
  const Watcher any_moment = WatchTheLiftOff(false);
  ASSERT_GT(any_moment.grounds, 100);
  EXPECT_GT(any_moment.steps, 0) << "a face that looks at any moment sees the ground half moved";

  const Watcher whole = WatchTheLiftOff(true);
  EXPECT_GT(whole.grounds, 20) << "the lift-off is shown, frame by frame";
  EXPECT_EQ(whole.steps, 0) << "of " << whole.grounds << " pictures shown";
}

}  // namespace
}  // namespace ostrel
