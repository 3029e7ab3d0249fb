// Writing a picture as a PNG file (screenshots, picture sheets).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ostrel {

// rgb: width x height pixels as 0xRRGGBB, row by row. Returns false when the
// file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height,
              const std::vector<std::uint32_t>& rgb);

}  // namespace ostrel
