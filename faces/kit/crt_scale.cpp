#include "faces/kit/crt_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ostrel {
namespace {

// The look, in the screen's own units (a source line is 1 high, a source
// pixel 1 wide).
constexpr double kBeamSpread = 0.26;  // the scanline's light: a bell this wide either side of its middle
constexpr double kBeamGain = 1.20;    // brighter in the middle, so that the picture keeps its brightness
constexpr double kGlowSpread = 0.80;  // the glow's bell across the lines
constexpr double kGlow = 0.15;        // the glow's share of the light
constexpr double kEdge = 2.5;         // a pixel's edge fades over 1/kEdge of its width
// The glow along a line: a blur over seven source pixels, in 32nds.
constexpr int kGlowTaps[] = {1, 4, 7, 8, 7, 4, 1};
constexpr int kGlowReach = 3;


// The rows' weights are in 64ths: a channel (at most 255) times the weights
// of a row (together at most 256 64ths) stays within 16 bits, the width the
// processor sums 8 channels at once in.
constexpr int kWeightBits = 6;
constexpr int kMostWeight = 256;

// One channel of the light a row gathers: four weighted channels, in 64ths,
// at most full.
inline std::uint32_t Channel(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, int shift,
                             const int (&w)[4]) {
  const std::uint32_t sum = ((a >> shift) & 0xFF) * static_cast<std::uint32_t>(w[0]) +
                            ((b >> shift) & 0xFF) * static_cast<std::uint32_t>(w[1]) +
                            ((c >> shift) & 0xFF) * static_cast<std::uint32_t>(w[2]) +
                            ((d >> shift) & 0xFF) * static_cast<std::uint32_t>(w[3]);
  return std::min<std::uint32_t>(sum >> kWeightBits, 255) << shift;
}

// Output pixels x0 to x1 of a row: the beams and glows of its two lines,
// weighted, each channel at most full. Eight channels at a time where the
// processor can (the same sums, to the bit, as one at a time).
void Gather(const std::uint32_t* a, const std::uint32_t* b, const std::uint32_t* c, const std::uint32_t* d,
            const int (&w)[4], int x0, int x1, std::uint32_t* out) {
  int x = x0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wa = _mm_set1_epi16(static_cast<short>(w[0])), wb = _mm_set1_epi16(static_cast<short>(w[1]));
  const __m128i wc = _mm_set1_epi16(static_cast<short>(w[2])), wd = _mm_set1_epi16(static_cast<short>(w[3]));
  auto half = [&](__m128i pa, __m128i pb, __m128i pc, __m128i pd) {
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(pa, wa), _mm_mullo_epi16(pb, wb)),
                                      _mm_add_epi16(_mm_mullo_epi16(pc, wc), _mm_mullo_epi16(pd, wd)));
    return _mm_srli_epi16(sum, kWeightBits);
  };
  for (; x + 4 <= x1; x += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
    const __m128i pc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
    const __m128i pd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    const __m128i lo = half(_mm_unpacklo_epi8(pa, zero), _mm_unpacklo_epi8(pb, zero), _mm_unpacklo_epi8(pc, zero),
                            _mm_unpacklo_epi8(pd, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(pa, zero), _mm_unpackhi_epi8(pb, zero), _mm_unpackhi_epi8(pc, zero),
                            _mm_unpackhi_epi8(pd, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; x < x1; ++x)
    out[x] = Channel(a[x], b[x], c[x], d[x], 16, w) | Channel(a[x], b[x], c[x], d[x], 8, w) |
             Channel(a[x], b[x], c[x], d[x], 0, w);
}

// The average of a bell of spread `sigma` round `centre` over [from, to].
double Bell(double from, double to, double centre, double sigma) {
  constexpr int kSteps = 8;
  double sum = 0;
  for (int i = 0; i < kSteps; ++i) {
    const double u = from + (to - from) * (i + 0.5) / kSteps;
    sum += std::exp(-0.5 * (u - centre) * (u - centre) / (sigma * sigma));
  }
  return sum / kSteps;
}

}  // namespace

void CrtScale::Configure(int src_w, int src_h, int out_w, int out_h) {
  src_w_ = src_w;
  src_h_ = src_h;
  beam_x_.clear();
  glow_x_.clear();
  rows_.clear();
  if (src_w <= 0 || src_h <= 0 || out_w <= 0 || out_h <= 0) return;
  for (int x = 0; x < out_w; ++x) {
    const double t = std::clamp((x + 0.5) * src_w / out_w - 0.5, 0.0, src_w - 1.0);
    const int a = static_cast<int>(std::floor(t));
    const int b = std::min(a + 1, src_w - 1);
    const double f = t - a;
    // The spot's edge: sharp in its middle, rounded where it meets the next.
    const double u = std::clamp((f - 0.5) * kEdge + 0.5, 0.0, 1.0);
    Tap beam{a, b, static_cast<int>(std::lround(u * u * (3 - 2 * u) * 256))};
    if (beam.w >= 256) beam = Tap{b, b, 0};
    beam_x_.push_back(beam);
    Tap glow{a, b, static_cast<int>(std::lround(f * 256))};
    if (glow.w >= 256) glow = Tap{b, b, 0};
    glow_x_.push_back(glow);
  }
  for (int y = 0; y < out_h; ++y) {
    // The rows are taken half a row lower, so that at two rows a line the
    // first of each pair lies on the line's light and the second on its gap
    // (taken evenly, both would straddle them alike and show no lines).
    const double from = (y + 0.5) * src_h / out_h, to = (y + 1.5) * src_h / out_h;
    const double middle = (from + to) / 2;
    Row r;
    r.s = std::clamp(static_cast<int>(std::floor(middle)), 0, src_h - 1);
    r.n = std::clamp(middle - r.s < 0.5 ? r.s - 1 : r.s + 1, 0, src_h - 1);
    auto weight = [&](int line, double sigma, double gain) {
      return static_cast<int>(std::lround(Bell(from, to, line + 0.5, sigma) * gain * (1 << kWeightBits)));
    };
    r.w[0] = weight(r.s, kBeamSpread, kBeamGain);
    r.w[2] = weight(r.s, kGlowSpread, kGlow);
    if (r.n != r.s) {
      r.w[1] = weight(r.n, kBeamSpread, kBeamGain);
      r.w[3] = weight(r.n, kGlowSpread, kGlow);
    }
    // (The look's weights stay far below the most a row can take.)
    while (r.w[0] + r.w[1] + r.w[2] + r.w[3] > kMostWeight) r.w[0] -= 1;
    rows_.push_back(r);
  }
  lines_.assign(static_cast<std::size_t>(src_h), Line{});
  blurred_.assign(static_cast<std::size_t>(src_w), 0);
}

void CrtScale::OutputRowsOf(int first, int last, int& out_begin, int& out_end) const {
  // A line lights its own rows and the nearer half of its neighbours'. Down
  // the rows, the later of a row's two lines never goes back, nor does the
  // earlier.
  auto lo = std::partition_point(rows_.begin(), rows_.end(), [&](const Row& r) { return std::max(r.s, r.n) < first; });
  auto hi = std::partition_point(lo, rows_.end(), [&](const Row& r) { return std::min(r.s, r.n) <= last; });
  out_begin = static_cast<int>(lo - rows_.begin());
  out_end = static_cast<int>(hi - rows_.begin());
}

void CrtScale::OutputColumnsOf(int first, int last, int& out_begin, int& out_end) const {
  // A pixel's glow reaches kGlowReach pixels either side.
  auto lo = std::partition_point(glow_x_.begin(), glow_x_.end(),
                                 [&](const Tap& t) { return t.b + kGlowReach < first; });
  auto hi = std::partition_point(lo, glow_x_.end(), [&](const Tap& t) { return t.a - kGlowReach <= last; });
  out_begin = static_cast<int>(lo - glow_x_.begin());
  out_end = static_cast<int>(hi - glow_x_.begin());
}

void CrtScale::Make(Line& l, const std::uint32_t* row, int first, int last) {
  // The output columns that source pixels first to last reach, and the glow
  // along the line over the source pixels those columns take.
  int x0 = 0, x1 = 0;
  OutputColumnsOf(first, last, x0, x1);
  if (x1 <= x0) return;
  const int from = glow_x_[static_cast<std::size_t>(x0)].a, to = glow_x_[static_cast<std::size_t>(x1 - 1)].b;
  for (int x = from; x <= to; ++x) {
    std::uint32_t rb = 0, g = 0;
    for (int k = -kGlowReach; k <= kGlowReach; ++k) {
      const std::uint32_t p = row[std::clamp(x + k, 0, src_w_ - 1)];
      const auto w = static_cast<std::uint32_t>(kGlowTaps[k + kGlowReach]);
      rb += (p & 0xFF00FF) * w;
      g += (p & 0x00FF00) * w;
    }
    blurred_[static_cast<std::size_t>(x)] = ((rb >> 5) & 0xFF00FF) | ((g >> 5) & 0x00FF00);
  }
  for (int x = x0; x < x1; ++x) {
    const auto i = static_cast<std::size_t>(x);
    const Tap& bt = beam_x_[i];
    const Tap& gt = glow_x_[i];
    l.beam[i] = BlendPixels(row[bt.a], row[bt.b], bt.w);
    l.glow[i] =
        BlendPixels(blurred_[static_cast<std::size_t>(gt.a)], blurred_[static_cast<std::size_t>(gt.b)], gt.w);
  }
}

const CrtScale::Line& CrtScale::LineOf(const std::uint32_t* src, int s, int x0, int x1) {
  Line& l = lines_[static_cast<std::size_t>(s)];
  if (l.drawing == drawing_) return l;  // already brought up to date for this drawing
  l.drawing = drawing_;
  const std::uint32_t* row = src + static_cast<std::size_t>(s) * static_cast<std::size_t>(src_w_);
  int first = 0, last = src_w_ - 1;
  if (!l.made) {
    l.pixels.assign(row, row + src_w_);
    l.beam.assign(beam_x_.size(), 0);
    l.glow.assign(beam_x_.size(), 0);
    l.made = true;
  } else {
    // Only the pixels that changed since the line was last made, among those
    // that light columns x0 to x1 (the others are made when they are drawn).
    first = std::max(0, glow_x_[static_cast<std::size_t>(x0)].a - kGlowReach);
    last = std::min(src_w_ - 1, glow_x_[static_cast<std::size_t>(x1 - 1)].b + kGlowReach);
    const std::uint32_t* was = l.pixels.data();
    if (std::memcmp(row + first, was + first, static_cast<std::size_t>(last - first + 1) * sizeof(std::uint32_t)) == 0)
      return l;
    while (row[first] == was[first]) ++first;
    while (row[last] == was[last]) --last;
    std::copy(row + first, row + last + 1, l.pixels.begin() + first);
  }
  Make(l, row, first, last);
  l.dark = std::all_of(l.pixels.begin(), l.pixels.end(), [](std::uint32_t p) { return p == 0; });
  return l;
}

void CrtScale::Scale(const std::uint32_t* src, int y0, int y1, int x0, int x1, std::uint32_t* dst, int pitch) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, out_w());
  if (x1 <= x0) return;
  ++drawing_;
  for (int y = std::max(y0, 0); y < std::min(y1, out_h()); ++y) {
    const Row& r = rows_[static_cast<std::size_t>(y)];
    std::uint32_t* out = dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch);
    const Line& own = LineOf(src, r.s, x0, x1);
    const Line& near = LineOf(src, r.n, x0, x1);
    if (own.dark && near.dark) {
      std::fill(out + x0, out + x1, 0u);
      continue;
    }
    Gather(own.beam.data(), near.beam.data(), own.glow.data(), near.glow.data(), r.w, x0, x1, out);
  }
}

}  // namespace ostrel
