// What changed on the screen since a face last showed it: after any drawing,
// the picture kept is the machine's own, and every pixel that changed lies in
// a band it reports, however near the rows' ends the drawing fell, in the
// graphics modes and on the text screen alike.
#include "faces/kit/shown_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "pc/machine.h"
#include "support/rig.h"

namespace ostrel {
namespace {

TEST(ShownPicture, ReportsEveryChangedPixelAndKeepsTheScreen) {
  for (int mode : {0, 8, 12}) {
    testing::Rig rig(false);
    Machine& m = rig.m();
    m.SetScreenMode(mode);
    // A second face that looks less often (the window and a screenshot of
    // the same run) takes in what the first has taken in too.
    ShownPicture shown, other;
    shown.Update(m, true);
    other.Update(m, true);
    std::mt19937 random(1993 + mode);
    // Near the rows' ends and the eight-pixel steps, and anywhere.
    const int columns[] = {0, 1, 7, 8, 9, 315, 631, 632, 633, 638, 639};
    for (int round = 0; round < 200; ++round) {
      std::vector<std::uint32_t> before(shown.pixels(), shown.pixels() + shown.width() * shown.height());
      const int dots = 1 + static_cast<int>(random() % 4);
      for (int i = 0; i < dots; ++i) {
        const int x = random() % 2 ? columns[random() % std::size(columns)] : static_cast<int>(random() % 640);
        if (mode == 0) {
          // A character, or the same one again in new colours, or a blank
          // whose colours show only where its cell is not blank.
          const char ch[2] = {" .A\xdb"[random() % 4], 0};
          m.SetColor(static_cast<int>(random() % 16), static_cast<int>(random() % 8));
          m.Locate(1 + static_cast<int>(random() % 25), 1 + x / 8);
          m.PrintText(ch, false);
          continue;
        }
        const int y = static_cast<int>(random() % static_cast<unsigned>(m.Height()));
        // A dot, or a line across to anywhere on the row or below it.
        const bool dot = random() % 2;
        const int x2 = dot ? x : static_cast<int>(random() % 640);
        const int y2 = dot ? y : std::min(m.Height() - 1, y + static_cast<int>(random() % 3));
        m.SetColor(static_cast<int>(random() % 16));
        m.DrawLine(x, y, x2, y2);
      }
      const auto bands = shown.Update(m, false);
      std::vector<std::uint32_t> now;
      int w = 0, h = 0;
      m.Render(now, w, h);
      ASSERT_EQ(std::vector<std::uint32_t>(shown.pixels(), shown.pixels() + w * h), now) << "mode " << mode;
      if (round % 3 == 2) {
        other.Update(m, false);
        ASSERT_EQ(std::vector<std::uint32_t>(other.pixels(), other.pixels() + w * h), now) << "mode " << mode;
      }
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (before[y * w + x] == now[y * w + x]) continue;
          bool reported = false;
          for (const ShownPicture::Band& b : bands) reported |= y >= b.y0 && y < b.y1 && x >= b.x0 && x < b.x1;
          ASSERT_TRUE(reported) << "mode " << mode << ": (" << x << ", " << y << ") changed unreported";
        }
    }
  }
}

}  // namespace
}  // namespace ostrel
