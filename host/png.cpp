/*
 * Turns rows of packed pixels into the bytes of a PNG file and can write them to disk. The pixels
 * become scan lines, these are packed into one zlib stream, and that stream goes into a single
 * data chunk between the header and the end chunk. An empty string stands for failure, which the
 * file writer turns into an error message.
 */
#include "host/png.h"

#include <array>
#include <string>

#if __has_include(<zlib.h>)
#include <zlib.h>
#define OSTREL_PNG_DEFLATE 1
#endif

#include "host/file_io.h"

namespace ostrel {
namespace {

// CRC-32 taken a byte at a time: the table, built on the first call, holds the outcome of eight
// single-bit steps for each byte value. Without the all-ones start and the final inversion the
// sums would not match a PNG reader's.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t n) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = ~0u;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// The most significant byte goes first, as PNG and the zlib trailer want it: 0x01020304 becomes 01
// 02 03 04.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length counts the body alone, while the checksum covers type and body. Four characters are
// read from type, whatever its length.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  Put32(out, static_cast<std::uint32_t>(body.size()));
  std::vector<std::uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  Put32(out, Crc32(typed.data(), typed.size()));
}

// The zlib stream of the scan lines: deflated by zlib where the program has
// it (every desktop build); a build without it (the web page, which never
// writes a picture) stores them in uncompressed blocks.
bool Zlib(const std::vector<std::uint8_t>& raw, std::vector<std::uint8_t>& z) {
#ifdef OSTREL_PNG_DEFLATE
  // compress2 takes packed_size as the room available and sets it to the length used, so the
  // second resize cuts off the unused tail.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  z.resize(packed_size);
  if (compress2(z.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) !=
      Z_OK)
    return false;
  z.resize(packed_size);
#else
  z = {0x78, 0x01};
  // The two sums of Adler-32, taken over the unpacked bytes and not over the block headers.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  // A stored block holds at most 65535 bytes, as its length has 16 bits; it is written low byte
  // first, then its complement. 70000 bytes make a block of 65535 with flag 0 and one of 4465 with
  // flag 1.
  for (std::size_t pos = 0;;) {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
    const bool last = pos + n >= raw.size();
    z.insert(z.end(), {static_cast<std::uint8_t>(last ? 1 : 0), static_cast<std::uint8_t>(n),
                       static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(~n),
                       static_cast<std::uint8_t>(~n >> 8)});
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    if (last) break;
  }
  Put32(z, (b << 16) | a);
#endif
  return true;
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<std::uint32_t>& pixels, bool alpha) {
  // The sizes are widened before they are multiplied, so a large picture does not overflow int.
  // Surplus pixels are ignored.
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return {};
  const std::size_t channels = alpha ? 4 : 3;
  // Scan lines, each led by its filter type: 0 (none) suits flat-coloured
  // screens best, and keeps the file the same from one zlib to the next.
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + channels * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < width; ++x) {
      std::uint32_t p =
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      // 0xFF336699 goes out as 33 66 99, followed by FF only when alpha is set.
      raw.push_back(static_cast<std::uint8_t>(p >> 16));
      raw.push_back(static_cast<std::uint8_t>(p >> 8));
      raw.push_back(static_cast<std::uint8_t>(p));
      if (alpha) raw.push_back(static_cast<std::uint8_t>(p >> 24));
    }
  }
  std::vector<std::uint8_t> z;
  if (!Zlib(raw, z)) return {};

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
  if (!w && error) *error = Describe(w);
  return static_cast<bool>(w);
}

}  // namespace ostrel
