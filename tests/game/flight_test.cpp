// The flight: speed, engine, fuel, steering and the progress column frame by
// frame; in whole rounds the pause, the cockpit colours, the panel after the
// launch, the colour hint, the fast machine's pause, and long runs of random keys.
#include "game/flight.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/setup.h"
#include "support/round.h"

namespace ostrel {
namespace {

using namespace testing;

// Keys pressed `gap_s` apart from 0.5 s on; every key falls in a frame of its own.
std::string KeyScript(const std::vector<std::string>& keys, double gap_s = 0.4) {
  std::string script;
  double t = 0.5;
  for (const auto& k : keys) {
    // One line per key, time first. With the default gap, Down and Up become "0.500000 Down" and
    // "0.900000 Up".
    script += std::to_string(t) + " " + k + "\n";
    t += gap_s;
  }
  return script;
}

// Plays frames until `keys` keys have been taken; calls `after_key` after each of those frames.
template <typename F>
void FlyThroughKeys(Round& r, int keys, F after_key) {
  int taken = 0;
  // The cap on frames turns a key that is never taken into a failed count below instead of an
  // endless loop.
  for (int frame = 0; frame < 5000 && taken < keys; ++frame) {
    // A fatal assertion needs a function returning void and leaves only this helper, not the test
    // that called it.
    ASSERT_EQ(FlightFrame(r), StepOutcome::kContinue);
    // X is empty in a frame that took no key. The count is raised before the call, so after_key
    // sees 1 for the first key.
    if (!r.X.empty()) after_key(++taken);
  }
  ASSERT_EQ(taken, keys);
}

TEST(Flight, SpeedWalkFromTheLaunchDownToAStandstillAndUpInFineSteps) {
  Rig rig;
  std::vector<std::string> keys = {"Down", "Up", "Down", "Down"};
  // With the four keys above this makes 55 presses: fifty fine steps from 10 to 500, then one more
  // that shows the large step is back.
  for (int i = 0; i < 51; ++i) keys.push_back("Up");
  rig.Keys(KeyScript(keys));
  SharedSettings s = NewRound(3);
  auto r = CruisingRound(rig.m(), s);
  std::vector<float> speeds;
  std::vector<std::int16_t> steps, pitch;
  // One entry is stored per key, so index i belongs to key i + 1: steps[3] is the second Down in a
  // row, and index 53 the fiftieth Up of the climb, where the speed reaches 500.
  FlyThroughKeys(*r, static_cast<int>(keys.size()), [&](int) {
    speeds.push_back(r->ZEL);
    steps.push_back(r->KL);
    pitch.push_back(r->E);
  });
  // The cruise starts at 542, so the first Down would go below zero and is held at 0. Up then
  // gives 1092 and the next Down takes it all away.
  std::vector<float> want = {0, 1092, 0, 0};
  for (int v = 10; v <= 500; v += 10) want.push_back(static_cast<float>(v));
  // 500 + 1092, the first press after the large step has come back.
  want.push_back(1592);
  EXPECT_EQ(speeds, want);
  EXPECT_EQ(steps[2], 1092) << "stopping from 1092 keeps the large step";
  EXPECT_EQ(steps[3], 10) << "the first press of down at a standstill gives the fine step";
  EXPECT_EQ(steps[53], 1092) << "500 km/h gives the large step back";
  EXPECT_EQ(pitch[53], 0) << "and the engine sound starts again from its lowest pitch";
  EXPECT_EQ(r->Z, 0.1f);
}

TEST(Flight, SpeedBands) {
  Rig rig(false);
  SharedSettings s = NewRound(3);
  Round r(rig.m(), s);
  // SpeedUp and SlowDown are called directly, without frames or keys, so the starting values they
  // build on are set here by hand.
  r.ZEL = 0;
  r.KL = 1092;
  r.ZUC = 0.1f;
  struct Band {
    int presses;  // presses of up from a standstill
    float speed;
    std::int16_t BJ, HJ, TJ, MM;
  };
  // Each press adds 1092: nine give 9828 and ten 10920, which is across the first change of band.
  // The 23rd would reach 25116 and is held at 25000, where seven more presses change nothing.
  const Band up[] = {{1, 1092, 1, 1, 0, 0},      {9, 9828, 1, 1, 0, 0},     {10, 10920, 3, 3, 1, 0},
                     {17, 18564, 12, 3, 1, 0},   {20, 21840, 12, 3, 1, 0},  {21, 22932, 46, 3, 2, 140},
                     {23, 25000, 46, 3, 2, 140}, {30, 25000, 46, 3, 2, 140}};
  int done = 0;
  for (const Band& b : up) {
    // The press count runs on from row to row, so the second row presses eight times more, not
    // nine.
    for (; done < b.presses; ++done) SpeedUp(r);
    EXPECT_EQ(r.ZEL, b.speed) << b.presses;
    EXPECT_EQ(r.BJ, b.BJ) << b.presses;
    EXPECT_EQ(r.HJ, b.HJ) << b.presses;
    EXPECT_EQ(r.TJ, b.TJ) << b.presses;
    EXPECT_EQ(r.MM, b.MM) << b.presses;
  }
  // Thirty presses were made, well past the point where Z and E stop growing.
  EXPECT_EQ(r.Z, 1.9f) << "the tones shorten to 0.1 ticks at most";
  EXPECT_EQ(r.E, 19);
  // Going down the bands look at the speed before the press.
  const Band down[] = {{1, 23908, 46, 3, 2, 140},
                       {7, 17356, 46, 3, 2, 140},
                       {8, 16264, 3, 3, 1, 0},
                       {14, 9712, 3, 3, 1, 0},
                       {15, 8620, 1, 1, 0, 0}};
  // The counts in the second table start again from the top speed, so the counter has to go back
  // to zero.
  done = 0;
  for (const Band& b : down) {
    for (; done < b.presses; ++done) SlowDown(r);
    EXPECT_EQ(r.ZEL, b.speed) << "down " << b.presses;
    EXPECT_EQ(r.BJ, b.BJ) << "down " << b.presses;
    EXPECT_EQ(r.HJ, b.HJ) << "down " << b.presses;
    EXPECT_EQ(r.TJ, b.TJ) << "down " << b.presses;
    EXPECT_EQ(r.MM, b.MM) << "down " << b.presses;
  }
  // The tone shortening falling below nothing comes back as 1, not 0.
  r.Z = 0.05f;
  r.ZEL = 8000;
  SlowDown(r);
  EXPECT_EQ(r.Z, 1.0f);
}

TEST(Flight, FuelAtAStandstillAndWithTheEngineOff) {
  Rig rig;
  rig.Keys("");
  SharedSettings s = NewRound(3);
  auto r = CruisingRound(rig.m(), s);
  r->ZEL = 0;
  r->BJ = 0;
  r->HJ = 0;
  // Ten frames at 2 units make the 20 expected below, and with BJ at 0 the distance has to stay at
  // 5000.
  r->MICAR = 2;
  for (int frame = 0; frame < 10; ++frame) ASSERT_EQ(FlightFrame(*r), StepOutcome::kContinue);
  EXPECT_EQ(r->COCAR, 20) << "2 units a frame standing still";
  EXPECT_EQ(r->ZTER, 5000);
  // Switched off: nothing burns, the speed stays.
  r->YU = 1;
  r->ZEL = 5000;
  // BJ at 1 moves the distance on by ten in ten frames, while COCAR has to keep the 20 from the
  // part before.
  r->BJ = 1;
  r->MICAR = 0;
  for (int frame = 0; frame < 10; ++frame) ASSERT_EQ(FlightFrame(*r), StepOutcome::kContinue);
  EXPECT_EQ(r->COCAR, 20);
  EXPECT_EQ(r->ZTER, 5010) << "coasting on";
  EXPECT_EQ(r->ZEL, 5000);
  // A cell is used up once more than 13000 + 400 units have gone.
  r->YU = 0;
  // Exactly at the limit, so whatever this one frame burns goes over it. COCAR then starts again
  // from 0 and the excess is not carried on.
  r->COCAR = 13400;
  ASSERT_EQ(FlightFrame(*r), StepOutcome::kContinue);
  EXPECT_EQ(r->CARB, 1);
  EXPECT_EQ(r->COCAR, 0);
  // The used cell number n is shown on row n + 4, so the first is on row 5; 177 is the "▒" of code
  // page 437.
  EXPECT_EQ(rig.m().Cell(5, 2).ch, 177);
  EXPECT_EQ(rig.m().Cell(5, 2).fg, 10);
}

TEST(Flight, EngineStatesInTheMeteorField) {
  Rig rig;
  // x stands for a key that does not steer, so it shows the burst ending; the second Up, after F2,
  // shows that the running engine obeys again.
  rig.Keys(KeyScript({"F1", "Up", "Left", "x", "Right", "F2", "Up"}));
  SharedSettings s = NewRound(3);
  auto r = CruisingRound(rig.m(), s);
  struct After {
    float YU;
    std::int16_t QQ;
    float ZEL;
    std::int16_t J;
  };
  // The speed stays at 542 through both bursts, and only the last Up, with the engine running,
  // adds 1092 to make 1634.
  const After want[] = {{1, 0, 542, 0},   // F1: switched off
                        {1, 0, 542, 0},   // up does nothing with the engine off
                        {0, 1, 542, -2},  // left: a steering burst
                        {1, 0, 542, -2},  // no steering: off again
                        {0, 1, 542, 0},   // right: a burst
                        {0, 0, 542, 0},   // F2: running
                        {0, 0, 1634, 0}};
  FlyThroughKeys(*r, 7, [&](int k) {
    const After& w = want[k - 1];
    EXPECT_EQ(r->YU, w.YU) << "key " << k;
    EXPECT_EQ(r->QQ, w.QQ) << "key " << k;
    EXPECT_EQ(r->ZEL, w.ZEL) << "key " << k;
    EXPECT_EQ(r->J, w.J) << "key " << k;
  });
  // Before the meteor field F1 does not stop the engine.
  Rig rig2;
  rig2.Keys(KeyScript({"F1"}));
  auto r2 = CruisingRound(rig2.m(), s);
  // 2 is the value MilestonePass looks for before it begins the meteor phase and sets JL to 1.
  r2->JL = 2;
  FlyThroughKeys(*r2, 1, [&](int) { EXPECT_EQ(r2->YU, 0); });
}

TEST(Flight, SteeringStopsAtTheEdgesAndStepsFourPixelsAtTopSpeed) {
  Rig rig;
  std::vector<std::string> keys = {"Right"};
  for (int i = 0; i < 4; ++i) keys.push_back("Right");
  for (int i = 0; i < 3; ++i) keys.push_back("Left");
  rig.Keys(KeyScript(keys, 0.2));
  SharedSettings s = NewRound(3);
  auto r = CruisingRound(rig.m(), s);
  // These are the values SpeedUp leaves at 25000. No press of Up sets them here, so they must be
  // written together to match the top band.
  r->ZEL = 25000;
  r->BJ = 46;
  r->HJ = 3;
  r->TJ = 2;
  r->MM = 140;
  r->J = 250;
  std::vector<std::int16_t> offsets;
  FlyThroughKeys(*r, static_cast<int>(keys.size()), [&](int) { offsets.push_back(r->J); });
  // From 250 the third Right reaches 262 and the next two stay there; the first Left moves away at
  // once, with no presses owed from the edge.
  EXPECT_EQ(offsets, (std::vector<std::int16_t>{254, 258, 262, 262, 262, 258, 254, 250}));

  Rig rig2;
  rig2.Keys(KeyScript({"Left", "Left", "Right"}));
  auto r2 = CruisingRound(rig2.m(), s);
  // At cruising speed the step is 2, so from -247 the first Left gives -249 and the second would
  // give -251 but is held at -250.
  r2->J = -247;
  offsets.clear();
  FlyThroughKeys(*r2, 3, [&](int) { offsets.push_back(r2->J); });
  EXPECT_EQ(offsets, (std::vector<std::int16_t>{-249, -250, -248}));
}

TEST(Flight, ProgressColumnStopsAtEighty) {
  Rig rig;
  rig.Keys("");
  SharedSettings s = NewRound(3);
  auto r = CruisingRound(rig.m(), s);
  r->BJ = 46;
  r->ZEL = 25000;
  r->U = 79;
  // One frame with BJ at 46 gives 4295 and makes a step; the excess must not be kept.
  r->YY = 4249;
  Machine& m = rig.m();
  ASSERT_EQ(FlightFrame(*r), StepOutcome::kContinue);
  EXPECT_EQ(r->U, 80);
  EXPECT_EQ(r->YY, 0) << "the excess is dropped";
  EXPECT_EQ(m.Pixel(615, 22), 2);
  EXPECT_EQ(m.Pixel(615, 21), 15);
  // 92 frames give 4232 and 93 give 4278. YY is 0 again exactly at the 93rd, so the limit lies
  // between these two; a changed limit or a kept remainder would show here.
  for (int frame = 0; frame < 93; ++frame) ASSERT_EQ(FlightFrame(*r), StepOutcome::kContinue);
  EXPECT_EQ(r->YY, 0) << "93 frames of 46 km make the next step";
  EXPECT_EQ(r->U, 80);
  EXPECT_EQ(m.Pixel(615, 21), 15) << "only the top pixel is drawn again";
  EXPECT_EQ(m.Pixel(615, 20), 0);
}

TEST(Flight, GaugeCellsGivenBackNeverLeaveTheScreen) {
  Rig rig;
  rig.Keys("");
  SharedSettings s = NewRound(3);
  auto r = CruisingRound(rig.m(), s);
  for (std::int16_t carb : {-9, -5, -4, -1}) {
    r->CARB = carb;
    // Using up a cell puts COCAR back to 0, so it has to be set to the limit again before each
    // frame.
    r->COCAR = 13400;
    ASSERT_EQ(FlightFrame(*r), StepOutcome::kContinue);
    EXPECT_EQ(r->CARB, carb + 1);
  }
  EXPECT_EQ(rig.m().Cell(1, 2).ch, 177) << "the count -3 is shown on row 1";
  EXPECT_EQ(rig.m().Cell(4, 2).ch, 177) << "the count 0 on row 4";
  // Off the screen nothing is drawn, but the colour is chosen as for any cell:
  // whatever is printed next in the frame without a colour of its own shows it.
  rig.m().SetColor(14);
  // The count -4 would fall on row 0, just above the screen. The colour was set to 14 first so
  // that the change to 10 can be seen.
  PrintUsedCell(*r, -4);
  EXPECT_EQ(rig.m().Foreground(), 10);
}

TEST(FlightInARound, AResumedRoundShowsEveryUsedCellOfItsSavedGame) {
  struct Case {
    const char* carb;
    int last_row;  // the lowest "▒" in column 2
  };
  // Rows follow count + 4 up to 16 on row 20; 17 would be row 21 and is held at 20.
  for (const Case c : {Case{"3", 7}, Case{"7", 11}, Case{"8", 12}, Case{"16", 20}, Case{"17", 20}}) {
    Rig rig;
    rig.Write("salva.dt", SavedGameFixture({{"CARB", c.carb}}));
    auto run = PlayRound(rig, "", 0.3, ResumedRound(3));
    ASSERT_EQ(run->error, "") << c.carb;
    const Machine& m = run->m();
    int last = 0;
    // Later rows overwrite earlier ones, so the loop ends with the lowest used cell.
    for (int row = 5; row <= 24; ++row)
      if (m.Cell(row, 2).ch == 177) last = row;
    EXPECT_EQ(last, c.last_row) << c.carb << " cells used";
    // Row 13 carries the panel's letter C until the ninth used cell covers it.
    EXPECT_EQ(m.Cell(13, 2).ch, c.last_row >= 13 ? 177 : 'C') << c.carb;
  }
}

TEST(FlightInARound, PauseWaitsAndEscEndingItAsksAtOnce) {
  Rig rig;
  rig.Write("salva.dt", SavedGameFixture());
  FieldLog pause;
  std::string km_paused, km_asked;
  double paused_at = -1, asked_at = -1;
  auto run = PlayRound(rig, "0.5 p\n3 Esc\n3.5 s\n", 6, ResumedRound(3), [&](Machine& m) {
    if (m.Mode() != 8) return;
    pause.Note(Cells(m, 24, 26, 30));
    // The guard on paused_at keeps the first sighting only; without it the time would move on with
    // every look and the length of the pause would be lost.
    if (paused_at < 0 && pause.values.back() == "Premi un tasto per continuare!")
      paused_at = ToSeconds(m.clock().Now()), km_paused = Cells(m, 22, 39, 6);
    if (asked_at < 0 && Cells(m, 24, 25, 23) == "Sicuro di voler uscire?")
      asked_at = ToSeconds(m.clock().Now()), km_asked = Cells(m, 22, 39, 6);
  });
  ASSERT_EQ(run->error, "");
  ASSERT_GT(paused_at, 0);
  // The keys are 2.5 s apart; the 0.1 s less allows for the frame that passes before p is taken.
  EXPECT_GT(asked_at - paused_at, 2.4) << "the pause waits for its key";
  EXPECT_EQ(km_asked, km_paused) << "Esc ending the pause asks in the same frame";
  ASSERT_TRUE(run->end) << "Esc ended the pause and asked the question";
  EXPECT_EQ(*run->end, RoundEnd::kPlayOn);
}

TEST(FlightInARound, EnterStepsThroughTheFiveSchemesAndBackToTheFirst) {
  // Each scheme's colours (fill, light, dark) as masche.tip keeps them, with its number.
  const char* const after[] = {"9,11,1,2\r\n", "6,14,4,3\r\n", "4,12,8,4\r\n", "5,13,4,5\r\n",
                               "7,15,8,1\r\n"};
  for (int scheme = 1; scheme <= 5; ++scheme) {
    Rig rig;
    rig.Write("salva.dt", SavedGameFixture());
    // The three colours match no line in after[], so a file left as it was fails, and only the
    // scheme number decides which line comes next.
    rig.Write("masche.tip", "3,11,1," + std::to_string(scheme) + "\r\n");
    auto run = PlayRound(rig, "0.5 Enter\n", 1.5, ResumedRound(3));
    ASSERT_EQ(run->error, "") << scheme;
    EXPECT_EQ(rig.Read("masche.tip"), after[scheme - 1]) << "Enter on scheme " << scheme;
  }
}

TEST(FlightInARound, SpeedOnThePanelAfterTheLaunch) {
  Rig rig;
  FieldLog speed;
  auto run = PlayRound(rig, "16.5 Down\n17.5 Up\n", 18.5, NewRound(3), [&](Machine& m) {
    if (m.Mode() == 8) speed.Note(Cells(m, 22, 12, 7));
  });
  ASSERT_EQ(run->error, "");
  // The launch logs many speeds of its own first, so only the last three entries are compared.
  // This relies on a value being logged once, however long it stays on the panel.
  std::vector<std::string> tail(speed.values.end() - 3, speed.values.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"542    ", "0      ", "1092   "}));
}

TEST(FlightInARound, NewRoundHintGoesInTheThirtiethFrame) {
  Rig rig;
  long hint_gone_at_km = -1;
  // The M tells the flight from the countdown, whose numbers also begin with a minus sign. Without
  // it a blank hint row before the lift-off could pass for the hint going away.
  auto run = PlayRound(rig, "", 30, NewRound(3), [&](Machine& m) {
    if (m.Mode() == 8 && hint_gone_at_km < 0 && m.Cell(22, 77).ch == '-' && m.Cell(22, 78).ch == 'M' &&
        m.Cell(24, 16).ch == ' ')
      hint_gone_at_km = FieldNumber(Cells(m, 22, 39, 6));
  });
  ASSERT_EQ(run->error, "");
  EXPECT_EQ(hint_gone_at_km, 29);
}

TEST(FlightInARound, AFastMachinePausesInEveryFrame) {
  for (std::int16_t fast : {0, 1}) {
    Rig rig;
    rig.Write("salva.dt", SavedGameFixture());
    SharedSettings s = ResumedRound(3);
    s.RALLE = fast;
    auto run = PlayRound(rig, "", 3, s);
    ASSERT_EQ(run->error, "");
    // The saved flight starts at 5000 km and cruises at one km a frame, so the distance flown is
    // also the count of frames.
    const long frames = FieldNumber(Cells(run->m(), 22, 39, 6)) - 5000;
    int pauses = 0;
    for (const ToneItem& t : run->m().tones().Items())
      if (t.kind == ToneKind::kPause && t.end_tick - t.start_tick == 39) ++pauses;  // "P30": 67 ms
    if (fast) {
      EXPECT_GE(pauses, frames) << "one pause a frame";
      // One more is allowed because the run can stop after a frame's pause and before its distance
      // is on the panel.
      EXPECT_LE(pauses, frames + 1);
    } else {
      EXPECT_EQ(pauses, 0);
    }
  }
}

// Random keys, biased to speed up, through every phase of the flight: the round
// never stops with an error and never hangs.
TEST(FlightInARound, LongRunsOfRandomKeysThroughEveryPhase) {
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
  // The fixed seed gives the same keys in every run, so a failure can be repeated.
  std::mt19937 random(20260101);
  int frames_flown = 0;
  for (const auto& start : starts) {
    std::string script;
    double at = 0.5;
    for (int k = 0; k < 600; ++k) {
      // Gaps lie between 0.02 and 0.12 s, 0.07 on average, so 600 keys take about 42 of the 60
      // seconds.
      at += 0.02 + 0.1 * std::generate_canonical<double, 16>(random);
      script += std::to_string(at) + " " + keys[random() % std::size(keys)] + "\n";
    }
    Rig rig;
    // The negative counts make the round last: NN at -20 is 28 hits away from the 8 that ends it,
    // and CARB at -30 is 37 cells away from an empty tank.
    const auto run = PlayResumed(
        rig, SavedGameText(With(With(kTopSpeed, {{"NN", "-20"}, {"CARB", "-30"}}), start)), script, 60);
    EXPECT_EQ(run.error, "") << start.at("ZTER");
    // A round may end by itself under random keys. Only one that did not end has to have used its
    // whole time, which is how a hang would show.
    if (!run.end) {
      EXPECT_GE(rig.Now(), 59.0) << start.at("ZTER") << ": ran its whole time";
    }
    frames_flown += LeadingNumber(Text(rig.m(), 22, 39, 7)) > 0;
  }
  EXPECT_EQ(frames_flown, static_cast<int>(starts.size()));
}

}  // namespace
}  // namespace ostrel
