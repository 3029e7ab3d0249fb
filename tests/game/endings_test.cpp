// How a round ends: the landing on the Moon, the last life lost, the empty
// tank, each with its question, and Esc with its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/collisions.h"
#include "support/round.h"

namespace ostrel {
namespace {

using namespace testing;

TEST(Endings, ASlowTouchOfTheMoonWins) {
  RoundRig t(3, "8 s\n");
  Round& r = t.round();
  r.RZ = 1, r.TK = 30, r.J = -40;
  t.m().SetColor(15);  // the progress column grew in this frame: the frame comes out white
  // The planted pixel has to move with r.J: with J at -40 it lies at kRocketBaseX - 40 + 22, so
  // changing one means changing the other.
  t.m().SetPixelForTest(kRocketBaseX - 40 + 22, 89, 7);
  EXPECT_EQ(ProbeChecks(r), StepOutcome::kEndRound);
  EXPECT_EQ(t.Text(9, 19, 39), "╔═════════════════════════════════════╗");
  EXPECT_EQ(t.Text(10, 19, 39), "║ Bravo!!!..., sei arrivato sulla luna║");
  EXPECT_EQ(t.Text(11, 19, 39), "╚═════════════════════════════════════╝");
  EXPECT_EQ(t.m().Cell(9, 19).fg, 15);
  EXPECT_EQ(t.m().Cell(10, 21).fg, 14);
  EXPECT_EQ(t.m().Cell(10, 34).fg, 10);
  EXPECT_EQ(t.Text(22, 63, 5), "0....");
  std::vector<double> tune;
  // Thirteen rising steps, each followed by its mirror around 750: 100 and 1400 first, 940 and 560
  // last, 26 tones in all.
  for (int s = 100; s <= 940; s += 70) tune.push_back(s), tune.push_back(1500 - s);
  EXPECT_EQ(ToneFrequencies(t.m()), tune);
}

TEST(EndingsInARound, ASlowTouchOfTheMoonLands) {
  for (const char* answer : {"s", "n"}) {
    Rig rig;
    const auto run = PlayResumed(rig, NearTheMoon("90"), std::string("20 ") + answer + "\n", 30);
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(run.end) << "the question took the answer";
    EXPECT_EQ(*run.end, std::string(answer) == "n" ? RoundEnd::kLeave : RoundEnd::kPlayOn);
    EXPECT_EQ(Text(rig.m(), 10, 21, 36), "Bravo!!!..., sei arrivato sulla luna");
    EXPECT_EQ(Text(rig.m(), 22, 63, 5), "0....");
  }
}

TEST(Endings, TheLastLifeAsksAndTheWreckFlickersUntilSOrN) {
  struct Case {
    const char* keys;
    StepOutcome outcome;
  };
  // Keys before 5 s, among them Left and Enter, must be passed over; only S or N, in either case,
  // counts. A key wrongly accepted would end the wait at 2 or 3.5 s and break the lower bound on
  // the clock below.
  for (Case c : {Case{"2 x\n3.5 Left\n5 S\n", StepOutcome::kEndRound}, Case{"5 s\n", StepOutcome::kEndRound},
                 Case{"2 Enter\n5 n\n", StepOutcome::kLeave}, Case{"5 N\n", StepOutcome::kLeave}}) {
    RoundRig t(3, c.keys);
    Round& r = t.round();
    // One short of the last: the hit takes NN from 7 to 8, and at 8 ProbeChecks asks the question.
    r.NN = 7;
    HitTheTip(t);
    EXPECT_EQ(ProbeChecks(r), c.outcome) << c.keys;
    EXPECT_EQ(r.NN, 8);
    // The key is read at the start of a cycle of two 1/20 pauses and acted on at its end.
    EXPECT_GE(t.rig.Now(), 5.0) << c.keys;
    EXPECT_LT(t.rig.Now(), 5.5) << c.keys;
    int pauses = 0;
    for (const ToneItem& item : t.m().tones().Items()) pauses += item.kind == ToneKind::kPause;
    EXPECT_GT(pauses, 20) << "the wreck flickered while it waited";
  }
}

TEST(EndingsInARound, TheLastLifeAsksWhileTheWreckFlickers) {
  struct Case {
    const char* keys;
    RoundEnd end;
  };
  for (Case c : {Case{"4 x\n4.5 Up\n6 S\n", RoundEnd::kPlayOn}, Case{"6 n\n", RoundEnd::kLeave}}) {
    Rig rig;
    // Three plain colours tell the pictures apart later: a pixel of 12 or 14 shows a wreck
    // picture, 7 the cloud.
    rig.Write("nuvo.grh", SolidPicture(40, 13, 7));
    rig.Write("coll3.grh", SolidPicture(40, 26, 12));
    rig.Write("coll4.grh", SolidPicture(40, 26, 14));
    {
      // A first run without keys stops at 5 s with the question still open, so its text can be
      // read; the block ends that run's result before the second run begins.
      const auto asking = PlayResumed(rig, CloudAboveTheRocket("7"), "", 5);
      ASSERT_EQ(asking.error, "");
      ASSERT_FALSE(asking.end);
      EXPECT_EQ(Text(rig.m(), 24, 30, 21), "Giochi Ancora? (S/N):");
      EXPECT_EQ(Text(rig.m(), 22, 75, 1), "0");
      EXPECT_EQ(Text(rig.m(), 10, 32, 16), "Collisione!!!...");
    }
    const auto run = PlayResumed(rig, CloudAboveTheRocket("7"), c.keys, 20);
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, c.end);
    // The bound counts on the second run starting its clock afresh: the 5 s of the first run plus
    // the 6 s before the key would be past it.
    EXPECT_LT(rig.Now(), 6.5);
    int flickers = 0;
    for (const ToneItem& t : rig.m().tones().Items()) flickers += t.kind == ToneKind::kPause;
    EXPECT_GT(flickers, 10);
    // Either colour will do, since the key can end the flicker with either picture showing.
    const int wreck = rig.m().Pixel(278 + 10, 100);
    EXPECT_TRUE(wreck == 12 || wreck == 14) << wreck;
  }
}

TEST(Endings, AnEmptyTankEndsTheRound) {
  RoundRig t(3, "12 s\n");
  Round& r = t.round();
  r.CARB = 6;
  // This call must leave no sound behind: the tones are compared as a whole further down, so one
  // queued here would show.
  EXPECT_EQ(FuelOut(r), StepOutcome::kContinue) << "one cell still left";
  r.CARB = 7;
  t.m().Locate(24, 16);
  t.m().PrintText("Premi <Invio> per cambiare il colore delle maschere!", false);
  EXPECT_EQ(FuelOut(r), StepOutcome::kEndRound);
  EXPECT_EQ(t.Text(9, 26, 26), "╔════════════════════════╗");
  EXPECT_EQ(t.Text(10, 26, 26), "║ Fine del Carburante!!! ║");
  EXPECT_EQ(t.m().Cell(9, 26).fg, 12);
  EXPECT_EQ(t.m().Cell(10, 28).fg, 14);
  EXPECT_EQ(t.Text(24, 16, 14), "              ") << "the hint's row is blanked for the question";
  std::vector<double> tones;
  // Falling pairs, from 1200 and 1240 down to 80 and 120: fifteen steps, thirty tones.
  for (int s = 1200; s >= 80; s -= 80) tones.push_back(s), tones.push_back(s + 40);
  EXPECT_EQ(ToneFrequencies(t.m()), tones);
  EXPECT_EQ(tones.size(), 30u);
}

TEST(EndingsInARound, AnEmptyTankEndsTheRound) {
  for (const char* answer : {"s", "n"}) {
    Rig rig;
    // 13400 is the last amount that still fits in a cell, so the first frame that burns uses up
    // the seventh and takes CARB from 6 to 7.
    const auto saved = SavedGameText({{"CARB", "6"}, {"COCAR", "13400"}});
    const auto run = PlayResumed(rig, saved, std::string("8 ") + answer + "\n", 20);
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, std::string(answer) == "n" ? RoundEnd::kLeave : RoundEnd::kPlayOn);
    EXPECT_EQ(Text(rig.m(), 10, 26, 26), "║ Fine del Carburante!!! ║");
    EXPECT_EQ(Text(rig.m(), 11, 2, 1), "▒") << "the seventh cell is used up";
  }
}

TEST(EndingsInARound, EscAnsweredNoFliesOnAndYesEndsTheRound) {
  Rig rig;
  rig.Write("salva.dt", SavedGameFixture());
  FieldLog question;
  auto run = PlayRound(rig, "0.5 Esc\n1.5 n\n", 4, ResumedRound(3), [&](Machine& m) {
    if (m.Mode() == 8) question.Note(Cells(m, 24, 25, 23));
  });
  ASSERT_EQ(run->error, "");
  EXPECT_TRUE(question.Has("Sicuro di voler uscire?"));
  EXPECT_FALSE(run->end) << "still flying";
  EXPECT_EQ(run->Row(24), std::string(80, ' '));
  EXPECT_GT(FieldNumber(Cells(run->m(), 22, 39, 6)), 5005) << "the flight went on";

  auto run2 = PlayRound(rig, "0.5 Esc\n1.5 s\n", 4, ResumedRound(3));
  ASSERT_EQ(run2->error, "");
  ASSERT_TRUE(run2->end);
  // Here s confirms that the flight is to stop, yet the result is kPlayOn, not kLeave.
  EXPECT_EQ(*run2->end, RoundEnd::kPlayOn);
}

}  // namespace
}  // namespace ostrel
