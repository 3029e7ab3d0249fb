// Whole rounds on the headless machine: saving and its refusals, quitting,
// pausing, the colour scheme, and resuming a saved round.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/rig.h"
#include "tests/game/round1_support.h"

namespace ostrel {
namespace {

using namespace testing;

constexpr double kLaunchDoneS = 16;  // a new round is in flight by then

// Counts the CR LF pairs, stepping over each one found. A last line without its line end isn't
// counted, nor is a bare LF, so the count also checks the form of the line ends.
int LineCount(const std::string& text) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  return n;
}

// The key comes at second 17, just after the launch, and the run goes on to 40 so that the 50
// frames of the message can pass. Neither the saved game nor the flag in confil.dt may change.
TEST(Round, SaveRefusedNearTheEarth) {
  Rig rig;
  EnsureRoundFiles(rig);
  rig.Write("confil.dt", "0\r\n");
  FieldLog message;
  auto run = PlayRound(rig, "17 s\n", 40, NewRound(3), [&](Machine& m) {
    // Mode 8 is the round's screen. Without this test, text from another screen at the same cells
    // would get into the log.
    if (m.Mode() == 8) message.Note(Cells(m, 24, 14, 12));
  });
  ASSERT_EQ(run->error, "");
  EXPECT_TRUE(message.Has("Operazione n"));
  EXPECT_EQ(message.values.back(), std::string(12, ' ')) << "the refusal goes after 50 frames";
  EXPECT_FALSE(rig.Exists("salva.dt"));
  EXPECT_EQ(rig.Read("confil.dt"), "0\r\n");
}

TEST(Round, RefusalInRed) {
  Rig rig;
  EnsureRoundFiles(rig);
  // Stops half a second after the key, while the refusal is still on the screen.
  auto run = PlayRound(rig, "17 s\n", 17.5, NewRound(3));
  const std::string text = "Operazione non consentita in partenza o atterraggio!!!";
  EXPECT_EQ(Cells(run->m(), 24, 14, static_cast<int>(text.size())), text);
  EXPECT_EQ(run->m().Cell(24, 14).fg, 12);
}

// A saved game is one line of scalars and nine lines per obstacle, so 28, 37 or 46 lines for 3, 4
// or 5 obstacles. The count is also scalar 19, which has to agree with the number of lines.
TEST(Round, SavedGameHasALineForEveryObstacle) {
  for (int count : {3, 4, 5}) {
    Rig rig;
    EnsureRoundFiles(rig);
    rig.Write("salva.dt", SavedGameFixture({}, count));
    FieldLog message;
    // The count in force is 3: the saved count replaces it.
    auto run = PlayRound(rig, "1 s\n", 30, ResumedRound(3), [&](Machine& m) {
      if (m.Mode() == 8) message.Note(Cells(m, 24, 33, 16));
    });
    ASSERT_EQ(run->error, "") << count;
    EXPECT_EQ(run->settings.MAX, count);
    const std::string saved = rig.Read("salva.dt");
    EXPECT_EQ(LineCount(saved), 1 + 9 * count) << count;
    EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
    // Scalar 1 is the distance. The fixture starts at 5000 km, so a larger value shows that the
    // state of the flight was written and not the old file left in place.
    EXPECT_GT(std::stof(SavedScalars(saved)[1]), 5000.0f);
    EXPECT_EQ(SavedScalars(saved)[19], std::to_string(count));
    EXPECT_EQ(rig.Read("confil.dt"), "1\r\n");
    EXPECT_TRUE(message.Has("Partita salvata!"));
    EXPECT_EQ(message.values.back(), std::string(16, ' ')) << "the message goes after 50 frames";
    bool tone = false;
    for (const ToneItem& t : run->m().tones().Items())
      if (t.freq_hz == 2000 && t.end_tick - t.start_tick == 16) tone = true;
    EXPECT_TRUE(tone) << "2000 Hz for half a clock tick";
  }
}

// The distance grows by 1 km a frame, so a round resumed at 4499 reaches 4500 as the key from
// second 0 is handled. That value lies between the two answers: nothing is saved and no refusal
// appears.
TEST(Round, AtExactly4500KmTheSaveKeyDoesNothing) {
  Rig rig;
  EnsureRoundFiles(rig);
  const std::string fixture = SavedGameFixture({{"ZTER", "4499"}});
  rig.Write("salva.dt", fixture);
  rig.Write("confil.dt", "0\r\n");
  auto run = PlayRound(rig, "0 s\n", 1, ResumedRound(3));
  ASSERT_EQ(run->error, "");
  EXPECT_EQ(rig.Read("salva.dt"), fixture);
  EXPECT_EQ(rig.Read("confil.dt"), "0\r\n");
  EXPECT_EQ(Cells(run->m(), 24, 14, 2), "  ");
}

// The key s saves in flight but means yes while the question is open. After n, row 24 must be
// blank again and the distance must grow; after s, the round ends with kPlayOn.
TEST(Round, EscAnsweredNoFliesOnAndYesEndsTheRound) {
  Rig rig;
  EnsureRoundFiles(rig);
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
  EXPECT_EQ(*run2->end, RoundEnd::kPlayOn);
}

// The observer keeps the time and distance at which each text first appears. From p at 0.5 to Esc
// at 3 is 2.5 seconds, checked as more than 2.4 to leave room for a frame. Equal distances show
// that no frame was flown between the pause and the question.
TEST(Round, PauseWaitsAndEscEndingItAsksAtOnce) {
  Rig rig;
  EnsureRoundFiles(rig);
  rig.Write("salva.dt", SavedGameFixture());
  FieldLog pause;
  std::string km_paused, km_asked;
  double paused_at = -1, asked_at = -1;
  auto run = PlayRound(rig, "0.5 p\n3 Esc\n3.5 s\n", 6, ResumedRound(3), [&](Machine& m) {
    if (m.Mode() != 8) return;
    pause.Note(Cells(m, 24, 26, 30));
    if (paused_at < 0 && pause.values.back() == "Premi un tasto per continuare!")
      paused_at = ToSeconds(m.clock().Now()), km_paused = Cells(m, 22, 39, 6);
    // The test for a negative time keeps the first sighting; later frames would overwrite it while
    // the question stays open.
    if (asked_at < 0 && Cells(m, 24, 25, 23) == "Sicuro di voler uscire?")
      asked_at = ToSeconds(m.clock().Now()), km_asked = Cells(m, 22, 39, 6);
  });
  ASSERT_EQ(run->error, "");
  ASSERT_GT(paused_at, 0);
  EXPECT_GT(asked_at - paused_at, 2.4) << "the pause waits for its key";
  EXPECT_EQ(km_asked, km_paused) << "Esc ending the pause asks in the same frame";
  ASSERT_TRUE(run->end) << "Esc ended the pause and asked the question";
  EXPECT_EQ(*run->end, RoundEnd::kPlayOn);
}

// Enter moves on to the next scheme and writes it to masche.tip. Starting from the last one shows
// the wrap to the first.
TEST(Round, EnterAfterTheLastSchemeGivesTheFirst) {
  Rig rig;
  EnsureRoundFiles(rig);
  rig.Write("salva.dt", SavedGameFixture());
  rig.Write("masche.tip", "3,11,1,5\r\n");
  auto run = PlayRound(rig, "0.5 Enter\n", 1.5, ResumedRound(3));
  ASSERT_EQ(run->error, "");
  EXPECT_EQ(rig.Read("masche.tip"), "7,15,8,1\r\n");
}

TEST(Round, SpeedOnThePanelAfterTheLaunch) {
  Rig rig;
  EnsureRoundFiles(rig);
  FieldLog speed;
  auto run = PlayRound(rig, "16.5 Down\n17.5 Up\n", 18.5, NewRound(3), [&](Machine& m) {
    if (m.Mode() == 8) speed.Note(Cells(m, 22, 12, 7));
  });
  ASSERT_EQ(run->error, "");
  // The launch logs speeds of its own, so just the last three are compared: the speed in flight, 0
  // after Down, and 1092 after Up. Each is padded to seven cells, which wipes the digits of a
  // longer number before it.
  std::vector<std::string> tail(speed.values.end() - 3, speed.values.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"542    ", "0      ", "1092   "}));
}

// Each changed scalar has its own place on the panel. The lives shown are 8 - NN, so -2 gives 10,
// a number of two digits. CARB 6 fills six of the seven gauge cells, and U 30 gives a bar of 30
// pixels from row 101 up to 72, with its white top at 71.
TEST(Round, ResumedRoundShowsWhatWasSaved) {
  Rig rig;
  EnsureRoundFiles(rig);
  rig.Write("salva.dt", SavedGameFixture({{"NN", "-2"}, {"CARB", "6"}, {"U", "30"}}));
  long hint_gone_at_km = -1;
  auto run = PlayRound(rig, "", 60, ResumedRound(3), [&](Machine& m) {
    // Row 24 can be blank before the hint is written too. Waiting for a distance that doesn't
    // begin with 0 makes sure that the saved one is already on the panel.
    if (m.Mode() == 8 && hint_gone_at_km < 0 && m.Cell(24, 16).ch == ' ' && m.Cell(22, 39).ch != '0')
      hint_gone_at_km = FieldNumber(Cells(m, 22, 39, 6));
  });
  ASSERT_EQ(run->error, "");
  Machine& m = run->m();
  EXPECT_EQ(run->settings.SALVATA, 0) << "cleared in the first frame";
  EXPECT_EQ(m.BackgroundShown(), 0) << "a black sky";
  EXPECT_EQ(Cells(m, 22, 73, 4), "V=10");
  EXPECT_EQ(m.Cell(22, 73).fg, 12);
  EXPECT_EQ(m.Cell(22, 75).fg, 14);
  EXPECT_EQ(m.Cell(22, 76).fg, 14);
  for (int cell = 1; cell <= 7; ++cell) {
    const TextCell& c = m.Cell(cell + 4, 2);
    EXPECT_EQ(c.ch, cell <= 6 ? 177 : 219) << cell;
    EXPECT_EQ(c.fg, cell <= 5 ? 10 : cell == 6 ? 12 : 14) << cell;
  }
  EXPECT_EQ(m.Cell(3, 2).fg, 12) << "the engine lamp is red";
  for (int y = 101; y > 71; --y) EXPECT_EQ(m.Pixel(615, y), 2) << y;
  EXPECT_EQ(m.Pixel(615, 71), 15);
  EXPECT_EQ(m.Pixel(615, 70), 0);
  // The first frame shows 5000, so the 140th shows 5139.
  EXPECT_EQ(hint_gone_at_km, 5000 + 139) << "the hint goes in the 140th frame";
}

TEST(Round, NewRoundHintGoesInTheThirtiethFrame) {
  Rig rig;
  EnsureRoundFiles(rig);
  long hint_gone_at_km = -1;
  auto run = PlayRound(rig, "", 30, NewRound(3), [&](Machine& m) {
    // A new round starts at 0 km, so the distance can't tell whether the panel is ready. The
    // magnet indicator is used for that instead.
    if (m.Mode() == 8 && hint_gone_at_km < 0 && m.Cell(22, 77).ch == '-' && m.Cell(22, 78).ch == 'M' &&
        m.Cell(24, 16).ch == ' ')
      hint_gone_at_km = FieldNumber(Cells(m, 22, 39, 6));
  });
  ASSERT_EQ(run->error, "");
  EXPECT_EQ(hint_gone_at_km, 29);
}

// RALLE 1 adds one pause of 39 ticks to each frame, RALLE 0 adds none. The distance shown gives
// the number of frames.
TEST(Round, AFastMachinePausesInEveryFrame) {
  for (std::int16_t fast : {0, 1}) {
    Rig rig;
    EnsureRoundFiles(rig);
    rig.Write("salva.dt", SavedGameFixture());
    SharedSettings s = ResumedRound(3);
    s.RALLE = fast;
    auto run = PlayRound(rig, "", 3, s);
    ASSERT_EQ(run->error, "");
    const long frames = FieldNumber(Cells(run->m(), 22, 39, 6)) - 5000;
    int pauses = 0;
    for (const ToneItem& t : run->m().tones().Items())
      if (t.kind == ToneKind::kPause && t.end_tick - t.start_tick == 39) ++pauses;  // "P30": 67 ms
    if (fast) {
      EXPECT_GE(pauses, frames) << "one pause a frame";
      // The first frame shows 5000 and counts as 0 here, so the frame in progress may add one
      // pause more than the distance tells.
      EXPECT_LE(pauses, frames + 1);
    } else {
      EXPECT_EQ(pauses, 0);
    }
  }
}

}  // namespace
}  // namespace ostrel
