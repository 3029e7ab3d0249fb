#include "main/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "faces/kit/key_script.h"

namespace ostrel {
namespace {

// Which face an option belongs to: given with the other face it is refused.
enum class For { kBoth, kWindow, kHeadless };

using Apply = void (*)(Options&, const std::string& value);

struct OptionRow {
  const char* name;
  const char* value;  // what the value is called in the usage text; null: the option takes none
  For face;
  const char* help;  // its usage line(s); "\n" starts another line
  Apply apply;
};

constexpr int kMinWindowWidth = 320;
constexpr int kMaxWindowWidth = 3840;

[[noreturn]] void Refuse(const std::string& option, const std::string& why) {
  throw UsageError("--" + option + ": " + why);
}

// A finite number from lo to hi, written whole.
double Number(const char* option, const std::string& s, double lo, double hi) {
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

double TimeOfDay(const std::string& s) {
  int h = 0, m = 0;
  double sec = 0;
  char tail = 0;
  if (std::sscanf(s.c_str(), "%d:%d:%lf%c", &h, &m, &sec, &tail) == 3) {
    if (h < 0 || h > 23 || m < 0 || m > 59 || !(sec >= 0 && sec < 60))
      Refuse("time-of-day", "'" + s + "' is not a time of day");
    return h * 3600.0 + m * 60.0 + sec;
  }
  const double v = Number("time-of-day", s, 0, 86400);
  if (v >= 86400) Refuse("time-of-day", "'" + s + "' is not a time of day (below 86400 s)");
  return v;
}

Time MachineTime(const char* option, const std::string& s) {
  try {
    return ParseMachineTime(s);
  } catch (const std::invalid_argument& e) {
    Refuse(option, e.what());
  }
}

Capture CaptureAt(Capture::Kind kind, const char* option, const std::string& s) {
  try {
    return ParseCapture(kind, s);
  } catch (const std::invalid_argument& e) {
    Refuse(option, e.what());
  }
}

// Every option of the program, in the order of the usage text.
const OptionRow kOptions[] = {
    {"help", nullptr, For::kBoth, "print this text and end",
     [](Options& o, const std::string&) { o.help = true; }},
    {"version", nullptr, For::kBoth, "print the game's version and end",
     [](Options& o, const std::string&) { o.version = true; }},
    {"dir", "DIR", For::kBoth,
     "game folder (default: the current folder if it holds the game\n"
     "and can be written, else ~/.local/share/ostrel)",
     [](Options& o, const std::string& v) {
       if (v.empty()) Refuse("dir", "the folder's name is empty");
       o.dir = v;
     }},
    {"no-seed", nullptr, For::kBoth, "use the game folder as it is: put no shipped file there",
     [](Options& o, const std::string&) { o.seed = false; }},
    {"time-of-day", "T", For::kBoth, "the clock's time of day at start: seconds or HH:MM:SS[.hh]",
     [](Options& o, const std::string& v) { o.time_of_day_s = TimeOfDay(v); }},
    {"window-width", "PIXELS", For::kWindow, "width of the window, 320 to 3840 (its height is 3/4 of it)",
     [](Options& o, const std::string& v) {
       const double w = Number("window-width", v, kMinWindowWidth, kMaxWindowWidth);
       if (w != std::floor(w)) Refuse("window-width", "'" + v + "' is not a whole number of pixels");
       o.sdl.window_width = static_cast<int>(w);
       o.sdl.window_height = 0;  // 3/4 of the width
     }},
    {"fullscreen", nullptr, For::kWindow, "fill the screen",
     [](Options& o, const std::string&) { o.sdl.fullscreen = true; }},
    {"volume", "PERCENT", For::kWindow, "loudness of the speaker, 0 to 100 (default 25)",
     [](Options& o, const std::string& v) { o.sdl.volume = Number("volume", v, 0, 100) / 100.0; }},
    {"mute", nullptr, For::kWindow, "start with the speaker muted (F10 switches it)",
     [](Options& o, const std::string&) { o.sdl.mute = true; }},
    {"scaling", "fit|integer", For::kWindow,
     "how the picture fills the window: fit (sharp, to the window's\n"
     "size; the default) or integer (whole multiples only, black borders)",
     [](Options& o, const std::string& v) {
       if (v != "fit" && v != "integer") Refuse("scaling", "'" + v + "' is neither fit nor integer");
       o.sdl.integer_scaling = v == "integer";
     }},
    {"focus-pause", "on|off", For::kWindow,
     "on (the default): the game stands still while the window is in\n"
     "the background; off: it plays on",
     [](Options& o, const std::string& v) {
       if (v != "on" && v != "off") Refuse("focus-pause", "'" + v + "' is neither on nor off");
       o.sdl.focus_pause = v == "on";
     }},
    {"record", "FILE", For::kWindow,
     "write the run's keys to FILE, a key script for --replay\n(or a headless run)",
     [](Options& o, const std::string& v) {
       if (v.empty()) Refuse("record", "the file's name is empty");
       o.record = v;
     }},
    {"replay", "FILE", For::kWindow, "play back a recorded run (Esc or closing the window stops it)",
     [](Options& o, const std::string& v) {
       if (v.empty()) Refuse("replay", "the file's name is empty");
       o.replay = v;
     }},
    {"headless", nullptr, For::kBoth, "no window: virtual time, keys from a script",
     [](Options& o, const std::string&) { o.headless = true; }},
    {"keys", "FILE", For::kHeadless, "key script (lines of 'TIME KEY')",
     [](Options& o, const std::string& v) { o.keys = v; }},
    {"screenshot", "T:FILE", For::kHeadless,
     "write the screen as PNG at machine time T (or 'end'); repeatable",
     [](Options& o, const std::string& v) {
       o.captures.push_back(CaptureAt(Capture::Kind::kPng, "screenshot", v));
     }},
    {"text-dump", "T:FILE", For::kBoth,
     "write the text grid at machine time T (or 'end'; the window:\n"
     "'end' only); repeatable",
     [](Options& o, const std::string& v) {
       o.captures.push_back(CaptureAt(Capture::Kind::kText, "text-dump", v));
     }},
    {"sound-log", "FILE", For::kHeadless, "write every sound item at the end of the run",
     [](Options& o, const std::string& v) { o.sound_log = v; }},
    {"until", "T", For::kHeadless, "stop the run at machine time T (default: 60 s after the last key)",
     [](Options& o, const std::string& v) { o.until = MachineTime("until", v); }},
};

constexpr int kOptionCount = static_cast<int>(std::size(kOptions));

// The argument getopt_long stopped at, for messages.
std::string Word(char** argv, int index) { return index >= 1 && argv[index] ? argv[index] : ""; }

}  // namespace

Options ParseCommandLine(int argc, char** argv, Options start) {
  std::vector<option> longopts;
  for (int i = 0; i < kOptionCount; ++i)
    longopts.push_back({kOptions[i].name, kOptions[i].value ? required_argument : no_argument, nullptr, i});
  longopts.push_back({nullptr, 0, nullptr, 0});

  Options o = std::move(start);
  std::vector<bool> given(kOptionCount, false);
  optind = 0;  // start afresh (also resets getopt's own state)
  opterr = 0;  // the messages are ours
  for (;;) {
    const int r = getopt_long(argc, argv, ":h", longopts.data(), nullptr);
    if (r == -1) break;
    if (r == 'h') {
      o.help = true;
      continue;
    }
    if (r == '?' || r == ':') {
      // The word getopt stopped at, with any "=VALUE" cut off.
      std::string word = Word(argv, std::min(optind - 1, argc - 1));
      std::string name = word.substr(0, word.find('='));
      for (const OptionRow& row : kOptions) {
        if (name != std::string("--") + row.name) continue;
        if (r == ':' || row.value) throw UsageError(name + " needs a value (" + row.value + ")");
        throw UsageError(name + " takes no value");
      }
      throw UsageError("unknown option '" + word + "'");
    }
    given[static_cast<std::size_t>(r)] = true;
    kOptions[r].apply(o, optarg ? optarg : "");
  }
  if (optind < argc) throw UsageError("unexpected argument '" + std::string(argv[optind]) + "'");
  if (o.help || o.version) return o;
  if (o.record && o.replay) throw UsageError("--record and --replay do not go together");
  if (!o.headless)
    for (const Capture& c : o.captures)
      if (c.at) throw UsageError("--text-dump in the window is written at the end only ('end:FILE')");
  for (int i = 0; i < kOptionCount; ++i) {
    if (!given[static_cast<std::size_t>(i)]) continue;
    const std::string name = std::string("--") + kOptions[i].name;
    if (kOptions[i].face == For::kHeadless && !o.headless) throw UsageError(name + " needs --headless");
    if (kOptions[i].face == For::kWindow && o.headless)
      throw UsageError(name + " is for the window: it does not apply with --headless");
  }
  return o;
}

std::string UsageText() {
  std::string out = "usage: ostrel [options]\n";
  for (For face : {For::kBoth, For::kWindow, For::kHeadless}) {
    if (face == For::kWindow) out += "window only:\n";
    if (face == For::kHeadless) out += "headless only:\n";
    for (const OptionRow& row : kOptions) {
      if (row.face != face) continue;
      std::string head = std::string("  --") + row.name + (row.value ? std::string(" ") + row.value : "");
      std::string_view help = row.help;
      bool first = true;
      while (!help.empty()) {
        const std::size_t nl = help.find('\n');
        std::string left = first ? head : "";
        left.resize(std::max<std::size_t>(left.size() + 1, 25), ' ');
        out += left + std::string(help.substr(0, nl)) + "\n";
        help = nl == std::string_view::npos ? std::string_view() : help.substr(nl + 1);
        first = false;
      }
    }
  }
  out += "times (T) are machine seconds, at most " + MaxMachineSecondsText() + "\n" +
         "exit status: 0 the program ended, 1 error stop shown, 2 the program did not run (command line,\n"
         "             key script, game folder) or an output was not written, 3 headless run ended\n"
         "             while the program ran, 4 no window\n";
  return out;
}

}  // namespace ostrel
