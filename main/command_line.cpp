/*
 * Joins the program's own option rows with those of the window, headless and video parts into one
 * list bound to a single Options. ParseCommandLine() reads the arguments through that list and
 * then makes the checks that depend on several options together. UsageText() builds the help from
 * the same rows, so a new row reaches both. kDirHelp must stay above the table, which keeps a
 * pointer to its characters.
 */
#include "main/command_line.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "faces/kit/key_script.h"
#include "host/system.h"
#include "host/user_folders.h"

namespace ostrel {
namespace {

double TimeOfDay(const std::string& s) {
  int h = 0, m = 0;
  double sec = 0;
  char tail = 0;
  // The extra %c catches anything after the seconds: "12:30:05x" converts four items, not three,
  // and goes on to be read as a plain number. "01:02:03.5" gives 3723.5.
  if (std::sscanf(s.c_str(), "%d:%d:%lf%c", &h, &m, &sec, &tail) == 3) {
    // The test on the seconds is written as a negation so that NaN, which %lf accepts, is refused
    // too.
    if (h < 0 || h > 23 || m < 0 || m > 59 || !(sec >= 0 && sec < 60))
      Refuse("time-of-day", "'" + s + "' is not a time of day");
    return h * 3600.0 + m * 60.0 + sec;
  }
  const double v = NumberOption("time-of-day", s, 0, 86400);
  // The day ends just below 86400, so the upper limit given to NumberOption() is itself refused
  // here.
  if (v >= 86400) Refuse("time-of-day", "'" + s + "' is not a time of day (below 86400 s)");
  return v;
}

// The per-user game folder as a player of this system finds it.
const std::string kDirHelp =
    "game folder (default: the current folder if it holds the game\nand can be written, else " +
    (std::filesystem::path(kDataHomeWords) / "ostrel").string() + ")";

// The program's own options, and those of both faces, in the order of the usage text.
const OptionRow<Options> kProgramOptions[] = {
    {"help", nullptr, For::kBoth, "print this text and end",
     [](Options& o, const std::string&) { o.help = true; }},
    {"version", nullptr, For::kBoth, "print the game's version and end",
     [](Options& o, const std::string&) { o.version = true; }},
    {"dir", "DIR", For::kBoth, kDirHelp.c_str(),
     [](Options& o, const std::string& v) {
       if (v.empty()) Refuse("dir", "the folder's name is empty");
       o.dir = PathOf(v);
     }},
    {"no-seed", nullptr, For::kBoth, "use the game folder as it is: put no shipped file there",
     [](Options& o, const std::string&) { o.seed = false; }},
    {"time-of-day", "T", For::kBoth, "the clock's time of day at start: seconds or HH:MM:SS[.hh]",
     [](Options& o, const std::string& v) { o.time_of_day_s = TimeOfDay(v); }},
    {"language", "CODE", For::kBoth,
     "the language the game speaks (the list is below); default: the\n"
     "window the player's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) where\n"
     "the game speaks it, else Italian; headless Italian; a recording's own",
     [](Options& o, const std::string& v) {
       o.language = lang::LanguageOfCode(v);
       // LanguageOfCode() is lenient, but this option wants the code exactly as CodeList() prints
       // it: "EN" or "en_GB" finds a language and is still refused.
       if (!o.language || lang::CodeOf(*o.language) != v)
         Refuse("language", "'" + v + "' is not a language the game speaks (" + lang::CodeList() + ")");
     }},
    {"headless", nullptr, For::kBoth, "no window: virtual time, keys from a script",
     [](Options& o, const std::string&) { o.headless = true; }},
    {"text-dump", "T:FILE", For::kBoth,
     "write the text grid at machine time T (or 'end'; the window:\n"
     "'end' only); repeatable",
     [](Options& o, const std::string& v) {
       o.captures.push_back(CaptureOption(Capture::Kind::kText, "text-dump", v));
     }},
};

// The rows stay tied to `o`, which must outlive them and stay where it is while they are read.
std::vector<BoundOption> Rows(Options& o) {
  std::vector<BoundOption> rows;
  BindOptions<Options>(kProgramOptions, o, rows);
  BindOptions(WindowOptionRows(), o.window, rows);
  BindOptions(HeadlessOptionRows(), o.run, rows);
  BindOptions(VideoOptionRows(), o.video, rows);
  return rows;
}

}  // namespace

Options ParseCommandLine(int argc, char** argv) {
  Options o;
  const std::vector<BoundOption> rows = Rows(o);
  const std::vector<bool> given = ReadOptions(argc, argv, rows, o.help);
  // Returns ahead of the checks below, so help and version work beside options that contradict
  // each other.
  if (o.help || o.version) return o;
  CheckWindowOptions(o.window);
  CheckVideoOptions(o.video);
  // Waits until the whole line is read, since --headless may come after --text-dump. A capture
  // with no time set is one taken at the end.
  if (!o.headless)
    for (const Capture& c : o.captures)
      if (c.at) throw UsageError("--text-dump in the window is written at the end only ('end:FILE')");
  RefuseOtherFace(rows, given, o.headless);
  return o;
}

std::string UsageText() {
  // Only there for the rows to bind to; no argument is read into it.
  Options o;
  return UsageTextOf(Rows(o)) + "languages (CODE): " + lang::CodeList() + "\n" +
         "times (T) are machine seconds, at most " + MaxMachineSecondsText() + "\n" +
         "exit status: 0 the program ended, 1 error stop shown, 2 the program did not run (command line,\n"
         "             key script, game folder) or an output was not written, 3 headless run ended\n"
         "             while the program ran, 4 no window\n";
}

}  // namespace ostrel
