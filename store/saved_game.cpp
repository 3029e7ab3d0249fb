/*
 * Stores a round and the menu's flag as plain text numbers. Neither names nor table sizes are
 * written, so reader and writer agree by order alone: the caller's shape gives the kinds of the
 * first line, and one number on that line tells how long each table is.
 */
#include "store/saved_game.h"

#include <string>

#include "store/data_file.h"
#include "store/number_text.h"

namespace ostrel {
namespace {

constexpr const char* kSavedGameFile = "salva.dt";
constexpr const char* kFlagFile = "confil.dt";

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

void WriteSavedGame(Machine& m, const SavedGame& game) {
  DataFileWriter out(m, kSavedGameFile);
  std::vector<std::string> first;
  for (const SavedNumber& v : game.first_line)
    first.push_back(std::holds_alternative<float>(v) ? FloatText(std::get<float>(v))
                                                     : IntText(std::get<std::int16_t>(v)));
  out.Line(first);
  for (const auto& t : game.tables)
    for (std::int16_t entry : t) out.Line(IntText(entry));
  out.Commit();
}

SavedGame ReadSavedGame(Machine& m, const SavedGameShape& shape) {
  DataFileReader in(m, kSavedGameFile);
  SavedGame game;
  for (const SavedNumber& kind : shape.first_line) {
    if (std::holds_alternative<float>(kind))
      game.first_line.emplace_back(in.ReadFloat());
    else
      game.first_line.emplace_back(in.ReadInt());
  }
  // The shape must point at a 16-bit slot: at() throws for a position past the line, std::get for
  // a float.
  const int count = std::get<std::int16_t>(game.first_line.at(shape.count_at));
  // A table cannot end below entry 0: the old run-time refused such a count.
  if (count < 0) Machine::Fail(msg::kSubscriptOutOfRange);
  game.tables.resize(shape.tables);
  // With 2 tables and a count of 3, six numbers are read, the first three into the first table.
  for (auto& t : game.tables)
    for (int i = 1; i <= count; ++i) t.push_back(in.ReadInt());
  return game;
}

}  // namespace ostrel
