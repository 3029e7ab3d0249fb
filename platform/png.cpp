/*
 * Turns 32-bit pixels into a PNG image in memory and, on request, writes it to disk. EncodePng
 * lays the rows out as raw scan lines, deflates them with zlib and wraps the header, the data and
 * the end mark as chunks; WritePng passes the finished bytes on to WriteWholeFile. An empty string
 * is the failure signal between the two, so no file is touched unless the encoding succeeded.
 */
#include "platform/png.h"

#include <string>

#include <zlib.h>

#include "platform/file_io.h"

namespace ostrel {
namespace {

// High byte first, as PNG requires: 320 (0x140) goes out as 00 00 01 40.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length counts the body alone, but the checksum covers type and body, so the two are joined
// in one buffer first.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  Put32(out, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  Put32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels, bool alpha) {
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  const std::size_t channels = alpha ? 4 : 3;
  // Scan lines, each led by its filter type: 0 (none) suits flat-coloured
  // screens best, and keeps the file the same from one zlib to the next.
  std::vector<std::uint8_t> raw;
  // One filter byte per row plus the pixel bytes: 320 x 200 in RGB takes 200 x (1 + 960) = 192200
  // bytes.
  raw.reserve(static_cast<std::size_t>(height) * (1 + channels * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      std::uint32_t p =
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      raw.push_back(static_cast<std::uint8_t>(p >> 16));
      raw.push_back(static_cast<std::uint8_t>(p >> 8));
      raw.push_back(static_cast<std::uint8_t>(p));
      // Alpha is the top byte of a pixel but the last one in a PNG sample.
      if (alpha) raw.push_back(static_cast<std::uint8_t>(p >> 24));
    }
  }
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> z(packed_size);
  if (compress2(z.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  // compress2 has replaced the capacity in packed_size with the length used; without this cut the
  // unused tail would end up in IDAT.
  z.resize(packed_size);

  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  Put32(ihdr, static_cast<std::uint32_t>(width));
  Put32(ihdr, static_cast<std::uint32_t>(height));
  ihdr.insert(ihdr.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});  // 8-bit RGB or RGBA
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return std::string(out.begin(), out.end());
}

bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint32_t>& rgb,
              std::string* error, bool alpha) {
  const std::string png = EncodePng(width, height, rgb, alpha);
  if (png.empty()) {
    if (error) *error = "no picture to write";
    return false;
  }
  const FileWrite w = WriteWholeFile(path, png);
  if (!w && error) *error = Describe(w.error, w.sys_errno);
  return static_cast<bool>(w);
}

}  // namespace ostrel
