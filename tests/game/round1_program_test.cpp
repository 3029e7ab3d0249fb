// The whole program: from the first screens into a round and back, and a
// saved round resumed in a later run.
#include <gtest/gtest.h>

#include "app/program.h"
#include "support/rig.h"
#include "tests/game/round1_support.h"

namespace ostrel {
namespace {

using namespace testing;

constexpr const char* kToTheMenu = "0.1 Enter\n0.3 x\n";

TEST(WholeRound, LiftOffThenQuitToTheMenu) {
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

TEST(WholeRound, SavedInOneRunResumedInTheNext) {
  Rig rig;
  rig.Write("salva.dt", SavedGameFixture({{"ZTER", "9000"}, {"ZLUN", "331000"}, {"NN", "3"}}, 4));
  rig.Write("confil.dt", "1\r\n");
  // Resume the fixture, fly on a little, save, quit to the menu.
  rig.Keys(std::string(kToTheMenu) + "0.6 p\n3 s\n4 Esc\n4.5 s\n", 6);
  EXPECT_EQ(rig.RunProgram(), kExitStillRunning);
  EXPECT_EQ(rig.m().Mode(), 12);
  const std::string saved = rig.Read("salva.dt");
  const long saved_km = std::stol(SavedScalars(saved)[1]);
  EXPECT_GT(saved_km, 9000);
  EXPECT_EQ(SavedScalars(saved)[36], "3");
  EXPECT_EQ(rig.Read("confil.dt"), "1\r\n");

  // A later run resumes it: black sky, the saved distance and lives.
  rig.Keys(std::string(kToTheMenu) + "0.6 p\n", 1.5);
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
