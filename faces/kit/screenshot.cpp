#include "faces/kit/screenshot.h"

#include <system_error>

#include "pc/machine.h"
#include "host/png.h"

namespace fs = std::filesystem;

namespace ostrel {

std::vector<std::uint32_t> ScreenshotPicture(const Machine& m) {
  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  m.Render(rgb, w, h);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kScreenshotWidth) * kScreenshotHeight);
  for (int y = 0; y < kScreenshotHeight; ++y) {
    const int sy = (2 * y + 1) * h / (2 * kScreenshotHeight);
    for (int x = 0; x < kScreenshotWidth; ++x) {
      const int sx = (2 * x + 1) * w / (2 * kScreenshotWidth);
      out[static_cast<std::size_t>(y) * kScreenshotWidth + static_cast<std::size_t>(x)] =
          rgb[static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)];
    }
  }
  return out;
}

fs::path WriteScreenshot(const Machine& m, const fs::path& dir, std::time_t when, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    error = "cannot make the screenshots folder " + dir.string() + ": " + ec.message();
    return {};
  }
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "ostrel-%Y%m%d-%H%M%S", &local);
  fs::path path;
  for (int n = 1;; ++n) {
    path = dir / (std::string(stamp) + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
    if (!fs::exists(fs::symlink_status(path, ec))) break;  // a name taken by a link to no file is taken
  }
  std::string why;
  if (!WritePng(path, kScreenshotWidth, kScreenshotHeight, ScreenshotPicture(m), &why)) {
    error = "cannot write the screenshot " + path.string() + ": " + why;
    return {};
  }
  return path;
}

}  // namespace ostrel
