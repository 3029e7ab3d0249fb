// A new round: the set-up, the panel and the lift-off; and in the whole program,
// from the first screens through the launch and back to the menu.
#include "game/launch.h"
#include "game/setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/program.h"
#include "pc/cp437.h"
#include "support/round.h"

namespace ostrel {
namespace {

using namespace testing;

constexpr double kAfterLaunchS = 16;

constexpr const char* kToTheMenu = "0.1 Enter\n0.3 x\n";

TEST(Launch, PanelCountdownAndLiftOff) {
  Rig rig;
  FieldLog magnet, speed;
  auto run = PlayRound(rig, "", kAfterLaunchS, NewRound(3), [&](Machine& m) {
    if (m.Mode() != 8) return;
    magnet.Note(Cells(m, 22, 77, 3));
    speed.Note(Cells(m, 22, 12, 5));
  });
  ASSERT_EQ(run->error, "");
  ASSERT_FALSE(run->end) << "still flying";
  Machine& m = run->m();

  // The countdown: minus eleven to minus one, "*0*", and "-M-" once in flight.
  ASSERT_GE(magnet.values.size(), 3u);
  EXPECT_TRUE(magnet.Has("-11"));
  EXPECT_TRUE(magnet.Has("-9 ")) << "the third column of minus ten is blanked";
  EXPECT_TRUE(magnet.Has("-1 "));
  EXPECT_EQ(magnet.values.back(), "-M-");
  EXPECT_EQ(magnet.values[magnet.values.size() - 2], "*0*");
  // The speed over the placeholder during the launch, with its blanks in flight.
  EXPECT_TRUE(speed.Has("000--"));
  EXPECT_TRUE(speed.Has("380--")) << "38 km/h in frame 2 over the placeholder";
  EXPECT_TRUE(speed.Has("542--")) << "542 km/h at the end of the launch";
  EXPECT_FALSE(speed.Has("570--"));
  EXPECT_EQ(speed.values.back(), "542  ");

  // The countdown beeps only in the first launch frame, before the rumble.
  std::vector<double> tones;
  int beeps = 0;
  std::int64_t last_beep = -1, first_tone = -1;
  for (const ToneItem& t : m.tones().Items()) {
    if (t.kind == ToneKind::kNote && t.freq_hz == 1760) ++beeps, last_beep = t.start_tick;
    if (t.kind != ToneKind::kTone) continue;
    if (first_tone < 0) first_tone = t.start_tick;
    tones.push_back(t.freq_hz);
  }
  EXPECT_EQ(beeps, 11);
  EXPECT_LT(last_beep, first_tone);
  // The rumble rises with the launch frames 2 to 20, then the engine takes over.
  std::vector<double> rumble;
  for (int frame = 2; frame <= 20; ++frame) rumble.insert(rumble.end(), {frame + 37.0, frame + 50.0});
  ASSERT_GT(tones.size(), rumble.size() + 2);
  EXPECT_EQ(std::vector<double>(tones.begin(), tones.begin() + 38), rumble);
  EXPECT_EQ(tones[38], 37);
  EXPECT_EQ(tones[39], 50);

  // The panel.
  struct Text {
    int row, col;
    const char* utf8;
    int fg;
  };
  const Text texts[] = {{22, 3, "Velocità:", 10},
                        {22, 19, "Km/h", 10},
                        {22, 24, "Distanza Terra:", 10},
                        {22, 46, "Km", 10},
                        {22, 49, "Distanza Luna:", 11},
                        {22, 70, "Km", 11},
                        {22, 73, "V=", 12},
                        {22, 75, "8", 14},
                        {22, 77, "-M-", 11},
                        {13, 2, "C", 14},
                        {3, 2, "█", 12},
                        {24, 16, "Premi <", 15},
                        {24, 23, "Invio", 10},
                        {24, 28, "> per cambiare il colore delle maschere!", 15}};
  for (const auto& t : texts) {
    const std::string want = Cp437(t.utf8);
    EXPECT_EQ(Cells(m, t.row, t.col, static_cast<int>(want.size())), want) << t.utf8;
    for (int c = 0; c < static_cast<int>(want.size()); ++c)
      EXPECT_EQ(m.Cell(t.row, t.col + c).fg, t.fg) << t.utf8 << " column " << t.col + c;
  }
  for (int row = 5; row <= 11; ++row) {
    EXPECT_EQ(m.Cell(row, 2).ch, 219) << "fuel cell at row " << row;
    EXPECT_EQ(m.Cell(row, 2).fg, 14);
  }
  EXPECT_EQ(Cells(m, 22, 39, 6).substr(2), "----") << "the distance grows over its placeholder";
  EXPECT_EQ(m.Pixel(615, 106), 12) << "the bulb";
  EXPECT_EQ(m.Pixel(615, 19), 15) << "the cap";
  EXPECT_EQ(m.Pixel(615, 101), 15) << "the progress column's top, still at its foot";
  EXPECT_EQ(m.BackgroundShown(), 3) << "a cyan sky";
  // The ground strip is gone: nothing but sky from y 142 (below the flame) to 160.
  for (int y = 142; y <= 160; ++y)
    for (int x = 30; x < 590; ++x) ASSERT_EQ(m.Pixel(x, y), 0) << x << "," << y;
}

TEST(Launch, CloudsKeepTheirSpacingAndThePlacementAlwaysEnds) {
  struct Case {
    std::int16_t count, spacing;
  };
  for (const Case c : {Case{3, 95}, Case{4, 95}, Case{5, 60}}) {
    Rig rig(false);
    SharedSettings s = NewRound(c.count);
    Round r(rig.m(), s);
    r.ResizeObstacles(c.count);
    r.MAG = c.spacing;
    rig.m().Randomize(1234.5);
    for (int round = 0; round < 400; ++round) {
      PlaceClouds(r);
      for (int t = 1; t <= c.count; ++t) {
        ASSERT_GE(r.RINU[t], 50);
        ASSERT_LE(r.RINU[t], 539);
        ASSERT_GE(r.CONU[t], 1);
        ASSERT_LE(r.CONU[t], 70);
        ASSERT_GE(r.ROF[t], 12);
        ASSERT_LE(r.ROF[t], 37);
        ASSERT_EQ(r.LUG[t], 3);
        if (t < c.count) {
          ASSERT_GE(r.RINU[t], c.spacing) << "a cloud placed early keeps away from x 0";
        }
        for (int v = 1; v < t; ++v) ASSERT_GE(std::abs(r.RINU[t] - r.RINU[v]), c.spacing) << c.count;
      }
    }
  }
}

TEST(Launch, ANewRoundsCellsAndSpacingFollowItsObstacles) {
  struct Case {
    std::int16_t count;
    int cell_fuel;  // what a fuel cell holds
    int spacing;    // least distance between obstacles, pixels
  };
  for (const Case c : {Case{3, 13400, 95}, Case{4, 13400, 95}, Case{5, 13850, 60}}) {
    Rig rig;
    SharedSettings s = NewRound(c.count);
    Round r(rig.m(), s);
    SetUpRound(r);
    EXPECT_EQ(13000 + r.EXTRA, c.cell_fuel) << c.count << " obstacles";
    EXPECT_EQ(r.MAG, c.spacing) << c.count << " obstacles";
  }
}

TEST(Launch, PlacementEndsWhereNoSpacingIsPossible) {
  Rig rig(false);
  SharedSettings s = NewRound(8);  // eight clouds cannot keep 95 pixels apart
  Round r(rig.m(), s);
  r.ResizeObstacles(8);
  r.MAG = 95;
  PlaceClouds(r);
  for (int t = 1; t <= 8; ++t) {
    EXPECT_GE(r.RINU[t], 50);
    EXPECT_LE(r.RINU[t], 539);
  }
}

TEST(Launch, LiftOffThenQuitToTheMenu) {
  Rig rig;
  rig.Keys(std::string(kToTheMenu) + "0.5 Space\n17 s\n18 Esc\n18.5 s\n", 20);
  EXPECT_EQ(rig.RunProgram(), kExitStillRunning);
  Machine& m = rig.m();
  EXPECT_EQ(m.Mode(), 12) << "back in the menu";
  EXPECT_FALSE(rig.Exists("salva.dt")) << "no save so near the Earth";
  // The launch beeped eleven times, all before the rumble.
  int beeps = 0;
  bool rumble_before_beep = false, rumble = false;
  for (const ToneItem& t : m.tones().Items()) {
    if (t.kind == ToneKind::kTone && t.freq_hz == 39) rumble = true;
    if (t.kind == ToneKind::kNote && t.freq_hz == 1760) {
      ++beeps;
      rumble_before_beep = rumble_before_beep || rumble;
    }
  }
  EXPECT_EQ(beeps, 11);
  EXPECT_FALSE(rumble_before_beep);
}

}  // namespace
}  // namespace ostrel
