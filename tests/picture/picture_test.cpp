// Picture files: loading them into a buffer and placing them with VISGRAF.
#include "ui/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pc/costs.h"
#include "support/rig.h"
#include "support/screen_checks.h"

namespace ostrel {
namespace {

using testing::StopMessage;

using testing::Rig;

// The image buffer bytes of a w x h picture whose pixel (x, y) has colour `colour(x, y)`.
std::string ImageBytes(int w, int h, const std::function<int(int, int)>& colour) {
  const int bpp = (w + 7) / 8;
  std::string b(static_cast<std::size_t>(4 + 4 * h * bpp), '\0');
  b[0] = static_cast<char>(w & 0xFF);
  b[1] = static_cast<char>(w >> 8);
  b[2] = static_cast<char>(h & 0xFF);
  b[3] = static_cast<char>(h >> 8);
  for (int y = 0; y < h; ++y)
    for (int plane = 0; plane < 4; ++plane)
      for (int x = 0; x < w; ++x)
        if (colour(x, y) & (1 << plane))
          b[static_cast<std::size_t>(4 + (y * 4 + plane) * bpp + x / 8)] |=
              static_cast<char>(0x80 >> (x % 8));
  return b;
}

// A picture file: the mark, four load-address bytes, L, then `data`.
// `length` overrides L when the file should announce another length.
std::string Grh(const std::string& data, std::optional<int> length = std::nullopt, int mark = 253) {
  const int l = length.value_or(static_cast<int>(data.size()));
  std::string f;
  f += static_cast<char>(mark);
  f += std::string("\x00\xA0\x00\x00", 4);
  f += static_cast<char>(l & 0xFF);
  f += static_cast<char>((l >> 8) & 0xFF);
  return f + data;
}

// A 16 x 3 picture with a different colour in every column (colour 0 nowhere).
int Stripes(int x, int) { return 1 + x % 15; }

// Files this process holds open, to see that an error stop leaves none behind.
int OpenFiles() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

void Paint(Machine& m, int colour) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 40; ++x) m.SetPixelForTest(x, y, colour);
}

TEST(Picture, ErrorStopsAndTheirOrder) {
  const std::string image = ImageBytes(16, 3, Stripes);  // 28 bytes, 14 words
  struct Case {
    const char* what;
    std::optional<std::string> file;  // nullopt: no file at all
    int dimen, tipo, x;
    const char* message;
  };
  const Case cases[] = {
      {"missing file", std::nullopt, 14, 1, 0, msg::kFileNotFound},
      {"missing file, drawing nothing", std::nullopt, 14, 0, 0, msg::kFileNotFound},
      {"buffer of no words, before the file is looked for", std::nullopt, 0, 1, 0, msg::kSubscriptOutOfRange},
      {"negative buffer size", Grh(image), -3, 1, 0, msg::kSubscriptOutOfRange},
      {"empty file", std::string(), 14, 1, 0, msg::kBadFileMode},
      {"header of six bytes", Grh("").substr(0, 6), 14, 1, 0, msg::kBadFileMode},
      {"header alone with a length", Grh("", 28), 14, 1, 0, msg::kBadFileMode},
      {"wrong mark on a good image", Grh(image, std::nullopt, 254), 14, 1, 0, msg::kBadFileMode},
      {"data one byte short", Grh(image.substr(0, 27), 28), 14, 1, 0, msg::kBadFileMode},
      {"data longer than the buffer", Grh(image), 13, 1, 0, msg::kSubscriptOutOfRange},
      {"data longer than the buffer, drawing nothing", Grh(image), 13, 0, 0, msg::kSubscriptOutOfRange},
      {"longer than the buffer and short as well", Grh(image.substr(0, 10), 28), 13, 1, 0,
       msg::kSubscriptOutOfRange},
      {"image announced larger than the buffer", Grh(image.substr(0, 4)), 13, 1, 0,
       msg::kIllegalFunctionCall},
      {"image reaching past the right edge", Grh(image), 14, 1, 625, msg::kIllegalFunctionCall},
      {"image with its right edge on the last column", Grh(image), 14, 1, 624, ""},
      {"a fitting file", Grh(image), 14, 1, 0, ""},
      {"a place beyond the 16-bit numbers", Grh(image), 14, 1, 40000, msg::kOverflow},
      {"a buffer beyond the 16-bit numbers", Grh(image), 40000, 1, 0, msg::kSubscriptOutOfRange},
  };
  {
    // The picture cache's notices of file changes come through one lasting
    // descriptor, opened at the first draw of the run.
    Rig rig(false);
    rig.m().SetScreenMode(8);
    rig.Write("p.grh", Grh(image));
    VISGRAF(rig.m(), 0, 10, 14, 1, "p.grh");
  }
  for (const Case& c : cases) {
    Rig rig(false);
    Machine& m = rig.m();
    m.SetScreenMode(8);
    if (c.file) rig.Write("p.grh", *c.file);
    const int open_before = OpenFiles();
    EXPECT_EQ(StopMessage([&] { VISGRAF(m, c.x, 10, c.dimen, c.tipo, "p.grh"); }), c.message) << c.what;
    EXPECT_EQ(OpenFiles(), open_before) << c.what << ": the file stays open";
    if (*c.message) {
      EXPECT_EQ(m.Pixel(c.x, 10), 0) << c.what << ": something was drawn";
    }
  }
}

TEST(Picture, AnOversizeFileNeverWritesPastTheBuffer) {
  Rig rig(false);
  Machine& m = rig.m();
  rig.Write("p.grh", Grh(std::string(10, '\x11')));
  std::vector<std::int16_t> words(8, 0x2222);
  std::span<std::int16_t> buffer(words.data(), 4);  // 8 bytes for 10 data bytes
  EXPECT_EQ(StopMessage([&] { LoadPictureFile(m, "p.grh", buffer); }), msg::kSubscriptOutOfRange);
  for (std::int16_t w : words) EXPECT_EQ(w, 0x2222);
  // Exactly as long as the buffer is fine.
  rig.Write("p.grh", Grh(std::string(8, '\x11')));
  LoadPictureFile(m, "p.grh", buffer);
  EXPECT_EQ(words[3], 0x1111);
  EXPECT_EQ(words[4], 0x2222);
}

TEST(Picture, LoadFillsLBytesAndKeepsTheRest) {
  Rig rig(false);
  Machine& m = rig.m();
  // Five data bytes and a tail of extra bytes that are not part of the picture.
  rig.Write("p.grh", Grh(std::string("\x01\x02\x03\x04\x05", 5)) + "EXTRA");
  std::vector<std::int16_t> words(5, 0x7777);
  const auto before = m.clock().Now();
  LoadPictureFile(m, "p.grh", words);
  EXPECT_GE(m.clock().Now() - before, cost::kFileAccess);
  EXPECT_EQ(words[0], 0x0201);
  EXPECT_EQ(words[1], 0x0403);
  EXPECT_EQ(words[2], 0x7705);  // an odd length leaves the high byte of the last word
  EXPECT_EQ(words[3], 0x7777);
  EXPECT_EQ(words[4], 0x7777);
}

TEST(Picture, ActionsOnTheScreen) {
  // Pixels of colour 0, 5 and 15 drawn over a screen of colour 9 (binary 1001).
  const std::string file = Grh(ImageBytes(3, 1, [](int x, int) { return x == 0 ? 0 : x == 1 ? 5 : 15; }));
  struct Case {
    std::int16_t tipo;
    int expect[3];
  };
  const Case cases[] = {
      {1, {0, 5, 15}},   // copy
      {2, {15, 10, 0}},  // inverted copy
      {3, {9, 13, 15}},  // OR
      {4, {9, 12, 6}},   // XOR
      {5, {0, 1, 9}},    // AND
      {0, {9, 9, 9}},    // reads the file, draws nothing
      {6, {9, 9, 9}},    // the same
      {-1, {9, 9, 9}},   // the same
  };
  for (const Case& c : cases) {
    Rig rig(false);
    Machine& m = rig.m();
    m.SetScreenMode(8);
    Paint(m, 9);
    rig.Write("p.grh", file);
    const auto before = m.clock().Now();
    VISGRAF(m, 20, 100, 20, c.tipo, "p.grh");
    EXPECT_GE(m.clock().Now() - before, cost::kFileAccess) << "TIPO " << c.tipo << " did not read the file";
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(m.Pixel(20 + x, 100), c.expect[x]) << "TIPO " << c.tipo << " x " << x;
    EXPECT_EQ(m.Pixel(23, 100), 9);
    EXPECT_EQ(m.Pixel(20, 101), 9);
  }
}

TEST(Picture, ShortDataDrawsTheZeroFilledRestAndExtraBytesAreIgnored) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  Paint(m, 9);
  const std::string image = ImageBytes(16, 3, Stripes);
  // A whole image followed by bytes that would be a different picture.
  rig.Write("extra.grh", Grh(image) + ImageBytes(16, 3, [](int, int) { return 15; }));
  VISGRAF(m, 0, 50, 14, 1, "extra.grh");
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(m.Pixel(x, 50 + y), Stripes(x, y));

  // Then one whose file holds only the first of the three rows (4 + 8 bytes
  // of 28): the rest of its buffer is zeros, whatever an earlier draw left.
  rig.Write("short.grh", Grh(image.substr(0, 12)));
  VISGRAF(m, 0, 0, 14, 1, "short.grh");
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(m.Pixel(x, 0), Stripes(x, 0));
    EXPECT_EQ(m.Pixel(x, 1), 0);
    EXPECT_EQ(m.Pixel(x, 2), 0);
  }
  EXPECT_EQ(m.Pixel(0, 3), 9);
}

TEST(Picture, XorTwiceRestoresTheScreen) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) m.SetPixelForTest(x, y, (x * 3 + y) % 16);
  std::vector<int> before;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) before.push_back(m.Pixel(x, y));
  rig.Write("p.grh", Grh(ImageBytes(21, 7, [](int x, int y) { return (x + 2 * y) % 16; })));
  VISGRAF(m, 5, 4, 100, 4, "p.grh");
  EXPECT_NE(m.Pixel(6, 4), before[6 + 4 * 40]);
  VISGRAF(m, 5, 4, 100, 4, "p.grh");
  std::vector<int> after;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) after.push_back(m.Pixel(x, y));
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace ostrel
