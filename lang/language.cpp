/*
 * Turns language codes into indices of the compiled tables and fetches texts by index. Codes are
 * brought to one spelling before they are compared, and the environment's candidates go into one
 * list, most wanted first, tried in turn. The language in force is a single variable for the whole
 * process; Text() does not read it, so its callers pass the language themselves.
 */
#include "lang/language.h"

#include <cstdlib>
#include <vector>

#include "lang/compiled.h"

namespace ostrel::lang {
namespace {

Language in_force = kItalian;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// "en_GB.UTF-8@euro" and "en-GB" as "en_gb".
std::string Normal(std::string_view code) {
  std::string out;
  for (char c : code) {
    if (c == '.' || c == '@') break;
    out += c == '-' ? '_' : Lower(c);
  }
  return out;
}

std::vector<std::string> Split(std::string_view list, char by) {
  std::vector<std::string> out;
  while (!list.empty()) {
    const std::size_t at = list.find(by);
    // With no separator left, `at` is npos and the item is the whole rest. Empty items are
    // dropped: "en::it" gives "en" and "it".
    std::string_view item = list.substr(0, at);
    if (!item.empty()) out.emplace_back(item);
    if (at == std::string_view::npos) break;
    list.remove_prefix(at + 1);
  }
  return out;
}

}  // namespace

int LanguageCount() { return compiled::kLanguageCount; }

std::string_view CodeOf(Language l) { return compiled::kCodes[l.index]; }

std::string CodeList() {
  std::string out;
  for (int i = 0; i < LanguageCount(); ++i) {
    if (i > 0) out += ", ";
    out += CodeOf(Language{i});
  }
  return out;
}

std::optional<Language> LanguageOfCode(std::string_view code) {
  const std::string wanted = Normal(code);
  if (wanted.empty()) return std::nullopt;
  // Without a '_' this is the whole code again. "en_gb" is tried in full first, then as "en", so a
  // regional translation wins over the general one.
  const std::string language_only = wanted.substr(0, wanted.find('_'));
  for (const std::string& w : {wanted, language_only})
    for (int i = 0; i < LanguageCount(); ++i)
      if (Normal(CodeOf(Language{i})) == w) return Language{i};
  return std::nullopt;
}

std::optional<Language> FirstSpoken(std::span<const std::string> wanted) {
  for (const std::string& code : wanted)
    if (auto l = LanguageOfCode(code)) return l;
  return std::nullopt;
}

Language LanguageOfEnvironment(const char* language_list, const char* lc_all, const char* lc_messages,
                               const char* lang) {
  std::vector<std::string> wanted;
  if (language_list) wanted = Split(language_list, ':');
  // Only the first locale that is set and not empty counts, even if it has no translation:
  // LC_ALL=C hides LANG=en_GB.
  for (const char* locale : {lc_all, lc_messages, lang}) {
    if (locale && *locale) {
      wanted.emplace_back(locale);
      break;
    }
  }
  return FirstSpoken(wanted).value_or(kItalian);
}

Language PlayersLanguage() {
  return LanguageOfEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                               std::getenv("LANG"));
}

void Use(Language l) { in_force = l; }
Language InForce() { return in_force; }

std::string_view Text(Language l, TextId id) {
  // Italian comes from the catalogue itself, as kTexts[0] holds nothing; an index out of range
  // gets it too.
  if (l.index <= 0 || l.index >= LanguageCount()) return id.entry().italian;
  return compiled::kTexts[l.index][id.index()];
}

std::string Fill(std::string_view text, std::string_view value) {
  std::string out(text);
  if (const std::size_t at = out.find("{}"); at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace ostrel::lang
