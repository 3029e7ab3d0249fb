// The screenshot key's picture: the screen as the player sees it, at its 4:3
// look and sharp, whatever the mode (the game screen's tall pixels included).
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel {

class Machine;

inline constexpr int kScreenshotWidth = 1280;
inline constexpr int kScreenshotHeight = 960;

// 1280 x 960 pixels as 0xRRGGBB: each takes the colour of the machine's pixel
// under its centre, so edges stay sharp (no blending).
std::vector<std::uint32_t> ScreenshotPicture(const Machine& m);

// Writes the picture into `dir` (made when missing) as
// ostrel-YYYYMMDD-HHMMSS.png after the local time `when`, with -2, -3, ...
// for more in the same second. Returns the file, or an empty path with `error` set.
std::filesystem::path WriteScreenshot(const Machine& m, const std::filesystem::path& dir, std::time_t when,
                                      std::string& error);

}  // namespace ostrel
