/*
 * Finds which key of the kKeys table a face or a script means, and what string that key types
 * under the held modifiers. The lookups scan in table order and return a pointer into the table,
 * or null.
 */
#include "pc/keys.h"

#include <cctype>

namespace ostrel::keys {

std::string Typed(const Key& key, Modifiers mods) {
  switch (key.kind) {
    case Kind::kFixed:
      return std::string(key.plain);
    case Kind::kShiftable:
      return std::string(mods.shift ? key.shifted : key.plain);
    case Kind::kKeypad:
      return std::string(mods.num_lock ? key.plain : key.shifted);
    case Kind::kLetter:
      if (mods.alt) return "";
      // Ctrl+C gives 'c' - 'a' + 1 = 3. Alt was tested first, so Ctrl+Alt types nothing.
      if (mods.ctrl) return std::string(1, static_cast<char>(key.plain[0] - 'a' + 1));
      return std::string(mods.shift != mods.caps_lock ? key.shifted : key.plain);
    case Kind::kTypewriter:
      if (mods.alt || mods.ctrl) return "";
      return std::string(mods.shift ? key.shifted : key.plain);
  }
  return "";
}

const Key* KeyOfSdl(std::int32_t sdl_keycode) {
  for (const Key& k : kKeys)
    if (k.sdl_keycode == sdl_keycode) return &k;
  return nullptr;
}

const Key* KeyOfDomCode(std::string_view code) {
  for (const Key& k : kKeys)
    if (k.dom_code == code) return &k;
  return nullptr;
}

const Key* KeyOfName(std::string_view name) {
  auto same = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  // Keys without a script name hold an empty one, so an empty name would match the first of them.
  if (name.empty()) return nullptr;
  for (const Key& k : kKeys)
    if (same(k.name, name)) return &k;
  return nullptr;
}

}  // namespace ostrel::keys
