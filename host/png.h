// Writing a picture as a PNG file (screenshots, picture sheets, icons).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel {

// The PNG file of a picture, deflated with zlib. pixels: width x height, row
// by row, as 0xRRGGBB, or with `alpha` as 0xAARRGGBB (0 clear, 255 opaque).
// Empty when the size does not match the pixels.
std::string EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels, bool alpha = false);

// Encodes and writes it (host/file_io.h). Returns false, with what went
// wrong in `error` when given, when the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint32_t>& rgb,
              std::string* error = nullptr, bool alpha = false);

}  // namespace ostrel
