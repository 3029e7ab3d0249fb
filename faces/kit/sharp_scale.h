// The picture enlarged for a window: each of the machine's pixels becomes a
// sharp block, and only where the scale is not a whole number do the blocks'
// edges blend with their neighbours. It is what enlarging by the next whole
// number (each pixel a square of k x k) and then fitting the result smoothly
// gives, computed in one step straight to the window's size.
#pragma once

#include <cstdint>
#include <vector>

#include "faces/kit/picture_scale.h"

namespace ostrel {

class SharpScale : public PictureScale {
 public:
  void Configure(int src_w, int src_h, int out_w, int out_h) override;
  int out_w() const override { return static_cast<int>(x_.size()); }
  int out_h() const override { return static_cast<int>(y_.size()); }
  void OutputRowsOf(int first, int last, int& out_begin, int& out_end) const override {
    rows_shown_.Of(first, last, out_begin, out_end);
  }
  void OutputColumnsOf(int first, int last, int& out_begin, int& out_end) const override {
    columns_shown_.Of(first, last, out_begin, out_end);
  }
  void Scale(const std::uint32_t* src, int y0, int y1, int x0, int x1, std::uint32_t* dst, int pitch) override;

 private:
  // One output pixel along an axis: source pixel `a`, blended towards `b` by w/256.
  struct Tap {
    int a = 0, b = 0;
    int w = 0;
  };
  static std::vector<Tap> Axis(int src, int out, int whole);
  // Along an axis, the output pixels that show source pixels first..last,
  // looked up rather than searched: a face asks for every band it draws.
  struct Shown {
    std::vector<int> begin;  // of each source pixel s: the first output pixel that shows s or beyond
    std::vector<int> end;    // of each source pixel s: the first output pixel past those that show s or before
    void Configure(const std::vector<Tap>& taps, int src);
    void Of(int first, int last, int& out_begin, int& out_end) const;
  };
  void ScaleRow(const std::uint32_t* src_row, int x0, int x1, std::uint32_t* out) const;
  // Source row s scaled across, in one of the two row buffers; the one
  // holding source row `keep` is left alone.
  const std::uint32_t* Row(const std::uint32_t* src, int s, int keep, int x0, int x1);

  std::vector<Tap> x_, y_;
  Shown columns_shown_, rows_shown_;
  std::vector<std::uint32_t> rows_[2];  // source rows scaled across
  int held_[2] = {-1, -1};              // which source row each holds
};

}  // namespace ostrel
