// The screen: modes, text in every mode, drawing, image buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/cp437.h"
#include "pc/font.h"
#include "support/rig.h"
#include "support/screen_checks.h"

namespace ostrel {
namespace {

using testing::StopMessage;

using testing::Rig;

TEST(Screen, ModeSwitchRestoresColoursAndCursor) {
  struct Case {
    int mode, height, rows, fg;
  };
  for (Case c : {Case{0, 0, 25, 7}, Case{8, 200, 25, 15}, Case{12, 480, 30, 15}}) {
    Rig rig(false);
    Machine& m = rig.m();
    // Changes colours, cursor and a cell first, so the defaults checked below must come from the
    // switch. In the second case the mode set is the one already active, and it must reset all the
    // same.
    m.SetScreenMode(8);
    m.SetColor(4, 2);
    m.Locate(5, 5);
    m.PrintText("x");
    m.SetScreenMode(c.mode);
    EXPECT_EQ(m.Height(), c.height);
    EXPECT_EQ(m.TextRows(), c.rows);
    EXPECT_EQ(m.Foreground(), c.fg) << "mode " << c.mode;
    EXPECT_EQ(m.BackgroundShown(), 0);
    EXPECT_EQ(m.CursorRow(), 1);
    EXPECT_EQ(m.CursorCol(), 1);
    EXPECT_EQ(m.Cell(5, 5).ch, ' ');
  }
}

TEST(Screen, TextInGraphicsModesReplacesTheWholeCell) {
  for (int mode : {8, 12}) {
    Rig rig(false);
    Machine& m = rig.m();
    m.SetScreenMode(mode);
    const int h = m.CellHeight();
    // Colour 9 lies under the cell and its neighbours, which tells a glyph's blank pixels painted
    // as 0 from pixels left alone.
    m.FillBox(0, 0, 639, 3 * h, 9);  // something drawn under the text
    m.SetColor(14);
    m.Locate(2, 3);
    m.PrintText("A", false);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < 8; ++c) {
        // The top bit of a font row is its leftmost pixel. Mode 8 uses 8-row glyphs, mode 12
        // 16-row ones.
        const bool ink = (mode == 8 ? font::k8x8['A'][r] : font::k8x16['A'][r]) & (0x80 >> c);
        // Row 2, column 3 counted from 1 puts the cell's corner at x = (3 - 1) * 8 = 16 and y = (2
        // - 1) * h.
        ASSERT_EQ(m.Pixel(16 + c, h + r), ink ? 14 : 0) << "mode " << mode << " pixel " << c << "," << r;
      }
    EXPECT_EQ(m.Pixel(15, h), 9) << "the cell to the left is untouched";
    EXPECT_EQ(m.Pixel(24, h), 9) << "the cell to the right is untouched";
    EXPECT_EQ(m.CursorCol(), 4);
    EXPECT_EQ(m.Cell(2, 3).ch, 'A');
    EXPECT_EQ(m.Cell(2, 3).fg, 14);
  }
}

TEST(Screen, LineEndsAndTheScrollingArea) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  m.Locate(22, 12);
  m.PrintText("542", true);
  EXPECT_EQ(m.CursorRow(), 23);
  EXPECT_EQ(m.CursorCol(), 1);
  // The two characters fill columns 79 and 80 exactly; reaching the last column must not scroll
  // the rows above.
  m.Locate(25, 79);
  m.PrintText("ab", false);  // the last row prints without scrolling...
  EXPECT_EQ(m.Cell(25, 80).ch, 'b');
  EXPECT_EQ(m.Cell(22, 12).ch, '5');
  // The line end moves rows 1 to 24 up by one: "542" goes from row 22 to 21 and "end" from 24 to
  // 23, while the cursor stays on 24.
  m.Locate(24, 1);
  m.PrintText("end", true);  // ...a line end on the last row of the area scrolls it
  EXPECT_EQ(m.Cell(21, 12).ch, '5');
  EXPECT_EQ(m.Cell(23, 1).ch, 'e');
  EXPECT_EQ(m.Cell(25, 80).ch, 'b') << "row 25 stays outside the scrolling area";
  EXPECT_EQ(m.CursorRow(), 24);
}

TEST(Screen, BackgroundRemapInModeEightShowsAtOnce) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  m.FillBox(100, 100, 110, 110, 4);
  m.Locate(3, 3);
  m.PrintText("V ", false);
  // In mode 8 the background changes what colour number 0 looks like, not the stored pixels, so
  // everything holding 0 changes at the next render.
  m.SetColor(std::nullopt, 3);
  EXPECT_EQ(m.BackgroundShown(), 3);
  EXPECT_EQ(m.Foreground(), 15) << "setting the background alone keeps the foreground";
  std::vector<std::uint32_t> rgb;
  int w = 0, h = 0;
  m.Render(rgb, w, h);
  ASSERT_EQ(h, 200);
  EXPECT_EQ(rgb[0], 0x00AAAAu) << "undrawn sky turns cyan";
  // Pixels are indexed as y * 640 + x. Text row 3 starts at y = 16 and the blank after the V
  // covers x = 24 to 31, so x = 28 lies inside it.
  EXPECT_EQ(rgb[16 * 640 + 28], 0x00AAAAu) << "the blank of a text cell turns cyan";
  EXPECT_EQ(rgb[105 * 640 + 105], 0xAA0000u) << "red stays red";
  EXPECT_EQ(m.Pixel(0, 0), 0) << "the pixel still holds colour number 0";
}

TEST(Screen, TextModeCellsKeepTheirColours) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetColor(1, 3);
  m.Locate(10, 34);
  m.PrintText(Cp437("Lento o Dosbox..."), false);
  EXPECT_EQ(m.Cell(10, 34).ch, 'L');
  EXPECT_EQ(m.Cell(10, 34).fg, 1);
  EXPECT_EQ(m.Cell(10, 34).bg, 3);
  // Cells written earlier hold their own colours; it is ClearScreen that fills them with the
  // colours set here.
  m.SetColor(7, 0);
  m.ClearScreen();
  EXPECT_EQ(m.Cell(10, 34).ch, ' ');
  EXPECT_EQ(m.Cell(10, 34).bg, 0);
  EXPECT_THROW(m.DrawLine(0, 0, 1, 1), ErrorStop) << "no drawing on the text screen";
}

TEST(Screen, EveryCharacterTheGamePrintsHasAGlyph) {
  const std::string chars = Cp437("╔═╗║╚╝█▒◄┘↑↓→←àèéìòù");
  // Each character takes two or three bytes in UTF-8 but must become a single byte, hence 20.
  EXPECT_EQ(chars.size(), 20u);
  EXPECT_EQ(static_cast<unsigned char>(chars[8]), 17);
  // The cast matters where char is signed: 217 would otherwise read as -39.
  EXPECT_EQ(static_cast<unsigned char>(chars[9]), 217);
  EXPECT_EQ(static_cast<unsigned char>(chars[10]), 24);
  for (unsigned char c : chars) {
    int ink16 = 0, ink8 = 0;
    // Counts the rows with ink, not the pixels; one such row is enough to tell a glyph from an
    // empty one.
    for (int r = 0; r < 16; ++r) ink16 += font::k8x16[c][r] != 0;
    for (int r = 0; r < 8; ++r) ink8 += font::k8x8[c][r] != 0;
    EXPECT_GT(ink16, 0) << "code " << int(c);
    EXPECT_GT(ink8, 0) << "code " << int(c);
  }
  EXPECT_EQ(Cp437ToUtf8(Cp437("può ▒")), "può ▒");
  // The euro sign has no place in code page 437, and the conversion throws rather than putting in
  // a substitute.
  EXPECT_THROW(Cp437("€"), std::invalid_argument);
}

TEST(Drawing, LinesAndBoxesAreClippedAtTheScreenEdge) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  // Drawing that runs off the screen is cut at the edge, unlike PutImage, which stops with an
  // error.
  m.DrawLine(-10, 5, 700, 5, 2);
  EXPECT_EQ(m.Pixel(0, 5), 2);
  EXPECT_EQ(m.Pixel(639, 5), 2);
  // The right and bottom sides fall off the screen. The left side must still reach row 199 and the
  // top side column 639.
  m.DrawBox(600, 150, 700, 250, 3);
  EXPECT_EQ(m.Pixel(600, 199), 3);
  EXPECT_EQ(m.Pixel(639, 150), 3);
  // Both corners are inclusive: (3, 3) is painted and (4, 4) is not.
  m.FillBox(-5, -5, 3, 3, 6);
  EXPECT_EQ(m.Pixel(0, 0), 6);
  EXPECT_EQ(m.Pixel(3, 3), 6);
  EXPECT_EQ(m.Pixel(4, 4), 0);
  m.DrawLine(10, 10, 10, 10, 15);  // a one-pixel line, as the game sets single pixels
  EXPECT_EQ(m.Pixel(10, 10), 15);
  m.DrawLine(20, 20, 30, 20, 200);  // colours above 15 draw as 15
  EXPECT_EQ(m.Pixel(25, 20), 15);
}

TEST(Drawing, CircleIsSquashedInModeEight) {
  for (int mode : {8, 12}) {
    Rig rig(false);
    Machine& m = rig.m();
    m.SetScreenMode(mode);
    m.DrawCircle(300, 100, 40, 12);
    // The radius given is the horizontal one. Mode 8 has only 200 rows for 640 columns, so its
    // vertical radius shrinks, here to 17 after rounding; mode 12 keeps 40.
    const int ry = mode == 8 ? 17 : 40;  // 40 x 107 / 256 = 16.7
    EXPECT_EQ(m.Pixel(340, 100), 12);
    EXPECT_EQ(m.Pixel(260, 100), 12);
    EXPECT_EQ(m.Pixel(300, 100 - ry), 12) << "mode " << mode;
    EXPECT_EQ(m.Pixel(300, 100 + ry), 12) << "mode " << mode;
    EXPECT_EQ(m.Pixel(300, 100), 0);
  }
}

TEST(Drawing, FloodFillPaintsTheRegionInsideTheBorder) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  m.DrawBox(10, 10, 30, 20, 7);
  m.DrawLine(20, 10, 20, 20, 7);  // splits the box in two
  m.SetPixelForTest(25, 15, 4);   // an island of another colour is painted over
  // Without a fourth argument the paint colour is also the border, so the fill stops at the lines
  // of colour 7.
  m.FloodFill(15, 15, 7);
  EXPECT_EQ(m.Pixel(11, 11), 7);
  EXPECT_EQ(m.Pixel(19, 19), 7);
  EXPECT_EQ(m.Pixel(21, 11), 0) << "the other half stays";
  // Here paint and border differ: the fill crosses any colour but 7, the island of 4 included.
  m.FloodFill(25, 15, 9, 7);
  EXPECT_EQ(m.Pixel(25, 15), 9);
  EXPECT_EQ(m.Pixel(21, 19), 9);
  EXPECT_EQ(m.Pixel(31, 15), 0) << "outside the border stays";
  m.FloodFill(10, 10, 2, 7);  // seed on the border: nothing
  EXPECT_EQ(m.Pixel(10, 10), 7);
  EXPECT_EQ(m.Pixel(0, 0), 0);
  // 4-connected: a one-pixel diagonal border holds.
  m.ClearScreen();
  m.DrawLine(50, 50, 70, 50, 7);
  m.DrawLine(50, 50, 70, 70, 7);
  m.DrawLine(70, 50, 70, 70, 7);
  // The seed lies in the triangle above the diagonal. At y = 68 the diagonal is at x = 68 and the
  // right side at 70, so (69, 68) is a gap one pixel wide that must still be filled. (55, 56)
  // touches the inside pixel (56, 55) only corner to corner, so a fill that took diagonal steps
  // would leak there.
  m.FloodFill(65, 55, 5, 7);
  EXPECT_EQ(m.Pixel(65, 55), 5);
  EXPECT_EQ(m.Pixel(69, 68), 5);
  EXPECT_EQ(m.Pixel(55, 56), 0);
}

TEST(Images, OnePixelBufferLayout) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  m.SetPixelForTest(5, 6, 13);  // planes 0, 2 and 3
  // Four words: width, height and one byte for each of the four planes. The filler makes a word
  // that was not written stand out.
  std::vector<std::int16_t> buf(4, 0x7777);
  m.GetImage(5, 6, 5, 6, buf);
  EXPECT_EQ(buf[0], 1);
  EXPECT_EQ(buf[1], 1);
  // The first byte is the low half of the word. Colour 13 is 8 + 4 + 1, so plane 0 gives 0x80 and
  // plane 1 gives 0; the pixel sits in the top bit.
  EXPECT_EQ(static_cast<std::uint16_t>(buf[2]), 0x0080u) << "plane 0 set, plane 1 clear";
  EXPECT_EQ(static_cast<std::uint16_t>(buf[3]), 0x8080u) << "planes 2 and 3 set";
  // One word short of the four needed, which must raise the error stop rather than write past the
  // end.
  std::vector<std::int16_t> small(3);
  EXPECT_EQ(StopMessage([&] { m.GetImage(5, 6, 5, 6, small); }), "Illegal function call");
}

TEST(Images, RowsOfFourPlanesWithSpareBitsClear) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(12);
  // A 10 x 2 block: every pixel colour 15 but the last of row 2, colour 1.
  m.FillBox(0, 0, 9, 1, 15);
  m.SetPixelForTest(9, 1, 1);
  std::vector<std::int16_t> buf(ImageWords(10, 2));
  // Ten pixels need two bytes per plane: 4 header bytes + 2 rows * 4 planes * 2 bytes = 20 bytes,
  // or 10 words.
  ASSERT_EQ(buf.size(), 10u);
  m.GetImage(0, 0, 9, 1, buf);
  std::vector<std::uint8_t> bytes;
  // Splits each word low byte first, whatever the byte order of the host.
  for (auto w : buf) {
    bytes.push_back(static_cast<std::uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
  }
  // 0xFF 0xC0 holds ten set pixels and six clear spare bits. In planes 1 to 3 of the second row
  // only the ninth pixel is left in the last byte, giving 0x80.
  const std::vector<std::uint8_t> expected = {10, 0, 2, 0,
                                              // row 1: planes 0-3, two bytes each
                                              0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0,
                                              // row 2: the tenth pixel has only plane 0
                                              0xFF, 0xC0, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x80};
  EXPECT_EQ(bytes, expected);
}

TEST(Images, TheFiveActions) {
  struct Case {
    PutAction action;
    int expected;  // screen 0b1010 (10) under image 0b0110 (6)
  };
  // Worked out on four bits: the inverse of 6 is 15 - 6 = 9, 10 | 6 = 14, 10 & 6 = 2 and 10 ^ 6 =
  // 12.
  for (Case c : {Case{PutAction::kCopy, 6}, Case{PutAction::kInvertedCopy, 9}, Case{PutAction::kOr, 14},
                 Case{PutAction::kAnd, 2}, Case{PutAction::kXor, 12}}) {
    Rig rig(false);
    Machine& m = rig.m();
    m.SetScreenMode(8);
    // The image is made by drawing its pixel and reading it back, so the test needs no knowledge
    // of the buffer layout.
    m.SetPixelForTest(0, 0, 6);
    std::vector<std::int16_t> img(4);
    m.GetImage(0, 0, 0, 0, img);
    m.SetPixelForTest(100, 50, 10);
    m.PutImage(100, 50, img, c.action);
    EXPECT_EQ(m.Pixel(100, 50), c.expected) << static_cast<int>(c.action);
  }
}

TEST(Images, XorTwiceRestoresAndTheScreenEdgeHolds) {
  Rig rig(false);
  Machine& m = rig.m();
  m.SetScreenMode(8);
  m.FillBox(0, 0, 39, 25, 14);
  m.DrawLine(0, 0, 39, 25, 4);
  std::vector<std::int16_t> img(ImageWords(40, 26));
  m.GetImage(0, 0, 39, 25, img);
  m.FillBox(300, 100, 400, 150, 9);
  std::vector<std::int16_t> before(ImageWords(40, 26)), after(ImageWords(40, 26));
  m.GetImage(320, 110, 359, 135, before);
  m.PutImage(320, 110, img, PutAction::kXor);
  // Shows that the first XOR did change the screen; otherwise the comparison after the second
  // would prove nothing.
  EXPECT_NE(m.Pixel(320, 111), 9);
  m.PutImage(320, 110, img, PutAction::kXor);
  m.GetImage(320, 110, 359, 135, after);
  EXPECT_EQ(before, after);

  m.PutImage(600, 174, img, PutAction::kCopy);  // right edge on 639, bottom on 199
  EXPECT_EQ(m.Pixel(639, 174), 14);
  // One pixel too far in each direction: 601 + 39 = 640, 175 + 25 = 200, and -1 on the left. An
  // image must fit on the screen whole.
  EXPECT_EQ(StopMessage([&] { m.PutImage(601, 0, img, PutAction::kCopy); }), "Illegal function call");
  EXPECT_EQ(StopMessage([&] { m.PutImage(0, 175, img, PutAction::kCopy); }), "Illegal function call");
  EXPECT_EQ(StopMessage([&] { m.PutImage(-1, 0, img, PutAction::kCopy); }), "Illegal function call");
  // The header still says 40 x 26, which needs 4 + 26 * 4 * 5 = 524 bytes or 262 words, but only
  // 100 are there. PutImage must check the size against the buffer before reading.
  std::vector<std::int16_t> cut(img.begin(), img.begin() + 100);
  EXPECT_EQ(StopMessage([&] { m.PutImage(0, 0, cut, PutAction::kCopy); }), "Illegal function call")
      << "an image larger than its buffer";
}

TEST(Images, EveryActionOnEveryPixelOfAnOddWidthImage) {
  // A 13 x 3 image of mixed colours whose spare bits are all set: each action
  // lands pixel by pixel on a mixed screen and nothing is drawn past the width.
  const int w = 13, h = 3, bpp = 2;
  // The header: width and height as 16-bit numbers, low byte first. The rows follow, each with its
  // four planes in turn.
  std::vector<std::uint8_t> bytes = {w, 0, h, 0};
  // Since 7 is odd, the 13 pixels of a row all get different colours, so a shifted column cannot
  // go unnoticed.
  auto colour = [](int c, int r) { return (c * 7 + r * 5 + 3) % 16; };
  for (int r = 0; r < h; ++r)
    for (int plane = 0; plane < 4; ++plane)
      for (int b = 0; b < bpp; ++b) {
        std::uint8_t v = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int c = 8 * b + bit;
          // Columns 13 to 15 do not belong to the image, yet their bits are set in all planes. A
          // PutImage that failed to mask them would draw three extra pixels per row.
          if (c >= w || (colour(c, r) >> plane & 1)) v |= static_cast<std::uint8_t>(0x80 >> bit);
        }
        bytes.push_back(v);
      }
  std::vector<std::int16_t> img(bytes.size() / 2);
  // Joins the bytes in pairs, low byte first: 4 + 3 * 4 * 2 = 28 bytes make 14 words.
  for (std::size_t i = 0; i < img.size(); ++i)
    img[i] = static_cast<std::int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  ASSERT_EQ(static_cast<int>(img.size()), ImageWords(w, h));
  auto screen = [](int x, int y) { return (x * 3 + y * 11) % 16; };
  struct Case {
    PutAction action;
    // States the expected result for one pixel as plain arithmetic, apart from the plane-wise form
    // in which the image is stored.
    int (*rule)(int old, int image);
  };
  const Case cases[] = {{PutAction::kCopy, [](int, int i) { return i; }},
                        {PutAction::kInvertedCopy, [](int, int i) { return 15 - i; }},
                        {PutAction::kOr, [](int o, int i) { return o | i; }},
                        {PutAction::kAnd, [](int o, int i) { return o & i; }},
                        {PutAction::kXor, [](int o, int i) { return o ^ i; }}};
  // Near the top, and in the screen's last pixels (bottom right corner).
  const int places[][2] = {{621, 1}, {627, 197}};
  for (const Case& c : cases)
    for (const auto& [px, py] : places) {
      Rig rig(false);
      Machine& m = rig.m();
      m.SetScreenMode(8);
      // Covers a margin around the image, cut at the screen's end: rows 0 to 5 for the upper
      // place, 196 to 199 for the lower.
      for (int y = py - 1; y < std::min(py + h + 2, 200); ++y)
        for (int x = 620; x < 640; ++x) m.SetPixelForTest(x, y, screen(x, y));
      m.PutImage(px, py, img, c.action);
      // With the image at x = 621 its last column is 633, so the spare bits would land on 634 to
      // 636, inside the columns compared. At (627, 197) it ends exactly on pixel (639, 199).
      for (int y = py - 1; y < std::min(py + h + 2, 200); ++y)
        for (int x = 620; x < 640; ++x) {
          const bool inside = x >= px && x < px + w && y >= py && y < py + h;
          // The old colour is computed again from the pattern instead of being read back, so the
          // check does not depend on what PutImage left behind.
          const int want = inside ? c.rule(screen(x, y), colour(x - px, y - py)) : screen(x, y);
          ASSERT_EQ(m.Pixel(x, y), want) << "action " << static_cast<int>(c.action) << " at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace ostrel
