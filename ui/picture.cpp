#include "ui/picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/picture_cache.h"

namespace ostrel {
namespace {

constexpr std::uint8_t kPictureMark = 253;    // first byte of every picture file
constexpr std::size_t kHeaderBytes = 7;       // mark, load segment, load offset, data length
constexpr std::size_t kLengthOffset = 5;      // the data length L, 16-bit little-endian
constexpr std::int16_t kFirstDrawAction = 1;  // TIPO 1 to 5 draw; anything else only reads

// The drawing actions by TIPO: 1 copy, 2 inverted copy, 3 OR, 4 XOR, 5 AND.
constexpr std::array<PutAction, 5> kActionOfTipo = {PutAction::kCopy, PutAction::kInvertedCopy,
                                                    PutAction::kOr, PutAction::kXor, PutAction::kAnd};

// Stores byte `i` of the picture data into the word buffer, low byte first,
// leaving the other half of the word as it was.
void PutByte(std::span<std::int16_t> buffer, std::size_t i, std::uint8_t byte) {
  auto word = static_cast<std::uint16_t>(buffer[i / 2]);
  word = i % 2 ? static_cast<std::uint16_t>((word & 0x00FF) | (byte << 8))
               : static_cast<std::uint16_t>((word & 0xFF00) | byte);
  buffer[i / 2] = static_cast<std::int16_t>(word);
}

}  // namespace

void LoadPictureFile(Machine& m, std::string_view name, std::span<std::int16_t> buffer) {
  FillPicture(ReadPictureFile(m, name), buffer);
}

std::size_t FillPicture(std::string_view file, std::span<std::int16_t> buffer) {
  if (file.size() < kHeaderBytes || static_cast<std::uint8_t>(file[0]) != kPictureMark)
    Machine::Fail(msg::kBadFileMode);
  const std::size_t length = static_cast<std::uint8_t>(file[kLengthOffset]) |
                             static_cast<std::size_t>(static_cast<std::uint8_t>(file[kLengthOffset + 1]))
                                 << 8;
  // A picture larger than the buffer it is loaded into would spill past its
  // end: the buffer is too small for it.
  if (length > 2 * buffer.size()) Machine::Fail(msg::kSubscriptOutOfRange);
  if (file.size() - kHeaderBytes < length) Machine::Fail(msg::kBadFileMode);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(buffer.data(), file.data() + kHeaderBytes, length);  // the words' bytes in file order
  } else {
    for (std::size_t i = 0; i < length; ++i)
      PutByte(buffer, i, static_cast<std::uint8_t>(file[kHeaderBytes + i]));
  }
  return length;
}

void VISGRAF(Machine& m, int XA1, int YA1, int DIMEN, int TIPO, std::string_view NOMEFILE) {
  if (XA1 < INT16_MIN || XA1 > INT16_MAX || YA1 < INT16_MIN || YA1 > INT16_MAX || TIPO < INT16_MIN ||
      TIPO > INT16_MAX)
    Machine::Fail(msg::kOverflow);
  if (DIMEN < 1 || DIMEN > INT16_MAX) Machine::Fail(msg::kSubscriptOutOfRange);
  // A fresh buffer of zeros each time; one kept from draw to draw, so that a
  // draw allocates nothing, with what the file does not fill cleared.
  static thread_local std::vector<std::int16_t> GRAPHI;
  GRAPHI.resize(static_cast<std::size_t>(DIMEN));
  if constexpr (std::endian::native == std::endian::little) {
    const std::size_t filled = FillPicture(ReadPictureFile(m, NOMEFILE), GRAPHI);
    std::memset(reinterpret_cast<std::uint8_t*>(GRAPHI.data()) + filled, 0, 2 * GRAPHI.size() - filled);
  } else {
    std::fill(GRAPHI.begin(), GRAPHI.end(), std::int16_t{0});
    LoadPictureFile(m, NOMEFILE, GRAPHI);
  }
  const int action = TIPO - kFirstDrawAction;
  // PutImage itself refuses an image whose width and height announce more
  // than the buffer holds ("Illegal function call"), as it refuses one that
  // reaches outside the screen.
  if (action >= 0 && action < static_cast<int>(kActionOfTipo.size()))
    m.PutImage(XA1, YA1, GRAPHI, kActionOfTipo[static_cast<std::size_t>(action)]);
}

void VISGRAF(Machine& m, int XA1, int YA1, int DIMEN, PutAction action, std::string_view NOMEFILE) {
  int TIPO = kFirstDrawAction;
  while (kActionOfTipo[static_cast<std::size_t>(TIPO - kFirstDrawAction)] != action) ++TIPO;
  VISGRAF(m, XA1, YA1, DIMEN, TIPO, NOMEFILE);
}

}  // namespace ostrel
