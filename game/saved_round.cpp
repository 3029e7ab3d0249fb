#include "game/saved_round.h"

#include <type_traits>
#include <variant>
#include <vector>

#include "store/saved_game.h"

namespace ostrel {
namespace {

using Field = std::variant<std::int16_t*, float*>;

// The 37 values of the first line, in the order the file keeps them.
std::vector<Field> FirstLine(Round& r) {
  return {&r.ZTER, &r.ZLUN, &r.FU,    &r.JA,    &r.TK,  &r.HI,  &r.JL,    &r.Z1, &r.ZEL,        &r.HJ,
          &r.BJ,   &r.TJ,   &r.COCAR, &r.MICAR, &r.KL,  &r.ZUC, &r.EXTRA, &r.JH, &r.shared.MAX, &r.MAG,
          &r.YU,   &r.QQ,   &r.Z,     &r.E,     &r.PIU, &r.UG,  &r.J,     &r.YY, &r.LU,         &r.COJ,
          &r.LL,   &r.U,    &r.CARB,  &r.KUN,   &r.MM,  &r.NN,  &r.JI};
}
// The obstacle tables that are stored, in their order after the first line.
std::vector<Table*> StoredTables(Round& r) {
  return {&r.FA, &r.RINU, &r.CONU, &r.AM, &r.AX, &r.AR, &r.UP, &r.ROF, &r.LUG};
}

}  // namespace

void SALVA(Round& r) {
  SavedGame game;
  for (const Field& f : FirstLine(r)) std::visit([&](auto* v) { game.first_line.emplace_back(*v); }, f);
  const int count = r.shared.MAX;
  for (const Table* t : StoredTables(r)) {
    auto& entries = game.tables.emplace_back();
    for (int i = 1; i <= count; ++i)
      entries.push_back(i < static_cast<int>(t->size()) ? (*t)[static_cast<std::size_t>(i)] : 0);
  }
  WriteSavedGame(r.m, game);
}

void LEGGI(Round& r) {
  const std::vector<Field> fields = FirstLine(r);
  SavedGameShape shape;
  for (const Field& f : fields) std::visit([&](auto* v) { shape.first_line.emplace_back(*v); }, f);
  // The obstacle count, MAX, is one of them.
  while (fields[shape.count_at] != Field(&r.shared.MAX)) ++shape.count_at;
  shape.tables = StoredTables(r).size();
  const SavedGame game = ReadSavedGame(r.m, shape);
  for (std::size_t k = 0; k < fields.size(); ++k)
    std::visit([&](auto* v) { *v = std::get<std::remove_pointer_t<decltype(v)>>(game.first_line[k]); },
               fields[k]);
  // The stored count is now the count of the run: the tables are made to hold it.
  const int count = r.shared.MAX;
  r.ResizeObstacles(count);
  const std::vector<Table*> tables = StoredTables(r);
  for (std::size_t t = 0; t < tables.size(); ++t)
    for (int i = 1; i <= count; ++i)
      (*tables[t])[static_cast<std::size_t>(i)] = game.tables[t][static_cast<std::size_t>(i - 1)];
}

}  // namespace ostrel
