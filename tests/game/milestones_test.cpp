// The distance milestones: the meteor phase, the mixes, the bonus lives, the
// landing advice and the Moon's surface coming down; step by step and in
// whole rounds resumed at the distances that matter.
#include "game/milestones.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/obstacles.h"
#include "support/round.h"

namespace ostrel {
namespace {

using namespace testing;

// Runs `f` when the first sound of the step is queued, to look at the screen
// while a message is up.
struct AtFirstSound {
  AtFirstSound(Machine& m, std::function<void()> f) : m_(m) {
    // The hook keeps a pointer to this object, which therefore has to stay where it is, and the
    // machine has to outlive it.
    m.tones().on_append = [this, f](const ToneItem&) {
      // The flag is set before the call, so a sound queued by f itself does not run f again.
      if (!done_) done_ = true, f();
    };
  }
  // The hook is taken off here because f usually refers to locals of the test. The tests put the
  // object in a block of its own so that this happens before they go on.
  ~AtFirstSound() { m_.tones().on_append = nullptr; }
  Machine& m_;
  bool done_ = false;
};

TEST(Milestones, TheMeteorPhaseBeginsBetween3700And4000Km) {
  struct Case {
    float zter;
    std::int16_t jl;
    bool fires;
  };
  // Both limits are exclusive: 3701 and 3999 switch, 3700 and 4000 do not, and the distance alone
  // is not enough without JL at 2.
  for (Case c : {Case{3700, 2, false}, Case{3701, 2, true}, Case{3999, 2, true}, Case{4000, 2, false},
                 Case{3800, 1, false}, Case{3800, 0, false}}) {
    RoundRig t(4);
    Round& r = t.round();
    // Neither colour is what the switch leaves behind: background 1 must become 0, and 14 must
    // turn up again in the advice.
    t.m().SetColor(14, 1);
    r.ZTER = c.zter, r.JL = c.jl;
    // Both start outside what is expected afterwards, UP 0 and FA from 1 to 80, so values left
    // untouched would fail.
    for (int i = 1; i <= 4; ++i) r.UP[i] = 1, r.FA[i] = 0;
    MilestonePass(r);
    // Looking at JL alone would count the case that starts at 1 as a switch, so the starting value
    // is part of the test.
    EXPECT_EQ(r.JL == 1 && c.jl == 2, c.fires) << c.zter;
    EXPECT_EQ(t.m().BackgroundShown(), c.fires ? 0 : 1) << c.zter;
    if (!c.fires) continue;
    EXPECT_EQ(t.Text(24, 22, 40), "Si consiglia di spegnere il motore! <F1>");
    EXPECT_EQ(t.m().Cell(24, 22).fg, 14) << "the advice keeps the colour in force";
    // The 40 characters start at column 22, so the F of <F1> falls on column 59, the first one in
    // the second colour.
    EXPECT_EQ(t.m().Cell(24, 59).fg, 10);
    EXPECT_EQ(t.Text(3, 2, 1), "█");
    EXPECT_EQ(t.m().Cell(3, 2).fg, 10) << "the engine lamp turns green";
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(r.UP[i], 0);
      EXPECT_GE(r.FA[i], 1);
      EXPECT_LE(r.FA[i], 80);
    }
    // The signal is queued as a note, which ToneFrequencies does not report; that is why the items
    // themselves are looked at next.
    EXPECT_EQ(ToneFrequencies(t.m()).size(), 0u);
    ASSERT_FALSE(t.m().tones().Items().empty());
    EXPECT_EQ(t.m().tones().Items().front().freq_hz, 3520);
  }
}

TEST(Milestones, TheAdviceGoesBetween7000And7050Km) {
  for (float d : {7000.f, 7001.f, 7049.f, 7050.f}) {
    RoundRig t(3);
    Round& r = t.round();
    r.JL = 1, r.ZTER = d;
    // The switch that writes the advice is not run here, so the text is put up by hand; otherwise
    // the row would be blank in every case.
    t.m().Locate(24, 22);
    t.m().PrintText("Si consiglia di spegnere il motore! <F1>", false);
    MilestonePass(r);
    // Again both limits are exclusive: at 7000 and at 7050 the text has to be still there.
    EXPECT_EQ(t.Text(24, 22, 1) == " ", d > 7000 && d < 7050) << d;
  }
}

TEST(Milestones, TheMixOfObstaclesChangesAlongTheWay) {
  struct Step {
    float from;  // the change happens above this distance
    std::int16_t PIU, HI, KUN, UG;
  };
  const Step steps[] = {{40000, 3, 0, 0, 1},  {80000, 4, 0, 0, 1},  {90000, 4, 0, 0, 2},
                        {100000, 4, 0, 0, 3}, {140000, 4, 2, 0, 3}, {160000, 4, 2, 1, 3},
                        {200000, 4, 2, 2, 3}, {270000, 4, 4, 2, 3}, {280000, 4, 5, 2, 3}};
  // One round goes through all the rows, so they must stay in rising order: each milestone finds
  // the values the one before it left.
  RoundRig t(3);
  Round& r = t.round();
  r.JL = 1, r.PIU = 2, r.JI = 1;  // the second bonus is not looked at here
  // These hold the mix of the row before, which must still be in force when the distance is
  // exactly at the milestone.
  std::int16_t piu = 2, hi = 0, kun = 0, ug = 0;
  for (const Step& s : steps) {
    r.ZTER = s.from;
    MilestonePass(r);
    EXPECT_EQ(r.PIU, piu) << "at " << s.from;
    EXPECT_EQ(r.HI, hi) << "at " << s.from;
    EXPECT_EQ(r.KUN, kun) << "at " << s.from;
    EXPECT_EQ(r.UG, ug) << "at " << s.from;
    r.ZTER = s.from + 1;
    MilestonePass(r);
    MilestonePass(r);  // a guard makes it fire once
    EXPECT_EQ(r.PIU, s.PIU) << "above " << s.from;
    EXPECT_EQ(r.HI, s.HI) << "above " << s.from;
    EXPECT_EQ(r.KUN, s.KUN) << "above " << s.from;
    EXPECT_EQ(r.UG, s.UG) << "above " << s.from;
    piu = s.PIU, hi = s.HI, kun = s.KUN, ug = s.UG;
    // Every kind chosen lies in the range of the mix.
    for (int k = 0; k < 200; ++k) {
      // The range moves up with the mix: kinds 1 to 3 after the first row, 3 and 4 above 140000, 5
      // and 6 above 270000, and 6 alone at the end.
      const std::int16_t kind = ChooseKind(r);
      ASSERT_GE(kind, r.HI + 1);
      ASSERT_LE(kind, r.PIU + r.KUN);
    }
  }
  EXPECT_EQ(ChooseKind(r), kKindMagnet) << "above 280000 km every renewal is a magnet";
}

TEST(Milestones, BonusLives) {
  struct Case {
    bool second;
    std::int16_t nn, nn_after;
    const char* text;
  };
  // The size of the bonus depends on NN: the first gives one life up to 1 and two from 2 on; the
  // second gives one up to 1, two from 2 to 4, three at 5 and four from 6 on. The second one's
  // text has a small v.
  const Case cases[] = {
      {false, 0, -1, "Bonus!!!...una Vita!!!"},   {false, 1, 0, "Bonus!!!...una Vita!!!"},
      {false, 2, 0, "Bonus!!!...due Vite!!!"},    {false, 7, 5, "Bonus!!!...due Vite!!!"},
      {true, -1, -2, "Bonus!!!...una vita!!!"},   {true, 0, -1, "Bonus!!!...una vita!!!"},
      {true, 1, 0, "Bonus!!!...una vita!!!"},     {true, 2, 0, "Bonus!!!...due vite!!!"},
      {true, 4, 2, "Bonus!!!...due vite!!!"},     {true, 5, 2, "Bonus!!!...tre vite!!!"},
      {true, 6, 2, "Bonus!!!...quattro vite!!!"}, {true, 7, 3, "Bonus!!!...quattro vite!!!"},
  };
  for (const Case& c : cases) {
    RoundRig t(3);
    Round& r = t.round();
    r.JL = 1, r.NN = c.nn;
    if (c.second) {
      // The other values are those of a flight that has already passed the earlier milestones, so
      // that only the bonus fires in this step.
      r.ZTER = 210001, r.PIU = 4, r.HI = 2, r.KUN = 2, r.UG = 3;
    } else {
      r.ZTER = 100001, r.PIU = 4, r.UG = 2, r.JI = 1;
    }
    std::string shown;
    {
      // The message is gone again when MilestonePass returns, so it is read at the moment its
      // first sound is queued.
      AtFirstSound look(t.m(), [&] { shown = t.Text(10, 30, 26); });
      MilestonePass(r);
    }
    EXPECT_EQ(shown.substr(0, std::string(c.text).size()), c.text) << c.nn;
    EXPECT_EQ(r.NN, c.nn_after) << c.text << " at " << c.nn;
    EXPECT_EQ(t.Text(10, 30, 26), std::string(26, ' ')) << "the message goes";
    // -2 gives ten lives, so the field can need two digits and the length is taken from the number
    // itself.
    const std::string lives = std::to_string(8 - c.nn_after);
    EXPECT_EQ(t.Text(22, 75, static_cast<int>(lives.size())), lives);
    EXPECT_EQ(t.m().Cell(22, 75).fg, 14);
    std::vector<double> run;
    // Sixteen tones, from 100 up to 1900 in steps of 120.
    for (int g = 100; g <= 1900; g += 120) run.push_back(g);
    EXPECT_EQ(ToneFrequencies(t.m()), run);
    EXPECT_EQ(c.second ? r.JI : r.UG, c.second ? 1 : 3);
    const std::int16_t nn = r.NN;
    // The distance has not changed, so only the guard checked above keeps the second pass from
    // giving the lives again.
    MilestonePass(r);
    EXPECT_EQ(r.NN, nn) << "once only";
  }
}

TEST(Milestones, TheLandingAdviceFreezesTheFieldAndKeepsTheEngineOn) {
  RoundRig t(5);
  Round& r = t.round();
  // Everything due before 330000 is marked as done; otherwise another milestone could sound first
  // and the box would be read too early.
  r.JL = 1, r.ZTER = 330001, r.HI = 5, r.KUN = 2, r.PIU = 4, r.UG = 3, r.JI = 1;
  // The colour covers the full width, so the checks further down can find the exact edges of the
  // cleared field: 32 to 591 is cleared, 31 and 592 keep it.
  t.m().FillBox(0, 0, 639, 159, 6);
  std::vector<std::string> box;
  double music_from_s = 0;
  {
    AtFirstSound look(t.m(), [&] {
      // The start of the music is the zero point for the times below, as the steps before it may
      // already have moved the clock.
      music_from_s = t.rig.Now();
      for (int row = 8; row <= 11; ++row) box.push_back(t.Text(row, 11, 54));
    });
    MilestonePass(r);
  }
  ASSERT_EQ(box.size(), 4u);
  EXPECT_EQ(box[0], "╔════════════════════════════════════════════════════╗");
  EXPECT_EQ(box[1], "║ -- PER L'ATTERRAGGIO SI CONSIGLIA UNA VELOCITA' -- ║");
  EXPECT_EQ(box[2], "║         -- NON SUPERIORE AI 50 KM ORARI --         ║");
  EXPECT_EQ(box[3], "╚════════════════════════════════════════════════════╝");
  // The round waits while the note and two pauses play; the third plays on.
  const std::vector<ToneItem>& items = t.m().tones().Items();
  ASSERT_EQ(items.size(), 5u);
  const double third_pause_s = ToSeconds(ToneGenerator::TickTime(items[4].start_tick));
  EXPECT_NEAR(third_pause_s - music_from_s, 4.05, 0.1);
  EXPECT_GE(t.rig.Now(), third_pause_s - 0.01) << "the box stays while the note and two pauses play";
  // The queue ends 2 s after the third pause starts, 6.05 against 4.05, and the round does not
  // wait for those 2 s.
  EXPECT_NEAR(ToSeconds(t.m().tones().QueueEnd()) - music_from_s, 6.05, 0.1) << "the third pause plays on";
  for (int row = 8; row <= 11; ++row) EXPECT_EQ(t.Text(row, 11, 54), std::string(54, ' '));
  EXPECT_EQ(r.BLSALV, 1);
  EXPECT_EQ(r.UUJ, 1);
  EXPECT_EQ(r.JL, 2);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(r.UP[i], 1);
  EXPECT_EQ(t.m().Cell(3, 2).fg, 12) << "the engine lamp is red again";
  EXPECT_EQ(t.Text(22, 77, 3), "...");
  EXPECT_EQ(t.m().Cell(22, 77).fg, 12);
  EXPECT_EQ(t.m().Pixel(32, 0), 0);
  EXPECT_EQ(t.m().Pixel(591, 159), 0);
  EXPECT_EQ(t.m().Pixel(31, 50), 6);
  EXPECT_EQ(t.m().Pixel(592, 50), 6);
  // Nothing is drawn from now on: only the stars move.
  r.HJ = 3, r.ZEL = 12000;
  // Magnets in a position to move and pull. If UP at 1 did not freeze them, FA would leave 70 or J
  // would leave 0.
  for (int i = 1; i <= 5; ++i) r.W[i] = kKindMagnet, r.FA[i] = 70, r.CONU[i] = 5;
  ObstaclePass(r);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(r.FA[i], 70);
  EXPECT_EQ(r.J, 0) << "frozen magnets do not pull";
}

TEST(Milestones, TheMoonComesDownUntilItReachesTheRocket) {
  RoundRig t(3);
  Round& r = t.round();
  // Different colours for the two tiles show which row of the surface a pixel belongs to.
  t.rig.Write("luna1.grh", SolidPicture(40, 20, 7));
  t.rig.Write("lunat.grh", SolidPicture(40, 20, 8));
  // JA at 1 puts the top of the surface on y 1, and 99 is the highest whole speed that still
  // allows a landing.
  r.JL = 2, r.ZTER = 339901, r.JA = 1, r.J = 30, r.ZEL = 99;
  // The box moves with J: at 30 it covers x 308 to 347, and its opposite corners are checked after
  // the pass.
  t.m().FillBox(278 + 30, 126, 278 + 30 + 39, 151, 12);  // the flame of normal flight
  MilestonePass(r);
  EXPECT_EQ(r.TK, 1);
  EXPECT_EQ(r.RZ, 1);
  EXPECT_EQ(t.m().Pixel(278 + 30, 126), 0);
  EXPECT_EQ(t.m().Pixel(278 + 30 + 39, 151), 0);
  // Two rows of tiles from x 27 to 586, the upper one from the top of the surface.
  for (int x : {27, 300, 586}) {
    EXPECT_EQ(t.m().Pixel(x, 1), 7) << x;
    EXPECT_EQ(t.m().Pixel(x, 20), 7) << x;
    EXPECT_EQ(t.m().Pixel(x, 21), 8) << x;
    EXPECT_EQ(t.m().Pixel(x, 40), 8) << x;
    EXPECT_EQ(t.m().Pixel(x, 41), 0) << x;
  }
  EXPECT_EQ(t.m().Pixel(26, 10), 0);
  EXPECT_EQ(t.m().Pixel(587, 30), 0);
  r.ZEL = 100;
  MilestonePass(r);
  EXPECT_EQ(r.RZ, 0) << "100 km/h is too fast to land";
  std::vector<std::int16_t> heights;
  // Two passes have been made already, so the loop starts at 3 and TK is in step with the frame.
  for (int frame = 3; frame <= 1000; ++frame) {
    MilestonePass(r);
    if (r.TK % 8 == 0 && r.TK <= 40) heights.push_back(r.JA);
    ASSERT_LE(r.JA + 2 * kMoonTileHeight - 1, 159) << "the surface stays in the play area";
  }
  // The surface drops 20 rows at every eighth count: 21 at 8, 41 at 16, 61 at 24. From there it
  // stays, as the values at 32 and 40 show.
  EXPECT_EQ(heights, (std::vector<std::int16_t>{21, 41, 61, 61, 61}));
  EXPECT_EQ(r.JA, 61);
  EXPECT_TRUE(MoonReachesRocket(r.JA));
  EXPECT_FALSE(MoonReachesRocket(41));
}

TEST(Milestones, AnApproachThatGoesOnForeverNeverOverflowsItsCount) {
  RoundRig t(3);
  Round& r = t.round();
  // Twenty more counts would lead past 32000, not far from 32767, the most a 16-bit count can
  // hold.
  r.JL = 2, r.ZTER = 339950, r.JA = 61, r.TK = 31999;
  for (int frame = 0; frame < 20; ++frame) {
    MilestonePass(r);
    // 1 is the count of an approach's first pass, so a count taken back must stay above it.
    ASSERT_GT(r.TK, 1);
  }
  // When the count is taken back it has to keep its place in the cycle of eight that moves the
  // surface: 32019 leaves 3, and so must the smaller value.
  EXPECT_EQ(r.TK % 8, (31999 + 20) % 8);
  // A surface stored lower than it can come stays drawn inside the play area.
  r.JA = 300;
  EXPECT_NO_THROW(MilestonePass(r));
}

TEST(MilestonesInARound, TheMeteorPhaseBeginsBetween3700And4000Km) {
  struct Case {
    const char* zter;
    bool switches;
  };
  // At 46 km a frame the flight from 3650 has several frames inside the 300 km window and cannot
  // jump over it. From 4000 it never enters the window.
  for (Case c : {Case{"3650", true}, Case{"4000", false}}) {
    Rig rig;
    const auto run =
        PlayResumed(rig, SavedGameText(With(kTopSpeed, {{"ZTER", c.zter}, {"JL", "2"}})), "", 1.2);
    ASSERT_EQ(run.error, "");
    ASSERT_FALSE(run.end);
    Machine& m = rig.m();
    const long km = LeadingNumber(Text(m, 22, 39, 7));
    // Both runs must be past the window for the comparison to mean anything, and short of 7000,
    // where the advice is taken down.
    ASSERT_GT(km, 4000);
    ASSERT_LT(km, 7000) << "the advice is still up";
    EXPECT_EQ(m.Cell(3, 2).fg, c.switches ? 10 : 12) << c.zter << ": the engine lamp";
    EXPECT_EQ(Text(m, 24, 22, 40) == "Si consiglia di spegnere il motore! <F1>", c.switches) << c.zter;
  }
}

TEST(MilestonesInARound, TheMixesChangeAtTheirMilestones) {
  struct Case {
    const char* from;
    std::map<std::string, std::string> before, after;
  };
  const std::vector<Case> cases = {
      {"39990", {{"PIU", "2"}, {"UG", "0"}}, {{"PIU", "3"}, {"UG", "1"}}},
      {"79990", {{"PIU", "3"}, {"UG", "1"}}, {{"PIU", "4"}, {"UG", "1"}}},
      {"89990", {{"PIU", "4"}, {"UG", "1"}}, {{"PIU", "4"}, {"UG", "2"}}},
      {"139990", {{"PIU", "4"}, {"UG", "3"}, {"JI", "0"}}, {{"HI", "2"}, {"KUN", "0"}}},
      {"159990", {{"PIU", "4"}, {"UG", "3"}, {"HI", "2"}}, {{"HI", "2"}, {"KUN", "1"}}},
      {"199990", {{"PIU", "4"}, {"UG", "3"}, {"HI", "2"}, {"KUN", "1"}}, {{"HI", "2"}, {"KUN", "2"}}},
      {"269990",
       {{"PIU", "4"}, {"UG", "3"}, {"HI", "2"}, {"KUN", "2"}, {"JI", "1"}},
       {{"HI", "4"}, {"KUN", "2"}}},
      {"279990",
       {{"PIU", "4"}, {"UG", "3"}, {"HI", "4"}, {"KUN", "2"}, {"JI", "1"}},
       {{"HI", "5"}, {"KUN", "2"}}},
  };
  for (const Case& c : cases) {
    Rig rig;
    auto values = With(With(kTopSpeed, c.before), {{"ZTER", c.from}});
    // The mix cannot be read off the screen, so the round is saved with a key at 1.0 s and the
    // values are taken from the file.
    const auto run = PlayResumed(rig, SavedGameText(values, 3, kOutOfTheWay), "1.0 s\n", 1.3);
    ASSERT_EQ(run.error, "") << c.from;
    ASSERT_TRUE(rig.Exists("salva.dt"));
    const auto saved = SavedValues(rig.Read("salva.dt"));
    // The game resumed from is in the same file, so its being there proves little. A distance more
    // than 10 km further on shows it was saved anew, beyond the milestone.
    ASSERT_GT(std::stof(saved.at("ZTER")), std::stof(c.from) + 10) << "saved after the milestone";
    for (const auto& [name, value] : c.after) EXPECT_EQ(saved.at(name), value) << name << " above " << c.from;
  }
}

TEST(MilestonesInARound, BonusLives) {
  struct Case {
    bool second;
    const char* nn;
    const char* lives;
    const char* nn_after;
  };
  // Lives shown and NN always add up to 8 here: from 7 the first bonus leads to 5 and 3 lives, the
  // second to 3 and 5 lives.
  const Case cases[] = {{false, "0", "9", "-1"}, {false, "1", "8", "0"}, {false, "7", "3", "5"},
                        {true, "0", "9", "-1"},  {true, "1", "8", "0"},  {true, "7", "5", "3"}};
  for (const Case& c : cases) {
    Rig rig;
    auto values =
        c.second ? With(kTopSpeed, {{"ZTER", "209990"}, {"PIU", "4"}, {"UG", "3"}, {"HI", "2"}, {"KUN", "2"}})
                 : With(kTopSpeed, {{"ZTER", "99990"}, {"PIU", "4"}, {"UG", "2"}, {"JI", "1"}});
    values["NN"] = c.nn;
    const auto run = PlayResumed(rig, SavedGameText(values, 3, kOutOfTheWay), "3 s\n", 3.3);
    ASSERT_EQ(run.error, "");
    // The blank after the digit is compared as well, so that a second digit left over would be
    // noticed.
    EXPECT_EQ(Text(rig.m(), 22, 75, 2), std::string(c.lives) + " ")
        << c.nn << (c.second ? " second" : " first");
    EXPECT_EQ(SavedValues(rig.Read("salva.dt")).at("NN"), c.nn_after);
    // 1900 is the last and highest tone of the rising run, so counting it counts complete runs.
    int rising = 0;
    for (const ToneItem& t : rig.m().tones().Items())
      rising += t.kind == ToneKind::kTone && t.freq_hz == 1900;
    EXPECT_EQ(rising, 1) << "one run of rising tones";
  }
}

TEST(MilestonesInARound, TheLandingAdviceWaitsThenTheFieldIsEmptyAndSavingRefused) {
  const auto saved = SavedGameText(With(
      kTopSpeed, {{"ZTER", "329990"}, {"PIU", "4"}, {"UG", "3"}, {"HI", "5"}, {"KUN", "2"}, {"JI", "1"}}));
  {
    Rig rig;
    // The advice stays for about 4 s, so a run stopped at 3 s ends with the box still up.
    const auto run = PlayResumed(rig, saved, "", 3.0);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Text(rig.m(), 9, 11, 54), "║ -- PER L'ATTERRAGGIO SI CONSIGLIA UNA VELOCITA' -- ║");
    EXPECT_EQ(Text(rig.m(), 22, 77, 3), "-M-") << "the flight waits while the advice is up";
  }
  Rig rig;
  // The key comes at 9 s, well after the box is gone, so the refusal concerns the approach and not
  // the wait.
  const auto run = PlayResumed(rig, saved, "9 s\n", 9.5);
  ASSERT_EQ(run.error, "");
  Machine& m = rig.m();
  EXPECT_EQ(Text(m, 9, 11, 54), std::string(54, ' '));
  EXPECT_EQ(Text(m, 22, 77, 3), "...");
  EXPECT_EQ(m.Cell(3, 2).fg, 12);
  EXPECT_EQ(Text(m, 24, 14, 54), "Operazione non consentita in partenza o atterraggio!!!");
  // Comparing the whole text shows that the refused save did not touch the game already stored.
  EXPECT_EQ(rig.Read("salva.dt"), saved) << "nothing saved";
  // The play area holds only stars and the rocket.
  int coloured = 0;
  // Black and white are the only colours allowed in these rows; a frozen obstacle still being
  // drawn would add others.
  for (int y = 0; y < 85; ++y)
    for (int x = 32; x < 592; ++x) coloured += m.Pixel(x, y) != 0 && m.Pixel(x, y) != 15;
  EXPECT_EQ(coloured, 0);
}

}  // namespace
}  // namespace ostrel
