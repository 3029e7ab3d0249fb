// The tone generator's waiting rule and the music strings.
#include <gtest/gtest.h>

#include "support/rig.h"

namespace ostrel {
namespace {

using testing::Rig;

constexpr double kTick = 1.0 / 582.6;  // one short tick of the tone generator, in seconds

double Seconds(Machine& m) { return ToSeconds(m.clock().Now()); }
double ItemSeconds(const ToneItem& it) { return (it.end_tick - it.start_tick) * kTick; }

TEST(WaitingRule, ToneThenPauseReturnsAsTheToneEnds) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SoundTone(2000, 0.3);
  const double t0 = Seconds(m);
  m.PlayMusic("P30");
  // The tone lasts about 16.5 ms; the call returns as it ends, the pause plays on.
  EXPECT_NEAR(Seconds(m) - t0, 0.0165, 2 * kTick);
  EXPECT_NEAR(ToSeconds(m.tones().QueueEnd()) - Seconds(m), 0.067, 3 * kTick);
}

TEST(WaitingRule, TwoPausesOnASilentGenerator) {
  Rig rig(false);
  Machine& m = rig.m();
  const double t0 = Seconds(m);
  m.PlayMusic("P30");
  EXPECT_LT(Seconds(m) - t0, 0.001) << "the first pause returns at once";
  m.PlayMusic("P30");
  EXPECT_NEAR(Seconds(m) - t0, 0.0667, 2 * kTick) << "the second waits for the first";
}

TEST(WaitingRule, BeepThenSecondOfSilenceHoldsBackTheNextSound) {
  Rig rig(false);
  Machine& m = rig.m();
  const double t0 = Seconds(m);
  m.PlayMusic("O4L40AP2");
  // Returns after the 7/8 of the 1/40 note that sound (about 44 ms).
  EXPECT_NEAR(Seconds(m) - t0, 0.050 * 7 / 8, 2 * kTick);
  m.SoundTone(1000, 1);
  // Only the second of silence is still to start: the call returns, but its
  // tone sounds after the silence, and the next call waits for it.
  const ToneItem& tone = m.tones().Items().back();
  EXPECT_NEAR(ToSeconds(ToneGenerator::TickTime(tone.start_tick)) - t0, 0.050 + 1.0, 2 * kTick);
  m.SoundTone(1000, 1);
  EXPECT_NEAR(Seconds(m) - t0, 0.050 + 1.0, 2 * kTick);
}

TEST(WaitingRule, NoteAndThreeLongPausesReturnAfterTwoOfThem) {
  Rig rig(false);
  Machine& m = rig.m();
  const double t0 = Seconds(m);
  m.PlayMusic("O4C40P1P1P1");
  EXPECT_NEAR(Seconds(m) - t0, 0.050 + 2 * 2.0, 2 * kTick);
  EXPECT_NEAR(ToSeconds(m.tones().QueueEnd()) - t0, 0.050 + 3 * 2.0, 2 * kTick);
}

TEST(WaitingRule, ToneWhileAnotherSoundsReturnsAsItEnds) {
  Rig rig(false);
  Machine& m = rig.m();
  const double t0 = Seconds(m);
  // The engine's two tones of 2 ticks (about 110 ms) a frame: the first frame
  // fills the queue, every later one waits for the tones before it.
  m.SoundTone(37, 2);
  m.SoundTone(50, 2);
  EXPECT_LT(Seconds(m) - t0, 0.001);
  m.SoundTone(37, 2);
  EXPECT_NEAR(Seconds(m) - t0, 2 / 18.2, 2 * kTick);
  m.SoundTone(50, 2);
  EXPECT_NEAR(Seconds(m) - t0, 2 * 2 / 18.2, 2 * kTick);
}

TEST(Music, FrequenciesAndLengths) {
  struct Case {
    const char* music;
    double freq_hz;
    double sound_s;  // the note's sounding part
  };
  const Case cases[] = {
      {"O4L40A", 1760, 0.050 * 7 / 8}, {"O5L40A", 3520, 0.050 * 7 / 8}, {"O4C40", 1047, 0.050 * 7 / 8},
      {"O6L4C", 4186, 0.5 * 7 / 8},    {"O0L1B", 123, 2.0 * 7 / 8},     {"O3L8C#", 554, 0.25 * 7 / 8},
      {"O2L16E-", 311, 0.125 * 7 / 8},
  };
  for (const auto& c : cases) {
    Rig rig(false);
    rig.m().PlayMusic(c.music);
    const auto& items = rig.m().tones().Items();
    ASSERT_EQ(items.size(), 2u) << c.music;
    EXPECT_EQ(items[0].kind, ToneKind::kNote) << c.music;
    EXPECT_DOUBLE_EQ(items[0].freq_hz, c.freq_hz) << c.music;
    EXPECT_NEAR(ItemSeconds(items[0]), c.sound_s, kTick) << c.music;
    EXPECT_EQ(items[1].kind, ToneKind::kTail) << c.music;
  }
}

TEST(Music, PausesAndPersistingOctaveAndLength) {
  Rig rig(false);
  Machine& m = rig.m();
  m.PlayMusic("P30P20P15P1");
  const auto& items = m.tones().Items();
  ASSERT_EQ(items.size(), 4u);
  const double expected[] = {0.0667, 0.100, 0.1333, 2.0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items[static_cast<std::size_t>(i)].kind, ToneKind::kPause);
    EXPECT_NEAR(ItemSeconds(items[static_cast<std::size_t>(i)]), expected[i], kTick);
  }
  m.PlayMusic("O5L8");
  m.PlayMusic("C");
  const ToneItem& note = m.tones().Items().at(4);
  EXPECT_DOUBLE_EQ(note.freq_hz, 2093);
  EXPECT_NEAR(ItemSeconds(note) + ItemSeconds(m.tones().Items().at(5)), 0.25, kTick);
}

TEST(Music, MalformedStringsAndBadTonesAreErrorStops) {
  for (const char* music : {"X", "O7", "L0", "L65", "P", "P0", "A65"}) {
    Rig rig(false);
    EXPECT_THROW(rig.m().PlayMusic(music), ErrorStop) << music;
  }
  Rig rig(false);
  for (auto [f, d] : {std::pair{36.0, 1.0}, {32768.0, 1.0}, {440.0, -0.1}}) {
    try {
      rig.m().SoundTone(f, d);
      ADD_FAILURE() << f << " Hz for " << d;
    } catch (const ErrorStop& e) {
      EXPECT_STREQ(e.what(), "Illegal function call");
    }
  }
  EXPECT_NO_THROW(rig.m().SoundTone(37, 0));
  EXPECT_NO_THROW(rig.m().SoundTone(32767, 0.1));
}

}  // namespace
}  // namespace ostrel
