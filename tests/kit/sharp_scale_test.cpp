// The window's enlargement: sharp blocks at whole scales, blended edges only
// where the scale is not whole, and a part redrawn alone matching the whole.
#include "faces/kit/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ostrel {
namespace {

std::vector<std::uint32_t> Picture(int w, int h) {
  std::vector<std::uint32_t> p(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y * w + x)] = ((x * 37 + y * 91) % 16) * 0x0F0F0F;
  return p;
}

std::vector<std::uint32_t> ScaleAll(SharpScale& s, const std::vector<std::uint32_t>& src) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(s.out_w() * s.out_h()), 0xDEADBEEF);
  s.Scale(src.data(), 0, s.out_h(), 0, s.out_w(), out.data(), s.out_w());
  return out;
}

TEST(SharpScale, WholeScalesGiveSharpBlocks) {
  const int w = 64, h = 20;
  const auto src = Picture(w, h);
  SharpScale s;
  s.Configure(w, h, w * 2, h * 4);  // the game screen's 2 x 4 in a 4:3 area
  const auto out = ScaleAll(s, src);
  for (int y = 0; y < s.out_h(); ++y)
    for (int x = 0; x < s.out_w(); ++x)
      ASSERT_EQ(out[static_cast<std::size_t>(y * s.out_w() + x)],
                src[static_cast<std::size_t>(y / 4 * w + x / 2)])
          << x << "," << y;
}

TEST(SharpScale, OtherScalesBlendOnlyAtBlockEdges) {
  const int w = 64, h = 20;
  const auto src = Picture(w, h);
  SharpScale s;
  s.Configure(w, h, w * 3 / 2, h * 18 / 5);  // 1.5 x 3.6, as 640 x 200 in 960 x 720
  const auto out = ScaleAll(s, src);
  int exact = 0, blended = 0;
  for (int y = 0; y < s.out_h(); ++y)
    for (int x = 0; x < s.out_w(); ++x) {
      // The source pixel under the output pixel's centre and its neighbours.
      const int sx = (2 * x + 1) * w / (2 * s.out_w()), sy = (2 * y + 1) * h / (2 * s.out_h());
      const std::uint32_t v = out[static_cast<std::size_t>(y * s.out_w() + x)];
      if (v == src[static_cast<std::size_t>(sy * w + sx)]) {
        ++exact;
        continue;
      }
      ++blended;
      // A blend lies between the pixels around it, channel by channel.
      std::uint32_t lo = 0xFF, hi = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = std::clamp(sx + dx, 0, w - 1), ny = std::clamp(sy + dy, 0, h - 1);
          const std::uint32_t c = src[static_cast<std::size_t>(ny * w + nx)] & 0xFF;
          lo = std::min(lo, c);
          hi = std::max(hi, c);
        }
      ASSERT_GE(v & 0xFF, lo) << x << "," << y;
      ASSERT_LE(v & 0xFF, hi) << x << "," << y;
    }
  // About a quarter of the columns and of the rows fall on an edge here.
  EXPECT_GT(exact, 0);
  EXPECT_GT(blended, 0);
}

TEST(SharpScale, APartDrawnAloneMatchesTheWhole) {
  const int w = 80, h = 50;
  auto src = Picture(w, h);
  for (auto size : {std::pair{120, 90}, std::pair{333, 250}, std::pair{80, 50}, std::pair{500, 375}}) {
    SharpScale s;
    s.Configure(w, h, size.first, size.second);
    auto shown = ScaleAll(s, src);
    // Pixels change in rows 10 to 12, columns 30 to 41: only the part those
    // rows and columns show is drawn again, and it matches a whole redraw.
    for (int y = 10; y <= 12; ++y)
      for (int x = 30; x <= 41; ++x) src[static_cast<std::size_t>(y * w + x)] ^= 0xFFFFFF;
    int y0 = 0, y1 = 0, x0 = 0, x1 = 0;
    s.OutputRowsOf(10, 12, y0, y1);
    s.OutputColumnsOf(30, 41, x0, x1);
    s.Scale(src.data(), y0, y1, x0, x1, shown.data(), s.out_w());
    EXPECT_EQ(shown, ScaleAll(s, src)) << size.first << " x " << size.second;
  }
}

}  // namespace
}  // namespace ostrel
