// The CRT look: a scanline for each of the screen's lines at any window size,
// light that glows a little way round bright pixels and nowhere else, and a
// part drawn again alone that matches the whole.
#include "faces/kit/crt_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace ostrel {
namespace {

std::vector<std::uint32_t> ScaleAll(CrtScale& s, const std::vector<std::uint32_t>& src) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(s.out_w() * s.out_h()), 0xDEADBEEF);
  s.Scale(src.data(), 0, s.out_h(), 0, s.out_w(), out.data(), s.out_w());
  return out;
}

TEST(CrtScale, EveryLineOfTheScreenIsAScanline) {
  const struct {
    int lines, out_w, out_h;
  } kCases[] = {
      {200, 960, 720},   // the game screen in a 960 x 720 window: 3.6 rows a line
      {200, 1280, 960},  // and in a screenshot: 4.8
      {400, 1280, 960},  // the text screens: 2.4
      {480, 1280, 960},  // the menu: 2 rows a line
  };
  for (const auto& k : kCases) {
    const std::vector<std::uint32_t> white(static_cast<std::size_t>(640 * k.lines), 0xFFFFFF);
    CrtScale s;
    s.Configure(640, k.lines, k.out_w, k.out_h);
    const auto out = ScaleAll(s, white);
    // Down a column the light rises to full on each line and falls between.
    int peaks = 0, darkest = 255;
    bool rising = true;
    std::uint32_t last = 0;
    for (int y = 0; y < k.out_h; ++y) {
      const std::uint32_t v = out[static_cast<std::size_t>(y * k.out_w + k.out_w / 2)] & 0xFF;
      EXPECT_EQ(v, out[static_cast<std::size_t>(y * k.out_w)] & 0xFF) << "a line is alike all along";
      if (v < last && rising) ++peaks;
      if (v != last) rising = v > last;
      darkest = std::min(darkest, static_cast<int>(v));
      last = v;
    }
    if (rising) ++peaks;
    EXPECT_EQ(peaks, k.lines) << k.lines << " lines in " << k.out_h << " rows";
    EXPECT_LT(darkest, 200) << "the gaps between the lines are darker";
  }
}

TEST(CrtScale, LightGlowsALittleWayRoundABrightPixelAndBlackStaysBlack) {
  std::vector<std::uint32_t> src(static_cast<std::size_t>(64 * 20), 0);
  src[static_cast<std::size_t>(10 * 64 + 32)] = 0xFFFF55;  // one yellow pixel on line 10
  CrtScale s;
  s.Configure(64, 20, 256, 192);  // 4 x 9.6
  const auto out = ScaleAll(s, src);
  auto at = [&](int x, int y) { return out[static_cast<std::size_t>(y * 256 + x)]; };
  const int middle_x = 32 * 4 + 2, middle_y = 10 * 192 / 20 + 5;
  EXPECT_EQ(at(middle_x, middle_y) & 0xFFFF00, 0xFFFF00u) << "full yellow in the spot's middle";
  EXPECT_GT(at(middle_x + 8, middle_y) & 0xFF0000, 0u) << "glow two pixels to the side";
  EXPECT_EQ(at(middle_x + 20, middle_y), 0u) << "none five pixels away";
  EXPECT_GT(at(middle_x, middle_y + 7) & 0xFF0000, 0u) << "glow into the next line";
  EXPECT_EQ(at(middle_x, middle_y + 25), 0u) << "none three lines away";
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 256; ++x)
      if (std::abs(x - middle_x) > 20 || std::abs(y - middle_y) > 25) {
        ASSERT_EQ(at(x, y), 0u) << x << "," << y;
      }
}

TEST(CrtScale, APartDrawnAloneMatchesTheWhole) {
  const int w = 80, h = 50;
  std::vector<std::uint32_t> src(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) src[static_cast<std::size_t>(y * w + x)] = ((x * 37 + y * 91) % 16) * 0x0F0F0F;
  for (auto size : {std::pair{120, 90}, std::pair{333, 250}, std::pair{80, 50}, std::pair{500, 375}}) {
    CrtScale s;
    s.Configure(w, h, size.first, size.second);
    auto shown = ScaleAll(s, src);
    auto changed = src;
    // Pixels change in rows 10 to 12, columns 30 to 41, at the right edge
    // and further along row 11: only the parts those pixels light are drawn
    // again, one after the other.
    for (int y = 10; y <= 12; ++y)
      for (int x = 30; x <= 41; ++x) changed[static_cast<std::size_t>(y * w + x)] ^= 0xFFFFFF;
    changed[static_cast<std::size_t>(h * w - 1)] = 0xFFFFFF;
    changed[static_cast<std::size_t>(11 * w + 75)] = 0xFF5555;  // far along a line that changed already
    for (const auto& [first_y, last_y, first_x, last_x] :
         {std::array{10, 12, 30, 41}, std::array{h - 1, h - 1, w - 1, w - 1}, std::array{11, 11, 75, 75}}) {
      int y0 = 0, y1 = 0, x0 = 0, x1 = 0;
      s.OutputRowsOf(first_y, last_y, y0, y1);
      s.OutputColumnsOf(first_x, last_x, x0, x1);
      s.Scale(changed.data(), y0, y1, x0, x1, shown.data(), s.out_w());
    }
    CrtScale fresh;
    fresh.Configure(w, h, size.first, size.second);
    EXPECT_EQ(shown, ScaleAll(fresh, changed)) << size.first << " x " << size.second;
  }
}

}  // namespace
}  // namespace ostrel
