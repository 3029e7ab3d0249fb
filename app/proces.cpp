// The processor-speed screen: the player says whether the machine is slow (or
// an emulator) or fast. The answer is kept in proce.tip from one run to the
// next and decides whether every frame of flight adds a pause.
#include "app/proces.h"

#include <array>
#include <cstdint>
#include <string>

#include "store/data_file.h"
#include "store/number_text.h"
#include "ui/key_names.h"
#include "ui/text.h"

namespace ostrel {
namespace {

constexpr int kBoxLeftCol = 32;
constexpr int kBoxRightCol = 52;
constexpr int kEntryCol = lang::TextId("proc.slow").entry().place.col;  // both choices start here
constexpr int kFONC = 3;           // background of the highlighted entry: cyan
constexpr int kHighlightFg = 1;    // blue letters on it
constexpr int kPlainFg = 15;       // the other entry: white on black
constexpr std::int16_t kSlow = 1;  // "Lento o Dosbox..."
constexpr std::int16_t kFast = 2;  // "Veloce .........."
constexpr int kKeyText = 14;       // the key hints, yellow
constexpr int kKeySign = 10;       // the keys in them, green
constexpr const char* kChoiceFile = "proce.tip";

// A box of double lines from column 32 to 52, three rows high inside.
void DrawBox(Machine& m, int top_row) {
  DoubleFrame(m, top_row, kBoxLeftCol, kBoxRightCol - kBoxLeftCol - 1, 3, kPlainFg);
}

// The choice that proce.tip holds: 1 slow, 2 fast. The file is written only
// by this screen, but a hand-edited one may hold any number: it is taken as
// the nearer of the two choices, so the screen always opens on one of them.
std::int16_t ChoiceOfText(const std::string& PROCE) {
  const double value = NumberValue(PROCE);
  if (!(value >= 1.5)) return kSlow;  // NaN, 1 and everything below
  return kFast;
}

int EntryRow(std::int16_t PROC) { return 2 * PROC + 8; }

}  // namespace

void PROCES(Machine& m, SharedSettings& settings) {
  const std::array<std::string, 3> PRO = {"", std::string(lang::Say("proc.slow")),
                                          std::string(lang::Say("proc.fast"))};
  m.ClearScreen();
  PrintAt(m, 10, Placed("proc.title"));
  PrintAt(m, 11, Placed("proc.author"));
  PrintAt(m, 14, Placed("proc.heading"));

  DrawBox(m, 9);
  DrawBox(m, 17);
  PrintAt(m, EntryRow(kSlow), kEntryCol, kPlainFg, PRO[kSlow]);
  PrintAt(m, EntryRow(kFast), kEntryCol, kPlainFg, PRO[kFast]);

  // The key signs: the texts leave gaps between their angle brackets for them.
  const lang::Laid select = lang::Lay("proc.select");
  const lang::Laid confirm = lang::Lay("proc.confirm");
  for (const lang::Laid* hint : {&select, &confirm})
    for (const lang::Piece& row : hint->rows) PrintAt(m, kKeyText, row);
  for (const lang::Laid* hint : {&select, &confirm})
    for (const lang::Piece& key : hint->marks) PrintAt(m, kKeySign, key);

  std::string PROCE;
  {
    DataFileReader file(m, kChoiceFile);
    PROCE = file.ReadText();
  }
  std::int16_t PROC = ChoiceOfText(PROCE);

  auto show = [&](int fg, int bg) {
    m.SetColor(fg, bg);
    PrintAt(m, EntryRow(PROC), kEntryCol, PRO[static_cast<std::size_t>(PROC)]);
  };
  show(kHighlightFg, kFONC);

  for (;;) {
    const std::string X = m.PollKey();
    if (X == key::kEsc) {
      m.SetColor(7, 0);
      m.ClearScreen();
      throw ProgramEnd{};
    }
    const std::string_view last = key::LastKeyChar(X);
    if (last == key::kDownScan) {
      show(kPlainFg, 0);
      if (++PROC > kFast) PROC = kFast;
      show(kHighlightFg, kFONC);
    } else if (last == key::kUpScan) {
      show(kPlainFg, 0);
      if (--PROC < kSlow) PROC = kSlow;
      show(kHighlightFg, kFONC);
    }
    if (X == key::kEnter) break;
  }

  // The number as text keeps the blank where its sign would go: " 1" or " 2".
  PROCE = " " + IntText(PROC);
  DataFileWriter file(m, kChoiceFile);
  file.Line(DataFileWriter::Quoted(PROCE));
  file.Commit();

  settings.RALLE = PROC == kFast ? 1 : 0;
}

}  // namespace ostrel
