// Whole rounds resumed from saved games at the distances that matter: the
// meteor phase, the mixes, the bonuses, the landing advice, the Moon, the
// collisions and their questions, the empty tank; and long runs of random keys.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "round2_support.h"

namespace ostrel {
namespace {

using testing::LeadingNumber;
using testing::PlayResumed;
using testing::Rig;
using testing::SavedRound;
using testing::SolidPicture;

// Fast cruising: 25000 km/h, 46 km a frame, obstacles falling 3 pixels.
const std::map<std::string, std::string> kTopSpeed = {
    {"ZEL", "25000"}, {"HJ", "3"}, {"BJ", "46"}, {"TJ", "2"}, {"MM", "140"}, {"Z", "1.9"}, {"E", "19"}};

// Obstacles frozen while still invisible: nothing falls on the rocket.
const std::map<std::string, std::vector<int>> kOutOfTheWay = {{"UP", {1, 1, 1}}};

// Values in `more` win over those in `base`, so in nested calls the outermost map has the last
// word. `base` is a copy, which leaves shared tables such as kTopSpeed untouched.
std::map<std::string, std::string> With(std::map<std::string, std::string> base,
                                        const std::map<std::string, std::string>& more) {
  for (const auto& [k, v] : more) base[k] = v;
  return base;
}

// n counts screen cells, not bytes: the result is UTF-8, where a frame character takes several
// bytes, so it can be compared directly with the literals in the tests.
std::string Text(Machine& m, int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n; ++c) s += static_cast<char>(m.Cell(row, c).ch);
  return Cp437ToUtf8(s);
}

// Values of line 1 of salva.dt by name.
std::map<std::string, std::string> SavedValues(const std::string& file) {
  // The order of the names is the order of the values in the line; a name out of place would shift
  // every value after it.
  static const char* const kNames[37] = {
      "ZTER",  "ZLUN", "FU",  "JA",    "TK", "HI",  "JL",   "Z1",  "ZEL", "HJ", "BJ", "TJ",  "COCAR",
      "MICAR", "KL",   "ZUC", "EXTRA", "JH", "MAX", "MAG",  "YU",  "QQ",  "Z",  "E",  "PIU", "UG",
      "J",     "YY",   "LU",  "COJ",   "LL", "U",   "CARB", "KUN", "MM",  "NN", "JI"};
  std::map<std::string, std::string> v;
  const std::string line = file.substr(0, file.find("\r\n"));
  std::size_t at = 0;
  for (const char* name : kNames) {
    const std::size_t comma = line.find(',', at);
    v[name] = line.substr(at, comma - at);
    // After the last comma `at` stays at the end of the line, so a line that is too short gives
    // empty strings for the remaining names instead of running past its end.
    at = comma == std::string::npos ? line.size() : comma + 1;
  }
  return v;
}

TEST(RoundToTheMoon, TheMeteorPhaseBeginsBetween3700And4000Km) {
  struct Case {
    const char* zter;
    bool switches;
  };
  // At 46 km a frame, 3650 goes to 3696 and then 3742, inside the window, while 4000 has already
  // left it after one frame. Both runs end in the same range of distances, so only the passage
  // through the window can explain the difference.
  for (Case c : {Case{"3650", true}, Case{"4000", false}}) {
    Rig rig;
    const auto run = PlayResumed(rig, SavedRound(With(kTopSpeed, {{"ZTER", c.zter}, {"JL", "2"}})), "", 1.2);
    ASSERT_EQ(run.error, "");
    ASSERT_FALSE(run.end);
    Machine& m = rig.m();
    const long km = LeadingNumber(Text(m, 22, 39, 7));
    ASSERT_GT(km, 4000);
    ASSERT_LT(km, 7000) << "the advice is still up";
    EXPECT_EQ(m.Cell(3, 2).fg, c.switches ? 10 : 12) << c.zter << ": the engine lamp";
    // One comparison checks both ways: the advice must be there if the phase switched and absent
    // if it did not.
    EXPECT_EQ(Text(m, 24, 22, 40) == "Si consiglia di spegnere il motore! <F1>", c.switches) << c.zter;
  }
}

TEST(RoundToTheMoon, TheMixesChangeAtTheirMilestones) {
  struct Case {
    const char* from;
    std::map<std::string, std::string> before, after;
  };
  // Each start lies 10 km short of a milestone, so the first frame of 46 km crosses it. `before`
  // holds the mix that earlier milestones would have left, and `after` names just the values to
  // check: passing 40000, for example, takes PIU from 2 to 3 and UG from 0 to 1.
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
    // In flight the s key saves the game, and the saved file is how the test reads the values
    // after the milestone.
    const auto run = PlayResumed(rig, SavedRound(values, 3, kOutOfTheWay), "1.0 s\n", 1.3);
    ASSERT_EQ(run.error, "") << c.from;
    ASSERT_TRUE(rig.Exists("salva.dt"));
    const auto saved = SavedValues(rig.Read("salva.dt"));
    // Guards against a save made too early: for a start of 39990 the saved distance must be above
    // 40000, or the values below would prove nothing.
    ASSERT_GT(std::stof(saved.at("ZTER")), std::stof(c.from) + 10) << "saved after the milestone";
    for (const auto& [name, value] : c.after) EXPECT_EQ(saved.at(name), value) << name << " above " << c.from;
  }
}

TEST(RoundToTheMoon, BonusLives) {
  struct Case {
    bool second;
    const char* nn;
    const char* lives;
    const char* nn_after;
  };
  // With 8 - NN lives shown, the gain depends on how many are left. From 8 or 7 lives both bonuses
  // add one; from a single life the first brings 3 and the second 5.
  const Case cases[] = {{false, "0", "9", "-1"}, {false, "1", "8", "0"}, {false, "7", "3", "5"},
                        {true, "0", "9", "-1"},  {true, "1", "8", "0"},  {true, "7", "5", "3"}};
  for (const Case& c : cases) {
    Rig rig;
    auto values =
        c.second ? With(kTopSpeed, {{"ZTER", "209990"}, {"PIU", "4"}, {"UG", "3"}, {"HI", "2"}, {"KUN", "2"}})
                 : With(kTopSpeed, {{"ZTER", "99990"}, {"PIU", "4"}, {"UG", "2"}, {"JI", "1"}});
    // NN is set last so that both bonuses run through the same three starting values.
    values["NN"] = c.nn;
    const auto run = PlayResumed(rig, SavedRound(values, 3, kOutOfTheWay), "3 s\n", 3.3);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Text(rig.m(), 22, 75, 2), std::string(c.lives) + " ")
        << c.nn << (c.second ? " second" : " first");
    EXPECT_EQ(SavedValues(rig.Read("salva.dt")).at("NN"), c.nn_after);
    int rising = 0;
    // A rising run passes 1900 Hz once, so counting that one pitch counts the runs; 2 would mean
    // the bonus was given twice.
    for (const ToneItem& t : rig.m().tones().Items())
      rising += t.kind == ToneKind::kTone && t.freq_hz == 1900;
    EXPECT_EQ(rising, 1) << "one run of rising tones";
  }
}

TEST(RoundToTheMoon, TheLandingAdviceWaitsThenTheFieldIsEmptyAndSavingRefused) {
  const auto saved = SavedRound(With(
      kTopSpeed, {{"ZTER", "329990"}, {"PIU", "4"}, {"UG", "3"}, {"HI", "5"}, {"KUN", "2"}, {"JI", "1"}}));
  {
    Rig rig;
    // Without keys and stopped at 3 s, this run catches the advice while it is still up.
    const auto run = PlayResumed(rig, saved, "", 3.0);
    ASSERT_EQ(run.error, "");
    EXPECT_EQ(Text(rig.m(), 9, 11, 54), "║ -- PER L'ATTERRAGGIO SI CONSIGLIA UNA VELOCITA' -- ║");
    EXPECT_EQ(Text(rig.m(), 22, 77, 3), "-M-") << "the flight waits while the advice is up";
  }
  // A second rig with the same saved game runs on past the advice. Its s at 9 s tries to save
  // where saving is refused, so the file must still equal the one the round started from.
  Rig rig;
  const auto run = PlayResumed(rig, saved, "9 s\n", 9.5);
  ASSERT_EQ(run.error, "");
  Machine& m = rig.m();
  EXPECT_EQ(Text(m, 9, 11, 54), std::string(54, ' '));
  EXPECT_EQ(Text(m, 22, 77, 3), "...");
  EXPECT_EQ(m.Cell(3, 2).fg, 12);
  EXPECT_EQ(Text(m, 24, 14, 54), "Operazione non consentita in partenza o atterraggio!!!");
  EXPECT_EQ(rig.Read("salva.dt"), saved) << "nothing saved";
  // The play area holds only stars and the rocket.
  int coloured = 0;
  // Rows 0 to 84 stop just above row 85, where the tip probes read, so the rocket's own colours
  // stay out of the count. Stars are 15 and sky is 0; any other colour would be a leftover
  // obstacle.
  for (int y = 0; y < 85; ++y)
    for (int x = 32; x < 592; ++x) coloured += m.Pixel(x, y) != 0 && m.Pixel(x, y) != 15;
  EXPECT_EQ(coloured, 0);
}

// Close to the Moon after the landing advice, slow.
std::string NearTheMoon(const char* speed) {
  // The distances add up to 340000, as they must also after a set-back. The speed is left to the
  // caller because it alone decides between landing (90) and crashing (100).
  return SavedRound({{"ZTER", "339890"},
                     {"ZLUN", "110"},
                     {"ZEL", speed},
                     {"KL", "10"},
                     {"ZUC", ".01"},
                     {"JL", "2"},
                     {"PIU", "4"},
                     {"UG", "3"},
                     {"HI", "5"},
                     {"KUN", "2"},
                     {"JI", "1"},
                     {"U", "79"},
                     {"CARB", "1"}},
                    3, {{"UP", {1, 1, 1}}});
}

TEST(RoundToTheMoon, ASlowTouchOfTheMoonLands) {
  for (const char* answer : {"s", "n"}) {
    Rig rig;
    // The touch must come well before 20 s: an s pressed in flight would save instead of
    // answering, and the round would then run out of time with no end set.
    const auto run = PlayResumed(rig, NearTheMoon("90"), std::string("20 ") + answer + "\n", 30);
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(run.end) << "the question took the answer";
    EXPECT_EQ(*run.end, std::string(answer) == "n" ? RoundEnd::kLeave : RoundEnd::kPlayOn);
    EXPECT_EQ(Text(rig.m(), 10, 21, 36), "Bravo!!!..., sei arrivato sulla luna");
    EXPECT_EQ(Text(rig.m(), 22, 63, 5), "0....");
  }
}

TEST(RoundToTheMoon, ATouchAt100KmhIsTooFastAndSetsTheRocketBack) {
  Rig rig;
  // No key is needed, since with lives left the crash asks nothing and the flight simply goes on.
  const auto run = PlayResumed(rig, NearTheMoon("100"), "", 12);
  ASSERT_EQ(run.error, "");
  ASSERT_FALSE(run.end);
  Machine& m = rig.m();
  EXPECT_EQ(Text(m, 22, 75, 2), "7 ");
  const long km = LeadingNumber(Text(m, 22, 39, 7));
  // The set-back puts the rocket at 315000, and the short flight after it may add less than 1000
  // km.
  EXPECT_GE(km, 315000);
  EXPECT_LT(km, 316000);
}

// The cloud phase, with one cloud right above the rocket that will touch its nose.
std::string CloudAboveTheRocket(const char* nn) {
  // RINU 280 puts the first cloud over the rocket in the middle of the screen; the other two are
  // frozen by UP 1 so that nothing else can cause the hit.
  return SavedRound({{"ZTER", "2000"}, {"ZLUN", "338000"}, {"JL", "2"}, {"NN", nn}}, 3,
                    {{"RINU", {280, 40, 520}}, {"CONU", {60, 5, 5}}, {"UP", {0, 1, 1}}});
}

TEST(RoundToTheMoon, ACollisionWithLivesLeftRestartsTheFlight) {
  Rig rig;
  // The probes feel drawn colours only, and EnsureRoundFiles fills in missing pictures with blank
  // ones. The solid cloud therefore has to be in the folder before the round starts.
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
  // Of the six wreck tones 40, 50, 45, 55, 37 and 42, the filter drops 50 and 37. Finding the
  // other four exactly once also shows that there was only one collision.
  EXPECT_EQ(wreck, (std::vector<double>{40, 45, 55, 42}));
  EXPECT_GT(LeadingNumber(Text(m, 22, 39, 7)), 2020) << "the flight goes on";
}

TEST(RoundToTheMoon, TheLastLifeAsksWhileTheWreckFlickers) {
  struct Case {
    const char* keys;
    RoundEnd end;
  };
  for (Case c : {Case{"4 x\n4.5 Up\n6 S\n", RoundEnd::kPlayOn}, Case{"6 n\n", RoundEnd::kLeave}}) {
    Rig rig;
    rig.Write("nuvo.grh", SolidPicture(40, 13, 7));
    // The two wreck pictures get different solid colours, 12 and 14, so that a single pixel tells
    // whether either of them is on screen.
    rig.Write("coll3.grh", SolidPicture(40, 26, 12));
    rig.Write("coll4.grh", SolidPicture(40, 26, 14));
    {
      // The first run has no keys and stops at 5 s, with the question still open. The same saved
      // round is then played again with the answer.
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
    // The answer comes at 6 s, so the round must end within half a second of it.
    EXPECT_LT(rig.Now(), 6.5);
    int flickers = 0;
    for (const ToneItem& t : rig.m().tones().Items()) flickers += t.kind == ToneKind::kPause;
    EXPECT_GT(flickers, 10);
    const int wreck = rig.m().Pixel(278 + 10, 100);
    // Which of the two pictures is showing depends on where in the flicker the answer fell, so
    // both colours are accepted.
    EXPECT_TRUE(wreck == 12 || wreck == 14) << wreck;
  }
}

TEST(RoundToTheMoon, AnEmptyTankEndsTheRound) {
  for (const char* answer : {"s", "n"}) {
    Rig rig;
    // CARB 6 leaves one cell, which has to run out before the answer at 8 s; until the question is
    // up, an s would be the save key.
    const auto saved = SavedRound({{"CARB", "6"}, {"COCAR", "13400"}});
    const auto run = PlayResumed(rig, saved, std::string("8 ") + answer + "\n", 20);
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(run.end);
    EXPECT_EQ(*run.end, std::string(answer) == "n" ? RoundEnd::kLeave : RoundEnd::kPlayOn);
    EXPECT_EQ(Text(rig.m(), 10, 26, 26), "║ Fine del Carburante!!! ║");
    EXPECT_EQ(Text(rig.m(), 11, 2, 1), "▒") << "the seventh cell is used up";
  }
}

// Random keys, biased to speed up, through every phase of the flight: the round
// never stops with an error and never hangs.
TEST(RoundToTheMoon, LongRunsOfRandomKeysThroughEveryPhase) {
  // One start for each stretch of the flight, with the mix values that belong to it, because a
  // single run of 60 s would not get through them all.
  const std::vector<std::map<std::string, std::string>> starts = {
      {{"ZTER", "1500"}, {"JL", "2"}},
      {{"ZTER", "3690"}, {"JL", "2"}},
      {{"ZTER", "95000"}, {"PIU", "4"}, {"UG", "1"}},
      {{"ZTER", "150000"}, {"PIU", "4"}, {"UG", "3"}, {"HI", "2"}},
      {{"ZTER", "205000"}, {"PIU", "4"}, {"UG", "3"}, {"HI", "2"}, {"KUN", "2"}},
      {{"ZTER", "285000"}, {"PIU", "4"}, {"UG", "3"}, {"HI", "5"}, {"KUN", "2"}, {"JI", "1"}},
      {{"ZTER", "325000"}, {"PIU", "4"}, {"UG", "3"}, {"HI", "5"}, {"KUN", "2"}, {"JI", "1"}},
  };
  const char* const keys[] = {"Up", "Up", "Up",    "Down", "Left", "Left",  "Right", "Right",
                              "F1", "F2", "Enter", "s",    "x",    "Space", "p"};
  // The fixed seed makes a failing run repeatable. The generator is shared by all the starts, so
  // each of them still gets its own script.
  std::mt19937 random(20260101);
  int frames_flown = 0;
  for (const auto& start : starts) {
    std::string script;
    double at = 0.5;
    for (int k = 0; k < 600; ++k) {
      // Keys come 0.02 to 0.12 s apart, so 600 of them take about 42 s on average; the rest of the
      // 60 s is usually flown without input.
      at += 0.02 + 0.1 * std::generate_canonical<double, 16>(random);
      script += std::to_string(at) + " " + keys[random() % std::size(keys)] + "\n";
    }
    Rig rig;
    const auto run = PlayResumed(
        rig, SavedRound(With(With(kTopSpeed, {{"NN", "-20"}, {"CARB", "-30"}}), start)), script, 60);
    EXPECT_EQ(run.error, "") << start.at("ZTER");
    // A round may end early, since a random s can answer the question. One that has not ended must
    // have used its time, which rules out a run that stopped silently.
    if (!run.end) {
      EXPECT_GE(rig.Now(), 59.0) << start.at("ZTER") << ": ran its whole time";
    }
    // Adds 1 for each start whose panel shows a distance above 0, not a number of frames; the
    // check below wants that from all of them.
    frames_flown += LeadingNumber(Text(rig.m(), 22, 39, 7)) > 0;
  }
  EXPECT_EQ(frames_flown, static_cast<int>(starts.size()));
}

}  // namespace
}  // namespace ostrel
