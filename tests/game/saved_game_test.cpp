// Saving a round and resuming it: the refusals near the Earth, the file and
// its flag, what a resumed round shows, and a save resumed in a later run of
// the whole program.
#include <gtest/gtest.h>

#include <string>

#include "app/program.h"
#include "pc/cp437.h"
#include "support/round.h"

namespace ostrel {
namespace {

using namespace testing;

// Counts CR LF pairs, stepping two past each one found, so a last line without its CR LF is left
// out: "1\r\n2\r\n" gives 2, "1\r\n2" gives 1.
int LineCount(const std::string& text) {
  int n = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  return n;
}

// Ends in a line break because further script lines are appended straight to it.
constexpr const char* kToTheMenu = "0.1 Enter\n0.3 x\n";

// confil.dt starts as a known "0", so a flag changed by a refused save would show at the end.
TEST(SavingARound, SaveRefusedNearTheEarth) {
  Rig rig;
  rig.Write("confil.dt", "0\r\n");
  FieldLog message;
  auto run = PlayRound(rig, "17 s\n", 40, NewRound(3), [&](Machine& m) {
    // Only mode 8 is noted, so a screen in another mode cannot become the last value in the log.
    if (m.Mode() == 8) message.Note(Cells(m, 24, 14, 12));
  });
  ASSERT_EQ(run->error, "");
  EXPECT_TRUE(message.Has("Operazione n"));
  EXPECT_EQ(message.values.back(), std::string(12, ' ')) << "the refusal goes after 50 frames";
  EXPECT_FALSE(rig.Exists("salva.dt"));
  EXPECT_EQ(rig.Read("confil.dt"), "0\r\n");
}

TEST(SavingARound, RefusalInRed) {
  Rig rig;
  // The run ends half a second after the key, while the refusal still stands on row 24.
  auto run = PlayRound(rig, "17 s\n", 17.5, NewRound(3));
  const std::string text = "Operazione non consentita in partenza o atterraggio!!!";
  EXPECT_EQ(Cells(run->m(), 24, 14, static_cast<int>(text.size())), text);
  EXPECT_EQ(run->m().Cell(24, 14).fg, 12);
}

TEST(SavingARound, SavedGameHasALineForEveryObstacle) {
  for (int count : {3, 4, 5}) {
    Rig rig;
    rig.Write("salva.dt", SavedGameFixture({}, count));
    FieldLog message;
    // The count in force is 3: the saved count replaces it.
    auto run = PlayRound(rig, "1 s\n", 30, ResumedRound(3), [&](Machine& m) {
      if (m.Mode() == 8) message.Note(Cells(m, 24, 33, 16));
    });
    ASSERT_EQ(run->error, "") << count;
    EXPECT_EQ(run->settings.MAX, count);
    const std::string saved = rig.Read("salva.dt");
    // One line stands apart from the obstacles and nine belong to each: counts 3, 4 and 5 give 28,
    // 37 and 46 lines.
    EXPECT_EQ(LineCount(saved), 1 + 9 * count) << count;
    EXPECT_EQ(saved.substr(saved.size() - 2), "\r\n");
    // The fixture starts at 5000 km, so a larger distance shows that the round wrote the file anew
    // after flying on.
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

TEST(SavingARound, AtExactly4500KmTheSaveKeyDoesNothing) {
  Rig rig;
  const std::string fixture = SavedGameFixture({{"ZTER", "4499"}});
  rig.Write("salva.dt", fixture);
  rig.Write("confil.dt", "0\r\n");
  auto run = PlayRound(rig, "0 s\n", 1, ResumedRound(3));
  ASSERT_EQ(run->error, "");
  EXPECT_EQ(rig.Read("salva.dt"), fixture);
  EXPECT_EQ(rig.Read("confil.dt"), "0\r\n");
  // The refusal would start in column 14, so blanks there show that the key is not refused on
  // screen either.
  EXPECT_EQ(Cells(run->m(), 24, 14, 2), "  ");
}

TEST(SavingARound, ResumedRoundShowsWhatWasSaved) {
  Rig rig;
  rig.Write("salva.dt", SavedGameFixture({{"NN", "-2"}, {"CARB", "6"}, {"U", "30"}}));
  long hint_gone_at_km = -1;
  auto run = PlayRound(rig, "", 60, ResumedRound(3), [&](Machine& m) {
    // Only the first frame that qualifies is kept, as the value is no longer negative afterwards.
    // A distance field starting with '0' is not taken as a reading.
    if (m.Mode() == 8 && hint_gone_at_km < 0 && m.Cell(24, 16).ch == ' ' && m.Cell(22, 39).ch != '0')
      hint_gone_at_km = FieldNumber(Cells(m, 22, 39, 6));
  });
  ASSERT_EQ(run->error, "");
  Machine& m = run->m();
  EXPECT_EQ(run->settings.SALVATA, 0) << "cleared in the first frame";
  EXPECT_EQ(m.BackgroundShown(), 0) << "a black sky";
  // NN of -2 gives V=10 here and NN of 3 gives V=5 in the next test: the number shown is 8 - NN.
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
  // U of 30 fills 30 pixels, y=101 up to y=72. The mark sits just above them, at 101 - 30 = 71.
  for (int y = 101; y > 71; --y) EXPECT_EQ(m.Pixel(615, y), 2) << y;
  EXPECT_EQ(m.Pixel(615, 71), 15);
  EXPECT_EQ(m.Pixel(615, 70), 0);
  // The flight gains 1 km a frame and the first frame shows 5000, so the 140th shows 5139.
  EXPECT_EQ(hint_gone_at_km, 5000 + 139) << "the hint goes in the 140th frame";
}

TEST(SavingARound, SavedInOneRunResumedInTheNext) {
  Rig rig;
  rig.Write("salva.dt", SavedGameFixture({{"ZTER", "9000"}, {"ZLUN", "331000"}, {"NN", "3"}}, 4));
  rig.Write("confil.dt", "1\r\n");
  // Resume the fixture, fly on a little, save, quit to the menu.
  rig.Keys(std::string(kToTheMenu) + "0.6 p\n3 s\n4 Esc\n4.5 s\n", 6);
  EXPECT_EQ(rig.RunProgram(), kExitStillRunning);
  EXPECT_EQ(rig.m().Mode(), 12);
  const std::string saved = rig.Read("salva.dt");
  const long saved_km = std::stol(SavedScalars(saved)[1]);
  // Strictly more than the fixture's 9000, so the file read back is the one saved in flight.
  EXPECT_GT(saved_km, 9000);
  EXPECT_EQ(SavedScalars(saved)[36], "3");
  EXPECT_EQ(rig.Read("confil.dt"), "1\r\n");

  // A later run resumes it: black sky, the saved distance and lives.
  rig.Keys(std::string(kToTheMenu) + "0.6 p\n", 1.5);
  // The run stops 0.9 s after the key that resumes, so the distance has moved on from the saved
  // one, but by less than 20 km.
  EXPECT_EQ(rig.RunProgram(), kExitStillRunning);
  Machine& m = rig.m();
  ASSERT_EQ(m.Mode(), 8);
  EXPECT_EQ(m.BackgroundShown(), 0);
  const long shown_km = FieldNumber(Cells(m, 22, 39, 6));
  EXPECT_GT(shown_km, saved_km);
  EXPECT_LT(shown_km, saved_km + 20);
  EXPECT_EQ(Cells(m, 22, 73, 3), "V=5");
}

}  // namespace
}  // namespace ostrel
