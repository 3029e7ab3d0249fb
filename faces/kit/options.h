// The command line's rows: every option is one row, kept by the part of the
// program it belongs to (the program's own, each face's), which gives its
// name, its value, which face it applies to, its line of the usage text and
// what it sets in that part's options. The program binds the rows of every
// part to where their values go and reads the command line once.
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "faces/kit/capture.h"
#include "pc/clock.h"

namespace ostrel {

// Which face an option belongs to: given with the other face it is refused.
enum class For { kBoth, kWindow, kHeadless };

// A command line the program cannot run: the message says which option and why.
class UsageError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

template <class Target>
struct OptionRow {
  const char* name;
  const char* value;  // what the value is called in the usage text; null: the option takes none
  For face;
  const char* help;  // its usage line(s); "\n" starts another line
  void (*apply)(Target&, const std::string& value);
};

// A row bound to the options it sets.
struct BoundOption {
  const char* name;
  const char* value;
  For face;
  const char* help;
  std::function<void(const std::string&)> apply;
};

template <class Target>
void BindOptions(std::span<const OptionRow<Target>> rows, Target& target, std::vector<BoundOption>& out) {
  for (const OptionRow<Target>& r : rows)
    out.push_back({r.name, r.value, r.face, r.help, [&target, f = r.apply](const std::string& v) { f(target, v); }});
}

// Reads the command line (GNU style: "--opt VALUE" or "--opt=VALUE", "--"
// ends the options, -h asks for help) with `rows`, applying each option given.
// Returns which rows were given; `help` is set by -h. Throws UsageError.
std::vector<bool> ReadOptions(int argc, char** argv, const std::vector<BoundOption>& rows, bool& help);
// Refuses the options of the other face among those given.
void RefuseOtherFace(const std::vector<BoundOption>& rows, const std::vector<bool>& given, bool headless);
// The usage text, from the rows: those of both faces, then the window's, then the headless face's.
std::string UsageTextOf(const std::vector<BoundOption>& rows);

// What the rows' values are, read the one way, refused with UsageError
// naming the option:
[[noreturn]] void Refuse(const std::string& option, const std::string& why);
// a finite number from lo to hi, written whole;
double NumberOption(const char* option, const std::string& s, double lo, double hi);
// a machine time (0 to the longest run);
Time MachineTimeOption(const char* option, const std::string& s);
// a capture "T:FILE" or "end:FILE";
Capture CaptureOption(Capture::Kind kind, const char* option, const std::string& s);
// a file's name (not empty).
std::string FileOption(const char* option, const std::string& s);

}  // namespace ostrel
