// The languages the game speaks and the one it speaks now. Italian is the
// catalogue's own; every other language is a translation listed in
// po/LINGUAS and compiled into the program, so none can go missing.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lang/catalogue.h"

namespace ostrel::lang {

// A language by its place in the list: 0 is Italian, the others follow
// po/LINGUAS.
struct Language {
  int index = 0;
  constexpr bool operator==(const Language&) const = default;
};
inline constexpr Language kItalian{0};

// How many languages the program speaks, and their codes ("it", "en").
int LanguageCount();
std::string_view CodeOf(Language l);
// "it, en": the codes, for messages.
std::string CodeList();

// The language of a code as players and systems write it: "en", "EN",
// "en_GB.UTF-8", "en-GB" (a region the program has no translation of falls
// back to its language). None for a code the program has no translation of,
// "C" and "POSIX" included.
std::optional<Language> LanguageOfCode(std::string_view code);

// The first of `wanted` (codes, most wanted first) the program speaks.
std::optional<Language> FirstSpoken(std::span<const std::string> wanted);

// The player's language as the environment says it: the list of LANGUAGE
// (codes separated by colons), then the locale (the first of LC_ALL,
// LC_MESSAGES and LANG that is set); the first of them with a translation,
// else Italian. The values are those variables' (nullptr when unset).
Language LanguageOfEnvironment(const char* language_list, const char* lc_all, const char* lc_messages,
                               const char* lang);
// The same from this process's environment.
Language PlayersLanguage();

// The language the program speaks: Italian until Use() chooses another. It
// is chosen once, before the game starts, and holds for the whole run.
void Use(Language l);
Language InForce();

// A text in a language, marks and all; a text a translation lacks is the
// Italian.
std::string_view Text(Language l, TextId id);
// The same in the language in force.
inline std::string_view Say(TextId id) { return Text(InForce(), id); }

// `text` with its {} replaced by `value`.
std::string Fill(std::string_view text, std::string_view value);

// Makes `l` the language in force while it lives, and puts the one before
// back afterwards (for tests and tools).
class Speaking {
 public:
  explicit Speaking(Language l) : before_(InForce()) { Use(l); }
  ~Speaking() { Use(before_); }
  Speaking(const Speaking&) = delete;
  Speaking& operator=(const Speaking&) = delete;

 private:
  Language before_;
};

}  // namespace ostrel::lang
