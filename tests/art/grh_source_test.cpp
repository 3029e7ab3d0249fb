// The picture source format, the .grh files made from it and the rocket map.
#include "tools/grh_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::grh {
namespace {

// The text sources live here and the shipped binary files in kData; the tests compile the former
// and compare the bytes with the latter.
const std::filesystem::path kSources = std::filesystem::path(OSTREL_SOURCE_DIR) / "assets";
const std::filesystem::path kData = OSTREL_DATA_DIR;

std::string Text(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  // This has to be EXPECT, because ASSERT returns without a value and so needs a void function.
  // After a failed read the caller goes on with whatever bytes there are.
  EXPECT_TRUE(ReadFile(path.string(), bytes)) << path;
  return std::string(bytes.begin(), bytes.end());
}

TEST(PictureSource, ParsesLegendCommentsAndRows) {
  // Covers what the parser must tolerate: a comment, a blank line inside the legend, an entry with
  // no name, a row ending in CR LF and a blank line at the end. The rows ".W." and "WrW" become 0
  // 15 0 and 15 4 15.
  Parsed p = ParseSource("# a test\n. 0 sky\nW 15 white\n\nr 4\npixels:\n.W.\r\nWrW\n\n");
  ASSERT_TRUE(p.ok()) << p.error;
  EXPECT_EQ(p.picture.width, 3);
  EXPECT_EQ(p.picture.height, 2);
  EXPECT_EQ(p.picture.pixels, (std::vector<std::uint8_t>{0, 15, 0, 15, 4, 15}));
}

TEST(PictureSource, RejectsMalformedSourcesWithTheLine) {
  struct Case {
    const char* text;
    const char* error_part;
  };
  const Case cases[] = {
      {". 0\npixels:\n..\n...\n", "line 4: row is 3 pixels wide"},
      {". 0\npixels:\n.x\n", "'x' (column 2) is not in the legend"},
      {". 16\npixels:\n.\n", "line 1: colour number must be 0 to 15"},
      {". 1x\npixels:\n.\n", "colour number"},
      {". 0\n. 1\npixels:\n.\n", "line 2: character '.' is in the legend twice"},
      {". 0\n", "no \"pixels:\" line"},
      {". 0\npixels:\n", "no rows"},
      {"pixels:\n.\n", "legend is empty"},
      {". 0\npixels:\n..\n\n..\n", "line 4: row is 0 pixels wide"},
      {"legend\npixels:\n.\n", "line 1: expected a legend entry"},
  };
  for (const Case& c : cases) {
    Parsed p = ParseSource(c.text);
    EXPECT_NE(p.error.find(c.error_part), std::string::npos) << c.text << " gave: " << p.error;
  }
}

TEST(PictureFile, LayoutIsMarkHeaderThenFourPlanesPerRow) {
  // 9 x 1: colours 0..8, so the row needs two bytes per plane.
  Picture pic{9, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}};
  std::vector<std::uint8_t> b = CompileGrh(pic);
  // Numbers are stored low byte first. Bit k of a colour goes to plane k, with the leftmost pixel
  // in the top bit: colour 5, the sixth pixel, sets bit 2 in planes 0 and 2. The ninth pixel
  // starts the second byte, so colour 8 gives 0x80 in plane 3.
  const std::vector<std::uint8_t> expected = {253,        0,   0, 0,
                                              0,          12,  0,     // mark, load address, L = 4 + 4 * 1 * 2
                                              9,          0,   1, 0,  // width, height
                                              0b01010101, 0,          // plane 0: colours 1, 3, 5, 7
                                              0b00110011, 0,          // plane 1: 2, 3, 6, 7
                                              0b00001111, 0,          // plane 2: 4..7
                                              0b00000000, 0x80};      // plane 3: only the ninth pixel (8)
  EXPECT_EQ(b, expected);
  FileInfo back = ReadGrh(b);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.picture, pic);
  EXPECT_EQ(back.data_length, 12);
  EXPECT_EQ(back.image_bytes, 12);
}

TEST(PictureFile, ReadsLikeTheGame) {
  // Two pixels fit in one byte per plane, so a row takes 4 bytes, L is 4 + 2 * 4 = 12 and the file
  // has 7 + 12 = 19 bytes.
  Picture pic{2, 2, {15, 1, 2, 3}};
  std::vector<std::uint8_t> good = CompileGrh(pic);

  std::vector<std::uint8_t> no_mark = good;
  no_mark[0] = 252;
  // Three refusals: a wrong first byte, a file cut inside its 7-byte header, and one that holds a
  // byte less than L promises.
  EXPECT_FALSE(ReadGrh(no_mark).ok());
  EXPECT_FALSE(ReadGrh(std::vector<std::uint8_t>(good.begin(), good.begin() + 6)).ok());
  EXPECT_FALSE(ReadGrh(std::vector<std::uint8_t>(good.begin(), good.end() - 1)).ok());

  std::vector<std::uint8_t> extra = good;
  extra.push_back(0xFF);
  // Bytes beyond L are ignored and do not make the file invalid.
  EXPECT_EQ(ReadGrh(extra).picture, pic);

  // A file whose L stops after the first row: the second row reads as colour 0.
  std::vector<std::uint8_t> short_data(good.begin(), good.begin() + 7 + 4 + 4);
  // L has to shrink with the data, to 4 + 4 = 8; left at 12 it would promise more than the file
  // holds, which is refused as above.
  short_data[5] = 8;
  FileInfo info = ReadGrh(short_data);
  ASSERT_TRUE(info.ok()) << info.error;
  EXPECT_EQ(info.picture.pixels, (std::vector<std::uint8_t>{15, 1, 0, 0}));
}

// Every picture of the game: its source compiles to the shipped file, and the
// file turned back into text compiles to the same bytes.
TEST(PictureFile, EverySourceRoundTripsThroughTheShippedFile) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSources / "pictures")) {
    if (entry.path().extension() != ".txt") continue;
    ++count;
    // Adds the picture's name to failures reported in this pass of the loop.
    SCOPED_TRACE(entry.path().filename().string());
    Parsed source = ParseSource(Text(entry.path()));
    ASSERT_TRUE(source.ok()) << source.error;
    std::vector<std::uint8_t> shipped;
    ASSERT_TRUE(ReadFile((kData / (entry.path().stem().string() + ".grh")).string(), shipped));
    EXPECT_EQ(CompileGrh(source.picture), shipped);

    FileInfo file = ReadGrh(shipped);
    ASSERT_TRUE(file.ok()) << file.error;
    const std::string text = WriteSource(file.picture, "decompiled");
    Parsed again = ParseSource(text);
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.picture, source.picture);
    EXPECT_EQ(CompileGrh(again.picture), shipped);
    // The written text is compared with a second writing and not with the source file, whose
    // comments and legend are lost in the binary form. The same title is passed both times so that
    // the texts can match.
    EXPECT_EQ(WriteSource(again.picture, "decompiled"), text);
  }
  // Without the count, a folder with no sources would pass, as the loop would check nothing.
  EXPECT_EQ(count, 28);
}

TEST(RocketMap, SourceBecomes26RecordsOf45Bytes) {
  ParsedMap map = ParseMapSource(Text(kSources / "razzo_map.txt"));
  ASSERT_TRUE(map.ok()) << map.error;
  std::vector<std::uint8_t> shipped;
  ASSERT_TRUE(ReadFile((kData / "razzo.mtx").string(), shipped));
  ASSERT_EQ(shipped.size(), static_cast<std::size_t>(kMapRecords * kMapRecordBytes));
  EXPECT_EQ(shipped, CompileMap(map.rows));
  for (int r = 0; r < kMapRecords; ++r) {
    // Record r starts at r * 45, so the second one starts at offset 45 and has its cells at 47 to
    // 86. Bytes not looked at here are covered by the whole comparison above.
    const std::size_t at = static_cast<std::size_t>(r) * kMapRecordBytes;
    // Bytes 3 to 42 of the record (counted from 1) are the cells of the row.
    EXPECT_EQ(std::string(shipped.begin() + at + 2, shipped.begin() + at + 42), map.rows[r])
        << "record " << r + 1;
    EXPECT_EQ(shipped[at + 43], '\r');
    EXPECT_EQ(shipped[at + 44], '\n');
  }
}

TEST(RocketMap, RejectsAMapOfTheWrongShape) {
  std::string rows;
  for (int r = 0; r < kMapRecords; ++r) rows += std::string(kMapCells, '.') + "\n";
  // The unchanged map must pass first, so that the refusals below come from the one thing each
  // alters.
  EXPECT_TRUE(ParseMapSource("cells:\n" + rows).ok());
  EXPECT_NE(
      ParseMapSource("cells:\n" + rows + std::string(kMapCells, '.') + "\n").error.find("needs 26 rows"),
      std::string::npos);
  // Dropping the first character leaves 39 cells in the first row.
  EXPECT_NE(ParseMapSource("cells:\n" + rows.substr(1)).error.find("must hold 40 cells"), std::string::npos);
  // The row still has 40 characters, so it is the space itself that is refused and not the length.
  EXPECT_NE(ParseMapSource("cells:\n" + std::string(20, '.') + " " + std::string(19, '.') + "\n")
                .error.find("printable"),
            std::string::npos);
  // The rows are right but the "cells:" line is absent.
  EXPECT_FALSE(ParseMapSource(rows).ok());
}

TEST(RocketMap, CellColours) {
  // Digits stand for their own number except 8, which takes the colour passed as second argument,
  // here 6. Small c and f read as hex digits, while their capitals and the other characters give
  // 0.
  const std::pair<char, int> cases[] = {{'0', 0},  {'7', 7}, {'9', 9}, {'8', 6}, {'f', 15},
                                        {'c', 12}, {'F', 0}, {'C', 0}, {' ', 0}, {'.', 0}};
  for (auto [cell, colour] : cases) EXPECT_EQ(MapCellColour(cell, 6), colour) << cell;
}

TEST(ShippedData, DefaultFilesAreByteExact) {
  // Spelled out byte by byte so that a changed line ending, such as LF in place of CR LF, is
  // noticed. The proce.tip bytes are the slow choice that the processor screen tests start from.
  const std::pair<const char*, std::vector<std::uint8_t>> files[] = {
      {"proce.tip", {'"', ' ', '1', '"', '\r', '\n'}},
      {"masche.tip", {'7', ',', '1', '5', ',', '8', ',', '1', '\r', '\n'}},
      {"confil.dt", {'0', '\r', '\n'}},
  };
  for (const auto& [name, bytes] : files) {
    std::vector<std::uint8_t> shipped;
    ASSERT_TRUE(ReadFile((kData / name).string(), shipped)) << name;
    EXPECT_EQ(shipped, bytes) << name;
  }
}

}  // namespace
}  // namespace ostrel::grh
