// The yes/no prompt: what it shows, which keys answer it, what it leaves behind.
#include "ui/prompt.h"

#include <gtest/gtest.h>

#include <string>

#include "support/rig.h"

namespace ostrel {
namespace {

using testing::Rig;

struct Question {
  std::int16_t row, col, colour, letter_colour;
  const char* text;
  int width;  // columns the prompt covers
};
// The quit question in flight and the play-again question at the end of a round.
constexpr Question kQuestions[] = {
    {24, 25, 15, 10, "Sicuro di voler uscire?", 30},
    {24, 30, 15, 12, "Giochi Ancora?", 21},
};

// Marks the columns just before and after the prompt, to see that it keeps to its own.
void MarkEnds(Machine& m, const Question& q) {
  m.SetColor(4);
  m.Locate(q.row, q.col - 1);
  m.PrintText("#", false);
  m.Locate(q.row, q.col + q.width);
  m.PrintText("#", false);
  m.SetColor(9);  // the prompt sets its own colours
}

TEST(Prompt, ShowsTheQuestionWithUpperCaseAnswersInTheirColour) {
  for (const Question& q : kQuestions) {
    Rig rig(false);
    rig.Keys("0.1 x\n+0.1 Esc\n+0.1 Enter\n");  // no answer among them: the prompt is still up
    Machine& m = rig.m();
    m.SetScreenMode(8);
    MarkEnds(m, q);
    std::string answer = "?";
    EXPECT_THROW(DOMINSER(m, {q.row, q.col, q.colour, q.letter_colour}, q.text, "s", "n", answer), RunEnd);
    const std::string shown = std::string(q.text) + " (S/N):";
    ASSERT_EQ(static_cast<int>(shown.size()), q.width);
    EXPECT_EQ(rig.Row(q.row).substr(static_cast<std::size_t>(q.col - 2), shown.size() + 2),
              "#" + shown + "#");
    for (int i = 0; i < q.width; ++i) {
      const bool letter =
          shown[static_cast<std::size_t>(i)] == 'S' || shown[static_cast<std::size_t>(i)] == 'N';
      const bool answer_letter = letter && i > q.width - 6;
      EXPECT_EQ(m.Cell(q.row, q.col + i).fg, answer_letter ? q.letter_colour : q.colour)
          << q.text << " column " << i;
    }
    EXPECT_TRUE(m.tones().Items().empty()) << "a wrong key made a sound";
  }
}

TEST(Prompt, OtherKeysAreIgnoredAndTheAnswerErasesExactlyThePrompt) {
  struct Case {
    const char* keys;
    const char* answer;
  };
  const Case cases[] = {
      {"0.1 x\n+0.1 Esc\n+0.1 Enter\n+0.1 Up\n+0.1 F1\n+0.1 Space\n+0.1 S\n+0.1 n\n", "s"},
      {"0.1 N\n", "n"},
      {"0.1 y\n+0.1 s\n", "s"},
      {"0.1 chr:0\n+0.1 n\n+0.1 s\n", "n"},
  };
  for (const Question& q : kQuestions) {
    for (const Case& c : cases) {
      Rig rig(false);
      rig.Keys(c.keys);
      Machine& m = rig.m();
      m.SetScreenMode(8);
      MarkEnds(m, q);
      std::string answer = "?";
      EXPECT_EQ(DOMINSER(m, {q.row, q.col, q.colour, q.letter_colour}, q.text, "s", "n", answer), 0);
      EXPECT_EQ(answer, c.answer) << c.keys;
      EXPECT_EQ(
          rig.Row(q.row).substr(static_cast<std::size_t>(q.col - 2), static_cast<std::size_t>(q.width + 2)),
          "#" + std::string(static_cast<std::size_t>(q.width), ' ') + "#")
          << q.text << " / " << c.keys;
      EXPECT_EQ(m.Foreground(), q.colour);
      EXPECT_TRUE(m.tones().Items().empty()) << "a wrong key made a sound";
      // The prompt's text never leaves its row: nothing scrolled.
      EXPECT_EQ(m.Cell(q.row, q.col - 1).ch, '#');
    }
  }
}

}  // namespace
}  // namespace ostrel
