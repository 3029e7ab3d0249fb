// A run recorded in the window reads back as the same keys at the same
// nanoseconds, with its time of day, its language and the moment the window
// was closed.
#include "faces/kit/recording.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "faces/kit/key_script.h"

namespace ostrel {
namespace {

// The script is written by the recorder's own functions and read back by both readers, which holds
// all of them to one format. The keys are 255 single bytes and 255 pairs of a NUL and a byte, 510
// in all.
TEST(Recording, EveryKeyTheWindowCanGiveReadsBackAsItself) {
  std::string script = RecordingHeader(45296.37, "en");
  std::vector<std::string> keys;
  for (int c = 1; c < 256; ++c) keys.push_back(std::string(1, static_cast<char>(c)));
  // The NUL is built with a count because a plain "\0" literal converts to an empty string, which
  // would lose the prefix that tells these keys from the single bytes.
  for (int scan = 1; scan < 256; ++scan) keys.push_back(std::string(1, '\0') + static_cast<char>(scan));
  Time at{0};
  for (const std::string& k : keys) {
    at += Duration(987654321);  // odd nanoseconds: no rounding may creep in
    script += RecordingKeyLine(at, k);
  }
  script += RecordingClosedLine(at + Duration(5));
  const std::vector<TimedKey> read = ParseKeyScript(script);
  ASSERT_EQ(read.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(read[i].key, keys[i]) << "line " << i + 3 << ": " << KeyNameOf(keys[i]);
    // Multiplied afresh in whole nanoseconds: the last key, the 510th, is due at exactly
    // 503.703703710 s.
    EXPECT_EQ(read[i].at, Duration(987654321) * static_cast<long>(i + 1));
  }
  const RecordingInfo info = ReadRecordingInfo(script);
  ASSERT_TRUE(info.time_of_day_s);
  EXPECT_EQ(*info.time_of_day_s, 45296.37) << "the very same number";
  EXPECT_EQ(info.language, "en");
  ASSERT_TRUE(info.closed_at);
  // Five nanoseconds after the last key, so a closing line with fewer than nine decimals would
  // fail here.
  EXPECT_EQ(*info.closed_at, at + Duration(5));
}

// A line in the wrong place, or with a value out of range or words after it, is passed over
// without an error. A time of day must be below 86400, and line ends may be CR LF.
TEST(Recording, OnlyItsOwnFirstSecondAndLastLinesCount) {
  const struct {
    const char* script;
    bool has_time_of_day, has_close;
    const char* language;  // "" for none
  } kCases[] = {
      {"0.5 Enter\n", false, false, ""},
      {"# ostrel recording: time of day 100\n1 x\n", true, false, ""},
      {"# ostrel recording: time of day 100\r\n# ostrel recording: language en\r\n1 x\r\n"
       "# ostrel recording: window closed at 2.5 s\r\n",
       true, true, "en"},
      {"# ostrel recording: time of day 86400\n", false, false, ""},
      {"# ostrel recording: time of day soon\n", false, false, ""},
      {"1 x\n# ostrel recording: time of day 100\n", false, false, ""},
      {"# ostrel recording: time of day 100\n1 x\n# ostrel recording: language en\n", true, false, ""},
      {"# ostrel recording: window closed at 3 s\n1 x\n", false, false, ""},
      {"1 x\n# ostrel recording: the program ended at 3.000000000 s\n", false, false, ""},
      {"1 x\n# ostrel recording: window closed at 3 s later\n", false, false, ""},
  };
  for (const auto& k : kCases) {
    const RecordingInfo info = ReadRecordingInfo(k.script);
    EXPECT_EQ(info.time_of_day_s.has_value(), k.has_time_of_day) << k.script;
    EXPECT_EQ(info.closed_at.has_value(), k.has_close) << k.script;
    // An absent language becomes "", to match the table's way of writing none.
    EXPECT_EQ(info.language.value_or(""), k.language) << k.script;
  }
}

TEST(Recording, AClosingMomentBeyondTheLongestRunIsRefused) {
  EXPECT_TRUE(ReadRecordingInfo("1 x\n# ostrel recording: window closed at 1000000 s\n").closed_at);
  for (const char* script : {"1 x\n# ostrel recording: window closed at 1000000.5 s\n",
                             "1 x\n# ostrel recording: window closed at 1e300 s\n"}) {
    // 1e300 is finite, so it is read as a moment and refused by throwing. The limit itself,
    // 1000000 s, is still taken.
    EXPECT_THROW(ReadRecordingInfo(script), std::invalid_argument) << script;
  }
  // Not a number a clock can hold: an ordinary comment, as any other.
  EXPECT_FALSE(ReadRecordingInfo("1 x\n# ostrel recording: window closed at inf s\n").closed_at);
}

}  // namespace
}  // namespace ostrel
