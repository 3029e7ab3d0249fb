// The probes around the rocket, the landing, the collisions with their lives
// and set-back, the game-over question and the empty tank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/collisions.h"
#include "game/obstacles.h"
#include "game/round_steps.h"
#include "round2_support.h"

namespace ostrel {
namespace {

using testing::RoundRig;
using testing::ToneFrequencies;

// x is taken from the rocket's left edge so that one table of dots serves every position of the
// rocket; y is a plain screen row, because the rocket only moves sideways in these cases.
struct Dot {
  int dx, y, colour;  // x relative to the rocket's left edge
};

// Each case paints a few pixels on a fresh screen, lets the side and top probes read them and
// compares the verdict. The rows differ in strictness: one pixel on row 85 can be enough, the nose
// row 89 needs a second pixel on row 87, and a side needs its inner and outer pixel together.
TEST(Probes, WhatTheRocketFeels) {
  struct Case {
    const char* what;
    std::vector<Dot> dots;
    std::int16_t rz;
    bool landed, collided;
  };
  // What counts is the two low bits of a colour. Colours 4, 8 and 12 have neither and are never
  // felt. At the tip (22, 85) colours 2 and 14, with bit 1 alone, hit, while 7 and 15, with both
  // bits, pass as dust and stars; at dx 18 even a 15 hits. The nose needs bit 1, so a 1 on row 89
  // misses, though a 1 on row 87 is enough to confirm.
  const std::vector<Case> cases = {
      {"empty sky", {}, 0, false, false},
      {"a star right above the tip is harmless", {{22, 85, 15}}, 0, false, false},
      {"a grey dust pixel at the tip is harmless too", {{22, 85, 7}}, 0, false, false},
      {"a green pixel at the tip hits", {{22, 85, 2}}, 0, false, true},
      {"a yellow pixel at the tip hits", {{22, 85, 14}}, 0, false, true},
      {"the star one pixel left of the tip's left probe hits", {{18, 85, 15}}, 0, false, true},
      {"a star left of the tip run misses", {{17, 85, 15}}, 0, false, false},
      {"a pixel on the nose row with sky two rows above is no hit", {{22, 89, 7}}, 0, false, false},
      {"the nose row confirmed two rows above hits", {{22, 89, 7}, {22, 87, 1}}, 0, false, true},
      {"the right nose run confirmed hits", {{27, 89, 6}, {22, 87, 2}}, 0, false, true},
      {"only the first pixel of a run counts",
       {{29, 89, 6}, {24, 89, 6}, {22, 87, 2}, {20, 85, 2}},
       0,
       false,
       false},
      {"a nose pixel without bit 1 misses even when confirmed", {{22, 89, 1}, {22, 87, 1}}, 0, false, false},
      {"left side: inner and outer", {{2, 108, 2}, {0, 108, 1}}, 0, false, true},
      {"left side: the inner alone", {{2, 108, 2}}, 0, false, false},
      {"left side: the outer alone", {{0, 108, 15}}, 0, false, false},
      {"right side: outer and inner", {{39, 108, 14}, {37, 108, 3}}, 0, false, true},
      {"right side: the outer alone", {{39, 108, 14}}, 0, false, false},
      {"right side: the inner alone", {{37, 108, 14}}, 0, false, false},
      {"red, dark grey and light red count for neither side",
       {{0, 108, 4}, {2, 108, 8}, {37, 108, 12}, {39, 108, 4}},
       0,
       false,
       false},
      {"soft colours above the nose",
       {{22, 85, 12}, {18, 85, 8}, {22, 87, 4}, {22, 89, 12}, {27, 89, 8}},
       0,
       false,
       false},
      {"landing permitted: the nose touch wins without confirmation", {{22, 89, 7}}, 1, true, false},
      {"landing permitted: nothing else can hit", {{2, 108, 2}, {0, 108, 2}, {22, 85, 2}}, 1, false, false},
      {"landing permitted: a soft colour on the nose is no touch", {{22, 89, 8}}, 1, false, false},
  };
  // The whole table is repeated with the rocket in the middle, far left and far right, which shows
  // that the probes move with J.
  for (int j : {0, -250, 262}) {
    for (const Case& c : cases) {
      // A new rig for each case keeps the dots of one case from being felt in the next.
      RoundRig t(3);
      Round& r = t.round();
      r.J = static_cast<std::int16_t>(j);
      r.RZ = c.rz;
      for (const Dot& d : c.dots) t.m().SetPixelForTest(kRocketBaseX + j + d.dx, d.y, d.colour);
      // The probes read the screen, so the dots must be painted first, and both sets must be taken
      // before the verdict is asked for.
      TakeSideProbes(r);
      TakeTopProbes(r);
      const ProbeVerdict v = JudgeProbes(r);
      EXPECT_EQ(v.landed, c.landed) << c.what << " (J " << j << ")";
      EXPECT_EQ(v.collided, c.collided) << c.what << " (J " << j << ")";
    }
  }
}

// Pins the encoding the verdicts rest on, for all 16 colours: bit 1 of the colour becomes the sign
// of the word, and a colour with neither low bit gives zero.
TEST(Probes, ProbeWordsOfSinglePixels) {
  for (int colour = 0; colour < 16; ++colour) {
    RoundRig t(3);
    t.m().SetPixelForTest(300, 85, colour);
    t.m().GetImage(300, 85, 300, 85, t.round().CON8);
    const std::int16_t p = ProbeWord(t.round().CON8);
    EXPECT_EQ(p < 0, (colour & 2) != 0) << colour;
    EXPECT_EQ(p == 0, (colour & 3) == 0) << colour;
    // -32640 is 0x8080 as a 16-bit word: both low bits are set, as in colours 3, 7, 11 and 15.
    // Colour 2 is negative too but gives another value, which is how a star differs from a green
    // pixel.
    EXPECT_EQ(p == -32640, (colour & 3) == 3) << colour;
  }
}

// A hit at the tip of a rocket at offset J.
void HitTheTip(RoundRig& t) { t.m().SetPixelForTest(kRocketBaseX + t.round().J + 22, 85, 2); }

TEST(Collision, WithLivesLeftTheFlightRestartsInTheMiddle) {
  RoundRig t(3);
  Round& r = t.round();
  r.NN = -2;  // ten lives, after the bonuses
  // Distance and CARB must come through unchanged here; the set-back test below starts with TK 12
  // instead of 0 and expects both to change.
  r.J = 80, r.TK = 0, r.ZTER = 50000, r.CARB = 2;
  t.m().SetColor(14);
  t.m().Locate(22, 75);
  t.m().PrintText("10");
  // FA starts at a value other than 0 so that its reset shows, while W[i] must read i before and
  // after the hit.
  for (int i = 1; i <= 3; ++i) r.W[i] = static_cast<std::int16_t>(i), r.FA[i] = 60;
  t.m().FillBox(100, 20, 200, 40, 7);  // an obstacle in the play area
  HitTheTip(t);
  EXPECT_EQ(ProbeChecks(r), StepOutcome::kContinue);
  // The panel shows 8 - NN lives: -2 stood for ten, and -1 now stands for nine.
  EXPECT_EQ(r.NN, -1);
  EXPECT_EQ(t.Text(22, 75, 2), "9 ") << "the 0 of 10 does not stay behind";
  EXPECT_EQ(r.J, 0);
  EXPECT_EQ(r.LU, 1);
  EXPECT_EQ(r.ZTER, 50000);
  EXPECT_EQ(r.CARB, 2);
  EXPECT_EQ(t.m().Pixel(150, 30), 0) << "the play area is wiped";
  EXPECT_EQ(t.Text(10, 32, 16), std::string(16, ' ')) << "the frame went with the re-deal";
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(r.FA[i], 0);
    EXPECT_EQ(r.W[i], i);
  }
  // The comparison covers the whole tone history, so a second wreck or any stray tone would fail
  // it.
  const std::vector<double> wreck = {40, 50, 45, 55, 37, 42};
  EXPECT_EQ(ToneFrequencies(t.m()), wreck);
}

TEST(Collision, ShowsItsFrameAndText) {
  RoundRig u(3, "10 s\n");  // the last life: the question waits, so the frame stays on screen
  Round& q = u.round();
  // 8 - 7 leaves one life, so this hit brings the count to 0 and the question follows.
  q.NN = 7;
  HitTheTip(u);
  u.m().FillBox(278, 116, 278 + 39, 141, 12);  // the engine flame below the rocket
  EXPECT_EQ(ProbeChecks(q), StepOutcome::kEndRound);
  // These are opposite corners of the 40 by 26 box painted above, so a wipe that is too narrow or
  // too short shows up.
  EXPECT_EQ(u.m().Pixel(278, 116), 0) << "the wreck wiped the flame";
  EXPECT_EQ(u.m().Pixel(278 + 39, 141), 0);
  EXPECT_EQ(u.Text(9, 28, 24), "╔══════════════════════╗");
  EXPECT_EQ(u.Text(10, 28, 24), "║   Collisione!!!...   ║");
  EXPECT_EQ(u.Text(11, 28, 24), "╚══════════════════════╝");
  EXPECT_EQ(u.m().Cell(10, 32).fg, 14);
  EXPECT_EQ(u.Text(22, 75, 1), "0");
  EXPECT_EQ(u.Text(24, 30, 21), "Giochi Ancora? (S/N):");
  // Columns 46 and 48 hold the S and the N of the question, which stand out in 12 while the rest
  // is 15.
  EXPECT_EQ(u.m().Cell(24, 46).fg, 12);
  EXPECT_EQ(u.m().Cell(24, 48).fg, 12);
  EXPECT_EQ(u.m().Cell(24, 30).fg, 15);
}

TEST(Collision, TheLastLifeAsksAndTheWreckFlickersUntilSOrN) {
  struct Case {
    const char* keys;
    StepOutcome outcome;
  };
  // Keys other than S and N must be passed over, and either case of the letter is accepted: S ends
  // the round, N leaves.
  for (Case c : {Case{"2 x\n3.5 Left\n5 S\n", StepOutcome::kEndRound}, Case{"5 s\n", StepOutcome::kEndRound},
                 Case{"2 Enter\n5 n\n", StepOutcome::kLeave}, Case{"5 N\n", StepOutcome::kLeave}}) {
    RoundRig t(3, c.keys);
    Round& r = t.round();
    r.NN = 7;
    HitTheTip(t);
    EXPECT_EQ(ProbeChecks(r), c.outcome) << c.keys;
    EXPECT_EQ(r.NN, 8);
    // The key is read at the start of a cycle of two 1/20 pauses and acted on at its end.
    EXPECT_GE(t.rig.Now(), 5.0) << c.keys;
    EXPECT_LT(t.rig.Now(), 5.5) << c.keys;
    int pauses = 0;
    for (const ToneItem& item : t.m().tones().Items()) pauses += item.kind == ToneKind::kPause;
    // A cycle of 0.1 s has two pauses, so five seconds could hold about 100; the low bound leaves
    // room for the crash itself.
    EXPECT_GT(pauses, 20) << "the wreck flickered while it waited";
  }
}

TEST(Collision, TooFastOnTheMoonSetsTheRocketBack) {
  // CARB counts used cells, so taking 3 off gives fuel back. It is not held at 0: the three starts
  // end at -3, -1 and 2.
  for (std::int16_t carb : {0, 2, 5}) {
    RoundRig t(3);
    Round& r = t.round();
    r.TK = 12, r.RZ = 0, r.CARB = carb, r.JA = 61, r.ZTER = 339990, r.ZLUN = 10, r.U = 80;
    HitTheTip(t);
    EXPECT_EQ(ProbeChecks(r), StepOutcome::kContinue);
    EXPECT_EQ(r.CARB, carb - 3);
    // The two distances still add up to 340000 after the set-back, as 339990 and 10 did before it.
    EXPECT_EQ(r.ZTER, 315000);
    EXPECT_EQ(r.ZLUN, 25000);
    EXPECT_EQ(r.U, 74);
    EXPECT_EQ(r.TK, 0);
    EXPECT_EQ(r.JA, 61) << "the surface stays where it was";
    EXPECT_EQ(r.NN, 1);
    EXPECT_EQ(t.Text(22, 63, 5), "0....");
    EXPECT_EQ(t.Text(22, 75, 2), "7 ");
  }
}

TEST(Landing, ASlowTouchOfTheMoonWins) {
  RoundRig t(3, "8 s\n");
  Round& r = t.round();
  r.RZ = 1, r.TK = 30, r.J = -40;
  t.m().SetColor(15);  // the progress column grew in this frame: the frame comes out white
  // A lone colour 7 on the nose row would be no hit in flight; with RZ at 1 it is a landing.
  t.m().SetPixelForTest(kRocketBaseX - 40 + 22, 89, 7);
  EXPECT_EQ(ProbeChecks(r), StepOutcome::kEndRound);
  EXPECT_EQ(t.Text(9, 19, 39), "╔═════════════════════════════════════╗");
  EXPECT_EQ(t.Text(10, 19, 39), "║ Bravo!!!..., sei arrivato sulla luna║");
  EXPECT_EQ(t.Text(11, 19, 39), "╚═════════════════════════════════════╝");
  // The frame takes whatever colour is in force, while the text sets its own: column 21 is the B
  // of Bravo, column 34 the s of sei.
  EXPECT_EQ(t.m().Cell(9, 19).fg, 15);
  EXPECT_EQ(t.m().Cell(10, 21).fg, 14);
  EXPECT_EQ(t.m().Cell(10, 34).fg, 10);
  EXPECT_EQ(t.Text(22, 63, 5), "0....");
  std::vector<double> tune;
  // Thirteen pairs, one voice climbing as the other falls: 100 and 1400, 170 and 1330, up to 940
  // and 560.
  for (int s = 100; s <= 940; s += 70) tune.push_back(s), tune.push_back(1500 - s);
  EXPECT_EQ(ToneFrequencies(t.m()), tune);
}

TEST(FuelOut, AnEmptyTankEndsTheRound) {
  RoundRig t(3, "12 s\n");
  Round& r = t.round();
  r.CARB = 6;
  EXPECT_EQ(FuelOut(r), StepOutcome::kContinue) << "one cell still left";
  // Seven used cells mean an empty tank; at 6 the step must do nothing.
  r.CARB = 7;
  t.m().Locate(24, 16);
  t.m().PrintText("Premi <Invio> per cambiare il colore delle maschere!", false);
  EXPECT_EQ(FuelOut(r), StepOutcome::kEndRound);
  EXPECT_EQ(t.Text(9, 26, 26), "╔════════════════════════╗");
  EXPECT_EQ(t.Text(10, 26, 26), "║ Fine del Carburante!!! ║");
  EXPECT_EQ(t.m().Cell(9, 26).fg, 12);
  EXPECT_EQ(t.m().Cell(10, 28).fg, 14);
  // The hint ran from column 16 to 67. Only columns 16 to 29 are checked, since the question
  // starts at 30.
  EXPECT_EQ(t.Text(24, 16, 14), "              ") << "the hint's row is blanked for the question";
  std::vector<double> tones;
  // Fifteen falling steps of two tones each: 1200 and 1240, 1120 and 1160, down to 80 and 120.
  for (int s = 1200; s >= 80; s -= 80) tones.push_back(s), tones.push_back(s + 40);
  EXPECT_EQ(ToneFrequencies(t.m()), tones);
  EXPECT_EQ(tones.size(), 30u);
}

}  // namespace
}  // namespace ostrel
