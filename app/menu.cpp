// The main menu: the instructions, the difficulty, start or leave, and the
// saved game to resume or discard, beside the big rocket and its falling stars.
// The menu never waits for a key: between two polls the stars move one step.
#include "app/menu.h"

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

constexpr const char* kEnterSign = "◄┘";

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
  PrintAt(m, 7, 52, 15, "I S T R U Z I O N I");
  PrintAt(m, 9, 45, 14, "Volete andare sulla luna?........");
  PrintAt(m, 10, 45, 15, "Dovete  soltanto   utilizzare  le");
  PrintAt(m, 11, 45, 15, "frecce < > o < > per  muovere  il");
  PrintAt(m, 12, 45, 15, "razzo e poi aumentare o diminuire");
  PrintAt(m, 13, 45, 15, "la  sua  velocità  con le  frecce");
  PrintAt(m, 14, 45, 15, "< > o < >. Per potere  spegnere o");
  PrintAt(m, 15, 45, 15, "accendere  il  motore  ( soltanto");
  PrintAt(m, 16, 45, 15, "quando sarete usciti  dall'orbita");
  PrintAt(m, 17, 45, 15, "terrestre)  premete  <  > o <  >.");
  PrintAt(m, 18, 45, 15, "< > per salvare la partita.");
  // The keys, in the gaps between the angle brackets.
  PrintAt(m, 11, 53, 10, "←");
  PrintAt(m, 11, 59, 10, "→");
  PrintAt(m, 14, 46, 10, "↑");
  PrintAt(m, 14, 52, 10, "↓");
  PrintAt(m, 17, 67, 10, "F1");
  PrintAt(m, 17, 74, 10, "F2");
  PrintAt(m, 18, 46, 10, "S");
  PrintAt(m, 20, 55, 11, "M   E   N   U");
}

// Draws the two choices and the saved game's entry, reading the saved-game
// flag into VALU once the choices stand on the screen.
void DrawChoices(Machine& m, std::int16_t& VALU) {
  CORNICE(m, 354, 340, 476, 376, 3, 2, 10, 8);  // round the start choice
  CORNICE(m, 494, 340, 614, 376, 3, 2, 10, 8);  // round the leave choice
  PrintAt(m, kChoicesRow, 47, 14, "Difficoltà:");
  PrintAt(m, kChoicesRow, 64, 14, "Esci al DOS..");
  PrintAt(m, kKeysRow, 45, 11, "< o >=seleziona");
  PrintAt(m, kKeysRow, kLevelKeyCol, 11, "<  >=difficoltà");
  PrintAt(m, kStartRow, 48, 11, "Premi <      > per iniziare");
  ESIFILE(m, VALU, kFlagRead);
  // The saved game's entry is lit only when there is one to resume.
  PrintAt(m, kSavedRow, kSavedCol, VALU == 0 ? kGrey : 11, "< >=Esegui partita salvata");
  PrintAt(m, kSavedRow, kSavedCol + 1, VALU == 0 ? kGrey : 14, "P");
  PrintAt(m, kKeysRow, 46, 14, "←");
  PrintAt(m, kKeysRow, 48, 14, "→");
  PrintAt(m, kKeysRow, kEnterSignCol, 14, kEnterSign);
  PrintAt(m, kStartRow, 55, 14, "Spazio");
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
  std::int16_t VALU = 0;
  DrawChoices(m, VALU);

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
      PrintAt(m, kSavedRow, kSavedCol, kGrey, "<P>=Esegui partita salvata");
    }
    if ((X == "p" || X == "P") && VALU == 1) {
      settings.SALVATA = 1;
      return;
    }
    if (PP != COPP) {
      if (PP == kOnStart) {
        PrintAt(m, kStartRow, kStartWordCol, 11, "iniziare");
        PrintAt(m, kKeysRow, kLevelKeyCol, 11, "<  >=difficoltà");
        PrintAt(m, kKeysRow, kEnterSignCol, 14, kEnterSign);
      } else {
        PrintAt(m, kStartRow, kStartWordCol, 11, "uscire  ");
        PrintAt(m, kKeysRow, kLevelKeyCol, kDimmed, "<  >=difficoltà");
        PrintAt(m, kKeysRow, kEnterSignCol, kDimmed, kEnterSign);
      }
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
