#include "store/saved_game.h"

#include <string>

#include "store/data_file.h"
#include "store/number_text.h"

namespace ostrel {
namespace {

constexpr const char* kSavedGameFile = "salva.dt";
constexpr const char* kFlagFile = "confil.dt";
constexpr std::int16_t kFlagRead = 1;
constexpr std::int16_t kFlagWrite = 2;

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

void WriteSavedGame(Machine& m, const SavedGameLayout& layout) {
  DataFileWriter out(m, kSavedGameFile);
  std::vector<std::string> first;
  for (const SavedValue& v : layout.first_line) first.push_back(v.i ? IntText(*v.i) : FloatText(*v.f));
  out.Line(first);
  const int count = *layout.count;
  for (const auto* t : layout.tables)
    for (int i = 1; i <= count; ++i)
      out.Line(IntText(i < static_cast<int>(t->size()) ? (*t)[static_cast<std::size_t>(i)] : 0));
  out.Commit();
}

void ReadSavedGame(Machine& m, const SavedGameLayout& layout) {
  DataFileReader in(m, kSavedGameFile);
  for (const SavedValue& v : layout.first_line) {
    if (v.i)
      *v.i = in.ReadInt();
    else
      *v.f = in.ReadFloat();
  }
  const int count = *layout.count;
  // A table cannot end below entry 0: the old run-time refused such a count.
  if (count < 0) Machine::Fail(msg::kSubscriptOutOfRange);
  layout.resize_tables(count);
  for (auto* t : layout.tables)
    for (int i = 1; i <= count; ++i) (*t)[static_cast<std::size_t>(i)] = in.ReadInt();
}

}  // namespace ostrel
