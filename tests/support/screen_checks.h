// Checks of what the screen shows, shared by the test suites.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/machine.h"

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

// `n` characters of a text row from column `col`, as the screen holds them (code page 437).
inline std::string Cells(const Machine& m, int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n; ++c) s += static_cast<char>(m.Cell(row, c).ch);
  return s;
}

// The same characters as UTF-8, as the game's sources write them.
inline std::string Text(const Machine& m, int row, int col, int n) {
  return Cp437ToUtf8(Cells(m, row, col, n));
}

// Records the distinct values a screen field takes, in order.
struct FieldLog {
  std::vector<std::string> values;
  void Note(const std::string& v) {
    if (values.empty() || values.back() != v) values.push_back(v);
  }
  bool Has(const std::string& v) const { return std::find(values.begin(), values.end(), v) != values.end(); }
};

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
