// Texts at their places: UTF-8 in the sources, code page 437 on the screen,
// number fields and the double-line boxes.
#include "ui/text.h"

#include <gtest/gtest.h>

#include "support/rig.h"
#include "support/screen_checks.h"

namespace ostrel {
namespace {

using testing::Cells;
using testing::Rig;

TEST(Text, UnicodeTextsReachTheScreenInCodePage437) {
  Rig rig(false);
  Machine& m = rig.m();
  PrintAt(m, 3, 5, 14, "Velocità ◄┘ ←→ █▒", false);
  EXPECT_EQ(Cells(m, 3, 5, 17), "Velocit\x85 \x11\xd9 \x1b\x1a \xdb\xb1");
  EXPECT_EQ(m.Cell(3, 5).fg, 14);
  // Characters count, not bytes: à takes two bytes in UTF-8, so these 12 bytes are 11 columns.
  EXPECT_EQ(TextWidth("Difficoltà:"), 11);
  // The 17 characters above end in column 21.
  PrintHere(m, "!", false);
  EXPECT_EQ(Cells(m, 3, 22, 1), "!") << "printed where the cursor was left";
}

TEST(Text, NumberFields) {
  // Blanks pad the number to `width`, but at least `least` of them follow it: 1234567 fills width
  // 7 by itself, so its field grows to nine characters.
  struct Case {
    float v;
    int width, least;
    const char* field;
  };
  for (Case c :
       {Case{542, 7, 2, "542    "}, Case{25000, 7, 2, "25000  "}, Case{1234567, 7, 2, "1234567  "},
        Case{9, 2, 0, "9 "}, Case{-10, 2, 0, "10"}, Case{340000, 0, 0, "340000"}, Case{1.5f, 4, 0, "1.5 "}})
    EXPECT_EQ(NumberField(c.v, c.width, c.least), c.field) << c.v;
  // The minus sign is dropped, as for -10 above.
  EXPECT_EQ(PanelNumber(-7), "7");
}

TEST(Text, ABoxPrintsItsRowsWholeAndAFrameOnlyItsSides) {
  Rig rig(false);
  Machine& m = rig.m();
  for (int row = 1; row <= 6; ++row) PrintAt(m, row, 1, "xxxxxxxxxx");
  // Four columns inside and two sides end at column 6, so the x in column 7 must survive.
  DoubleBox(m, 1, 1, 4, {"ab", ""}, 12);
  EXPECT_EQ(testing::Text(m, 1, 1, 7), "╔════╗x");
  EXPECT_EQ(testing::Text(m, 2, 1, 7), "║ab  ║x");
  EXPECT_EQ(testing::Text(m, 3, 1, 7), "║    ║x");
  EXPECT_EQ(testing::Text(m, 4, 1, 7), "╚════╝x");
  EXPECT_EQ(m.Cell(2, 1).fg, 12);
  // Two columns and one row inside: it takes columns 3 to 6 of rows 4 to 6, over the box's bottom
  // edge.
  DoubleFrame(m, 4, 3, 2, 1);
  EXPECT_EQ(testing::Text(m, 4, 1, 7), "╚═╔══╗x");
  EXPECT_EQ(testing::Text(m, 5, 1, 7), "xx║xx║x") << "the inside stays";
  EXPECT_EQ(testing::Text(m, 6, 1, 7), "xx╚══╝x");
}

}  // namespace
}  // namespace ostrel
