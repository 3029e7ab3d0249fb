// The keyboard's one table: what each key types with each modifier, the key
// script's names and the README's list of them, and the faces' look-ups.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>

#include "faces/kit/key_script.h"
#include "pc/keys.h"
#include "support/rig.h"

namespace ostrel::keys {
namespace {

using namespace std::string_literals;

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char comes first because tolower is undefined for a negative char other
  // than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

TEST(KeyTable, EveryKeyIsKnownOnceByEachFace) {
  std::set<std::string> names, doms;
  std::set<std::int32_t> sdls;
  // Taken by reference, since the look-ups below are compared with &k: they must return the
  // table's own entry, and a copy would have another address.
  for (const Key& k : kKeys) {
    // insert gives false in second when the value is in the set already, which is how a repeated
    // code shows.
    EXPECT_TRUE(sdls.insert(k.sdl_keycode).second) << k.dom_code << ": SDL code twice";
    EXPECT_TRUE(doms.insert(std::string(k.dom_code)).second) << k.dom_code << ": browser code twice";
    EXPECT_EQ(KeyOfSdl(k.sdl_keycode), &k);
    EXPECT_EQ(KeyOfDomCode(k.dom_code), &k);
    // A key may lack a script name; its two codes are checked by now, and the rest concerns names
    // only.
    if (k.name.empty()) continue;
    EXPECT_TRUE(names.insert(Lower(k.name)).second) << k.name << ": name twice";
    EXPECT_EQ(KeyOfName(Lower(k.name)), &k) << "names are read in any case";
    EXPECT_EQ(KeyStringOfName(k.name), k.plain) << "the key script presses what the window presses";
    EXPECT_FALSE(k.plain.empty()) << k.name;
  }
  EXPECT_EQ(KeyOfSdl(0), nullptr);
  EXPECT_EQ(KeyOfDomCode("MetaLeft"), nullptr);
  // Unnamed keys hold an empty name, so a bare comparison would find one of them here.
  EXPECT_EQ(KeyOfName(""), nullptr);
  EXPECT_EQ(KeyOfName("F13"), nullptr);
}

TEST(KeyTable, WhatAKeyTypesWithItsModifiers) {
  const Modifiers none, shift{.shift = true}, caps{.caps_lock = true}, both{.shift = true, .caps_lock = true},
      ctrl{.ctrl = true}, alt{.alt = true}, num{.num_lock = true}, alt_num{.alt = true, .num_lock = true};
  // Extended keys type a NUL and then a second character. The NUL is a string of length one
  // because a plain literal such as "\0H" would end at its NUL when turned into a string.
  const std::string nul(1, '\0');
  struct Case {
    std::string_view dom;
    Modifiers mods;
    std::string typed;
  };
  // Caps lock and shift cancel each other on a letter, while caps lock leaves a digit alone. Ctrl
  // turns a letter into its place in the alphabet: A gives 1 and Z gives 26, which is \x1a. A
  // keypad digit comes only with num lock on; without it 8 types what ArrowUp does, and 5 and 0
  // type nothing.
  const Case cases[] = {
      {"KeyS", none, "s"},
      {"KeyS", shift, "S"},
      {"KeyS", caps, "S"},
      {"KeyS", both, "s"},
      {"KeyA", ctrl, "\x01"},
      {"KeyZ", ctrl, "\x1a"},
      {"KeyP", alt, ""},
      {"Digit1", none, "1"},
      {"Digit1", shift, "!"},
      {"Digit1", caps, "1"},
      {"Digit1", ctrl, ""},
      {"Slash", shift, "?"},
      {"Quote", shift, "\""},
      {"Backslash", none, "\\"},
      {"Tab", none, "\t"},
      {"Tab", shift, nul + "\x0f"},
      {"ArrowUp", none, nul + "H"},
      {"ArrowUp", alt, nul + "H"},
      {"ArrowLeft", shift, nul + "K"},
      {"F1", none, nul + ";"},
      {"F2", ctrl, nul + "<"},
      {"F10", none, nul + "D"},
      {"F12", none, nul + "\x86"},
      {"Delete", none, nul + "S"},
      {"Enter", alt, "\r"},
      {"NumpadEnter", none, "\r"},
      {"Numpad8", none, nul + "H"},
      {"Numpad8", num, "8"},
      {"Numpad8", alt_num, "8"},
      {"Numpad5", none, ""},
      {"Numpad0", none, ""},
      {"Numpad0", num, "0"},
      {"Numpad3", none, nul + "Q"},
      {"NumpadAdd", none, "+"},
      {"NumpadDecimal", none, "."},
      {"Escape", shift, "\x1b"},
  };
  for (const Case& c : cases) {
    const Key* k = KeyOfDomCode(c.dom);
    // An ASSERT, since the next line dereferences k.
    ASSERT_NE(k, nullptr) << c.dom;
    EXPECT_EQ(Typed(*k, c.mods), c.typed) << c.dom;
  }
  // Every letter and typewriter key types one printable character, the
  // shifted one differing from the plain one.
  for (const Key& k : kKeys) {
    if (k.kind != Kind::kLetter && k.kind != Kind::kTypewriter) continue;
    EXPECT_EQ(k.plain.size(), 1u);
    EXPECT_EQ(k.shifted.size(), 1u);
    EXPECT_NE(k.plain, k.shifted);
    if (k.kind == Kind::kLetter) {
      // Compares the code with the unshifted character, so the S key has the code of 's', not of
      // 'S'.
      EXPECT_EQ(k.sdl_keycode, k.plain[0]) << "SDL names a letter by itself";
    }
  }
}

TEST(KeyTable, TheReadmeListsTheKeyScriptNames) {
  const std::string readme = testing::ReadFile(std::filesystem::path(OSTREL_SOURCE_DIR) / "README.md");
  // The list runs from this phrase up to the `chr:N` entry, which is left out because it is a form
  // and not a key's name. Both positions are checked before substr uses them.
  const auto from = readme.find("or a name:");
  const auto to = readme.find("`chr:N`", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string list = readme.substr(from, to - from);
  std::set<std::string> listed;
  // Group 1 is the name between backquotes, group 2 the optional range after it, and group 3 the
  // number that ends the range.
  const std::regex word("`([^`]+)`( to `F(\\d+)`)?");
  for (std::sregex_iterator w(list.begin(), list.end(), word), end; w != end; ++w) {
    listed.insert((*w)[1]);
    if ((*w)[2].matched)  // "`F1` to `F12`": the whole run of function keys
      for (int f = std::stoi((*w)[1].str().substr(1)) + 1; f <= std::stoi((*w)[3]); ++f)
        listed.insert("F" + std::to_string(f));
  }
  std::set<std::string> named;
  for (const Key& k : kKeys)
    if (!k.name.empty()) named.insert(std::string(k.name));
  // Equal sets mean that no name is missing from the README and none is listed there without a
  // key; the order of the list does not matter.
  EXPECT_EQ(listed, named);
}

}  // namespace
}  // namespace ostrel::keys
