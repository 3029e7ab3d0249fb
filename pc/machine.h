// The machine: the period PC that the game runs on. A 16-colour VGA screen
// with its text grid, a one-voice tone generator, a keyboard buffer, a clock,
// a random sequence and the game directory. Every screen of the game draws,
// sounds and reads keys only through these operations; a Face (the SDL window
// or the headless test face) shows the result and feeds the keys.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/clock.h"
#include "pc/costs.h"
#include "pc/error_stop.h"
#include "pc/tone_generator.h"

namespace ostrel {

class Face;

// The five drawing actions of PutImage, on the 4-bit colour numbers.
enum class PutAction { kCopy, kInvertedCopy, kOr, kAnd, kXor };

// One cell of the text grid: the character last printed there and its colours.
struct TextCell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
};

// The 16 standard colours as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> kStandardColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Words an image buffer of a w x h rectangle needs: width, height, then for
// each row four planes of ceil(w/8) bytes.
constexpr int ImageWords(int w, int h) { return 2 + 2 * h * ((w + 7) / 8); }

class Machine {
 public:
  static constexpr int kWidth = 640;

  Machine(Face& face, std::filesystem::path game_dir);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // ---- Screen ----
  // Mode 0: 80x25 text. Mode 8: 640x200, 8x8 cells. Mode 12: 640x480, 8x16 cells.
  void SetScreenMode(int mode);
  void ClearScreen();
  // Foreground for the following text and drawings; background: in mode 0 the
  // text background, in the graphics modes colour number 0 shows as it at once.
  void SetColor(std::optional<int> fg, std::optional<int> bg = std::nullopt) {
    if (bg) return SetColors(fg, bg);
    // A foreground alone, what every star and dot sets.
    if (fg) SetForeground(*fg);
    Spend(cost::kSetting);
  }
  void Locate(int row, int col);
  void PrintText(std::string_view cp437, bool line_end = true);
  void DrawLine(int x1, int y1, int x2, int y2, std::optional<int> colour = std::nullopt) {
    if (x1 == x2 && y1 == y2) {
      DrawPoint(x1, y1, colour);  // the stars, the progress bar
    } else {
      DrawSegment(x1, y1, x2, y2, colour);
    }
  }
  void DrawBox(int x1, int y1, int x2, int y2, std::optional<int> colour = std::nullopt);
  void FillBox(int x1, int y1, int x2, int y2, std::optional<int> colour = std::nullopt);
  void DrawCircle(int cx, int cy, int r, std::optional<int> colour = std::nullopt);
  void FloodFill(int x, int y, int fill, std::optional<int> border = std::nullopt);
  void GetImage(int x1, int y1, int x2, int y2, std::span<std::int16_t> buffer);
  void PutImage(int x, int y, std::span<const std::int16_t> buffer, PutAction action);

  // ---- Sound ----
  void PlayMusic(std::string_view music);
  // freq_hz 37 to 32767; duration in clock ticks of 1/18.2 s.
  void SoundTone(double freq_hz, double duration_ticks);

  // ---- Keys ----
  // The next key from the buffer ("" when none): one character, or NUL and a scan code.
  std::string PollKey();
  // Waits for a key and returns one character; an extended key gives NUL alone.
  std::string WaitKey();

  // ---- Clock and random sequence ----
  // Seconds since midnight, in hundredths.
  float TimerSeconds();
  void Randomize(double seed);
  // Next number of a uniform sequence in [0, 1).
  float Rnd();
  // A random whole number from lo to hi: lo plus the integer part of Rnd
  // times (hi - lo + 1).
  std::int16_t RandomWhole(int lo, int hi);

  // ---- Files ----
  // The game's "current directory": every data and picture file lives here.
  const std::filesystem::path& GameDir() const { return game_dir_; }
  std::filesystem::path FilePath(std::string_view name) const { return game_dir_ / std::string(name); }
  // Machine time a disk access costs (opening and reading a small file).
  void SpendFileAccess();

  // ---- Error stop ----
  [[noreturn]] static void Fail(const char* message) { throw ErrorStop(message); }
  // Shows the message on a new line of the current screen, then
  // "Hit any key to return to system", waits for a key and silences the speaker.
  void ShowErrorStop(const std::string& message);

  // ---- For the faces, tools and tests ----
  int Mode() const { return mode_; }
  int Height() const { return mode_ == 8 ? 200 : mode_ == 12 ? 480 : 0; }
  int TextRows() const { return mode_ == 12 ? 30 : 25; }
  static constexpr int kTextCols = 80;
  int CellHeight() const { return mode_ == 8 ? 8 : 16; }
  // Colour number of a pixel of a graphics mode (0 in mode 0 or off screen).
  int Pixel(int x, int y) const;
  // The colour numbers of pixel row y (0 to Height() - 1) of a graphics mode, kWidth of them.
  const std::uint8_t* PixelRow(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(kWidth);
  }
  const TextCell& Cell(int row, int col) const;  // 1-based
  // The cells of text row `row` (0-based), kTextCols of them.
  const TextCell* CellRow(int row) const {
    return cells_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(kTextCols);
  }
  int CursorRow() const { return cursor_row_; }
  int CursorCol() const { return cursor_col_; }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }
  // The colour that colour number 0 shows as (the mode-8 remap).
  int BackgroundShown() const { return palette0_; }
  // The picture a player sees: 640x400 for the text mode, 640x200 or 640x480,
  // as 0xRRGGBB pixels.
  void Render(std::vector<std::uint32_t>& rgb, int& width, int& height) const;
  // Sets one pixel of a graphics mode directly, costing nothing (tests, tools).
  void SetPixelForTest(int x, int y, int c) {
    if (mode_ != 0 && x >= 0 && x < kWidth && y >= 0 && y < Height()) {
      ++screen_version_;
      SetPixelRaw(x, y, c & 15);
      Touch(y, y, x, x);
    }
  }
  // The text grid, one line per row: characters in UTF-8.
  std::string TextDump() const;
  // Grows whenever what the screen shows changes (faces present only then).
  std::uint64_t ScreenVersion() const { return screen_version_; }
  // The screen version at which row y of Render's picture was last drawn on:
  // a face that showed version V redraws the rows whose version is above V.
  std::uint64_t RowVersion(int y) const;
  // The columns of pixel row y of a graphics mode drawn on since the screen
  // version `since`: every drawing on the row at a later version lies within
  // x0..x1 (none when x1 < x0). A face that has shown version `since` or a
  // later one need look at no other columns of the row; one that showed an
  // earlier version looks at the whole row.
  struct DrawnColumns {
    std::uint64_t since = 0;
    int x0 = 0, x1 = kWidth - 1;
  };
  const DrawnColumns& ColumnsDrawn(int y) const { return drawn_columns_[static_cast<std::size_t>(y)]; }
  // A face has taken in row y as it stands: its columns are counted afresh
  // from the present version (a face that showed an older one then looks at
  // the whole row).
  void ColumnsTaken(int y) const {
    drawn_columns_[static_cast<std::size_t>(y)] = DrawnColumns{screen_version_, kWidth, -1};
  }
  // Renders rows [y0, y1) of the picture into `rgb`, which holds the whole
  // picture as Render made it (the same mode since).
  void RenderRows(std::vector<std::uint32_t>& rgb, int y0, int y1) const;
  // Renders pixel row y (0 to 399) of the text mode's picture, the cells of
  // columns col0..col1-1 only, into `row` (the row's first pixel).
  void RenderTextRow(std::uint32_t* row, int y, int col0, int col1) const;

  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  ToneGenerator& tones() { return tones_; }
  const ToneGenerator& tones() const { return tones_; }
  // A face hands in key strings in the order of pressing. False when the
  // buffer was full and the key was lost, as on a PC.
  bool PushKey(std::string key);
  bool KeyWaiting() const { return !keys_.empty(); }
  // The speaker falls silent (program end, error stop).
  void Silence();
  // Advances machine time by a cost or a wait; runs the face's sync points.
  void Spend(Duration d) { AdvanceTo(clock_.Now() + d); }
  void AdvanceTo(Time t) {
    if (t < next_sync_) {  // no sync point comes before it
      if (t > clock_.Now()) clock_.Set(t);
      return;
    }
    PassSyncPoints(t);
  }

 private:
  int ColourArg(std::optional<int> colour) const {
    if (!colour) return fg_;
    // The graphics modes have 16 colour numbers; larger attributes draw as the top one.
    if (*colour < 0 || *colour > 255) Illegal();
    return std::min(*colour, 15);
  }
  void RequireGraphics() const {
    if (mode_ == 0) Illegal();
  }
  [[noreturn]] static void Illegal();
  // Advances machine time to t through every sync point on the way.
  void PassSyncPoints(Time t);
  void SetForeground(int fg) {
    if (fg < 0 || fg > (mode_ == 0 ? 31 : 255)) Illegal();
    fg_ = mode_ == 0 ? fg : std::min(fg, 15);
  }
  void SetColors(std::optional<int> fg, std::optional<int> bg);
  void DrawPoint(int x, int y, std::optional<int> colour) {
    ++screen_version_;
    RequireGraphics();
    const int c = ColourArg(colour);
    if (x >= 0 && x < kWidth && y >= 0 && y < Height()) {
      SetPixelRaw(x, y, c);
      MarkDrawn(y, x, x);
    } else {
      Touch(y, y, x, x);
    }
    Spend(cost::kDrawOp);
  }
  void DrawSegment(int x1, int y1, int x2, int y2, std::optional<int> colour);
  void SetPixelRaw(int x, int y, int c) {
    pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(c);
  }
  void PlotClipped(int x, int y, int c);
  // Rows y0 to y1 (pixel rows; text rows in mode 0), columns x0 to x1 of
  // them, are drawn on at this version.
  void Touch(int y0, int y1, int x0 = 0, int x1 = kWidth - 1) {
    y0 = std::max(y0, 0);
    y1 = std::min(y1, static_cast<int>(row_versions_.size()) - 1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, kWidth - 1);
    for (int y = y0; y <= y1; ++y) MarkDrawn(y, x0, x1);
  }
  // Row y (on the screen) is drawn on now, columns x0 to x1 of it.
  void MarkDrawn(int y, int x0, int x1) {
    row_versions_[static_cast<std::size_t>(y)] = screen_version_;
    DrawnColumns& drawn = drawn_columns_[static_cast<std::size_t>(y)];
    drawn.x0 = std::min(drawn.x0, x0);
    drawn.x1 = std::max(drawn.x1, x1);
  }
  // Cells col0 to col1 of text row `row` (counted from 1) are drawn on.
  void TouchCells(int row, int col0, int col1);
  void TouchAll() { Touch(0, static_cast<int>(row_versions_.size()) - 1); }
  // Puts a character in the cell at the cursor, which must be on the screen,
  // and moves the cursor on; the caller marks the cells drawn.
  void PutChar(std::uint8_t ch);
  void NewLine();
  void ClearAll();
  void ScrollUp();
  void DrawGlyph(int row, int col, std::uint8_t ch);

  Face& face_;
  std::filesystem::path game_dir_;
  Clock clock_;
  Time next_sync_{0};
  ToneGenerator tones_;

  int mode_ = 0;
  std::vector<std::uint8_t> pixels_;  // colour numbers, row by row
  std::vector<TextCell> cells_;       // 80 x TextRows()
  int cursor_row_ = 1;
  int cursor_col_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  int palette0_ = 0;
  std::uint64_t screen_version_ = 0;
  std::vector<std::uint64_t> row_versions_;  // see RowVersion
  mutable std::vector<DrawnColumns> drawn_columns_;  // see ColumnsDrawn: of each entry of row_versions_

  std::deque<std::string> keys_;
  static constexpr std::size_t kKeyBufferSize = 15;  // the PC's keyboard buffer

  std::uint32_t rnd_state_ = 0x50000;
};

}  // namespace ostrel
