// The probes around the rocket and the collisions that leave lives: the
// message, the wreck, the lives, the re-deal, and the set-back of a touch of
// the Moon that is too fast.
#include "game/collisions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/obstacles.h"
#include "support/round.h"

namespace ostrel {
namespace {

using namespace testing;

// One pixel to plant before the probes are read. With the rocket's left edge at 278 for J 0, dx 22
// lands on x 300, the column of the nose.
struct Dot {
  int dx, y, colour;  // x relative to the rocket's left edge
};

// Plants single pixels on an otherwise black screen and checks the verdict, so each case isolates
// one probe or one pair of probes. Only the two low colour bits matter: bit 1 makes a pixel felt,
// either bit makes it drawn.
TEST(Probes, WhatTheRocketFeels) {
  struct Case {
    const char* what;
    std::vector<Dot> dots;
    // 0 lets the probes report a collision. With 1 only the nose pixel at dx 22, row 89 is judged,
    // and it gives a landing instead.
    std::int16_t rz;
    bool landed, collided;
  };
  // The middle tip probe ignores a felt colour that also has bit 0: 15 and 7 pass, while 2 and 14
  // hit. The left tip probe at dx 18 has no such exception, so 15 hits there. A nose pixel needs a
  // drawn pixel at dx 22, row 87, and for that colour 1 is enough. A side hits only when its outer
  // and inner pixels agree, the one further right being felt and the other at least drawn.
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
  // The middle and both ends of the rocket's travel: its left edge stands at x 278, 28 and 540, so
  // a probe with a fixed column would fail at two of them.
  for (int j : {0, -250, 262}) {
    for (const Case& c : cases) {
      RoundRig t(3, "", RoundRig::Folder::kEmpty);  // the probes judge pixels alone
      Round& r = t.round();
      r.J = static_cast<std::int16_t>(j);
      r.RZ = c.rz;
      for (const Dot& d : c.dots) t.m().SetPixelForTest(kRocketBaseX + j + d.dx, d.y, d.colour);
      // Sides come before top, as in a round, where the rocket is drawn between the two readings.
      // No rocket is drawn here, so the planted dots are all that either reading sees.
      TakeSideProbes(r);
      TakeTopProbes(r);
      const ProbeVerdict v = JudgeProbes(r);
      EXPECT_EQ(v.landed, c.landed) << c.what << " (J " << j << ")";
      EXPECT_EQ(v.collided, c.collided) << c.what << " (J " << j << ")";
    }
  }
}

// Pins down how a captured pixel becomes a signed word: colour bit 1 supplies the sign and bit 0 a
// lower bit. Colours 4, 8 and 12 have neither and read as 0, just like black.
TEST(Probes, ProbeWordsOfSinglePixels) {
  for (int colour = 0; colour < 16; ++colour) {
    RoundRig t(3, "", RoundRig::Folder::kEmpty);
    t.m().SetPixelForTest(300, 85, colour);
    t.m().GetImage(300, 85, 300, 85, t.round().CON8);
    const std::int16_t p = ProbeWord(t.round().CON8);
    EXPECT_EQ(p < 0, (colour & 2) != 0) << colour;
    EXPECT_EQ(p == 0, (colour & 3) == 0) << colour;
    // -32640 is 8080 in hex, the top bit of both bytes. This one value marks the colours with both
    // low bits set: 3, 7, 11 and 15.
    EXPECT_EQ(p == -32640, (colour & 3) == 3) << colour;
  }
}

TEST(Collision, WithLivesLeftTheFlightRestartsInTheMiddle) {
  RoundRig t(3);
  Round& r = t.round();
  // The lives shown are 8 minus NN, so NN counts up as lives are lost: -2 shows 10, and the
  // collision's -1 shows 9.
  r.NN = -2;  // ten lives, after the bonuses
  r.J = 80, r.TK = 0, r.ZTER = 50000, r.CARB = 2;
  t.m().SetColor(14);
  t.m().Locate(22, 75);
  // Puts the old two-digit count on the panel, so that a one-digit count printed without a
  // trailing space would leave "90".
  t.m().PrintText("10");
  for (int i = 1; i <= 3; ++i) r.W[i] = static_cast<std::int16_t>(i), r.FA[i] = 60;
  t.m().FillBox(100, 20, 200, 40, 7);  // an obstacle in the play area
  HitTheTip(t);
  EXPECT_EQ(ProbeChecks(r), StepOutcome::kContinue);
  EXPECT_EQ(r.NN, -1);
  EXPECT_EQ(t.Text(22, 75, 2), "9 ") << "the 0 of 10 does not stay behind";
  EXPECT_EQ(r.J, 0);
  EXPECT_EQ(r.LU, 1);
  EXPECT_EQ(r.ZTER, 50000);
  EXPECT_EQ(r.CARB, 2);
  EXPECT_EQ(t.m().Pixel(150, 30), 0) << "the play area is wiped";
  // Columns 32 to 47 are exactly where the 16 characters of the collision message stood.
  EXPECT_EQ(t.Text(10, 32, 16), std::string(16, ' ')) << "the frame went with the re-deal";
  // The re-deal clears FA for each obstacle but leaves W as it was dealt.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(r.FA[i], 0);
    EXPECT_EQ(r.W[i], i);
  }
  const std::vector<double> wreck = {40, 50, 45, 55, 37, 42};
  EXPECT_EQ(ToneFrequencies(t.m()), wreck);
}

TEST(Collision, ShowsItsFrameAndText) {
  RoundRig u(3, "10 s\n");  // the last life: the question waits, so the frame stays on screen
  Round& q = u.round();
  q.NN = 7;
  HitTheTip(u);
  // Rows 116 to 141 lie below every probe row, the lowest being 108, so the flame has no part in
  // the hit.
  u.m().FillBox(278, 116, 278 + 39, 141, 12);  // the engine flame below the rocket
  EXPECT_EQ(ProbeChecks(q), StepOutcome::kEndRound);
  EXPECT_EQ(u.m().Pixel(278, 116), 0) << "the wreck wiped the flame";
  EXPECT_EQ(u.m().Pixel(278 + 39, 141), 0);
  EXPECT_EQ(u.Text(9, 28, 24), "╔══════════════════════╗");
  EXPECT_EQ(u.Text(10, 28, 24), "║   Collisione!!!...   ║");
  EXPECT_EQ(u.Text(11, 28, 24), "╚══════════════════════╝");
  EXPECT_EQ(u.m().Cell(10, 32).fg, 14);
  EXPECT_EQ(u.Text(22, 75, 1), "0");
  EXPECT_EQ(u.Text(24, 30, 21), "Giochi Ancora? (S/N):");
  // The question starts at column 30, which puts its S at 46 and its N at 48. These two are light
  // red and the rest is white.
  EXPECT_EQ(u.m().Cell(24, 46).fg, 12);
  EXPECT_EQ(u.m().Cell(24, 48).fg, 12);
  EXPECT_EQ(u.m().Cell(24, 30).fg, 15);
}

// With RZ at 0 a touch counts as a collision. Besides the life it costs 3 of CARB and 6 of U, and
// CARB may go below zero: 0 becomes -3.
TEST(Collision, TooFastOnTheMoonSetsTheRocketBack) {
  for (std::int16_t carb : {0, 2, 5}) {
    RoundRig t(3);
    Round& r = t.round();
    r.TK = 12, r.RZ = 0, r.CARB = carb, r.JA = 61, r.ZTER = 339990, r.ZLUN = 10, r.U = 80;
    HitTheTip(t);
    EXPECT_EQ(ProbeChecks(r), StepOutcome::kContinue);
    EXPECT_EQ(r.CARB, carb - 3);
    // ZTER and ZLUN move together and their sum stays 340000: 339990 + 10 before, 315000 + 25000
    // after.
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

// The same set-back reached through a whole round, read from the panel instead of the fields.
TEST(CollisionsInARound, ATouchAt100KmhIsTooFastAndSetsTheRocketBack) {
  Rig rig;
  const auto run = PlayResumed(rig, NearTheMoon("100"), "", 12);
  ASSERT_EQ(run.error, "");
  ASSERT_FALSE(run.end);
  Machine& m = rig.m();
  EXPECT_EQ(Text(m, 22, 75, 2), "7 ");
  const long km = LeadingNumber(Text(m, 22, 39, 7));
  // The flight goes on after the set-back, so the reading may already have passed 315000, but by
  // less than 1000.
  EXPECT_GE(km, 315000);
  EXPECT_LT(km, 316000);
}

TEST(CollisionsInARound, ACollisionWithLivesLeftRestartsTheFlight) {
  Rig rig;
  // Colour 7 is harmless at the middle tip probe, so the hit has to come from another one. A solid
  // block 13 rows high can cover rows 85, 87 and 89 at once, which lets the nose touch be
  // confirmed.
  rig.Write("nuvo.grh", SolidPicture(40, 13, 7));
  const auto run = PlayResumed(rig, CloudAboveTheRocket("-2"), "", 9);
  ASSERT_EQ(run.error, "");
  ASSERT_FALSE(run.end);
  Machine& m = rig.m();
  EXPECT_EQ(Text(m, 22, 75, 2), "9 ") << "ten lives became nine, with no 0 left behind";
  EXPECT_EQ(Text(m, 10, 32, 16), std::string(16, ' ')) << "the message went with the re-deal";
  std::vector<double> wreck;
  for (const ToneItem& t : m.tones().Items())
    if (t.kind == ToneKind::kTone &&
        (t.freq_hz == 40 || t.freq_hz == 45 || t.freq_hz == 55 || t.freq_hz == 42))
      wreck.push_back(t.freq_hz);  // the wreck's tones that the engine never plays at rest
  // The wreck plays 40, 50, 45, 55, 37, 42. The filter drops 50 and 37, so four tones remain,
  // still in order.
  EXPECT_EQ(wreck, (std::vector<double>{40, 45, 55, 42}));
  EXPECT_GT(LeadingNumber(Text(m, 22, 39, 7)), 2020) << "the flight goes on";
}

}  // namespace
}  // namespace ostrel
