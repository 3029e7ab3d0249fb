// The title and credits screen: the author, the program's name in a box of
// stars and the credits, inside a large frame of stars along which a pattern
// of accent-coloured and white stars runs until the player presses a key.
#include "app/intro.h"

#include <cstdint>
#include <string>

#include "ui/key_names.h"
#include "ui/text.h"

namespace ostrel {
namespace {

// The outer frame of stars.
constexpr int kFrameLeftCol = 13;
constexpr int kFrameRightCol = 68;
constexpr int kFrameTopRow = 3;
constexpr int kFrameBottomRow = 20;
constexpr int kFrameWidth = kFrameRightCol - kFrameLeftCol + 1;  // 56
// The running pattern's side rows go from 3 down to 19 and then wrap.
constexpr int kSideTopRow = 3;
constexpr int kSideLastRow = 19;
constexpr int kPatternWhite = 15;

// A box of stars: a full row on top and at the bottom, a star at each end of
// the side rows (up to last_side_row) and blanks inside.
void StarBox(Machine& m, int top_row, int last_side_row, int bottom_row, int left_col, int width) {
  const std::string full(static_cast<std::size_t>(width), '*');
  const std::string side = "*" + std::string(static_cast<std::size_t>(width - 2), ' ') + "*";
  PrintAt(m, top_row, left_col, full);
  for (int row = top_row + 1; row <= last_side_row; ++row) PrintAt(m, row, left_col, side);
  PrintAt(m, bottom_row, left_col, full);
}

void Star(Machine& m, int row, int col) { PrintAt(m, row, col, "*", false); }

[[noreturn]] void LeaveProgram(Machine& m) {
  m.ClearScreen();
  m.SetColor(7, 0);
  throw ProgramEnd{};
}

}  // namespace

void INTRO(Machine& m) {
  // The blue of the processor screen's highlight stays the frame's colour.
  m.SetColor(std::nullopt, 0);
  m.ClearScreen();

  m.SetColor(1);
  StarBox(m, kFrameTopRow, kFrameBottomRow, kFrameBottomRow, kFrameLeftCol, kFrameWidth);

  m.SetColor(10);
  PrintAt(m, Placed("title.maker"));

  m.SetColor(14);
  PrintAt(m, Placed("title.presents"));
  const std::string name_row(35, '*');
  PrintAt(m, 9, 23, name_row);
  PrintAt(m, 11, 23, name_row);
  PrintAt(m, 10, 23, "*");
  PrintAt(m, 10, 57, "*");
  PrintAt(m, Placed("title.name"));  // centred between the two stars

  m.SetColor(11);
  StarBox(m, 13, 17, 18, 20, 41);

  const lang::Laid credits = lang::Lay("title.credits");
  m.SetColor(14);
  for (const lang::Piece& row : credits.rows) PrintAt(m, row);
  m.SetColor(10);  // the telephone number
  for (const lang::Piece& number : credits.marks) PrintAt(m, number);

  // The running pattern.
  m.Randomize(m.TimerSeconds());
  std::int16_t Y = kSideTopRow;
  const std::int16_t COLMUZ = m.RandomWhole(1, 3);
  const std::int16_t SCEC = static_cast<std::int16_t>(2 * COLMUZ);  // green, red or brown
  std::int16_t L = 0;
  std::int16_t K = 0;
  for (;;) {
    m.PlayMusic("P15");  // the rest between two sweeps
    if (L == 2) L = 0;
    for (std::int16_t X = static_cast<std::int16_t>(13 + L); X <= 67 - L;
         X = static_cast<std::int16_t>(X + 2)) {
      if (X % 4 == 0) Y = static_cast<std::int16_t>(Y + 2);
      if (Y > kSideLastRow) {
        if (++K == 2) K = 0;
        Y = K == 1 ? 4 : 3;
      }
      m.SetColor(SCEC);
      Star(m, kFrameTopRow, X);
      Star(m, kFrameBottomRow, 81 - X);
      Star(m, Y, kFrameLeftCol);
      Star(m, Y, kFrameRightCol);
      m.SetColor(kPatternWhite);
      Star(m, kFrameTopRow, X + 1);
      Star(m, kFrameBottomRow, 80 - X);
      Star(m, Y + 1, kFrameLeftCol);
      Star(m, Y + 1, kFrameRightCol);

      const std::string pressed = m.PollKey();
      if (pressed == key::kEsc) LeaveProgram(m);
      if (!pressed.empty()) return;
    }
    ++L;
  }
}

}  // namespace ostrel
