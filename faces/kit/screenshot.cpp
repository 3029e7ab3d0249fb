/*
 * Draws the machine's screen at 4:3, either once at a fixed size for a PNG file or again and again
 * into a buffer the size of a window. The single picture is rendered afresh from the machine.
 * WindowPicture instead keeps its pixels between calls: ShownPicture tells which bands changed,
 * SharpScale redraws only the output they reach, and the caller gets those parts back.
 */
#include "faces/kit/screenshot.h"

#include <system_error>

#include "faces/kit/crt_scale.h"
#include "host/png.h"
#include "host/system.h"
#include "pc/machine.h"

namespace fs = std::filesystem;

namespace ostrel {

std::vector<std::uint32_t> ScreenshotPicture(const Machine& m, bool crt_look) {
  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  m.Render(rgb, w, h);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kScreenshotWidth) * kScreenshotHeight);
  if (crt_look) {
    CrtScale crt;
    crt.Configure(w, h, kScreenshotWidth, kScreenshotHeight);
    crt.Scale(rgb.data(), 0, kScreenshotHeight, 0, kScreenshotWidth, out.data(), kScreenshotWidth);
    return out;
  }
  for (int y = 0; y < kScreenshotHeight; ++y) {
    // The source row under the output row's centre, (y + 0.5) * h / 960 in whole numbers. With h =
    // 200, row 0 takes source row 0 and row 959 takes 199, so the index stays below h.
    const int sy = (2 * y + 1) * h / (2 * kScreenshotHeight);
    for (int x = 0; x < kScreenshotWidth; ++x) {
      const int sx = (2 * x + 1) * w / (2 * kScreenshotWidth);
      out[static_cast<std::size_t>(y) * kScreenshotWidth + static_cast<std::size_t>(x)] =
          rgb[static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)];
    }
  }
  return out;
}

WindowPicture::WindowPicture(int w, int h)
    : w_(w),
      h_(h),
      area_(FitArea(w, h)),
      out_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}

const std::vector<WindowPicture::Part>& WindowPicture::Update(const Machine& m) {
  parts_.clear();
  const std::vector<ShownPicture::Band>& bands = shown_.Update(m, false);  // whole the first time
  // The scaler starts at 0 x 0, so the first picture configures it; after that only a change of
  // the screen's size does.
  if (shown_.width() != scale_.src_w() || shown_.height() != scale_.src_h())
    scale_.Configure(shown_.width(), shown_.height(), area_.w, area_.h);
  // The fitted area's top-left pixel inside the window's buffer. Rows still step by the full w_,
  // which skips the black margins.
  std::uint32_t* origin =
      out_.data() + static_cast<std::size_t>(area_.y) * static_cast<std::size_t>(w_) + area_.x;
  if (shown_.was_whole()) {
    scale_.Scale(shown_.pixels(), 0, area_.h, 0, area_.w, origin, w_);
    // Reports the margins too, though only the area is drawn: they keep the zeros the constructor
    // put there.
    parts_.push_back(Part{0, h_, 0, w_});
    return parts_;
  }
  for (const ShownPicture::Band& b : bands) {
    Part p;
    // A band's end is exclusive while the lookup takes an inclusive last row, hence the - 1.
    scale_.OutputRowsOf(b.y0, b.y1 - 1, p.y0, p.y1);
    scale_.OutputColumnsOf(b.x0, b.x1 - 1, p.x0, p.x1);
    // When the picture is shrunk, some source pixels reach no output pixel.
    if (p.y1 <= p.y0 || p.x1 <= p.x0) continue;
    scale_.Scale(shown_.pixels(), p.y0, p.y1, p.x0, p.x1, origin, w_);
    // The scaler counts from the area's corner, the caller from the window's.
    parts_.push_back(Part{p.y0 + area_.y, p.y1 + area_.y, p.x0 + area_.x, p.x1 + area_.x});
  }
  return parts_;
}

fs::path WriteScreenshot(const Machine& m, const fs::path& dir, std::time_t when, std::string& error,
                         bool crt_look) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot make the screenshots folder " + dir.string() + ": " + ec.message();
    return {};
  }
  const std::tm local = LocalTime(when);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "ostrel-%Y%m%d-%H%M%S", &local);
  fs::path path;
  for (int n = 1;; ++n) {
    path = dir / (std::string(stamp) + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
    // A status that cannot be read also ends the search, so the loop does not run on for ever over
    // a folder that gives errors.
    if (!fs::exists(fs::symlink_status(path, ec))) break;  // a name taken by a link to no file is taken
  }
  std::string why;
  if (!WritePng(path, kScreenshotWidth, kScreenshotHeight, ScreenshotPicture(m, crt_look), &why)) {
    error = "cannot write the screenshot " + path.string() + ": " + why;
    return {};
  }
  return path;
}

}  // namespace ostrel
