/*
 * Writes and reads the comment lines that make a key script a recording, and gives keys their
 * script names. RecordingFile joins the header, the key lines and one of two closing lines.
 * ReadRecordingInfo looks only at the first, second and last lines and leaves unset whatever it
 * does not find there. The line for a program that ended has a text the reader does not look for,
 * so it sets no closing time.
 */
#include "faces/kit/recording.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "pc/keys.h"

namespace ostrel {
namespace {

// The writers and ReadRecordingInfo share these texts, so changing one stops existing recordings
// from being recognised.
constexpr std::string_view kHeader = "# ostrel recording: time of day ";
constexpr std::string_view kLanguage = "# ostrel recording: language ";
constexpr std::string_view kClosed = "# ostrel recording: window closed at ";

std::string Seconds(Time at) {
  const long long ns = at.count();
  char text[48];
  // Integer division and remainder keep every nanosecond, which a double could lose: 1203000000
  // becomes 1.203000000.
  std::snprintf(text, sizeof text, "%lld.%09lld", ns / 1000000000LL, ns % 1000000000LL);
  return text;
}

std::string_view FirstLine(std::string_view s) { return s.substr(0, s.find('\n')); }

// Empty when the text has no second line.
std::string_view SecondLine(std::string_view s) {
  const std::size_t nl = s.find('\n');
  return nl == std::string_view::npos ? std::string_view() : FirstLine(s.substr(nl + 1));
}

std::string_view LastLine(std::string_view s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
  // The line ends at the end of the text are gone by now, so a file closed by a newline still
  // yields its last written line.
  const std::size_t nl = s.rfind('\n');
  return nl == std::string_view::npos ? s : s.substr(nl + 1);
}

// The number after `prefix` on `line`, followed by nothing but `suffix`.
std::optional<double> NumberAfter(std::string_view line, std::string_view prefix, std::string_view suffix) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.substr(0, prefix.size()) != prefix) return std::nullopt;
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string rest(line.substr(prefix.size()));
  char* end = nullptr;
  const double v = std::strtod(rest.c_str(), &end);
  // Refuses a line with no number, with other text after it, or with a negative or endless value;
  // NaN fails the v >= 0 test.
  if (end == rest.c_str() || std::string_view(end) != suffix || !(v >= 0 && std::isfinite(v)))
    return std::nullopt;
  return v;
}

}  // namespace

RecordingInfo ReadRecordingInfo(std::string_view script) {
  RecordingInfo info;
  // A time outside 0 to just under 86400 is ignored without an error.
  if (auto tod = NumberAfter(FirstLine(script), kHeader, ""); tod && *tod < 86400) info.time_of_day_s = tod;
  if (std::string_view line = SecondLine(script); line.substr(0, kLanguage.size()) == kLanguage) {
    line.remove_prefix(kLanguage.size());
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    // A language line with nothing after its prefix gives an empty code, which is not the same as
    // no code.
    info.language = std::string(line);
  }
  if (auto at = NumberAfter(LastLine(script), kClosed, " s")) {
    // A replay stops at this moment, so it is bounded as every time of a script is.
    if (*at > kMaxMachineSeconds)
      throw std::invalid_argument("the recording's last line: the window closed beyond the longest run (" +
                                  MaxMachineSecondsText() + " s)");
    info.closed_at = FromSeconds(*at);
  }
  return info;
}

std::string RecordingHeader(double time_of_day_s, std::string_view language) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", time_of_day_s);  // exactly the same number read back
  return std::string(kHeader) + text + "\n" + std::string(kLanguage) + std::string(language) + "\n";
}

std::string RecordingKeyLine(Time at, std::string_view key) {
  return Seconds(at) + " " + KeyNameOf(key) + "\n";
}

std::string RecordingClosedLine(Time at) { return std::string(kClosed) + Seconds(at) + " s\n"; }

std::string RecordingEndedLine(Time at) {
  return "# ostrel recording: the program ended at " + Seconds(at) + " s\n";
}

std::string RecordingFile(double time_of_day_s, std::string_view language, std::string_view key_lines,
                          Time end, bool window_closed) {
  return RecordingHeader(time_of_day_s, language) + std::string(key_lines) +
         (window_closed ? RecordingClosedLine(end) : RecordingEndedLine(end));
}

std::string KeyNameOf(std::string_view key) {
  if (key.size() == 1) {
    // Without the cast, bytes above 127 could come out negative where char is signed.
    const int c = static_cast<unsigned char>(key[0]);
    // '#' would read as a comment to a person, though not to the script.
    if (c > 32 && c < 127 && c != '#') return std::string(key);
  }
  // The table comes before the numeric forms, so a key with a name is written by it.
  for (const keys::Key& k : keys::kKeys)
    if (!k.name.empty() && k.plain == key) return std::string(k.name);
  // A zero byte and then 133 becomes "scan:133". A lone byte that found no name above is written
  // by its value, so '#' would be "chr:35"; anything else has no name and gives an empty string.
  if (key.size() == 2 && key[0] == '\0') return "scan:" + std::to_string(static_cast<unsigned char>(key[1]));
  if (key.size() == 1) return "chr:" + std::to_string(static_cast<unsigned char>(key[0]));
  return "";
}

}  // namespace ostrel
