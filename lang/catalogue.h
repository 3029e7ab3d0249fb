// Every text the game and its faces show, in one table: its name, its
// Italian (the game's own words, the source of every translation) and its
// place. A translation (po/LANG.po, compiled into the program) gives each
// name the same text in another language; lang/layout.h puts it at its place.
//
// A text of the screen may carry marks:
//   [...]  a piece printed in a colour of its own over a gap the text leaves
//          for it (a key's name between its brackets, the telephone number)
//   {...}  the word that another text replaces in its place (the menu's
//          "iniziare", which "uscire" replaces on the leave choice)
//   \n     the start of the next row
// A text outside the screen may hold {} where a number goes.
//
// Adding a text: add its row here, use it by name (`Say("menu.leave")`, the
// name is checked when the program is compiled), run
// `cmake --build build --target pot` (po/ostrel.pot and every po/LANG.po get
// the new text) and write its translation in each po/LANG.po.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace ostrel::lang {

// Where a text goes on the screen when its language makes it longer or
// shorter than the Italian.
enum class Fit : unsigned char {
  kLeft,    // it starts where the Italian starts
  kCentre,  // it keeps the Italian text's centre (each row that of the Italian row)
  kRight,   // it ends where the Italian ends
};

// A text's place on the screen, in text rows and columns counted from 1.
struct Place {
  int row = 0;                      // its first row
  int col = 0;                      // where the Italian starts
  int first_col = 0, last_col = 0;  // every language keeps within these (a box's inside instead)
  Fit fit = Fit::kLeft;
  int rows = 1;                    // at most this many rows
  int tail = 0;                    // cells the game prints right after it: a prompt's " (S/N):"
  int free_from = 0, free_to = 0;  // columns it leaves blank for a number
  std::string_view box;            // the message box it is printed in (kBoxes)
};

// Where a text is shown, and so which characters it may hold.
enum class Shown : unsigned char {
  kScreen,  // on the game's screen at its place, in code page 437
  kKey,     // the key that answers a question: one lower-case letter
  kWindow,  // the window's title
  kPage,    // the web page around the game
};

struct Entry {
  std::string_view name;     // how the game names it; the msgctxt of the .po files
  std::string_view italian;  // the msgid of the .po files
  Shown shown = Shown::kScreen;
  Place place;
  std::string_view note;  // what a translator needs to know beyond the place
};

// A message box of double lines drawn round texts on the game screen: its
// top row, its left column and its inside as the Italian texts have it. In
// another language it grows, about its centre, when a text needs more room
// than the Italian gives.
struct Box {
  std::string_view name;
  int row = 0, col = 0;
  int width = 0;  // cells inside
  int rows = 1;   // rows inside
};

inline constexpr Box kBoxes[] = {
    {"collision", 9, 28, 22, 1},
    {"fuel", 9, 26, 24, 1},
    {"landing", 9, 19, 37, 1},
    {"advice", 8, 11, 52, 2},
};

namespace place {
// The screens' rows that texts and numbers share.
inline constexpr int kPanelRow = 22;    // the game screen's instrument panel
inline constexpr int kMessageRow = 24;  // the game screen's hints, messages and questions
inline constexpr int kChoicesRow = 23;  // the menu's choices
inline constexpr int kKeysRow = 25;     // the menu's key hints
inline constexpr int kStartRow = 26;    // the menu's "Premi <Spazio> per iniziare"
inline constexpr int kSavedRow = 27;    // the menu's saved game
}  // namespace place

namespace make {
constexpr Entry Screen(std::string_view name, std::string_view italian, Place at,
                       std::string_view note = {}) {
  return {name, italian, Shown::kScreen, at, note};
}
constexpr Entry Key(std::string_view name, std::string_view italian, std::string_view note) {
  return {name, italian, Shown::kKey, {}, note};
}
constexpr Entry Window(std::string_view name, std::string_view italian, std::string_view note) {
  return {name, italian, Shown::kWindow, {}, note};
}
constexpr Entry Page(std::string_view name, std::string_view italian, std::string_view note) {
  return {name, italian, Shown::kPage, {}, note};
}
}  // namespace make

using namespace place;
using make::Key, make::Page, make::Screen, make::Window;
using enum Fit;

// GCC before 14 warns of every member a designated initializer leaves to its default.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
inline constexpr Entry kCatalogue[] = {
    // ---- The processor screen: 80x25 text ----
    Screen("proc.title", "- Ostrel (Ver. 2.5) -",
           {.row = 2, .col = 30, .first_col = 1, .last_col = 80, .fit = kCentre},
           "The program's name and version."),
    Screen("proc.author", "Programma di Dervanti",
           {.row = 4, .col = 29, .first_col = 1, .last_col = 80, .fit = kCentre},
           "Who made the program (Dervanti is a name)."),
    Screen("proc.heading", "- Microprocessore -",
           {.row = 6, .col = 33, .first_col = 1, .last_col = 80, .fit = kCentre},
           "The question of the screen: which processor does this computer have?"),
    Screen("proc.slow", "Lento o Dosbox...", {.row = 10, .col = 34, .first_col = 34, .last_col = 51},
           "The first choice, in the upper box: a slow processor, or an emulator (DOSBox). It is highlighted "
           "when chosen: best as wide as the other choice."),
    Screen("proc.fast", "Veloce ..........", {.row = 12, .col = 34, .first_col = 34, .last_col = 51},
           "The second choice: a fast processor. Best as wide as the first choice."),
    Screen("proc.select", "<[↑] o [↓]>=seleziona",
           {.row = 18, .col = 34, .first_col = 33, .last_col = 51, .fit = kCentre},
           "In the lower box: the arrow keys, in green between the brackets, choose."),
    Screen("proc.confirm", "<[◄┘]>=conferma",
           {.row = 20, .col = 36, .first_col = 33, .last_col = 51, .fit = kCentre},
           "The Enter key, in green between the brackets, confirms the choice."),

    // ---- The title screen: 80x25 text, inside a frame of stars ----
    Screen("title.maker", "D E R V A N T I",
           {.row = 5, .col = 26, .first_col = 14, .last_col = 67, .fit = kCentre},
           "The maker's name, spaced out."),
    Screen("title.presents", "P  R  E  S  E  N  T  A",
           {.row = 7, .col = 29, .first_col = 14, .last_col = 67, .fit = kCentre},
           "\"presents\", spaced out."),
    Screen("title.name", "O  S  T  R  E  L",
           {.row = 10, .col = 32, .first_col = 24, .last_col = 56, .fit = kCentre},
           "The game's name, spaced out, in its own box of stars."),
    Screen("title.credits",
           "'OSTREL' è  stato   creato   nello\n"
           "ottobre 1993. Chi  fosse  interessato\n"
           "alla  creazione   di  programmi   può\n"
           "telefonare  al  numero   [06-5550193]",
           {.row = 14, .col = 22, .first_col = 21, .last_col = 59, .rows = 4},
           "When the game was made, and who to call for programs; the rows are spread out with extra blanks "
           "to the width of the box. The telephone number between the square brackets is printed in green."),

    // ---- The menu: 640x480, 80x30 text cells, the texts right of the pictures ----
    Screen("menu.instructions_title", "I S T R U Z I O N I",
           {.row = 7, .col = 52, .first_col = 44, .last_col = 78, .fit = kCentre},
           "\"Instructions\", spaced out."),
    Screen("menu.instructions",
           "Volete andare sulla luna?........\n"
           "Dovete  soltanto   utilizzare  le\n"
           "frecce <[←]> o <[→]> per  muovere  il\n"
           "razzo e poi aumentare o diminuire\n"
           "la  sua  velocità  con le  frecce\n"
           "<[↑]> o <[↓]>. Per potere  spegnere o\n"
           "accendere  il  motore  ( soltanto\n"
           "quando sarete usciti  dall'orbita\n"
           "terrestre)  premete  <[F1]> o <[F2]>.\n"
           "<[S]> per salvare la partita.",
           {.row = 9, .col = 45, .first_col = 44, .last_col = 78, .rows = 10},
           "How to play, in the instructions' frame: the first row in yellow, the others in white, the rows "
           "spread out with extra blanks to one width. The keys between the square brackets are printed in "
           "green: keep them (the arrows, F1, F2 and S are the keys the game reads in every language)."),
    Screen("menu.menu_title", "M   E   N   U",
           {.row = 20, .col = 55, .first_col = 44, .last_col = 78, .fit = kCentre}, "\"Menu\", spaced out."),
    Screen("menu.level",
           "Difficoltà:", {.row = kChoicesRow, .col = 47, .first_col = 46, .last_col = 57, .fit = kRight},
           "The start choice, in its own frame: the level digit (1, 2 or 3) follows at column 58."),
    Screen("menu.leave", "Esci al DOS..", {.row = kChoicesRow, .col = 64, .first_col = 64, .last_col = 76},
           "The leave choice, in its own frame: it ends the game."),
    Screen("menu.select_hint", "<[←]o[→]>=seleziona",
           {.row = kKeysRow, .col = 45, .first_col = 44, .last_col = 61},
           "The arrow keys, in yellow between the brackets, move between the two choices."),
    Screen(
        "menu.level_hint", "<[◄┘]>=difficoltà", {.row = kKeysRow, .col = 63, .first_col = 63, .last_col = 78},
        "The Enter key, in yellow between the brackets, steps the difficulty; dimmed on the leave choice."),
    Screen(
        "menu.start", "Premi <[Spazio]> per {iniziare}",
        {.row = kStartRow, .col = 48, .first_col = 44, .last_col = 78, .fit = kCentre},
        "The Space key's name, in yellow between the brackets, and the word between the braces: \"start\", "
        "which menu.leave_word replaces on the leave choice."),
    Screen("menu.leave_word", "uscire", {.row = kStartRow, .first_col = 44, .last_col = 78},
           "Replaces the word between the braces of menu.start on the leave choice: \"leave\"."),
    Screen("menu.saved", "<[P]>=Esegui partita salvata",
           {.row = kSavedRow, .col = 49, .first_col = 44, .last_col = 78, .fit = kCentre},
           "Resume the saved game, grey when there is none. P is the key in every language: keep [P]."),

    // ---- The game screen: 640x200, 80x25 text cells of 8x8 ----
    Screen("game.fuel_label", "C", {.row = 13, .col = 2, .first_col = 2, .last_col = 2},
           "The fuel gauge's label in the left panel (Carburante): one letter."),
    Screen("game.speed_label",
           "Velocità:", {.row = kPanelRow, .col = 3, .first_col = 3, .last_col = 11, .fit = kRight},
           "The speed's label in the bottom panel; the speed follows at column 12."),
    Screen("game.speed_unit", "Km/h", {.row = kPanelRow, .col = 19, .first_col = 19, .last_col = 22},
           "The speed's unit, after its number."),
    Screen("game.earth_label", "Distanza Terra:       Km",
           {.row = kPanelRow, .col = 24, .first_col = 24, .last_col = 47, .free_from = 39, .free_to = 45},
           "The distance from the Earth: the number goes in the blanks, at columns 39 to 45, the unit after "
           "it."),
    Screen(
        "game.moon_label", "Distanza Luna:       Km",
        {.row = kPanelRow, .col = 49, .first_col = 49, .last_col = 71, .free_from = 63, .free_to = 69},
        "The distance to the Moon: the number goes in the blanks, at columns 63 to 69, the unit after it."),
    Screen("game.lives_label", "V=", {.row = kPanelRow, .col = 73, .first_col = 73, .last_col = 74},
           "The lives' label (Vite); the number follows at column 75."),
    Screen("game.colour_hint", "Premi <[Invio]> per cambiare il colore delle maschere!",
           {.row = kMessageRow, .col = 16, .first_col = 16, .last_col = 67, .fit = kCentre},
           "Shown as a round starts: the Enter key, in green between the brackets, changes the cockpit's "
           "colours."),
    Screen("game.save_refused", "Operazione non consentita in partenza o atterraggio!!!",
           {.row = kMessageRow, .col = 14, .first_col = 14, .last_col = 69, .fit = kCentre},
           "The save key does nothing at the launch and near the Moon."),
    Screen("game.saved", "Partita salvata!",
           {.row = kMessageRow, .col = 33, .first_col = 16, .last_col = 71, .fit = kCentre},
           "The game has been saved."),
    Screen("game.pause", "Premi un tasto per continuare!",
           {.row = kMessageRow, .col = 26, .first_col = 22, .last_col = 61, .fit = kCentre},
           "The game is paused: any key goes on."),
    Screen("game.quit", "Sicuro di voler uscire?",
           {.row = kMessageRow, .col = 25, .first_col = 14, .last_col = 68, .fit = kCentre, .tail = 7},
           "Esc in flight: leave the round? The keys of answer.yes and answer.no follow."),
    Screen("game.again", "Giochi Ancora?",
           {.row = kMessageRow, .col = 30, .first_col = 16, .last_col = 67, .fit = kCentre, .tail = 7},
           "At the end of a round: play again? The keys of answer.yes and answer.no follow."),
    Screen("game.engine_advice", "Si consiglia di spegnere il motore! <[F1]>",
           {.row = kMessageRow, .col = 22, .first_col = 22, .last_col = 61, .fit = kCentre},
           "Out of the atmosphere: better switch the engine off with F1 (in green between the brackets: keep "
           "[F1])."),
    Screen("game.collision", "Collisione!!!...", {.row = 10, .col = 32, .fit = kCentre, .box = "collision"},
           "The rocket has hit something: a life is lost."),
    Screen("game.too_fast", "Troppo Veloce!!", {.row = 10, .col = 32, .fit = kCentre, .box = "collision"},
           "The rocket touched the Moon too fast and is sent back."),
    Screen("game.fuel_out", "Fine del Carburante!!!", {.row = 10, .col = 28, .fit = kCentre, .box = "fuel"},
           "The fuel is used up: the round is over."),
    Screen("game.landed", "[Bravo!!!...,] sei arrivato sulla luna",
           {.row = 10, .col = 21, .fit = kCentre, .box = "landing"},
           "The rocket has landed on the Moon: the cheer between the square brackets in yellow, the rest in "
           "green."),
    Screen("game.bonus", "Bonus!!!...", {.row = 10, .col = 30, .first_col = 4, .last_col = 74},
           "Lives given at 100000 and 210000 km; the number of lives follows at once."),
    Screen("game.bonus_one", "una Vita!!!", {.row = 10, .first_col = 4, .last_col = 74},
           "After game.bonus: one life."),
    Screen("game.bonus_two", "due Vite!!!", {.row = 10, .first_col = 4, .last_col = 74},
           "After game.bonus: two lives."),
    Screen("game.bonus2_one", "una vita!!!", {.row = 10, .first_col = 4, .last_col = 74},
           "After game.bonus, the second time: one life."),
    Screen("game.bonus2_two", "due vite!!!", {.row = 10, .first_col = 4, .last_col = 74},
           "After game.bonus, the second time: two lives."),
    Screen("game.bonus2_three", "tre vite!!!", {.row = 10, .first_col = 4, .last_col = 74},
           "After game.bonus, the second time: three lives."),
    Screen("game.bonus2_four", "quattro vite!!!", {.row = 10, .first_col = 4, .last_col = 74},
           "After game.bonus, the second time: four lives."),
    Screen(
        "game.advice",
        "-- PER L'ATTERRAGGIO SI CONSIGLIA UNA VELOCITA' --\n"
        "-- NON SUPERIORE AI 50 KM ORARI --",
        {.row = 9, .col = 13, .fit = kCentre, .rows = 2, .box = "advice"},
        "Near the Moon: for the landing, a speed of no more than 50 km/h is advised. Two rows, each centred "
        "in the box."),

    // ---- The farewell: 80x25 text ----
    Screen("farewell", "Grazie per aver giocato ad [Ostrel]",
           {.row = 1, .col = 1, .first_col = 1, .last_col = 80},
           "Thanks for playing, in white; the game's name between the square brackets in yellow."),

    // ---- The answers of the questions ----
    Key("answer.yes", "s",
        "The key that answers yes to game.quit and game.again, shown upper case in \"(S/N)\"; S answers yes "
        "in every language too."),
    Key("answer.no", "n", "The key that answers no, shown upper case in \"(S/N)\"."),

    // ---- The window's title ----
    Window("window.replay", "replica",
           "The title of a window playing back a recorded run: \"Ostrel - replay\"."),
    Window("window.volume", "volume {}%",
           "The title for a moment after the volume keys: {} is the percentage."),
    Window("window.muted", "audio spento", "The title for a moment after the mute key."),
    Window("window.screenshot", "schermata salvata", "The title for a moment after the screenshot key."),
    Window("window.no_screenshot", "schermata non salvata",
           "The screenshot key could not write its picture."),
    Window("window.paused", "in pausa finché la finestra è in secondo piano",
           "The title while the window is in the background and the game stands still."),
    Window("window.no_sound", "senza audio",
           "The title all along when there is no sound device: \"Ostrel - no sound\"."),
    Window("window.no_volume", "nessun dispositivo audio: nessun volume da cambiare",
           "The title for a moment after a volume or mute key, when there is no sound device."),
    Window("window.no_sound_device", "nessun dispositivo audio: si gioca senza suono",
           "The one line on standard error when the window finds no sound device and plays silent."),

    // ---- The web page ----
    Page("page.loading", "Caricamento…", "The status line while the page loads the game."),
    Page("page.volume", "Volume", "The label of the volume slider."),
    Page("page.sound_on", "Audio: sì", "The sound button while the sound is on."),
    Page("page.sound_off", "Audio: no", "The sound button while the sound is off."),
    Page("page.fullscreen", "Schermo intero", "The button that fills the screen with the game."),
    Page("page.language", "Lingua", "The label of the language selector."),
    Page("page.look_sharp", "Aspetto: nitido",
         "The look button while the picture has sharp pixels; pressing it brings the CRT look."),
    Page("page.look_crt", "Aspetto: CRT",
         "The look button while the picture looks as on an old monitor: scanlines and a soft glow."),
    Page("page.sound_hint", "Il suono parte col primo tasto.", "The status line once the game shows."),
    Page("page.no_storage", "Questo browser non conserva i salvataggi.",
         "The browser keeps no storage for the page: nothing lasts beyond the visit."),
    Page("page.no_storage_why", "Questo browser non conserva i salvataggi ({}).",
         "The same, with the browser's own reason in {}."),
    Page("page.ended", "Fine. Ricarica la pagina per giocare ancora.", "The game has ended."),
    Page("page.error_stop", "Il gioco si è fermato per un errore. Ricarica la pagina per giocare ancora.",
         "The game showed an error stop."),
    Page("page.error", "Errore: {}", "The page could not run the game: {} says why."),
    Page("page.no_sound", "Niente suono: {}", "The page could not start its sound: {} says why."),
    Page("page.elsewhere", "Il gioco è aperto in un'altra scheda. Questa scheda aspetta che l'altra si chiuda.",
         "Over the empty picture while another tab of the browser plays the game: this one starts when that "
         "one is closed."),
    Page("page.options", "Opzioni", "On a touch screen, the button that shows the line of controls."),
    Page("page.touch_show", "Comandi a schermo", "The button that shows the touch controls."),
    Page("page.touch_hide", "Nascondi i comandi", "The button that hides the touch controls."),
    Page("page.forget", "Cancella la partita salvata", "The button that forgets the saved game (it asks first)."),
    Page("page.forget_ask", "Cancellare la partita salvata? Non si potrà più riprendere, e il gioco ricomincia da capo.",
         "The question before the saved game is forgotten; the game then starts again."),
    Page("page.forget_yes", "Sì, cancellala", "The answer that forgets the saved game."),
    Page("page.forget_no", "No", "The answer that keeps it."),
    Page("page.update", "C'è una nuova versione del gioco.", "A new version of the page has been fetched."),
    Page("page.update_now", "Aggiorna", "The button that loads the new version (the game starts again)."),
    // The touch controls: under each key's cap, in small letters, what it does.
    Page("page.touch_up", "veloce", "Under the up arrow: faster (it also chooses in the menus)."),
    Page("page.touch_down", "piano", "Under the down arrow: slower."),
    Page("page.touch_left", "sinistra", "Under the left arrow: steer left."),
    Page("page.touch_right", "destra", "Under the right arrow: steer right."),
    Page("page.touch_space_key", "Spazio", "The Space key's cap."),
    Page("page.touch_space", "inizia", "Under the Space key: start a round (or leave, on the menu's leave choice)."),
    Page("page.touch_enter_key", "Invio", "The Enter key's cap."),
    Page("page.touch_enter", "conferma", "Under the Enter key: confirm, step the difficulty, change the cockpit's colours."),
    Page("page.touch_esc", "esci", "Under the Esc key: leave (the game asks first in flight)."),
    Page("page.touch_s", "salva · sì", "Under the S key: save in flight, and yes to the questions."),
    Page("page.touch_n", "no", "Under the N key: no to the questions."),
    Page("page.touch_p", "pausa", "Under the P key: pause in flight, and resume the saved game in the menu."),
    Page("page.touch_f1", "motore spento", "Under the F1 key: the engine off (out of the Earth's orbit)."),
    Page("page.touch_f2", "motore acceso", "Under the F2 key: the engine on."),

    // ---- The language itself ----
    Page("language.name", "Italiano",
         "The language's own name, in the page's language selector: \"English\"."),
};
#pragma GCC diagnostic pop

inline constexpr int kTextCount = static_cast<int>(std::size(kCatalogue));

// A text of the catalogue by its name: Say("menu.leave"). A name the
// catalogue does not hold does not compile.
class TextId {
 public:
  template <std::size_t N>
  consteval TextId(const char (&name)[N]) : index_(IndexOf(std::string_view(name, N - 1))) {}  // NOLINT
  static constexpr TextId At(int index) { return TextId(index, 0); }
  constexpr int index() const { return index_; }
  constexpr const Entry& entry() const { return kCatalogue[index_]; }
  constexpr bool operator==(const TextId&) const = default;

 private:
  constexpr TextId(int index, int) : index_(index) {}
  static consteval int IndexOf(std::string_view name) {
    for (int i = 0; i < kTextCount; ++i)
      if (kCatalogue[i].name == name) return i;
    throw "no text of that name in the catalogue";
  }
  int index_;
};

// The box of that name (a name not in kBoxes does not compile).
consteval const Box& BoxNamed(std::string_view name) {
  for (const Box& b : kBoxes)
    if (b.name == name) return b;
  throw "no box of that name";
}

}  // namespace ostrel::lang
