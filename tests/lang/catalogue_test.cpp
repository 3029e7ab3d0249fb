// The catalogue and its layout: every text of every language fits its place,
// the Italian lands exactly where the game has always printed it, and the
// player's language is found as the environment and the browser say it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lang/layout.h"
#include "pc/cp437.h"
#include "ui/prompt.h"

namespace ostrel {
namespace {

using lang::Language;
using lang::Piece;
using lang::TextId;

// Looked up by code at run time and empty if the build has no English, so the tests that
// dereference it assert it first.
std::optional<Language> English() { return lang::LanguageOfCode("en"); }

// Walks the whole catalogue, so a new language or text is checked without any change here. Each
// message starts with the language code and the text's name, because one failure could come from
// any pair of them.
TEST(Catalogue, EveryTextOfEveryLanguageKeepsToItsPlace) {
  for (int li = 0; li < lang::LanguageCount(); ++li) {
    const Language l{li};
    const std::string code(lang::CodeOf(l));
    for (int i = 0; i < lang::kTextCount; ++i) {
      const TextId id = TextId::At(i);
      const lang::Entry& e = id.entry();
      const std::string_view text = lang::Text(l, id);
      const std::string where = code + ", " + std::string(e.name) + ": ";
      // A key text is the letter a player presses, not something printed in a field, so it must be
      // one lower case letter and has no layout to check.
      if (e.shown == lang::Shown::kKey) {
        EXPECT_TRUE(text.size() == 1 && text[0] >= 'a' && text[0] <= 'z') << where << text;
        continue;
      }
      if (e.shown != lang::Shown::kScreen) continue;
      EXPECT_NO_THROW(Cp437(text)) << where << "a character the screen cannot show";
      if (e.place.col == 0) continue;  // placed after another text: below
      const lang::Laid t = lang::Lay(l, id);
      EXPECT_LE(static_cast<int>(t.whole.size()), e.place.rows) << where << "too many rows";
      for (const Piece& row : t.whole) {
        // The tail is the room kept behind a text for what is printed after it, such as a
        // question's answers. It counts only when the text has a single row.
        const int tail = t.whole.size() == 1 ? e.place.tail : 0;
        // Columns are inclusive, hence the - 1: a text of 5 cells at column 10 with a tail of 7
        // ends at column 21.
        const int last = row.col + lang::Width(row.text) + tail - 1;
        EXPECT_GE(row.col, t.first_col) << where << row.text;
        EXPECT_LE(last, t.last_col) << where << row.text;
        // Columns free_from to free_to belong to a number printed over the text. A free_from of 0
        // means there is none, and the c > 0 test then ends the loop at once.
        for (int c = e.place.free_from; c > 0 && c <= e.place.free_to; ++c) {
          if (c < row.col || c > last - tail) continue;
          // Indexed in code page 437, where a cell is one byte. In UTF-8 an accented letter takes
          // more, and every later column would be off.
          EXPECT_EQ(Cp437(row.text)[static_cast<std::size_t>(c - row.col)], ' ')
              << where << "column " << c << " is the number's";
        }
      }
    }
    // The bonus and its lives on one row of the play area, right of the left panel.
    const Piece bonus = lang::Lay(l, "game.bonus").whole.front();
    // Any of these may be printed straight after the bonus text, so the two widths are added and
    // the sum must end by column 74.
    for (TextId lives : {TextId("game.bonus_one"), TextId("game.bonus_two"), TextId("game.bonus2_one"),
                         TextId("game.bonus2_two"), TextId("game.bonus2_three"), TextId("game.bonus2_four")})
      EXPECT_LE(bonus.col + lang::Width(bonus.text) + lang::Width(lang::Text(l, lives)) - 1, 74)
          << code << ", " << lives.entry().name;
    // The menu's leave word takes the place of its start word.
    const lang::Laid start = lang::Lay(l, "menu.start");
    ASSERT_TRUE(start.slot) << code;
    // The leave word starts at the slot's column and may be longer than the start word, so it is
    // measured against the end of the field and not of the slot.
    EXPECT_LE(start.slot->col + lang::Width(lang::Text(l, "menu.leave_word")) - 1, start.last_col) << code;
    // The message boxes stay in the play area, between the side panels.
    for (const lang::Box& b : lang::kBoxes) {
      const lang::LaidBox box = lang::LayBox(l, b);
      EXPECT_GE(box.col, 4) << code << ", the box " << b.name;
      // The box's col is its left edge, the inside runs from col + 1 to col + width, and the right
      // edge is one further. A box at 17 of width 41 has its inside at 18 to 58 and its right edge
      // at 59.
      EXPECT_LE(box.col + box.width + 1, 74) << code << ", the box " << b.name;
    }
    // With one letter for both, a key press could not tell yes from no.
    EXPECT_NE(lang::Text(l, "answer.yes"), lang::Text(l, "answer.no")) << code;
  }
}

// Rows and marks are checked apart because a mark fills blanks left in its row: the row of
// "menu.saved" starts at column 49 with "< >", and its "P" goes into the blank at column 50.
TEST(Catalogue, TheItalianLandsWhereTheGameHasAlwaysPrintedIt) {
  const struct {
    TextId id;
    bool mark;  // a marked piece, else the row with blanks for its marks
    int index;
    Piece piece;
  } kPieces[] = {
      {"proc.select", false, 0, {18, 34, "<  o  >=seleziona"}},
      {"proc.select", true, 1, {18, 39, "↓"}},
      {"proc.confirm", true, 0, {20, 37, "◄┘"}},
      {"title.credits", false, 3, {17, 22, "telefonare  al  numero"}},
      {"title.credits", true, 0, {17, 47, "06-5550193"}},
      {"menu.instructions", false, 8, {17, 45, "terrestre)  premete  <  > o <  >."}},
      {"menu.instructions", true, 5, {17, 74, "F2"}},
      {"menu.select_hint", true, 1, {25, 48, "→"}},
      {"menu.level_hint", false, 0, {25, 63, "<  >=difficoltà"}},
      {"menu.start", true, 0, {26, 55, "Spazio"}},
      {"menu.saved", false, 0, {27, 49, "< >=Esegui partita salvata"}},
      {"menu.saved", true, 0, {27, 50, "P"}},
      {"game.colour_hint", true, 0, {24, 23, "Invio"}},
      {"game.engine_advice", false, 0, {24, 22, "Si consiglia di spegnere il motore! <  >"}},
      {"game.engine_advice", true, 0, {24, 59, "F1"}},
      {"game.landed", true, 0, {10, 21, "Bravo!!!...,"}},
      {"game.landed", false, 0, {10, 34, "sei arrivato sulla luna"}},
      {"game.advice", false, 1, {10, 21, "-- NON SUPERIORE AI 50 KM ORARI --"}},
      {"game.too_fast", false, 0, {10, 32, "Troppo Veloce!!"}},
      {"game.fuel_out", false, 0, {10, 28, "Fine del Carburante!!!"}},
      {"game.quit", false, 0, {24, 25, "Sicuro di voler uscire?"}},
      {"game.again", false, 0, {24, 30, "Giochi Ancora?"}},
  };
  for (const auto& p : kPieces) {
    const lang::Laid t = lang::Lay(lang::kItalian, p.id);
    const std::vector<Piece>& pieces = p.mark ? t.marks : t.rows;
    // An assertion, since the index is used on the next line and a layout with fewer pieces would
    // be read past its end.
    ASSERT_LT(p.index, static_cast<int>(pieces.size())) << p.id.entry().name;
    EXPECT_EQ(pieces[static_cast<std::size_t>(p.index)], p.piece) << p.id.entry().name;
  }
  // The slot is the word that "menu.leave_word" replaces. The extra parentheses keep the macro
  // from splitting the braces at their commas.
  EXPECT_EQ(*lang::Lay(lang::kItalian, "menu.start").slot, (Piece{26, 67, "iniziare"}));
  const struct {
    const char* box;
    int col, width;
  } kBoxes[] = {{"collision", 28, 22}, {"fuel", 26, 24}, {"landing", 19, 37}, {"advice", 11, 52}};
  for (const auto& b : kBoxes) {
    for (const lang::Box& box : lang::kBoxes) {
      if (box.name != b.box) continue;
      const lang::LaidBox laid = lang::LayBox(lang::kItalian, box);
      EXPECT_EQ(laid.col, b.col) << b.box;
      EXPECT_EQ(laid.width, b.width) << b.box;
    }
  }
  // The text is cut where marking starts or stops, and the blank before the name stays with the
  // unmarked run.
  const std::vector<lang::Run> farewell = lang::Runs(lang::Text(lang::kItalian, "farewell"));
  ASSERT_EQ(farewell.size(), 2u);
  EXPECT_EQ(farewell[0].text, "Grazie per aver giocato ad ");
  EXPECT_FALSE(farewell[0].marked);
  EXPECT_EQ(farewell[1].text, "Ostrel");
  EXPECT_TRUE(farewell[1].marked);
}

// The Italian box has its edges at columns 19 and 57 and the English one at 17 and 59, so both are
// centred on column 38.
TEST(Catalogue, ABoxGrowsAboutItsCentreForATextLongerThanTheItalianRoom) {
  ASSERT_TRUE(English());
  // "Well done!!!..., you've reached the Moon" needs 40 cells, and the room
  // the Italian leaves beside its 36: the box is 41 wide, two columns further left.
  const lang::LaidBox box = lang::LayBox(*English(), lang::BoxNamed("landing"));
  EXPECT_EQ(box.width, 41);
  EXPECT_EQ(box.col, 17);
  const lang::Laid landed = lang::Lay(*English(), "game.landed");
  // The 40 cells run from column 19 to 58, which leaves one blank at the left of the inside, as in
  // the Italian box.
  EXPECT_EQ(landed.whole.front().col, 19);
  EXPECT_EQ(landed.first_col, 18);
  EXPECT_EQ(landed.last_col, 58);
}

// Case, region, encoding and the part after @ make no difference. C and POSIX name no language,
// and an unknown or one-letter code gives none instead of a default.
TEST(Language, CodesAsPlayersAndSystemsWriteThem) {
  ASSERT_TRUE(English());
  const struct {
    const char* code;
    const char* spoken;  // "" for none
  } kCases[] = {{"it", "it"},         {"en", "en"}, {"EN", "en"},  {"en_GB.UTF-8", "en"}, {"en-US", "en"},
                {"it_IT@euro", "it"}, {"C", ""},    {"POSIX", ""}, {"C.UTF-8", ""},       {"", ""},
                {"xx", ""},           {"e", ""}};
  for (const auto& c : kCases) {
    const auto l = lang::LanguageOfCode(c.code);
    EXPECT_EQ(l ? std::string(lang::CodeOf(*l)) : "", c.spoken) << c.code;
  }
}

TEST(Language, ThePlayersIsTheFirstTheGameSpeaksOfTheListThenTheLocale) {
  ASSERT_TRUE(English());
  const struct {
    // In the order LanguageOfEnvironment takes them; nullptr stands for a variable that is not
    // set.
    const char *language, *lc_all, *lc_messages, *lang;
    const char* spoken;
  } kCases[] = {
      {nullptr, nullptr, nullptr, nullptr, "it"},        // nothing said: the game's own
      {nullptr, nullptr, nullptr, "en_GB.UTF-8", "en"},  // the locale
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", "it"},  // no translation of it
      {nullptr, nullptr, nullptr, "C.UTF-8", "it"},
      {nullptr, "it_IT.UTF-8", "en_US", "en_US", "it"},  // LC_ALL first
      {nullptr, "", "en_US.UTF-8", "it_IT", "en"},       // an empty one does not count
      {"de:en:it", nullptr, nullptr, "it_IT", "en"},     // the list before the locale
      {"fr:de", nullptr, nullptr, "en_US", "en"},        // nothing of the list: the locale
      {"", nullptr, nullptr, "en_US", "en"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(lang::CodeOf(lang::LanguageOfEnvironment(c.language, c.lc_all, c.lc_messages, c.lang)),
              c.spoken)
        << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
  const std::vector<std::string> browser = {"de-AT", "en-GB", "it"};
  // "de-AT" is not spoken and is skipped, and "en-GB" wins over "it" because it comes earlier in
  // the list.
  EXPECT_EQ(lang::FirstSpoken(browser), English());
}

TEST(Language, AQuestionTakesTheLanguagesLettersAndTheItalianYesToo) {
  ASSERT_TRUE(English());
  {
    // Answers follows the language being spoken at the call, which is Italian until a Speaking
    // object changes it.
    const YesNo a = Answers();
    EXPECT_TRUE(a.IsYes("s") && a.IsYes("S") && a.IsNo("n") && a.IsNo("N"));
    EXPECT_FALSE(a.IsYes("y") || a.IsNo("y") || a.IsYes("\0S") || a.IsNo(""));
  }
  // Named, so that it lives to the end of the test: English is spoken only as long as this object
  // exists.
  const lang::Speaking english(*English());
  const YesNo a = Answers();
  EXPECT_EQ(a.yes, "y");
  EXPECT_EQ(a.no, "n");
  // The Italian "s" still means yes beside the English "y", while in Italian "y" means nothing.
  EXPECT_TRUE(a.IsYes("y") && a.IsYes("Y") && a.IsYes("s") && a.IsYes("S"));
  EXPECT_TRUE(a.IsNo("n") && a.IsNo("N"));
  EXPECT_FALSE(a.IsNo("s") || a.IsYes("n") || a.IsNo("y"));
}

TEST(Language, AWindowTextTakesItsNumber) {
  EXPECT_EQ(lang::Fill(lang::Text(lang::kItalian, "window.volume"), "35"), "volume 35%");
  // A text with no place for the number comes back unchanged.
  EXPECT_EQ(lang::Fill("no number", "35"), "no number");
}

}  // namespace
}  // namespace ostrel
