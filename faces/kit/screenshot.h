// The screen as the player sees it, at its 4:3 shape whatever the mode (the
// game screen's tall pixels included): the screenshot key's picture, sharp or
// as a CRT shows it, and the window's picture at any size for a rendered
// video (sharp).
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "faces/kit/picture_area.h"
#include "faces/kit/sharp_scale.h"
#include "faces/kit/shown_picture.h"

namespace ostrel {

class Machine;

inline constexpr int kScreenshotWidth = 1280;
inline constexpr int kScreenshotHeight = 960;

// 1280 x 960 pixels as 0xRRGGBB: sharp, each the colour of the machine's
// pixel under its centre (no blending); with `crt_look`, the CRT's scanlines
// and glow (crt_scale.h) drawn at that size.
std::vector<std::uint32_t> ScreenshotPicture(const Machine& m, bool crt_look = false);

// Writes the picture into `dir` (made when missing) as
// ostrel-YYYYMMDD-HHMMSS.png after the local time `when`, with -2, -3, ...
// for more in the same second. Returns the file, or an empty path with `error` set.
std::filesystem::path WriteScreenshot(const Machine& m, const std::filesystem::path& dir, std::time_t when,
                                      std::string& error, bool crt_look = false);

// The screen as the window shows it at w x h pixels (0xRRGGBB): every mode
// in the same 4:3 picture, fitted and centred with black around it, its
// pixels enlarged sharp as the window enlarges them. It follows the screen
// a changed band at a time, as the window does.
class WindowPicture {
 public:
  // A part of the picture, rows y0..y1-1 and columns x0..x1-1.
  struct Part {
    int y0 = 0, y1 = 0, x0 = 0, x1 = 0;
  };

  WindowPicture(int w, int h);
  // Brings the picture up to the machine's screen and returns the parts
  // drawn anew (the whole picture the first time; none when nothing changed).
  const std::vector<Part>& Update(const Machine& m);

  const std::uint32_t* pixels() const { return out_.data(); }
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  int w_, h_;
  PictureArea area_;
  ShownPicture shown_;
  SharpScale scale_;
  std::vector<std::uint32_t> out_;
  std::vector<Part> parts_;
};

}  // namespace ostrel
