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
      {"a line", 8, [](Machine& m) { m.DrawLine(10, 150, 300, 20, 12); }},
      {"a box", 12, [](Machine& m) { m.DrawBox(5, 400, 600, 300, 9); }},
      {"a filled box", 8, [](Machine& m) { m.FillBox(-5, 190, 20, 250, 14); }},
      {"a circle", 8, [](Machine& m) { m.DrawCircle(320, 100, 60, 11); }},
      {"a flood fill", 8, [](Machine& m) { m.DrawBox(100, 50, 200, 90, 4), m.FloodFill(150, 70, 2, 4); }},
      {"a picture", 8,
       [&](Machine& m) {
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
    // Something on every row first, so that any change shows.
    for (int row = 1; row <= m.TextRows() - 1; ++row) {
      m.Locate(row, 1 + row % 7);
      m.SetColor(1 + row % 15);
      m.PrintText("Premi Invio per cambiare il colore delle maschere!", false);
    }
    std::vector<std::uint32_t> shown;
    int w = 0, h = 0;
    m.Render(shown, w, h);
    const std::uint64_t seen = m.ScreenVersion();
    c.draw(m);
    // What a face that redraws the marked rows shows, against the whole picture.
    std::vector<std::uint32_t> redrawn = shown, whole;
    for (int y = 0; y < h; ++y)
      if (m.RowVersion(y) > seen) m.RenderRows(redrawn, y, y + 1);
    m.Render(whole, w, h);
    ASSERT_EQ(whole.size(), redrawn.size()) << c.what;
    EXPECT_TRUE(whole == redrawn) << c.what;
    EXPECT_NE(whole, shown) << c.what << " changes the picture";
  }
}

}  // namespace
}  // namespace ostrel
