// Saved games written by the tests: the fastest way to put a round anywhere
// on its way to the Moon.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ostrel::testing {

// A saved game: 5000 km out in the meteor field at 542 km/h, obstacles
// invisible at the top; `changes` sets values of line 1 by name, `tables`
// whole obstacle tables by name ("RINU" -> {280, 40, 500}).
inline std::string SavedGameText(const std::map<std::string, std::string>& changes = {}, int count = 3,
                                 const std::map<std::string, std::vector<int>>& tables = {}) {
  // The order of the first line. The map below sorts its keys by name, so it cannot supply this
  // order itself.
  static const char* const kNames[37] = {
      "ZTER",  "ZLUN", "FU",  "JA",    "TK", "HI",  "JL",   "Z1",  "ZEL", "HJ", "BJ", "TJ",  "COCAR",
      "MICAR", "KL",   "ZUC", "EXTRA", "JH", "MAX", "MAG",  "YU",  "QQ",  "Z",  "E",  "PIU", "UG",
      "J",     "YY",   "LU",  "COJ",   "LL", "U",   "CARB", "KUN", "MM",  "NN", "JI"};
  // Values are kept as text and reach the file exactly as spelled, such as ".95". ZTER and ZLUN
  // add up to 340000 here; changing one does not adjust the other.
  std::map<std::string, std::string> v = {{"ZTER", "5000"},
                                          {"ZLUN", "335000"},
                                          {"FU", "0"},
                                          {"JA", "1"},
                                          {"TK", "0"},
                                          {"HI", "0"},
                                          {"JL", "1"},
                                          {"Z1", ".95"},
                                          {"ZEL", "542"},
                                          {"HJ", "1"},
                                          {"BJ", "1"},
                                          {"TJ", "0"},
                                          {"COCAR", "0"},
                                          {"MICAR", "0"},
                                          {"KL", "1092"},
                                          {"ZUC", ".1"},
                                          {"EXTRA", "400"},
                                          {"JH", "1"},
                                          {"MAX", std::to_string(count)},
                                          {"MAG", count == 5 ? "60" : "95"},
                                          {"YU", "0"},
                                          {"QQ", "0"},
                                          {"Z", "0"},
                                          {"E", "0"},
                                          {"PIU", "2"},
                                          {"UG", "0"},
                                          {"J", "0"},
                                          {"YY", "0"},
                                          {"LU", "0"},
                                          {"COJ", "0"},
                                          {"LL", "0"},
                                          {"U", "1"},
                                          {"CARB", "0"},
                                          {"KUN", "0"},
                                          {"MM", "0"},
                                          {"NN", "0"},
                                          {"JI", "0"}};
  // at() throws std::out_of_range for a name that is not among the defaults, so a misspelt change
  // stops the test instead of being ignored.
  for (const auto& [name, value] : changes) v.at(name) = value;
  std::string text;
  for (int i = 0; i < 37; ++i) text += (i ? "," : "") + v.at(kNames[i]);
  text += "\r\n";
  const char* const kTables[9] = {"FA", "RINU", "CONU", "AM", "AX", "AR", "UP", "ROF", "LUG"};
  // -1 marks the table whose default depends on the obstacle's number.
  const int kDefault[9] = {0, -1, 5, 0, 0, 0, 0, 20, 3};
  for (int t = 0; t < 9; ++t)
    for (int i = 1; i <= count; ++i) {
      // For RINU this gives 40, 140, 240 and so on, 100 apart even when MAG is 60.
      int value = kDefault[t] >= 0 ? kDefault[t] : 40 + 100 * (i - 1);
      // A given table replaces the defaults entirely and needs at least as many values as the
      // count, or at() throws; further values are left out. A table name not listed above has no
      // effect.
      if (auto it = tables.find(kTables[t]); it != tables.end())
        value = it->second.at(static_cast<std::size_t>(i - 1));
      text += std::to_string(value) + "\r\n";
    }
  return text;
}

}  // namespace ostrel::testing
