// Checks of what the screen shows, shared by the test suites.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace ostrel::testing {

// A text expected at a place of the text grid, in a foreground colour.
struct ScreenText {
  int row, col, fg;
  const char* text;  // UTF-8, as the game's sources write it
};

// Every character of the text is in its cell; the ones that are not blanks
// are in the text's colour.
inline void ExpectText(const Machine& m, const ScreenText& t) {
  const std::string want = Cp437(t.text);
  for (std::size_t i = 0; i < want.size(); ++i) {
    const TextCell& c = m.Cell(t.row, t.col + static_cast<int>(i));
    EXPECT_EQ(c.ch, static_cast<std::uint8_t>(want[i])) << t.text << " at " << i;
    if (want[i] != ' ') {
      EXPECT_EQ(c.fg, t.fg) << t.text << " at " << i;
    }
  }
}

inline void ExpectTexts(const Machine& m, std::initializer_list<ScreenText> texts) {
  for (const auto& t : texts) ExpectText(m, t);
}

// The message of the error stop that `f` ends in, "" when it ends normally.
inline std::string StopMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorStop& e) {
    return e.what();
  }
  return "";
}

}  // namespace ostrel::testing
