/*
 * Turns the text of a key script into keys with machine times, in time order, and refuses
 * malformed text with std::invalid_argument. ParseKeyScript goes line by line, handing the first
 * word to ParseMachineTime and the second to KeyStringOfName. It carries the previous key's time
 * along, both as the base of relative times and to keep the order. DefaultRunEnd relies on that
 * order when it takes the last entry as the latest.
 */
#include "faces/kit/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "pc/keys.h"

namespace ostrel {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

Time ParseMachineTime(std::string_view text) {
  const std::string s(text);
  char* end = nullptr;
  // strtod skips leading blanks by itself, so one in front has to be caught here; an empty text
  // never reaches strtod and is a bad time too.
  const bool starts_well = !s.empty() && !std::isspace(static_cast<unsigned char>(s[0]));
  const double v = starts_well ? std::strtod(s.c_str(), &end) : 0.0;
  if (!starts_well || end != s.c_str() + s.size() || std::isnan(v))
    throw std::invalid_argument("bad time '" + s + "'");
  if (v < 0) throw std::invalid_argument("time '" + s + "' is negative");
  // Infinity, which strtod reads as a number, is refused here, before FromSeconds has to convert
  // it.
  if (!(v <= kMaxMachineSeconds))
    throw std::invalid_argument("time '" + s + "' is beyond the longest run (" + MaxMachineSecondsText() +
                                " s)");
  return FromSeconds(v);
}

Time DefaultRunEnd(const std::vector<TimedKey>& keys) {
  const Time last = keys.empty() ? Time(0) : keys.back().at;
  return std::min(last + std::chrono::seconds(60), FromSeconds(kMaxMachineSeconds));
}

std::string KeyStringOfName(std::string_view name) {
  // A lone printable character stands for itself with its case kept, so this comes before the
  // table and before Lower: "S" and "s" stay different keys.
  if (name.size() == 1 && static_cast<unsigned char>(name[0]) > 32 &&
      static_cast<unsigned char>(name[0]) < 127)
    return std::string(name);
  if (const keys::Key* k = keys::KeyOfName(name)) return std::string(k->plain);
  const std::string n = Lower(name);
  if (n.rfind("chr:", 0) == 0) {
    int code = -1;
    auto [p, ec] = std::from_chars(n.data() + 4, n.data() + n.size(), code);
    // chr:0 gives a string of one NUL, which is not the empty string that means an unknown name.
    if (ec == std::errc() && p == n.data() + n.size() && code >= 0 && code <= 255)
      return std::string(1, static_cast<char>(code));
  }
  if (n.rfind("scan:", 0) == 0) {  // an extended key without a name: NUL and its scan code
    int code = -1;
    auto [p, ec] = std::from_chars(n.data() + 5, n.data() + n.size(), code);
    // scan:72 gives NUL and "H", the same string as the name Up. Code 0 is refused.
    if (ec == std::errc() && p == n.data() + n.size() && code >= 1 && code <= 255)
      return std::string(1, '\0') + static_cast<char>(code);
  }
  return "";
}

std::vector<TimedKey> ParseKeyScript(std::string_view text) {
  std::vector<TimedKey> keys;
  Time last{0};
  int line_no = 0;
  for (std::size_t pos = 0; pos <= text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    auto fail = [&](const std::string& what) {
      throw std::invalid_argument("key script line " + std::to_string(line_no) + ": " + what);
    };
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    // A "#" opens a comment line only as the first character of the line; in "4 #" it is the key.
    if (line.empty() || line.front() == '#') {
      if (end == text.size()) break;
      continue;
    }
    std::size_t gap = line.find_first_of(" \t");
    if (gap == std::string_view::npos) fail("expected a time and a key");
    std::string_view when = line.substr(0, gap);
    std::string_view name = line.substr(gap);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
    // The key is one word; after it only a comment may follow ("+0.5 x   # why").
    if (std::size_t after = name.find_first_of(" \t"); after != std::string_view::npos) {
      std::string_view rest = name.substr(after);
      name = name.substr(0, after);
      while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
      // The comment needs a blank before its "#": "x#" is taken whole as a key name.
      if (!rest.empty() && rest.front() != '#') fail("unexpected text after the key");
    }
    bool relative = when.front() == '+';
    if (relative) when.remove_prefix(1);
    Time at{0};
    try {
      at = ParseMachineTime(when);
    } catch (const std::invalid_argument& e) {
      // Thrown again so that the message also carries the script's line number.
      fail(e.what());
    }
    // A relative time counts from the previous key, or from 0 for the first: "1.5 Enter" then
    // "+0.25 Down" puts Down at 1.75 s.
    if (relative) {
      at += last;  // both at most the longest run: no overflow
      if (at > FromSeconds(kMaxMachineSeconds))
        fail(("the keys add up beyond the longest run (" + MaxMachineSecondsText() + " s)"));
    }
    // Equal times pass, so several keys may share one moment and keep the script's order.
    if (at < last) fail("times must not go backwards");
    std::string key = KeyStringOfName(name);
    if (key.empty()) fail("unknown key name");
    keys.push_back({at, key});
    last = at;
    if (end == text.size()) break;
  }
  return keys;
}

}  // namespace ostrel
