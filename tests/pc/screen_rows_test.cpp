// The window redraws only the rows drawn on since it last looked: every
// drawing operation must mark the rows it changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/rig.h"

namespace ostrel {
namespace {

using testing::Rig;

// Each case patches an old picture with only what the machine reports as drawn, then compares it
// with a complete render. An unmarked row keeps its old pixels and shows up as a difference.
TEST(ScreenRows, EveryOperationMarksTheRowsItDrawsOn) {
  struct Case {
    const char* what;
    int mode;
    std::function<void(Machine&)> draw;
  };
  std::vector<std::int16_t> image(ImageWords(16, 9));
  const Case cases[] = {
      {"text in the text mode", 0, [](Machine& m) { m.Locate(7, 5), m.PrintText("Veloce", false); }},
      {"text scrolling the text mode", 0, [](Machine& m) { m.Locate(24, 1), m.PrintText("giu"); }},
      {"text in mode 8", 8, [](Machine& m) { m.Locate(12, 30), m.PrintText("Luna", false); }},
      {"text in mode 12", 12, [](Machine& m) { m.Locate(29, 70), m.PrintText("Esci"); }},
      {"text running past the last column", 8, [](Machine& m) { m.Locate(5, 77), m.PrintText("Velocita", false); }},
      {"text scrolling mode 8", 8, [](Machine& m) { m.Locate(24, 75), m.PrintText("in orbita", true); }},
      {"a line", 8, [](Machine& m) { m.DrawLine(10, 150, 300, 20, 12); }},
      {"a point", 12, [](Machine& m) { m.DrawLine(639, 479, 639, 479, 15); }},
      {"a box", 12, [](Machine& m) { m.DrawBox(5, 400, 600, 300, 9); }},
      {"a filled box", 8, [](Machine& m) { m.FillBox(-5, 190, 20, 250, 14); }},
      {"a circle", 8, [](Machine& m) { m.DrawCircle(320, 100, 60, 11); }},
      {"a flood fill", 8, [](Machine& m) { m.DrawBox(100, 50, 200, 90, 4), m.FloodFill(150, 70, 2, 4); }},
      {"a picture", 8,
       [&](Machine& m) {
         // Corners are inclusive, so this takes 16 x 9 pixels, and the copy ends on the last row:
         // 191 + 8 = 199. Inverting turns the background 6 into 9; a plain copy would put 6 over 6
         // in places.
         m.GetImage(0, 0, 15, 8, image);
         m.PutImage(600, 191, image, PutAction::kInvertedCopy);
       }},
      {"the background of mode 8", 8, [](Machine& m) { m.SetColor(std::nullopt, 3); }},
      {"a cleared screen", 12, [](Machine& m) { m.ClearScreen(); }},
  };
  for (const Case& c : cases) {
    Rig rig(false);
    Machine& m = rig.m();
    if (c.mode != 0) m.SetScreenMode(c.mode);
    // Something on every row and in every column first, so that any change shows.
    if (c.mode != 0) m.FillBox(0, 0, Machine::kWidth - 1, m.Height() - 1, 6);
    // Start column and colour vary from row to row, so a scroll alters the picture. The last row
    // is left out, and no line end is printed, so this setup does not scroll.
    for (int row = 1; row <= m.TextRows() - 1; ++row) {
      m.Locate(row, 1 + row % 7);
      m.SetColor(1 + row % 15);
      m.PrintText("Premi Invio per cambiare il colore delle maschere!", false);
    }
    std::vector<std::uint32_t> shown;
    int w = 0, h = 0;
    m.Render(shown, w, h);
    // Read after the render and before the operation, so that a row version above it can only come
    // from c.draw.
    const std::uint64_t seen = m.ScreenVersion();
    if (c.mode != 0)
      for (int y = 0; y < h; ++y) m.ColumnsTaken(y);
    c.draw(m);
    // What a face that redraws the marked rows shows, against the whole picture;
    // and one that redraws only the columns drawn on of those rows.
    std::vector<std::uint32_t> redrawn = shown, whole;
    // h comes from Render because Height() is 0 in the text mode. The end row is exclusive, so
    // each call redraws a single row.
    for (int y = 0; y < h; ++y)
      if (m.RowVersion(y) > seen) m.RenderRows(redrawn, y, y + 1);
    m.Render(whole, w, h);
    ASSERT_EQ(whole.size(), redrawn.size()) << c.what;
    EXPECT_TRUE(whole == redrawn) << c.what;
    // Guards against an empty case: an operation that changed nothing would pass the other
    // comparisons without marking a row.
    EXPECT_NE(whole, shown) << c.what << " changes the picture";
    if (c.mode == 0) continue;
    std::vector<std::uint32_t> columns = shown;
    for (int y = 0; y < h; ++y) {
      if (m.RowVersion(y) <= seen) continue;
      const Machine::DrawnColumns& drawn = m.ColumnsDrawn(y);
      // The span must reach back at least to the version already shown; one started later could
      // miss columns drawn in between.
      ASSERT_LE(drawn.since, seen) << c.what;
      // Both ends of the span are inclusive. A span wider than the change does no harm here, one
      // too narrow leaves old pixels behind.
      for (int x = drawn.x0; x <= drawn.x1; ++x)
        columns[static_cast<std::size_t>(y * w + x)] = whole[static_cast<std::size_t>(y * w + x)];
    }
    EXPECT_TRUE(whole == columns) << c.what << ": drawn outside the columns marked";
  }
}

}  // namespace
}  // namespace ostrel
