// Writing a picture as a PNG file (screenshots, picture sheets).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel {

// The PNG file of a picture. rgb: width x height pixels as 0xRRGGBB, row by
// row. Empty when the size does not match the pixels.
std::string EncodePng(int width, int height, const std::vector<std::uint32_t>& rgb);

// Encodes and writes it (platform/file_io.h). Returns false, with what went
// wrong in `error` when given, when the file cannot be written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint32_t>& rgb,
              std::string* error = nullptr);

}  // namespace ostrel
