#include "store/saved_game.h"

#include <string>
#include <vector>

#include "store/data_file.h"
#include "store/number_text.h"

namespace ostrel {
namespace {

constexpr const char* kSavedGameFile = "salva.dt";
constexpr const char* kFlagFile = "confil.dt";
constexpr std::int16_t kFlagRead = 1;
constexpr std::int16_t kFlagWrite = 2;

// One stored scalar: an integer or a float of the round.
struct Field {
  std::int16_t* i = nullptr;
  float* f = nullptr;
};

// The 37 values of the first line, in the order the file keeps them.
std::vector<Field> Scalars(Round& r) {
  auto I = [](std::int16_t& v) { return Field{&v, nullptr}; };
  auto F = [](float& v) { return Field{nullptr, &v}; };
  return {F(r.ZTER),  F(r.ZLUN), I(r.FU),         I(r.JA),  I(r.TK),    I(r.HI),    I(r.JL), F(r.Z1),
          F(r.ZEL),   I(r.HJ),   I(r.BJ),         I(r.TJ),  I(r.COCAR), I(r.MICAR), I(r.KL), F(r.ZUC),
          I(r.EXTRA), I(r.JH),   I(r.shared.MAX), I(r.MAG), F(r.YU),    I(r.QQ),    F(r.Z),  I(r.E),
          I(r.PIU),   I(r.UG),   I(r.J),          F(r.YY),  I(r.LU),    I(r.COJ),   I(r.LL), I(r.U),
          I(r.CARB),  I(r.KUN),  I(r.MM),         I(r.NN),  I(r.JI)};
}

// The obstacle tables that are stored, in their order after the first line.
std::vector<Table*> StoredTables(Round& r) {
  return {&r.FA, &r.RINU, &r.CONU, &r.AM, &r.AX, &r.AR, &r.UP, &r.ROF, &r.LUG};
}

}  // namespace

void ESIFILE(Machine& m, std::int16_t& VALU, std::int16_t METOD) {
  if (METOD == kFlagRead) {
    DataFileReader in(m, kFlagFile);
    VALU = in.ReadInt();
  } else if (METOD == kFlagWrite) {
    DataFileWriter out(m, kFlagFile);
    out.Line(IntText(VALU));
    out.Commit();
  }
}

void SALVA(Round& r) {
  DataFileWriter out(r.m, kSavedGameFile);
  std::vector<std::string> first;
  for (const Field& v : Scalars(r)) first.push_back(v.i ? IntText(*v.i) : FloatText(*v.f));
  out.Line(first);
  const int count = r.shared.MAX;
  for (Table* t : StoredTables(r))
    for (int i = 1; i <= count; ++i) out.Line(IntText(i < static_cast<int>(t->size()) ? (*t)[i] : 0));
  out.Commit();
}

void LEGGI(Round& r) {
  DataFileReader in(r.m, kSavedGameFile);
  for (const Field& v : Scalars(r)) {
    if (v.i)
      *v.i = in.ReadInt();
    else
      *v.f = in.ReadFloat();
  }
  const int count = r.shared.MAX;
  // A table cannot end below entry 0: the old run-time refused such a count.
  if (count < 0) Machine::Fail(msg::kSubscriptOutOfRange);
  r.ResizeObstacles(count);
  for (Table* t : StoredTables(r))
    for (int i = 1; i <= count; ++i) (*t)[static_cast<std::size_t>(i)] = in.ReadInt();
}

}  // namespace ostrel
