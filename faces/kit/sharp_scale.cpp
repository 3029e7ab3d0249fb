/*
 * Scales a picture through tables made once per size: each output column and row has a Tap naming
 * one or two source pixels and a blend weight. Configure builds the taps and the reverse lookup
 * from source to output, and must run before Scale. Scale goes down the output rows, scales the
 * needed source rows across into two buffers, then copies one or blends both. Neighbouring output
 * rows often share source rows, so the buffers save repeated work.
 */
#include "faces/kit/sharp_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ostrel {

std::vector<SharpScale::Tap> SharpScale::Axis(int src, int out, int whole) {
  // Enlarged by `whole`, the axis has src * whole sharp pixels; output pixel
  // i samples them smoothly at its centre.
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(out, 0)));
  const int big = src * whole;
  for (int i = 0; i < out; ++i) {
    // Two source pixels on three outputs with whole = 2 give big = 4 and t = 0.17, 1.5 and 2.83:
    // the first pixel, an even blend (w = 128), then the second pixel.
    double t = (i + 0.5) * big / out - 0.5;
    // Above 8 times enlargement the first and last centres can fall outside the sharp pixels.
    t = std::clamp(t, 0.0, static_cast<double>(big - 1));
    const int i0 = static_cast<int>(std::floor(t));
    const int i1 = std::min(i0 + 1, big - 1);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.a = i0 / whole;
    tap.b = i1 / whole;
    // Two samples inside the same source pixel need no blend, which keeps the blocks sharp.
    tap.w = tap.a == tap.b ? 0 : static_cast<int>(std::lround((t - i0) * 256));
    // A weight rounded up to 256 shows b alone. Storing it as an unblended a lets Scale copy the
    // row, and keeps the lookup from counting the old a as shown.
    if (tap.w >= 256) {
      tap.a = tap.b;
      tap.w = 0;
    }
  }
  return taps;
}

void SharpScale::Configure(int src_w, int src_h, int out_w, int out_h) {
  src_w_ = src_w;
  src_h_ = src_h;
  // With empty tables out_w() and out_h() are 0, so Scale draws nothing.
  if (src_w <= 0 || src_h <= 0 || out_w <= 0 || out_h <= 0) {
    x_.clear();
    y_.clear();
    columns_shown_.Configure(x_, 0);
    rows_shown_.Configure(y_, 0);
    return;
  }
  const double ratio = std::max(static_cast<double>(out_w) / src_w, static_cast<double>(out_h) / src_h);
  // Both axes share the larger ratio rounded up: 320x200 to 1280x960 has ratios 4 and 4.8, so
  // whole is 5. Shrinking uses 1.
  const int whole = std::clamp(static_cast<int>(std::ceil(ratio)), 1, 8);
  x_ = Axis(src_w, out_w, whole);
  y_ = Axis(src_h, out_h, whole);
  columns_shown_.Configure(x_, src_w);
  rows_shown_.Configure(y_, src_h);
  for (auto& r : rows_) r.assign(static_cast<std::size_t>(out_w), 0);
  // The buffers were just refilled, so neither holds a source row any more.
  held_[0] = held_[1] = -1;
}

void SharpScale::Shown::Configure(const std::vector<Tap>& taps, int src) {
  // Along an axis both a tap's pixels grow with the output position.
  const int n = static_cast<int>(taps.size());
  begin.assign(static_cast<std::size_t>(std::max(src, 0)), n);
  end.assign(static_cast<std::size_t>(std::max(src, 0)), n);
  int i = 0;
  for (int s = 0; s < src; ++s) {
    // Compares the furthest source pixel the tap shows: b when it blends, else a. The index never
    // goes back, so each pass is linear. For the two-on-three example, source 0 covers outputs 0
    // to 1 and source 1 covers 1 to 2, sharing the blended one.
    while (i < n && (taps[static_cast<std::size_t>(i)].w ? taps[static_cast<std::size_t>(i)].b
                                                         : taps[static_cast<std::size_t>(i)].a) < s)
      ++i;
    begin[static_cast<std::size_t>(s)] = i;
  }
  i = 0;
  for (int s = 0; s < src; ++s) {
    while (i < n && taps[static_cast<std::size_t>(i)].a <= s) ++i;
    end[static_cast<std::size_t>(s)] = i;
  }
}

void SharpScale::Shown::Of(int first, int last, int& out_begin, int& out_end) const {
  const int src = static_cast<int>(begin.size());
  const int n = src > 0 ? end.back() : 0;  // every output pixel shows a source pixel at or before the last
  out_begin = first <= 0 ? 0 : first >= src ? n : begin[static_cast<std::size_t>(first)];
  out_end = last < 0 ? 0 : last >= src - 1 ? n : end[static_cast<std::size_t>(last)];
  // A source range that shows nowhere becomes an empty range, not a reversed one.
  if (out_end < out_begin) out_end = out_begin;
}

void SharpScale::ScaleRow(const std::uint32_t* src_row, int x0, int x1, std::uint32_t* out) const {
  for (int i = x0; i < x1; ++i) {
    const Tap& t = x_[static_cast<std::size_t>(i)];
    // Indexed by the full output column, so entries outside x0 to x1 are not refreshed.
    out[i] = BlendPixels(src_row[t.a], src_row[t.b], t.w);
  }
}

const std::uint32_t* SharpScale::Row(const std::uint32_t* src, int s, int keep, int x0, int x1) {
  for (int k = 0; k < 2; ++k)
    if (held_[k] == s) return rows_[k].data();
  // Spares the buffer with the other row of the same blend; overwriting it would change the pixels
  // Scale already points to.
  const int slot = held_[0] == keep ? 1 : 0;
  ScaleRow(src + static_cast<std::size_t>(s) * static_cast<std::size_t>(src_w_), x0, x1, rows_[slot].data());
  held_[slot] = s;
  return rows_[slot].data();
}

void SharpScale::Scale(const std::uint32_t* src, int y0, int y1, int x0, int x1, std::uint32_t* dst,
                       int pitch) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, out_w());
  if (x1 <= x0) return;
  const std::size_t n = static_cast<std::size_t>(x1 - x0);
  // The buffers are also filled only for this call's columns, so another call with other columns
  // could not reuse them.
  held_[0] = held_[1] = -1;  // a new frame may have new pixels in any row
  for (int i = std::max(y0, 0); i < std::min(y1, out_h()); ++i) {
    const Tap& t = y_[static_cast<std::size_t>(i)];
    std::uint32_t* out = dst + static_cast<std::size_t>(i) * static_cast<std::size_t>(pitch);
    const std::uint32_t* a = Row(src, t.a, t.b, x0, x1);
    // An unblended row needs no second source row.
    if (t.w == 0) {
      std::memcpy(out + x0, a + x0, n * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* b = Row(src, t.b, t.a, x0, x1);
    for (int x = x0; x < x1; ++x) out[x] = BlendPixels(a[x], b[x], t.w);
  }
}

}  // namespace ostrel
