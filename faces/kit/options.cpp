/*
 * Reads the command line against a table of bound rows, checks the values' text and builds the
 * usage text from the same rows. ReadOptions calls the apply of each option it meets and returns
 * one flag per row; RefuseOtherFace then needs those flags with the rows in the same order. The
 * value readers turn a bad value into a UsageError through Refuse, which never returns.
 */
#include "faces/kit/options.h"

#include <getopt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "faces/kit/key_script.h"

namespace ostrel {
namespace {

// The argument getopt_long stopped at, for messages.
std::string Word(char** argv, int index) { return index >= 1 && argv[index] ? argv[index] : ""; }

}  // namespace

[[noreturn]] void Refuse(const std::string& option, const std::string& why) {
  throw UsageError("--" + option + ": " + why);
}

// Both bounds are allowed values. An empty text becomes NAN without a call to strtod, and a blank
// in front is refused because strtod would skip it.
double NumberOption(const char* option, const std::string& s, double lo, double hi) {
  char* end = nullptr;
  const double v = s.empty() ? NAN : std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || std::isnan(v) ||
      std::isspace(static_cast<unsigned char>(s[0])))
    Refuse(option, "'" + s + "' is not a number");
  if (!(v >= lo && v <= hi)) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", lo, hi);
    Refuse(option, "'" + s + "' is outside " + range);
  }
  return v;
}

Time MachineTimeOption(const char* option, const std::string& s) {
  try {
    return ParseMachineTime(s);
  } catch (const std::invalid_argument& e) {
    // The parser's message knows only the value; caught here, it gains the option's name and
    // becomes a UsageError.
    Refuse(option, e.what());
  }
}

Capture CaptureOption(Capture::Kind kind, const char* option, const std::string& s) {
  try {
    return ParseCapture(kind, s);
  } catch (const std::invalid_argument& e) {
    Refuse(option, e.what());
  }
}

std::string FileOption(const char* option, const std::string& s) {
  if (s.empty()) Refuse(option, "the file's name is empty");
  return s;
}

std::vector<bool> ReadOptions(int argc, char** argv, const std::vector<BoundOption>& rows, bool& help) {
  std::vector<option> longopts;
  for (std::size_t i = 0; i < rows.size(); ++i)
    longopts.push_back({rows[i].name, rows[i].value ? required_argument : no_argument, nullptr, static_cast<int>(i)});
  // getopt_long finds the end of the table by this row of zeros.
  longopts.push_back({nullptr, 0, nullptr, 0});

  std::vector<bool> given(rows.size(), false);
  optind = 0;  // start afresh (also resets getopt's own state)
  opterr = 0;  // the messages are ours
  for (;;) {
    // A long option comes back as its row's index, which shares the return value with ':' (58),
    // '?' (63) and 'h' (104), so the table must stay at 58 rows or fewer. The leading ":" in the
    // short options has a missing value reported as ':' instead of '?'.
    const int r = getopt_long(argc, argv, ":h", longopts.data(), nullptr);
    if (r == -1) break;
    if (r == 'h') {
      // Reading goes on after -h, so a bad option later in the line still throws.
      help = true;
      continue;
    }
    if (r == '?' || r == ':') {
      // The word getopt stopped at, with any "=VALUE" cut off.
      std::string word = Word(argv, std::min(optind - 1, argc - 1));
      std::string name = word.substr(0, word.find('='));
      for (const BoundOption& row : rows) {
        if (name != std::string("--") + row.name) continue;
        // Told by the option itself: some getopts report a value given to an
        // option that takes none as a missing value.
        if (row.value) throw UsageError(name + " needs a value (" + row.value + ")");
        throw UsageError(name + " takes no value");
      }
      throw UsageError("unknown option '" + word + "'");
    }
    given[static_cast<std::size_t>(r)] = true;
    // Applied in the order getopt_long meets them, so an option given twice is applied twice. One
    // without a value gets an empty string, since optarg is null then.
    rows[static_cast<std::size_t>(r)].apply(optarg ? optarg : "");
  }
  if (optind < argc) throw UsageError("unexpected argument '" + std::string(argv[optind]) + "'");
  return given;
}

// Works on the finished flags, not while reading, so --headless may stand before or after the
// options that need it.
void RefuseOtherFace(const std::vector<BoundOption>& rows, const std::vector<bool>& given, bool headless) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!given[i]) continue;
    const std::string name = std::string("--") + rows[i].name;
    if (rows[i].face == For::kHeadless && !headless) throw UsageError(name + " needs --headless");
    if (rows[i].face == For::kWindow && headless)
      throw UsageError(name + " is for the window: it does not apply with --headless");
  }
}

std::string UsageTextOf(const std::vector<BoundOption>& rows) {
  std::string out = "usage: ostrel [options]\n";
  for (For face : {For::kBoth, For::kWindow, For::kHeadless}) {
    if (face == For::kWindow) out += "window only:\n";
    if (face == For::kHeadless) out += "headless only:\n";
    for (const BoundOption& row : rows) {
      if (row.face != face) continue;
      std::string head = std::string("  --") + row.name + (row.value ? std::string(" ") + row.value : "");
      std::string_view help = row.help;
      bool first = true;
      while (!help.empty()) {
        const std::size_t nl = help.find('\n');
        std::string left = first ? head : "";
        // The help starts at column 25, or one blank after a longer head: a head of 20 characters
        // is padded to 25, one of 30 to 31. Further help lines have an empty head and so are
        // indented by 25.
        left.resize(std::max<std::size_t>(left.size() + 1, 25), ' ');
        out += left + std::string(help.substr(0, nl)) + "\n";
        help = nl == std::string_view::npos ? std::string_view() : help.substr(nl + 1);
        first = false;
      }
    }
  }
  return out;
}

}  // namespace ostrel
