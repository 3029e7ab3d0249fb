// The main menu: the instructions, the difficulty, start or leave, and the
// saved game to resume or discard, beside the big rocket and its falling stars.
// The menu never waits for a key: between two polls the stars move one step.
#include "app/menu.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/menu_layout.h"
#include "app/menu_pictures.h"
#include "app/program.h"
#include "store/number_text.h"
#include "store/saved_game.h"
#include "ui/frames.h"
#include "ui/key_names.h"
#include "ui/text.h"

namespace ostrel {
namespace {

using namespace menu_layout;

constexpr std::int16_t kCursorStep = kOnLeave - kOnStart;

constexpr int kGrey = 8;
constexpr int kDimmed = 7;

constexpr double kDiscardToneHz = 1000;
constexpr double kDiscardToneTicks = 0.8;
constexpr double kLevelToneHz = 1500;
constexpr double kLevelToneTicks = 0.3;

constexpr int kInstructionsText = 15;
constexpr int kQuestionText = 14;  // the instructions' first row
constexpr int kKeySign = 10;       // the keys in the instructions
constexpr int kHintText = 11;      // the key hints under the choices
constexpr int kHintKey = 14;       // the keys in them

// The digit of a level: its colour when the menu opens, and after Enter steps to it.
int LevelColourOnOpening(std::int16_t DIF) {
  switch (DIF) {
    case 1:
      return 10;
    case 2:
      return 11;
    default:
      return 13;
  }
}
int LevelColourAfterStep(std::int16_t DIF) {
  switch (DIF) {
    case 1:
      return 10;
    case 2:
      return 12;
    default:
      return 13;
  }
}
// The obstacles in flight at each level.
std::int16_t ObstaclesOfLevel(std::int16_t DIF) { return static_cast<std::int16_t>(DIF + 2); }

// The menu colour of this visit, which the rocket's accent cells take.
std::int16_t MenuColour(std::int16_t MUZZO) {
  switch (MUZZO) {
    case 1:
      return 9;
    case 2:
      return 6;
    case 3:
      return 2;
    case 4:
      return 5;
    default:
      return 3;
  }
}

void DrawFrames(Machine& m) {
  RECTANGLE(m, 378, 6, 380, 72, 2, 10, 8);                   // left post of the title box
  RECTANGLE(m, 588, 6, 590, 72, 2, 10, 8);                   // right post of the title box
  RECTANGLE(m, 335, 72, 636, 74, 2, 10, 8);                  // bar under the title boxes
  RECTANGLE(m, kDividerX, 6, kDividerX + 2, 440, 2, 10, 8);  // between the pictures and the texts
  CORNICE(m, 1, 1, 640, 444, 3, 2, 10, 8);                   // outer frame
  CORNICE(m, 339, 86, 630, 292, 3, 6, 14, 6);                // instructions
  CORNICE(m, 339, 298, 630, 436, 3, 6, 14, 6);               // menu
}

void DrawInstructions(Machine& m) {
  PrintAt(m, kInstructionsText, Placed("menu.instructions_title"));
  const lang::Laid how = lang::Lay("menu.instructions");
  for (const lang::Piece& row : how.rows)
    PrintAt(m, row.row == how.whole.front().row ? kQuestionText : kInstructionsText, row);
  // The keys, in the gaps between the angle brackets.
  for (const lang::Piece& key : how.marks) PrintAt(m, kKeySign, key);
  PrintAt(m, 11, Placed("menu.menu_title"));
}

// The menu's texts that change while it waits.
struct ChoiceTexts {
  lang::Laid level_hint = lang::Lay("menu.level_hint");  // "<◄┘>=difficoltà", dimmed on the leave choice
  lang::Laid start = lang::Lay("menu.start");            // "Premi <Spazio> per iniziare"
  lang::Laid saved = lang::Lay("menu.saved");            // "<P>=Esegui partita salvata"
  // The word that ends "Premi <Spazio> per ..." on each choice, as wide as the wider.
  lang::Piece start_word, leave_word;
  ChoiceTexts() {
    const lang::Piece& slot = *start.slot;
    const std::string_view leave = lang::Say("menu.leave_word");
    const int width = std::max(lang::Width(slot.text), lang::Width(leave));
    start_word = {slot.row, slot.col, lang::PadTo(slot.text, width)};
    leave_word = {slot.row, slot.col, lang::PadTo(leave, width)};
  }
};

// Draws the two choices and the saved game's entry, reading the saved-game
// flag into VALU once the choices stand on the screen.
void DrawChoices(Machine& m, const ChoiceTexts& t, std::int16_t& VALU) {
  CORNICE(m, 354, 340, 476, 376, 3, 2, 10, 8);  // round the start choice
  CORNICE(m, 494, 340, 614, 376, 3, 2, 10, 8);  // round the leave choice
  const lang::Laid select = lang::Lay("menu.select_hint");
  PrintAt(m, 14, Placed("menu.level"));
  PrintAt(m, 14, Placed("menu.leave"));
  PrintAt(m, kHintText, select.rows.front());
  PrintAt(m, kHintText, t.level_hint.rows.front());
  PrintAt(m, kHintText, t.start.rows.front());
  ESIFILE(m, VALU, kFlagRead);
  // The saved game's entry is lit only when there is one to resume.
  PrintAt(m, VALU == 0 ? kGrey : kHintText, t.saved.rows.front());
  for (const lang::Piece& key : t.saved.marks) PrintAt(m, VALU == 0 ? kGrey : kHintKey, key);
  for (const lang::Piece& key : select.marks) PrintAt(m, kHintKey, key);
  for (const lang::Piece& key : t.level_hint.marks) PrintAt(m, kHintKey, key);
  for (const lang::Piece& key : t.start.marks) PrintAt(m, kHintKey, key);
}

}  // namespace

void MENU(Machine& m, SharedSettings& settings) {
  std::int16_t& DIF = settings.DIF;
  std::int16_t& MAX = settings.MAX;

  StarField stars;
  m.Randomize(m.TimerSeconds());
  m.ClearScreen();
  m.SetScreenMode(12);

  DrawFrames(m);
  DrawInstructions(m);
  const ChoiceTexts texts;
  std::int16_t VALU = 0;
  DrawChoices(m, texts, VALU);

  const std::int16_t MUZZO = m.RandomWhole(1, 5);
  const std::int16_t COLORE = MenuColour(MUZZO);

  if (DIF == 0) DIF = 1;
  if (MAX == 0) MAX = 3;  // a count carried over from a resumed round stays as it is
  std::string DIF_text = IntText(DIF);
  PrintAt(m, kChoicesRow, kLevelCol, LevelColourOnOpening(DIF), DIF_text);

  MenuPictures(m, COLORE, stars);

  std::int16_t PP = kOnStart;
  PrintAt(m, kChoicesRow, PP, 15, ">");

  for (;;) {
    const std::string X = m.PollKey();
    const std::string_view R = key::LastKeyChar(X);
    const std::int16_t COPP = PP;

    // Right, down, left and up (or the letters of their scan codes) toggle the cursor.
    if (R == key::kRightScan || R == key::kDownScan || R == key::kLeftScan || R == key::kUpScan) {
      PrintAt(m, kChoicesRow, PP, " ");
      PP = static_cast<std::int16_t>(PP + kCursorStep);
    }
    if (PP > kOnLeave) PP = kOnStart;
    const std::string SIM = PP == kOnStart ? ">" : "<";
    if (PP != COPP) PrintAt(m, kChoicesRow, PP, 15, SIM);

    if (X == key::kSpace && PP == kOnLeave) FINALE(m);
    if (X == key::kSpace) {
      settings.SALVATA = 0;
      return;
    }
    if (X == "r" && VALU == 1) {  // discard the saved game: only its flag is cleared
      m.SoundTone(kDiscardToneHz, kDiscardToneTicks);
      VALU = 0;
      ESIFILE(m, VALU, kFlagWrite);
      PrintAt(m, kGrey, texts.saved.whole.front());
    }
    if ((X == "p" || X == "P") && VALU == 1) {
      settings.SALVATA = 1;
      return;
    }
    if (PP != COPP) {
      const bool on_start = PP == kOnStart;
      PrintAt(m, kHintText, on_start ? texts.start_word : texts.leave_word);
      PrintAt(m, on_start ? kHintText : kDimmed, texts.level_hint.rows.front());
      for (const lang::Piece& key : texts.level_hint.marks) PrintAt(m, on_start ? kHintKey : kDimmed, key);
    }
    if (X == key::kEnter && PP == kOnStart) {
      if (++DIF == 4) DIF = 1;
      DIF_text = IntText(DIF);
      PrintAt(m, kChoicesRow, kLevelCol, LevelColourAfterStep(DIF), DIF_text);
      MAX = ObstaclesOfLevel(DIF);
      m.SoundTone(kLevelToneHz, kLevelToneTicks);
    }
    StarFieldPass(m, stars);
  }
}

}  // namespace ostrel
