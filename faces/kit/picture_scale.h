// How the machine's picture is enlarged for a window, in one of its looks:
// sharp pixels (sharp_scale.h) or a CRT's scanlines and glow (crt_scale.h).
// Either draws any band of the output alone, so a face redraws only what a
// change on the screen reaches.
#pragma once

#include <cstdint>

namespace ostrel {

// p blended towards q by w/256, channel by channel (0xRRGGBB).
inline std::uint32_t BlendPixels(std::uint32_t p, std::uint32_t q, int w) {
  if (w == 0 || p == q) return p;
  const std::uint32_t rb = ((p & 0xFF00FF) * static_cast<std::uint32_t>(256 - w) +
                            (q & 0xFF00FF) * static_cast<std::uint32_t>(w)) >>
                           8;
  const std::uint32_t g = ((p & 0x00FF00) * static_cast<std::uint32_t>(256 - w) +
                           (q & 0x00FF00) * static_cast<std::uint32_t>(w)) >>
                          8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

class PictureScale {
 public:
  virtual ~PictureScale() = default;
  // Maps a src_w x src_h picture onto out_w x out_h.
  virtual void Configure(int src_w, int src_h, int out_w, int out_h) = 0;
  int src_w() const { return src_w_; }
  int src_h() const { return src_h_; }
  virtual int out_w() const = 0;
  virtual int out_h() const = 0;
  // The output rows (columns) that show source rows (columns) first to last
  // (inclusive), as [first output row, end output row).
  virtual void OutputRowsOf(int first, int last, int& out_begin, int& out_end) const = 0;
  virtual void OutputColumnsOf(int first, int last, int& out_begin, int& out_end) const = 0;
  // Writes output rows [y0, y1), columns [x0, x1), of `src` (0xRRGGBB, src_w
  // a row) into `dst` (0xRRGGBB, `pitch` pixels a row; dst points at output
  // pixel (0, 0)).
  virtual void Scale(const std::uint32_t* src, int y0, int y1, int x0, int x1, std::uint32_t* dst, int pitch) = 0;

 protected:
  int src_w_ = 0, src_h_ = 0;
};

}  // namespace ostrel
