// The picture as a CRT showed it, drawn straight at the window's size: each
// of the screen's lines (200, 400 or 480 of them) a scanline of light with a
// darker gap to the next, each pixel a spot of light with softly rounded
// edges, and a soft glow that spreads from bright pixels across their
// neighbours and into the gaps. The 4:3 shape is the picture area's; only
// whole numbers are added and multiplied per pixel, so the same picture at
// the same size is the same everywhere.
#pragma once

#include <cstdint>
#include <vector>

#include "faces/kit/picture_scale.h"

namespace ostrel {

class CrtScale : public PictureScale {
 public:
  void Configure(int src_w, int src_h, int out_w, int out_h) override;
  int out_w() const override { return static_cast<int>(beam_x_.size()); }
  int out_h() const override { return static_cast<int>(rows_.size()); }
  void OutputRowsOf(int first, int last, int& out_begin, int& out_end) const override;
  void OutputColumnsOf(int first, int last, int& out_begin, int& out_end) const override;
  void Scale(const std::uint32_t* src, int y0, int y1, int x0, int x1, std::uint32_t* dst, int pitch) override;

 private:
  // One output column: source pixel `a`, blended towards `b` by w/256.
  struct Tap {
    int a = 0, b = 0;
    int w = 0;
  };
  // One output row: the light of its own source line `s` and of the nearer
  // neighbour `n`: the weights of s's beam, n's beam, s's glow and n's glow.
  struct Row {
    int s = 0, n = 0;
    int w[4] = {0, 0, 0, 0};
  };
  // A source line as last drawn: its pixels, and its beam and glow across
  // the output's columns. A line is made again only where its pixels have
  // changed since, so a small change on the screen costs little.
  struct Line {
    bool made = false;
    bool dark = true;            // black, glow and all
    std::uint64_t drawing = 0;  // the drawing it was last brought up to date for
    std::vector<std::uint32_t> pixels, beam, glow;
  };
  // Source line s brought up to date for drawing columns x0 to x1.
  const Line& LineOf(const std::uint32_t* src, int s, int x0, int x1);
  void Make(Line& l, const std::uint32_t* row, int first, int last);

  std::vector<Tap> beam_x_, glow_x_;
  std::vector<Row> rows_;
  std::vector<std::uint32_t> blurred_;  // a source line's glow, at the source's width
  std::vector<Line> lines_;             // one for each source line
  std::uint64_t drawing_ = 0;           // counts the calls of Scale
};

}  // namespace ostrel
