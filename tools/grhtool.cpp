// grhtool: turns the game's picture sources into .grh picture files and back,
// renders pictures as PNG and builds the contact sheet of the whole art set.
//
//   grhtool compile SRC.txt OUT.grh
//   grhtool decompile IN.grh OUT.txt
//   grhtool png IN.grh OUT.png [scale [row-scale]]
//   grhtool sheet OUT.png IN.grh...
//   grhtool map SRC.txt OUT.mtx
//   grhtool compare OUT.png BEFORE-DIR AFTER-DIR NAME...
//   grhtool icon IN.grh OUT.png SIZE
//   grhtool icon-source IN.grh OUT.cpp SIZE NAME
//   grhtool ico IN.grh OUT.ico SIZE...
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/png.h"
#include "pc/font.h"
#include "pc/machine.h"
#include "tools/grh_source.h"

namespace {

using ostrel::grh::Picture;

// Returns the exit status 1 along with the message, so a command can end with `return Fail(...)`
// and main passes that status on.
int Fail(const std::string& message) {
  std::fprintf(stderr, "grhtool: %s\n", message.c_str());
  return 1;
}

// Status 2 tells a wrongly typed command line apart from a command that ran and failed, which
// gives 1.
int Usage() {
  std::fprintf(stderr,
               "usage: grhtool compile SRC.txt OUT.grh\n"
               "       grhtool decompile IN.grh OUT.txt\n"
               "       grhtool png IN.grh OUT.png [scale [row-scale]]\n"
               "       grhtool sheet OUT.png IN.grh...\n"
               "       grhtool map SRC.txt OUT.mtx\n"
               "       grhtool compare OUT.png BEFORE-DIR AFTER-DIR NAME...\n"
               "       grhtool icon IN.grh OUT.png SIZE\n"
               "       grhtool icon-source IN.grh OUT.cpp SIZE NAME\n"
               "       grhtool ico IN.grh OUT.ico SIZE...\n");
  return 2;
}

// Copies the bytes as they are, without touching line ends; text keeps its old contents when the
// read fails.
bool ReadText(const std::string& path, std::string& text) {
  std::vector<std::uint8_t> bytes;
  if (!ostrel::grh::ReadFile(path, bytes)) return false;
  text.assign(bytes.begin(), bytes.end());
  return true;
}

// Reads a picture file; on failure returns false with the reason in error.
bool LoadGrh(const std::string& path, Picture& picture, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (!ostrel::grh::ReadFile(path, bytes)) {
    error = path + ": cannot be read";
    return false;
  }
  ostrel::grh::FileInfo info = ostrel::grh::ReadGrh(bytes);
  if (!info.ok()) {
    error = path + ": " + info.error;
    return false;
  }
  // The caller's picture is replaced only after the file has been accepted, so a failed load
  // leaves it as it was.
  picture = std::move(info.picture);
  return true;
}

// An RGB canvas for PNG output.
struct Canvas {
  int width = 0;
  int height = 0;
  // Row by row from the top left, one 0xRRGGBB word per pixel, width * height in all; the writers
  // hand this vector to WritePng as it stands.
  std::vector<std::uint32_t> rgb;

  // The cast comes before the multiplication so that the product is worked out in size_t and not
  // in int.
  Canvas(int w, int h, std::uint32_t fill)
      : width(w), height(h), rgb(static_cast<std::size_t>(w) * h, fill) {}

  // Clips silently. Blit, Frame and Text have no bounds checks of their own and lean on this one
  // when something hangs over the edge.
  void Set(int x, int y, std::uint32_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) rgb[static_cast<std::size_t>(y) * width + x] = c;
  }
  // Walks the enlarged pixels and divides back to the source. With sx = 2, output columns 0 and 1
  // both show picture column 0, and columns 2 and 3 show column 1. Both scales must be at least 1.
  void Blit(const Picture& p, int x0, int y0, int sx, int sy) {
    for (int y = 0; y < p.height * sy; ++y) {
      for (int x = 0; x < p.width * sx; ++x)
        Set(x0 + x, y0 + y, ostrel::kStandardColours[p.At(x / sx, y / sy)]);
    }
  }
  // w and h are outer sizes including the line itself, so the far edges lie at x0 + w - 1 and y0 +
  // h - 1.
  void Frame(int x0, int y0, int w, int h, std::uint32_t c) {
    for (int x = x0; x < x0 + w; ++x) {
      Set(x, y0, c);
      Set(x, y0 + h - 1, c);
    }
    for (int y = y0; y < y0 + h; ++y) {
      Set(x0, y, c);
      Set(x0 + w - 1, y, c);
    }
  }
  void Text(int x0, int y0, const std::string& s, std::uint32_t c) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      // Plain char may be signed; without the cast a byte above 127 would become a negative index
      // into the font.
      const auto ch = static_cast<unsigned char>(s[i]);
      for (int r = 0; r < 8; ++r) {
        for (int b = 0; b < 8; ++b) {
          // The top bit of a font row is its leftmost pixel. Clear bits draw nothing, so the
          // background shows through between the strokes.
          if (ostrel::font::k8x8[ch][r] & (0x80 >> b)) Set(x0 + static_cast<int>(i) * 8 + b, y0 + r, c);
        }
      }
    }
  }
};

int Compile(const std::string& src, const std::string& out) {
  std::string text;
  if (!ReadText(src, text)) return Fail(src + ": cannot be read");
  // Parsing finishes before the output is opened, so a mistake in the source leaves an existing
  // .grh file alone.
  ostrel::grh::Parsed parsed = ostrel::grh::ParseSource(text);
  if (!parsed.ok()) return Fail(src + ": " + parsed.error);
  if (!ostrel::grh::WriteFile(out, ostrel::grh::CompileGrh(parsed.picture)))
    return Fail(out + ": cannot be written");
  return 0;
}

int Decompile(const std::string& in, const std::string& out) {
  Picture picture;
  std::string error;
  if (!LoadGrh(in, picture, error)) return Fail(error);
  const std::string name = std::filesystem::path(in).filename().string();
  // The second argument carries the file name and size, for example "ship.grh, 40x30".
  std::string text = ostrel::grh::WriteSource(
      picture, name + ", " + std::to_string(picture.width) + "x" + std::to_string(picture.height));
  if (!ostrel::grh::WriteFile(out, std::vector<std::uint8_t>(text.begin(), text.end()))) {
    return Fail(out + ": cannot be written");
  }
  return 0;
}

int ToPng(const std::string& in, const std::string& out, int sx, int sy) {
  Picture picture;
  std::string error;
  if (!LoadGrh(in, picture, error)) return Fail(error);
  // The canvas is exactly as large as the enlarged picture, so Blit covers all of it and the fill
  // colour does not show.
  Canvas canvas(picture.width * sx, picture.height * sy, 0);
  canvas.Blit(picture, 0, 0, sx, sy);
  if (!ostrel::WritePng(out, canvas.width, canvas.height, canvas.rgb))
    return Fail(out + ": cannot be written");
  return 0;
}

// Every picture at twice its size in its real colours, framed so that its
// blank margins show, with its name and size under it.
int Sheet(const std::string& out, const std::vector<std::string>& inputs) {
  constexpr int kScale = 2;
  constexpr int kGap = 12;
  constexpr int kLabel = 10;
  constexpr int kSheetWidth = 1200;
  constexpr std::uint32_t kPage = 0x2A3038;
  constexpr std::uint32_t kRule = 0x707880;
  constexpr std::uint32_t kInk = 0xE8E8E8;
  // w and h are the whole cell, with frame and label; x and y stay 0 until the layout pass below
  // has placed the cell.
  struct Item {
    std::string label;
    Picture picture;
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::vector<Item> items;
  // First pass: load and measure. One unreadable picture ends the command before anything is
  // written.
  for (const std::string& in : inputs) {
    Item item;
    std::string error;
    if (!LoadGrh(in, item.picture, error)) return Fail(error);
    item.label = std::filesystem::path(in).filename().string() + " " + std::to_string(item.picture.width) +
                 "x" + std::to_string(item.picture.height);
    // The 2 extra pixels are the frame's left and right lines. A label may be wider than its
    // picture: at 40 pixels wide the frame takes 82, but a 14-letter label needs 112, so the cell
    // becomes 112 wide.
    item.w = std::max(item.picture.width * kScale + 2, static_cast<int>(item.label.size()) * 8);
    // The label starts one blank row below the frame and is 8 rows high; the tenth row of kLabel
    // is left free beneath it.
    item.h = item.picture.height * kScale + 2 + kLabel;
    items.push_back(std::move(item));
  }
  // Second pass: cells fill a row from left to right, and the tallest cell of a row sets where the
  // next row begins.
  int x = kGap, y = kGap, row_height = 0;
  for (Item& item : items) {
    // Two cells 600 wide do not share a row: after the first, x is 624, and 624 + 600 + 12 = 1236
    // exceeds 1200. The test x > kGap keeps a cell too wide for the sheet from opening an empty
    // row before itself; it gets a row of its own and is clipped at the right.
    if (x + item.w + kGap > kSheetWidth && x > kGap) {
      x = kGap;
      y += row_height + kGap;
      row_height = 0;
    }
    item.x = x;
    item.y = y;
    x += item.w + kGap;
    row_height = std::max(row_height, item.h);
  }
  // y still points at the top of the last row, since only a wrap adds row_height, so that row's
  // height is added here.
  Canvas canvas(kSheetWidth, y + row_height + kGap, kPage);
  for (const Item& item : items) {
    canvas.Frame(item.x, item.y, item.picture.width * kScale + 2, item.picture.height * kScale + 2, kRule);
    // One pixel in from the frame's corner, so the picture does not paint over the frame.
    canvas.Blit(item.picture, item.x + 1, item.y + 1, kScale, kScale);
    canvas.Text(item.x, item.y + item.picture.height * kScale + 3, item.label, kInk);
  }
  if (!ostrel::WritePng(out, canvas.width, canvas.height, canvas.rgb))
    return Fail(out + ": cannot be written");
  return 0;
}

// Most significant byte first, as PNG stores its numbers. The caller must make sure that four
// bytes are there. The casts keep a high first byte from being shifted into the sign bit of an
// int.
std::uint32_t Big32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

// Reads an 8-bit PNG (grey, RGB, palette, with or without alpha; not
// interlaced), such as the game's screenshots, into a canvas.
bool ReadPng(const std::string& path, Canvas& canvas, std::string& error) {
  std::vector<std::uint8_t> b;
  // The comma operator sets error and then yields false, so each failure here fits in one return
  // statement.
  if (!ostrel::grh::ReadFile(path, b)) return error = path + ": cannot be read", false;
  static const std::uint8_t kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() < 8 || !std::equal(kMagic, kMagic + 8, b.begin())) return error = path + ": not a PNG", false;
  int w = 0, h = 0, type = -1;
  std::vector<std::uint8_t> z, palette;
  // A chunk is a 4-byte length, a 4-byte kind, the body and a 4-byte checksum, which makes 12
  // bytes around n bytes of body. Kinds not handled below are stepped over.
  for (std::size_t at = 8; at + 12 <= b.size();) {
    const std::uint32_t n = Big32(b, at);
    // The loop condition guarantees at + 12 <= b.size(), so this subtraction cannot wrap. It must
    // stay ahead of the uses of body, which rely on n bytes being there.
    if (n > b.size() - at - 12) return error = path + ": a chunk runs past the end", false;
    const std::string kind(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           b.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const auto body = b.begin() + static_cast<std::ptrdiff_t>(at + 8);
    // Within the file, width is at + 8, height at + 12, bit depth at + 16, colour type at + 17 and
    // interlacing at + 20.
    if (kind == "IHDR" && n >= 13) {
      w = static_cast<int>(Big32(b, at + 8));
      h = static_cast<int>(Big32(b, at + 12));
      type = b[at + 17];
      if (b[at + 16] != 8 || b[at + 20] != 0) return error = path + ": only 8-bit, non-interlaced PNG", false;
    } else if (kind == "PLTE") {
      palette.assign(body, body + n);
    } else if (kind == "IDAT") {
      // PNG may split its compressed data over several IDAT chunks at arbitrary places; they form
      // one zlib stream and must be joined in file order before unpacking.
      z.insert(z.end(), body, body + n);
    }
    at += 12 + n;
  }
  // Bytes per pixel by colour type: grey 1, RGB 3, palette index 1, grey with alpha 2, RGB with
  // alpha 4. An unknown type gives 0, as does a file without a header chunk, and the next test
  // refuses it.
  const int channels = type == 0 ? 1 : type == 2 ? 3 : type == 3 ? 1 : type == 4 ? 2 : type == 6 ? 4 : 0;
  // The limit of 8192 also bounds the buffer below, to about 268 million bytes at four channels. A
  // width or height too large for int has turned negative by now and is refused as well.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192 || channels == 0)
    return error = path + ": unsupported PNG", false;
  const std::size_t stride = static_cast<std::size_t>(w) * channels;
  // Each row is preceded by one byte naming its filter: 640 RGB pixels take 1 + 1920 bytes.
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<std::size_t>(h));
  uLongf raw_size = raw.size();
  // raw_size goes in as the room available and comes back as the bytes produced, so an image with
  // too few rows is refused as well as a damaged stream.
  if (uncompress(raw.data(), &raw_size, z.data(), z.size()) != Z_OK || raw_size != raw.size())
    return error = path + ": broken image data", false;
  canvas = Canvas(w, h, 0);
  // Filters predict from the row above; for the first row PNG takes that row as zeros.
  std::vector<std::uint8_t> prev(stride, 0), row(stride);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
    const int filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // The neighbours are the same channel of the pixel to the left (a), above (up) and above
      // left (c), hence the step of `channels` bytes. They must be restored values from row and
      // prev, not the filtered bytes in line.
      const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
      const int up = prev[i];
      const int c = i >= static_cast<std::size_t>(channels) ? prev[i - channels] : 0;
      int predicted = 0;
      if (filter == 1) predicted = a;
      if (filter == 2) predicted = up;
      if (filter == 3) predicted = (a + up) / 2;
      // The Paeth filter takes whichever neighbour lies nearest to a + up - c, with ties going to
      // a, then up. For a = 50, up = 60, c = 55 the estimate is 55, so c is taken.
      if (filter == 4) {
        const int p = a + up - c, pa = std::abs(p - a), pb = std::abs(p - up), pc = std::abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      if (filter > 4) return error = path + ": broken image data", false;
      // The sum wraps at 256, as PNG's filters require: 200 + 100 gives 44.
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
    }
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* px = row.data() + static_cast<std::size_t>(x) * channels;
      std::uint32_t rgb = 0;
      // Multiplying copies the grey level into all three channels: 0x80 becomes 0x808080. An alpha
      // byte, where there is one, is passed over here and in the RGB case.
      if (type == 0 || type == 4) rgb = px[0] * 0x010101u;
      if (type == 2 || type == 6) rgb = static_cast<std::uint32_t>(px[0]) << 16 | px[1] << 8 | px[2];
      if (type == 3) {
        const std::size_t i = static_cast<std::size_t>(px[0]) * 3;
        // A palette of 16 colours has 48 bytes: index 15 reads bytes 45 to 47 and passes, index 16
        // would start at 48 and is refused.
        if (i + 2 >= palette.size()) return error = path + ": colour outside the palette", false;
        rgb = static_cast<std::uint32_t>(palette[i]) << 16 | palette[i + 1] << 8 | palette[i + 2];
      }
      canvas.Set(x, y, rgb);
    }
    prev = row;
  }
  return true;
}

// Screenshots of the same moments from two builds, side by side at their own
// pixels: one row per name, the earlier build left, the later one right.
int Compare(const std::string& out, const std::string& before, const std::string& after,
            const std::vector<std::string>& names) {
  constexpr int kGap = 12;
  constexpr int kLabel = 12;
  constexpr std::uint32_t kPage = 0x2A3038;
  constexpr std::uint32_t kInk = 0xE8E8E8;
  struct Pair {
    std::string name;
    // Canvas has no default constructor; these single pixels only hold the place until ReadPng
    // assigns the real ones.
    Canvas left{1, 1, 0}, right{1, 1, 0};
  };
  std::vector<Pair> pairs;
  // Room for the top gap and the "before" and "after" headings; the loop adds a name line, the
  // taller shot and a gap for each pair.
  int column = 0, height = kGap + kLabel;
  for (const std::string& name : names) {
    Pair pair;
    pair.name = name;
    std::string error;
    if (!ReadPng(before + "/" + name + ".png", pair.left, error)) return Fail(error);
    if (!ReadPng(after + "/" + name + ".png", pair.right, error)) return Fail(error);
    // The widest shot of either side sets one width for both columns, so the right-hand shots line
    // up in all rows.
    column = std::max({column, pair.left.width, pair.right.width});
    height += kLabel + std::max(pair.left.height, pair.right.height) + kGap;
    pairs.push_back(std::move(pair));
  }
  Canvas sheet(kGap + column + kGap + column + kGap, height + kLabel, kPage);
  sheet.Text(kGap, kGap, "before", kInk);
  sheet.Text(2 * kGap + column, kGap, "after", kInk);
  // Starts below the headings with one label's height to spare, which is the extra kLabel in the
  // sheet's height. The steps of y in this loop must match the sum built up in height, or the last
  // row is cut off.
  int y = kGap + 2 * kLabel;
  for (const Pair& pair : pairs) {
    sheet.Text(kGap, y, pair.name, kInk);
    y += kLabel;
    int x = kGap;
    for (const Canvas* shot : {&pair.left, &pair.right}) {
      for (int r = 0; r < shot->height; ++r)
        for (int c = 0; c < shot->width; ++c)
          sheet.Set(x + c, y + r, shot->rgb[static_cast<std::size_t>(r) * shot->width + c]);
      x += column + kGap;
    }
    y += std::max(pair.left.height, pair.right.height) + kGap;
  }
  if (!ostrel::WritePng(out, sheet.width, sheet.height, sheet.rgb)) return Fail(out + ": cannot be written");
  return 0;
}

// Works like Compile, but for a map source: the parsed rows are compiled and written, and a parse
// error leaves the output file alone.
int Map(const std::string& src, const std::string& out) {
  std::string text;
  if (!ReadText(src, text)) return Fail(src + ": cannot be read");
  ostrel::grh::ParsedMap parsed = ostrel::grh::ParseMapSource(text);
  if (!parsed.ok()) return Fail(src + ": " + parsed.error);
  if (!ostrel::grh::WriteFile(out, ostrel::grh::CompileMap(parsed.rows)))
    return Fail(out + ": cannot be written");
  return 0;
}

// A square SIZE x SIZE icon of a picture as 0xAARRGGBB: the picture fitted
// in and centred, each icon pixel the average of the picture's pixels under
// it. The sky round the picture (colour 0 reaching its edge) is clear.
std::vector<std::uint32_t> IconPixels(const Picture& p, int size) {
  const int w = p.width, h = p.height;
  std::vector<bool> clear(static_cast<std::size_t>(w) * h, false);
  // An explicit stack in place of recursion, so a large sky does not deepen the call stack.
  std::vector<std::pair<int, int>> todo;
  auto reach = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    auto i = static_cast<std::size_t>(y) * w + x;
    if (clear[i] || p.At(x, y) != 0) return;
    clear[i] = true;
    todo.emplace_back(x, y);
  };
  // The fill starts from all four edges and spreads to the four direct neighbours, not diagonally.
  // Colour 0 enclosed by other colours, such as a black window in a ship, is not reached and stays
  // opaque.
  for (int x = 0; x < w; ++x) reach(x, 0), reach(x, h - 1);
  for (int y = 0; y < h; ++y) reach(0, y), reach(w - 1, y);
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    reach(x + 1, y), reach(x - 1, y), reach(x, y + 1), reach(x, y - 1);
  }
  // The longer side decides, so the whole picture fits. A 320x200 picture in a 32 pixel icon gets
  // scale 0.1 and covers 32x20 pixels, leaving ox = 0 and oy = 6.
  const double scale = static_cast<double>(size) / std::max(w, h);  // icon pixels per picture pixel
  const double ox = (size - w * scale) / 2, oy = (size - h * scale) / 2;
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * size, 0);
  for (int ty = 0; ty < size; ++ty) {
    for (int tx = 0; tx < size; ++tx) {
      // The icon pixel's square in picture coordinates.
      const double x0 = (tx - ox) / scale, x1 = (tx + 1 - ox) / scale;
      const double y0 = (ty - oy) / scale, y1 = (ty + 1 - oy) / scale;
      double sum[4] = {0, 0, 0, 0};
      // The size of one icon pixel in picture pixels; at scale 0.1 it is 10 x 10 = 100.
      const double area = (x1 - x0) * (y1 - y0);
      // Clamping to the picture leaves the loop empty for icon pixels in the margin. In the
      // 320x200 example icon row 0 spans picture rows -60 to -50 and finds nothing, while row 6
      // spans 0 to 10.
      for (int y = std::max(0, static_cast<int>(std::floor(y0)));
           y < std::min(h, static_cast<int>(std::ceil(y1))); ++y) {
        const double cy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = std::max(0, static_cast<int>(std::floor(x0)));
             x < std::min(w, static_cast<int>(std::ceil(x1))); ++x) {
          // Sky adds neither colour nor cover, so it lowers the alpha at the picture's rim without
          // darkening its colour.
          if (clear[static_cast<std::size_t>(y) * w + x]) continue;
          // The share of the icon pixel that this picture pixel fills, with partly overlapped edge
          // pixels counted by their overlap. The shares add up to 1 where the icon pixel lies
          // wholly on opaque picture.
          const double cover = cy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0)) / area;
          const std::uint32_t c = ostrel::kStandardColours[p.At(x, y)];
          sum[0] += cover * ((c >> 16) & 0xFF);
          sum[1] += cover * ((c >> 8) & 0xFF);
          sum[2] += cover * (c & 0xFF);
          sum[3] += cover;
        }
      }
      // Nothing opaque lies under this icon pixel: it stays 0, fully clear, and the division by
      // sum[3] below is avoided.
      if (sum[3] <= 0) continue;
      // Rounding errors can carry a sum slightly past 255; unclamped, it would spill into the
      // neighbouring channel once shifted.
      auto channel = [&](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
      };
      // Dividing by the cover gives the colour of the opaque part alone, with alpha kept apart.
      // White over half the pixel has sums of 127.5 and cover 0.5, which gives 0x80FFFFFF.
      icon[static_cast<std::size_t>(ty) * size + tx] =
          channel(255 * sum[3]) << 24 | channel(sum[0] / sum[3]) << 16 | channel(sum[1] / sum[3]) << 8 |
          channel(sum[2] / sum[3]);
    }
  }
  return icon;
}

int Icon(const std::string& in, const std::string& out, int size) {
  Picture picture;
  std::string error;
  if (!LoadGrh(in, picture, error)) return Fail(error);
  if (!ostrel::WritePng(out, size, size, IconPixels(picture, size), nullptr, true))
    return Fail(out + ": cannot be written");
  return 0;
}

// The icon as C++ source: `const std::uint32_t NAME[SIZE * SIZE]` in namespace
// ostrel, for the program to give its window.
int IconSource(const std::string& in, const std::string& out, int size, const std::string& name) {
  Picture picture;
  std::string error;
  if (!LoadGrh(in, picture, error)) return Fail(error);
  const std::vector<std::uint32_t> icon = IconPixels(picture, size);
  // The extern declaration ahead of the definition is needed because a const at namespace scope is
  // otherwise private to its source file in C++, and the window code could not link to it. NAME is
  // pasted in as given and must be a valid identifier.
  std::string text =
      "// Made by grhtool from " + std::filesystem::path(in).filename().string() + ": the window's icon, " +
      std::to_string(size) + "x" + std::to_string(size) +
      " pixels as 0xAARRGGBB.\n#include <cstdint>\n\nnamespace ostrel {\nextern const std::uint32_t " + name +
      "[" + std::to_string(icon.size()) + "];\nconst std::uint32_t " + name + "[" +
      std::to_string(icon.size()) + "] = {\n";
  // "0x", eight digits and a comma make 11 characters, 12 with the closing NUL.
  char word[16];
  for (std::size_t i = 0; i < icon.size(); ++i) {
    std::snprintf(word, sizeof word, "0x%08X,", static_cast<unsigned>(icon[i]));
    text += word;
    text += (i % 8 == 7) ? "\n" : " ";
  }
  text += "};\n}  // namespace ostrel\n";
  if (!ostrel::grh::WriteFile(out, std::vector<std::uint8_t>(text.begin(), text.end())))
    return Fail(out + ": cannot be written");
  return 0;
}

// The icon of a Windows program: one PNG picture of each size (8 to 256) in
// an .ico file.
int Ico(const std::string& in, const std::string& out, const std::vector<int>& sizes) {
  Picture picture;
  std::string error;
  if (!LoadGrh(in, picture, error)) return Fail(error);
  std::vector<std::uint8_t> file;
  // The .ico format stores its numbers low byte first: put16(0x1234) writes 0x34, 0x12. put32
  // builds on this with the low half first.
  auto put16 = [&](unsigned v) { file.insert(file.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
  auto put32 = [&](unsigned v) { put16(v & 0xFFFF), put16(v >> 16); };
  put16(0), put16(1), put16(static_cast<unsigned>(sizes.size()));  // an icon of this many pictures
  std::vector<std::string> pngs;
  // The pictures are encoded before the directory is written, because each directory entry states
  // its picture's length and position.
  for (int size : sizes) pngs.push_back(ostrel::EncodePng(size, size, IconPixels(picture, size), true));
  // The first picture follows the 6-byte header and a 16-byte entry per size; with three sizes it
  // starts at byte 54.
  unsigned offset = static_cast<unsigned>(6 + 16 * sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // A side is stored in one byte, which cannot hold 256; the format uses 0 for it.
    const std::uint8_t side = static_cast<std::uint8_t>(sizes[i] == 256 ? 0 : sizes[i]);
    file.insert(file.end(), {side, side, 0, 0});  // width, height, no palette
    put16(1), put16(32);                          // one plane of 32-bit pixels
    put32(static_cast<unsigned>(pngs[i].size())), put32(offset);
    offset += static_cast<unsigned>(pngs[i].size());
  }
  // The order must match the directory's, since the offsets were added up in that order.
  for (const std::string& png : pngs) file.insert(file.end(), png.begin(), png.end());
  if (!ostrel::grh::WriteFile(out, file)) return Fail(out + ": cannot be written");
  return 0;
}

// std::stoi throws for text that is not a number and for one too large for int; both give false.
// The value may have changed even when the result is false, so callers must not use it then.
bool ParseScale(const char* text, int& value) {
  try {
    value = std::stoi(text);
  } catch (...) {
    return false;
  }
  return value >= 1 && value <= 16;
}

}  // namespace

int main(int argc, char** argv) {
  // Each command is matched by name and argument count together, so a known command with the wrong
  // number of arguments falls through to the usage text at the end.
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "compile" && argc == 4) return Compile(argv[2], argv[3]);
  if (command == "decompile" && argc == 4) return Decompile(argv[2], argv[3]);
  if (command == "map" && argc == 4) return Map(argv[2], argv[3]);
  if (command == "png" && argc >= 4 && argc <= 6) {
    int sx = 1;
    if (argc >= 5 && !ParseScale(argv[4], sx)) return Fail("scale must be 1 to 16");
    // Without a row scale of its own, the picture is enlarged equally both ways.
    int sy = sx;
    if (argc == 6 && !ParseScale(argv[5], sy)) return Fail("row scale must be 1 to 16");
    return ToPng(argv[2], argv[3], sx, sy);
  }
  if (command == "compare" && argc >= 6)
    return Compare(argv[2], argv[3], argv[4], std::vector<std::string>(argv + 5, argv + argc));
  if ((command == "icon" && argc == 5) || (command == "icon-source" && argc == 6)) {
    // Stays 0 when the text is not a number, so the range test below reports that case too. The
    // test also keeps sizes of zero or less away from IconPixels, which allocates size * size
    // pixels and divides by the scale.
    int size = 0;
    try {
      size = std::stoi(argv[4]);
    } catch (...) {
    }
    if (size < 8 || size > 1024) return Fail("icon size must be 8 to 1024");
    return command == "icon" ? Icon(argv[2], argv[3], size) : IconSource(argv[2], argv[3], size, argv[5]);
  }
  if (command == "ico" && argc >= 5) {
    std::vector<int> sizes;
    for (int i = 4; i < argc; ++i) {
      int size = 0;
      try {
        size = std::stoi(argv[i]);
      } catch (...) {
      }
      // 256 is the largest side an .ico directory entry can express. All sizes are checked before
      // Ico runs, so one bad size means no file is written.
      if (size < 8 || size > 256) return Fail("a size of an .ico picture must be 8 to 256");
      sizes.push_back(size);
    }
    return Ico(argv[2], argv[3], sizes);
  }
  if (command == "sheet" && argc >= 4) return Sheet(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  return Usage();
}
