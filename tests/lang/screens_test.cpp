// Every screen in every language: whole runs of the program through each
// screen and message, and at chosen moments a look at the text grid. Each
// text shown must stand where its layout puts it and keep within its field
// or box, and no cell of a text's field may hold anything but the texts
// shown there now: nothing of a longer text, nor of one wiped away, remains.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"
#include "lang/layout.h"
#include "pc/cp437.h"
#include "support/round.h"
#include "ui/prompt.h"

namespace ostrel {
namespace {

using namespace testing;
using lang::Language;
using lang::Piece;
using lang::TextId;

// A text expected on the screen.
struct Shown {
  Shown(TextId text) : id(text) {}  // NOLINT: a text by its name
  TextId id;
  std::optional<TextId> in_slot;  // its {word} replaced by this text
  std::optional<TextId> after;    // printed right after this text
};
Shown InSlot(TextId id, TextId word) {
  Shown s(id);
  s.in_slot = word;
  return s;
}
Shown After(TextId id, TextId before) {
  Shown s(id);
  s.after = before;
  return s;
}

struct Moment {
  Moment(double t, std::vector<Shown> now, std::vector<TextId> wiped = {})
      : at(t), shown(std::move(now)), gone(std::move(wiped)) {}
  double at;                 // machine seconds
  std::vector<Shown> shown;  // the texts on the screen now
  std::vector<TextId> gone;  // texts shown before whose fields must now be clear
};

// The moment a journey's program has ended: the farewell stays on the screen.
constexpr double kAtTheEnd = -1;

struct Journey {
  const char* name;
  std::string saved_game;  // "": none
  std::string keys;        // "{yes}" and "{no}" stand for the language's answers
  std::vector<Moment> moments;
};

std::string Answer(Language l, TextId id) { return std::string(lang::Text(l, id)); }

// Where a text's rows stand on the screen, whole.
std::vector<Piece> RowsShown(Language l, const Shown& s) {
  const lang::Laid t = lang::Lay(l, s.id);
  std::vector<Piece> rows = t.whole;
  if (s.id.entry().place.tail > 0)  // a question, and its answers as the prompt shows them
    rows.front().text += " (" + Upper(Answer(l, "answer.yes")) + "/" + Upper(Answer(l, "answer.no")) + "):";
  if (s.in_slot) {
    const std::string word(lang::Text(l, *s.in_slot));
    const int width = std::max(lang::Width(t.slot->text), lang::Width(word));
    for (Piece& row : rows) {
      if (row.row != t.slot->row) continue;
      const std::string cells = Cp437(row.text);
      const auto at = static_cast<std::size_t>(t.slot->col - row.col);
      row.text = Cp437ToUtf8(cells.substr(0, at) + Cp437(lang::PadTo(word, width)) +
                             cells.substr(std::min(cells.size(), at + static_cast<std::size_t>(width))));
    }
  }
  if (s.after) {
    const Piece before = lang::Lay(l, *s.after).whole.front();
    rows.front().col = before.col + lang::Width(before.text);
  }
  return rows;
}

// The cells a text must keep within, row by row: its field or its box's inside.
struct Field {
  int row, first_col, last_col;
  int free_from = 0, free_to = 0;  // where a number stands
};
std::vector<Field> FieldsOf(Language l, TextId id) {
  const lang::Place& at = id.entry().place;
  const lang::Laid t = lang::Lay(l, id);
  std::vector<Field> fields;
  const int rows = std::max<int>(at.rows, static_cast<int>(t.whole.size()));
  for (int r = 0; r < rows; ++r)
    fields.push_back({at.row + r, t.first_col, t.last_col, at.free_from, at.free_to});
  return fields;
}

void LookAt(const Machine& m, Language l, const Moment& moment, const std::string& where) {
  std::map<std::pair<int, int>, bool> covered;
  for (const Shown& s : moment.shown) {
    const lang::Place& at = s.id.entry().place;
    for (const Piece& row : RowsShown(l, s)) {
      std::string want = Cp437(row.text);
      std::string got;
      for (int i = 0; i < static_cast<int>(want.size()); ++i) {
        const int col = row.col + i;
        const bool number = col >= at.free_from && col <= at.free_to;  // the number's cells: not the text's
        got += number ? ' ' : static_cast<char>(m.Cell(row.row, col).ch);
        covered[{row.row, col}] = true;
      }
      EXPECT_EQ(Cp437ToUtf8(got), row.text)
          << where << s.id.entry().name << " at row " << row.row << ", column " << row.col;
      for (const Field& f : FieldsOf(l, s.id)) {
        if (f.row != row.row) continue;
        EXPECT_TRUE(row.col >= f.first_col && row.col + static_cast<int>(want.size()) - 1 <= f.last_col)
            << where << s.id.entry().name << " runs out of its columns " << f.first_col << " to "
            << f.last_col << ": " << row.text;
      }
    }
  }
  std::vector<TextId> fields_of;
  for (const Shown& s : moment.shown) fields_of.push_back(s.id);
  fields_of.insert(fields_of.end(), moment.gone.begin(), moment.gone.end());
  for (TextId id : fields_of) {
    for (const Field& f : FieldsOf(l, id)) {
      std::string left;
      for (int c = f.first_col; c <= f.last_col; ++c) {
        const char ch = static_cast<char>(m.Cell(f.row, c).ch);
        const bool number = c >= f.free_from && c <= f.free_to;
        if (ch != ' ' && !covered[{f.row, c}] && !number) left += ch;
      }
      EXPECT_EQ(Cp437ToUtf8(left), "") << where << "row " << f.row << " in the field of " << id.entry().name
                                       << " holds what no text shown there now has";
    }
  }
}

std::string Replace(std::string s, const std::string& what, const std::string& by) {
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + by.size()))
    s.replace(at, what.size(), by);
  return s;
}

// Plays the journey's keys through the whole program in `l` and looks at
// the screen at each moment.
void Travel(const Journey& j, Language l) {
  const lang::Speaking speaking(l);
  Rig rig;
  if (!j.saved_game.empty()) {
    rig.Write("salva.dt", j.saved_game);
    rig.Write("confil.dt", "1\r\n");
  }
  const std::string keys =
      Replace(Replace(j.keys, "{yes}", Answer(l, "answer.yes")), "{no}", Answer(l, "answer.no"));
  const bool to_the_end = j.moments.back().at == kAtTheEnd;
  const std::size_t timed = j.moments.size() - (to_the_end ? 1 : 0);
  auto where = [&](const Moment& moment) {
    return std::string(j.name) + ", " + std::string(lang::CodeOf(l)) + ", " +
           (moment.at == kAtTheEnd ? std::string("at the end") : "at " + std::to_string(moment.at) + " s") +
           ": ";
  };
  std::size_t next = 0;
  WatchingFace face(keys, to_the_end ? 120 : j.moments.back().at + 0.01, [&](Machine& m) {
    for (; next < timed && m.clock().Now() >= FromSeconds(j.moments[next].at); ++next)
      LookAt(m, l, j.moments[next], where(j.moments[next]));
  });
  Machine m(face, rig.dir());
  const int status = RunProgram(m);
  EXPECT_EQ(next, timed) << j.name << ": the run ended before its moment at " << j.moments[next].at << " s";
  if (to_the_end) {
    EXPECT_EQ(status, kExitClean) << j.name;
    LookAt(m, l, j.moments.back(), where(j.moments.back()));
  }
}

const std::vector<Shown> kProcessor = {{"proc.title"}, {"proc.author"}, {"proc.heading"}, {"proc.slow"},
                                       {"proc.fast"},  {"proc.select"}, {"proc.confirm"}};
const std::vector<Shown> kTitle = {{"title.maker"}, {"title.presents"}, {"title.name"}, {"title.credits"}};
std::vector<Shown> Menu(Shown start) {
  return {{"menu.instructions_title"},
          {"menu.instructions"},
          {"menu.menu_title"},
          {"menu.level"},
          {"menu.leave"},
          {"menu.select_hint"},
          {"menu.level_hint"},
          start,
          {"menu.saved"}};
}
const std::vector<Shown> kPanel = {{"game.fuel_label"},  {"game.speed_label"}, {"game.speed_unit"},
                                   {"game.earth_label"}, {"game.moon_label"},  {"game.lives_label"}};
std::vector<Shown> Panel(std::vector<Shown> more) {
  more.insert(more.begin(), kPanel.begin(), kPanel.end());
  return more;
}

// To a saved round: the processor screen, the title, "p" in the menu.
constexpr const char* kResume = "0.5 Enter\n1.5 x\n3 p\n";

std::vector<Journey> Journeys() {
  std::vector<Journey> j;
  j.push_back(
      {"the front screens and a new round",
       "",
       "0.5 Enter\n1.5 x\n4 Right\n5 Left\n6 Space\n31 p\n33 x\n35 s\n60 Esc\n62 n\n64 Esc\n65 {yes}\n"
       "67 Right\n68 Space\n",
       {{0.4, kProcessor},
        {1.4, kTitle},
        {3.5, Menu({"menu.start"})},
        {4.5, Menu(InSlot("menu.start", "menu.leave_word"))},
        {5.5, Menu({"menu.start"})},
        {8, Panel({{"game.colour_hint"}})},
        {29, kPanel, {"game.colour_hint"}},
        {32, Panel({{"game.pause"}})},
        {34, kPanel, {"game.pause"}},
        {38, Panel({{"game.save_refused"}})},
        {52, kPanel, {"game.save_refused"}},
        {61, Panel({{"game.quit"}})},
        {63, kPanel, {"game.quit"}},
        {66.5, Menu({"menu.start"})},
        {kAtTheEnd, {{"farewell"}}}}});
  j.push_back({"a saved round saved again",
               SavedGameText({}, 3, kOutOfTheWay),
               std::string(kResume) + "5 s\n",
               {{2.5, Menu({"menu.start"})}, {6.5, Panel({{"game.saved"}})}, {21, kPanel, {"game.saved"}}}});
  j.push_back({"the meteor phase",
               SavedGameText(With(kTopSpeed, {{"ZTER", "3650"}, {"JL", "2"}}), 3, kOutOfTheWay),
               std::string(kResume) + "5 F1\n",
               {{4.5, Panel({{"game.engine_advice"}})}, {6, kPanel, {"game.engine_advice"}}}});
  const struct {
    const char* distance;
    const char* lost;
    TextId lives;
  } kBonuses[] = {{"99990", "1", "game.bonus_one"},     {"99990", "3", "game.bonus_two"},
                  {"209990", "0", "game.bonus2_one"},   {"209990", "2", "game.bonus2_two"},
                  {"209990", "5", "game.bonus2_three"}, {"209990", "6", "game.bonus2_four"}};
  for (const auto& b : kBonuses) {
    const bool second = std::string(b.distance) == "209990";
    j.push_back(
        {b.lives.entry().name.data(),
         SavedGameText(With(kTopSpeed, {{"ZTER", b.distance},
                                        {"NN", b.lost},
                                        {"PIU", "4"},
                                        {"UG", second ? "3" : "2"},
                                        {"HI", second ? "2" : "0"}}),
                       3, kOutOfTheWay),
         kResume,
         {{3.4, Panel({{"game.bonus"}, After(b.lives, "game.bonus")})}, {6, kPanel, {"game.bonus"}}}});
  }
  j.push_back(
      {"the landing advice and the Moon touched too fast",
       SavedGameText(
           With(kTopSpeed,
                {{"ZTER", "329990"}, {"PIU", "4"}, {"UG", "3"}, {"JI", "1"}, {"HI", "5"}, {"KUN", "2"}}),
           3, kOutOfTheWay),
       kResume,
       {{4, Panel({{"game.advice"}})}, {9, kPanel, {"game.advice"}}, {15.8, Panel({{"game.too_fast"}})}}});
  j.push_back({"a crash", CloudAboveTheRocket("6"), kResume, {{6.5, Panel({{"game.collision"}})}}});
  j.push_back({"the last crash",
               CloudAboveTheRocket("7"),
               std::string(kResume) + "9 {yes}\n",
               {{7.5, Panel({{"game.collision"}, {"game.again"}})}, {10.5, Menu({"menu.start"})}}});
  j.push_back({"the fuel used up",
               SavedGameText({{"CARB", "6"}, {"COCAR", "13400"}}, 3, kOutOfTheWay),
               std::string(kResume) + "9 {no}\n",
               {{7, Panel({{"game.fuel_out"}, {"game.again"}})}, {kAtTheEnd, {{"farewell"}}}}});
  // Far enough from the Moon that the colour hint of a resumed round has gone when it lands.
  j.push_back({"the landing",
               NearTheMoon("90", 250),
               std::string(kResume) + "48 {no}\n",
               {{46, Panel({{"game.landed"}, {"game.again"}})}, {kAtTheEnd, {{"farewell"}}}}});
  return j;
}

TEST(EveryScreen, EachTextStandsInItsPlaceInEveryLanguageAndLeavesNothingBehind) {
  for (int l = 0; l < lang::LanguageCount(); ++l)
    for (const Journey& j : Journeys()) Travel(j, Language{l});
}

}  // namespace
}  // namespace ostrel
