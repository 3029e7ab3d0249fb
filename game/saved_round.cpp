#include "game/saved_round.h"

#include "store/saved_game.h"

namespace ostrel {
namespace {

SavedGameLayout Layout(Round& r) {
  auto I = [](std::int16_t& v) { return SavedValue{&v, nullptr}; };
  auto F = [](float& v) { return SavedValue{nullptr, &v}; };
  SavedGameLayout layout;
  // The 37 values of the first line, in the order the file keeps them.
  layout.first_line = {F(r.ZTER), F(r.ZLUN), I(r.FU),    I(r.JA),  I(r.TK),         I(r.HI),    I(r.JL),
                       F(r.Z1),   F(r.ZEL),  I(r.HJ),    I(r.BJ),  I(r.TJ),         I(r.COCAR), I(r.MICAR),
                       I(r.KL),   F(r.ZUC),  I(r.EXTRA), I(r.JH),  I(r.shared.MAX), I(r.MAG),   F(r.YU),
                       I(r.QQ),   F(r.Z),    I(r.E),     I(r.PIU), I(r.UG),         I(r.J),     F(r.YY),
                       I(r.LU),   I(r.COJ),  I(r.LL),    I(r.U),   I(r.CARB),       I(r.KUN),   I(r.MM),
                       I(r.NN),   I(r.JI)};
  layout.count = &r.shared.MAX;
  // The obstacle tables that are stored, in their order after the first line.
  layout.tables = {&r.FA, &r.RINU, &r.CONU, &r.AM, &r.AX, &r.AR, &r.UP, &r.ROF, &r.LUG};
  layout.resize_tables = [&r](int count) { r.ResizeObstacles(count); };
  return layout;
}

}  // namespace

void SALVA(Round& r) { WriteSavedGame(r.m, Layout(r)); }

void LEGGI(Round& r) { ReadSavedGame(r.m, Layout(r)); }

}  // namespace ostrel
