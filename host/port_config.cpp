/*
 * Maps between the settings struct and the key=value file through one table, whose rows know a
 * key, how to parse its value into the struct and how to write it back. Loading runs the file's
 * entries through the table. Saving compares what the rows write for the old and the new struct,
 * and sets just the keys that differ in a freshly read document. Key and button bindings bypass
 * the table: they are collected on loading and not written.
 */
#include "host/port_config.h"

#include <cctype>
#include <charconv>
#include <functional>

#include "host/file_io.h"
#include "host/key_value_doc.h"
#include "host/user_folders.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// from_chars takes no leading blank or '+', and p must reach the end, so "40px" fails, as do an
// empty text and a number too big for int. Both bounds are allowed values.
std::optional<int> WholeNumber(std::string_view s, int lo, int hi) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}

// A language's code as locales write them: "en", "pt_BR", "en-GB.UTF-8".
bool LooksLikeCode(std::string_view s) {
  if (s.empty() || s.size() > 32) return false;
  // The cast is needed because isalnum is undefined for a negative char, which a byte of UTF-8
  // text can be.
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != '@')
      return false;
  return true;
}

std::optional<bool> Flag(std::string_view s) {
  if (s == "1") return true;
  if (s == "0") return false;
  return std::nullopt;
}

// One setting: its key, how its value is read (false: a bad value), and
// written (nullopt: not written).
struct Setting {
  const char* key;
  // A read that returns false leaves the config as it was, so an earlier good line for the key
  // still counts.
  std::function<bool(PortConfig&, std::string_view)> read;
  std::function<std::optional<std::string>(const PortConfig&)> write;
};

// The lambdas capture by copy, since they live on in the static table after this call's parameters
// are gone. An unset field writes nullopt, which keeps a size nobody chose out of the file.
Setting Number(const char* key, std::optional<int> PortConfig::*field, int lo, int hi) {
  return {key,
          [=](PortConfig& c, std::string_view v) {
            const auto n = WholeNumber(v, lo, hi);
            if (n) c.*field = n;
            return n.has_value();
          },
          [=](const PortConfig& c) -> std::optional<std::string> {
            if (!(c.*field)) return std::nullopt;
            return std::to_string(*(c.*field));
          }};
}

Setting Switch(const char* key, bool PortConfig::*field) {
  return {key,
          [=](PortConfig& c, std::string_view v) {
            const auto f = Flag(v);
            if (f) c.*field = *f;
            return f.has_value();
          },
          [=](const PortConfig& c) { return std::optional<std::string>(c.*field ? "1" : "0"); }};
}

// Lines for new keys are added to the file in this order. A setting without a row here is neither
// read nor saved.
const std::vector<Setting>& Settings() {
  static const std::vector<Setting> settings = {
      Number("window_width", &PortConfig::window_width, 320, 16384),
      Number("window_height", &PortConfig::window_height, 240, 16384),
      Number("window_x", &PortConfig::window_x, -32768, 32767),
      Number("window_y", &PortConfig::window_y, -32768, 32767),
      Switch("fullscreen", &PortConfig::fullscreen),
      {"volume",
       [](PortConfig& c, std::string_view v) {
         const auto n = WholeNumber(v, 0, 100);
         if (n) c.volume = *n;
         return n.has_value();
       },
       [](const PortConfig& c) { return std::optional<std::string>(std::to_string(c.volume)); }},
      Switch("mute", &PortConfig::mute),
      {"scaling",
       [](PortConfig& c, std::string_view v) {
         const auto s = ScalingOfName(v);
         if (s) c.scaling = *s;
         return s.has_value();
       },
       [](const PortConfig& c) { return std::optional<std::string>(ScalingName(c.scaling)); }},
      Switch("focus_pause", &PortConfig::focus_pause),
      {"language",
       [](PortConfig& c, std::string_view v) {
         if (!LooksLikeCode(v)) return false;
         c.language = std::string(v);
         return true;
       },
       [](const PortConfig& c) { return c.language; }},
      {"look",
       [](PortConfig& c, std::string_view v) {
         if (v != "sharp" && v != "crt") return false;
         c.crt_look = v == "crt";
         return true;
       },
       [](const PortConfig& c) { return std::optional<std::string>(c.crt_look ? "crt" : "sharp"); }},
  };
  return settings;
}

constexpr const char* kNewFileHeader =
    "# Ostrel's window settings, written when the game ends (the game's own files stay in its folder)\n";

}  // namespace

std::optional<Scaling> ScalingOfName(std::string_view name) {
  if (name == "fit") return Scaling::kFit;
  if (name == "integer") return Scaling::kInteger;
  return std::nullopt;
}

const char* ScalingName(Scaling s) { return s == Scaling::kInteger ? "integer" : "fit"; }

fs::path PortConfigPath() {
  const fs::path config = ConfigHome();
  return config.empty() ? fs::path() : config / "ostrel" / "ostrel.conf";
}

PortConfig PortConfigOf(const KeyValueDoc& doc, const fs::path& file, std::vector<std::string>& warnings) {
  PortConfig c;
  const std::vector<std::string> skipped = doc.Read(file, [&](std::string_view key, std::string_view value) {
    // With volume=40 followed by volume=200, the second is refused with a warning and 40 stays.
    for (const Setting& s : Settings())
      if (key == s.key) return s.read(c, value);
    return true;  // written by a newer version: skipped
  });
  warnings.insert(warnings.end(), skipped.begin(), skipped.end());
  // The pass above let these keys through as unknown, without a warning. rfind from position 0
  // tests only the start of the key.
  for (const KeyValueDoc::Entry& e : doc.Entries())
    if (e.key.rfind("key.", 0) == 0 || e.key.rfind("button.", 0) == 0) c.bindings.push_back({e.line, e.key, e.value});
  return c;
}

PortConfig LoadPortConfig(const fs::path& path, std::vector<std::string>& warnings) {
  warnings.clear();
  // PortConfigPath gives an empty path when there is no config folder; the defaults then apply
  // without a warning.
  if (path.empty()) return {};
  RemoveStaleTemporaries(path.parent_path());
  std::string error;
  const std::optional<KeyValueDoc> doc = LoadKeyValueFile(path, error);
  if (!doc) {
    warnings.push_back(Printable(error) + "; using the defaults");
    return {};
  }
  return PortConfigOf(*doc, path, warnings);
}

bool SavePortConfig(const fs::path& path, const PortConfig& before, const PortConfig& after,
                    std::string& error) {
  // The bindings are compared too, but a difference in them alone sets no key and so writes
  // nothing.
  if (before == after) return true;
  // Reading the file again keeps lines edited since it was loaded: if only volume went from 25 to
  // 40, a mute line altered meanwhile stays.
  std::optional<KeyValueDoc> doc = LoadKeyValueFile(path, error);
  if (!doc) return false;
  // A document made from text starts out unchanged, so the header alone does not cause a write.
  if (doc->Text().empty()) doc = KeyValueDoc(kNewFileHeader);
  for (const Setting& s : Settings()) {
    const std::optional<std::string> value = s.write(after);
    if (value && value != s.write(before)) doc->Set(s.key, *value);
  }
  return !doc->Changed() || SaveKeyValueFile(path, *doc, error);
}

}  // namespace ostrel
