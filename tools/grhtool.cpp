// grhtool: turns the game's picture sources into .grh picture files and back,
// renders pictures as PNG and builds the contact sheet of the whole art set.
//
//   grhtool compile SRC.txt OUT.grh
//   grhtool decompile IN.grh OUT.txt
//   grhtool png IN.grh OUT.png [scale [row-scale]]
//   grhtool sheet OUT.png IN.grh...
//   grhtool map SRC.txt OUT.mtx
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/machine.h"
#include "platform/png.h"
#include "tools/grh_source.h"

namespace {

using ostrel::grh::Picture;

int Fail(const std::string& message) {
  std::fprintf(stderr, "grhtool: %s\n", message.c_str());
  return 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: grhtool compile SRC.txt OUT.grh\n"
               "       grhtool decompile IN.grh OUT.txt\n"
               "       grhtool png IN.grh OUT.png [scale [row-scale]]\n"
               "       grhtool sheet OUT.png IN.grh...\n"
               "       grhtool map SRC.txt OUT.mtx\n");
  return 2;
}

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
  picture = std::move(info.picture);
  return true;
}

// An RGB canvas for PNG output.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;

  Canvas(int w, int h, std::uint32_t fill)
      : width(w), height(h), rgb(static_cast<std::size_t>(w) * h, fill) {}

  void Set(int x, int y, std::uint32_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) rgb[static_cast<std::size_t>(y) * width + x] = c;
  }
  void Blit(const Picture& p, int x0, int y0, int sx, int sy) {
    for (int y = 0; y < p.height * sy; ++y) {
      for (int x = 0; x < p.width * sx; ++x)
        Set(x0 + x, y0 + y, ostrel::kStandardColours[p.At(x / sx, y / sy)]);
    }
  }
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
      const auto ch = static_cast<unsigned char>(s[i]);
      for (int r = 0; r < 8; ++r) {
        for (int b = 0; b < 8; ++b) {
          if (ostrel::font::k8x8[ch][r] & (0x80 >> b)) Set(x0 + static_cast<int>(i) * 8 + b, y0 + r, c);
        }
      }
    }
  }
};

int Compile(const std::string& src, const std::string& out) {
  std::string text;
  if (!ReadText(src, text)) return Fail(src + ": cannot be read");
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
  struct Item {
    std::string label;
    Picture picture;
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::vector<Item> items;
  for (const std::string& in : inputs) {
    Item item;
    std::string error;
    if (!LoadGrh(in, item.picture, error)) return Fail(error);
    item.label = std::filesystem::path(in).filename().string() + " " + std::to_string(item.picture.width) +
                 "x" + std::to_string(item.picture.height);
    item.w = std::max(item.picture.width * kScale + 2, static_cast<int>(item.label.size()) * 8);
    item.h = item.picture.height * kScale + 2 + kLabel;
    items.push_back(std::move(item));
  }
  int x = kGap, y = kGap, row_height = 0;
  for (Item& item : items) {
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
  Canvas canvas(kSheetWidth, y + row_height + kGap, kPage);
  for (const Item& item : items) {
    canvas.Frame(item.x, item.y, item.picture.width * kScale + 2, item.picture.height * kScale + 2, kRule);
    canvas.Blit(item.picture, item.x + 1, item.y + 1, kScale, kScale);
    canvas.Text(item.x, item.y + item.picture.height * kScale + 3, item.label, kInk);
  }
  if (!ostrel::WritePng(out, canvas.width, canvas.height, canvas.rgb))
    return Fail(out + ": cannot be written");
  return 0;
}

int Map(const std::string& src, const std::string& out) {
  std::string text;
  if (!ReadText(src, text)) return Fail(src + ": cannot be read");
  ostrel::grh::ParsedMap parsed = ostrel::grh::ParseMapSource(text);
  if (!parsed.ok()) return Fail(src + ": " + parsed.error);
  if (!ostrel::grh::WriteFile(out, ostrel::grh::CompileMap(parsed.rows)))
    return Fail(out + ": cannot be written");
  return 0;
}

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
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  if (command == "compile" && argc == 4) return Compile(argv[2], argv[3]);
  if (command == "decompile" && argc == 4) return Decompile(argv[2], argv[3]);
  if (command == "map" && argc == 4) return Map(argv[2], argv[3]);
  if (command == "png" && argc >= 4 && argc <= 6) {
    int sx = 1;
    if (argc >= 5 && !ParseScale(argv[4], sx)) return Fail("scale must be 1 to 16");
    int sy = sx;
    if (argc == 6 && !ParseScale(argv[5], sy)) return Fail("row scale must be 1 to 16");
    return ToPng(argv[2], argv[3], sx, sy);
  }
  if (command == "sheet" && argc >= 4) return Sheet(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  return Usage();
}
