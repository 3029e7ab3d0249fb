// The options are documented where a player looks for them: --help (made
// from the option table), the manual pages' OPTIONS (English and Italian) and the README's table
// name the same long options, so an option added to the table and not to the
// manual or the README is caught here; and the settings file's manual page
// names every setting the window writes and every control it binds.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "faces/sdl/sdl_bindings.h"
#include "host/port_config.h"
#include "support/rig.h"

namespace ostrel {
namespace {

using testing::ReadFile;
using testing::RunOstrel;

const std::filesystem::path kSource = OSTREL_SOURCE_DIR;

// Every "--name" at the start of a line of `text` that matches `line`
// (its first group is the name).
std::set<std::string> Names(const std::string& text, const std::regex& line) {
  std::set<std::string> names;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, line)) names.insert(m[1]);
  }
  return names;
}

// The part of `text` from the line `from` to the next line starting with `to`.
std::string Section(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find("\n" + from + "\n");
  if (start == std::string::npos) return "";
  const std::size_t end = text.find("\n" + to, start + from.size() + 2);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(OptionDocs, HelpManualAndReadmeNameTheSameOptions) {
  const auto help = RunOstrel("--help");
  ASSERT_EQ(help.status, 0) << help.out;
  const auto from_help = Names(help.out, std::regex(R"(^  --([a-z][a-z-]*))"));
  ASSERT_GE(from_help.size(), 10u) << help.out;

  // In the manuals each option heads a .TP entry: ".TP", then ".BI \-\-dir " DIR"".
  for (const auto& [page, heading] :
       {std::pair{"ostrel.6.in", ".SH OPTIONS"}, std::pair{"ostrel.it.6.in", ".SH OPZIONI"}}) {
    std::string manual = Section(ReadFile(kSource / "packaging" / page), heading, ".SH");
    manual = std::regex_replace(manual, std::regex(R"(\\-)"), "-");
    manual = std::regex_replace(manual, std::regex(R"(\.TP\n)"), ".TP ");
    const auto from_manual = Names(manual, std::regex(R"(^\.TP \.B[IR]? (?:-h ", " )?--([a-z][a-z-]*))"));
    EXPECT_EQ(from_manual, from_help)
        << "the manual page's options (packaging/" << page << ") and --help differ";
  }

  const std::string readme = Section(ReadFile(kSource / "README.md"), "## Command line", "## ");
  const auto from_readme = Names(readme, std::regex(R"(^\| `--([a-z][a-z-]*))"));
  EXPECT_EQ(from_readme, from_help) << "the README's table of options and --help differ";
}

// The words a section of a manual page heads its entries with: ".TP" and then
// ".B name" or ".BR first ", " second".
std::set<std::string> Headings(const std::string& section) {
  std::set<std::string> words;
  std::istringstream in(section);
  bool after_tp = false;
  for (std::string l; std::getline(in, l);) {
    if (after_tp && (l.rfind(".B ", 0) == 0 || l.rfind(".BR ", 0) == 0)) {
      std::string text = std::regex_replace(l.substr(l.find(' ') + 1), std::regex(R"("|,)"), " ");
      std::istringstream w(text);
      for (std::string word; w >> word;) words.insert(word);
    }
    after_tp = l == ".TP";
  }
  return words;
}

TEST(OptionDocs, TheSettingsFilesManualNamesEverySettingAndEveryControl) {
  const std::string manual = ReadFile(kSource / "packaging/ostrel.conf.5.in");
  // Every setting the window writes: each of them away from its default.
  PortConfig all;
  all.window_width = all.window_height = all.window_x = all.window_y = 1000;
  all.fullscreen = all.mute = all.crt_look = true;
  all.focus_pause = false;
  all.volume = 3;
  all.scaling = Scaling::kInteger;
  all.language = "en";
  testing::TempDir dir;
  std::string error;
  ASSERT_TRUE(SavePortConfig(dir.path() / "ostrel.conf", PortConfig{}, all, error)) << error;
  std::set<std::string> written;
  std::istringstream text(ReadFile(dir.path() / "ostrel.conf"));
  for (std::string l; std::getline(text, l);)
    if (!l.empty() && l[0] != '#') written.insert(l.substr(0, l.find('=')));
  ASSERT_GE(written.size(), 10u);
  EXPECT_EQ(Headings(Section(manual, ".SH SETTINGS", ".SH")), written)
      << "the settings in packaging/ostrel.conf.5.in and those the window writes differ";
  std::set<std::string> controls;
  for (int c = 0; c < static_cast<int>(Control::kSilent); ++c)
    controls.insert(std::string(ControlName(static_cast<Control>(c))));
  EXPECT_EQ(Headings(Section(manual, ".SH BINDINGS", ".SH")), controls)
      << "the controls in packaging/ostrel.conf.5.in and those the window binds differ";
}

TEST(OptionDocs, VersionIsTheProjectsVersion) {
  const auto run = RunOstrel("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "ostrel " OSTREL_VERSION "\n");
}

}  // namespace
}  // namespace ostrel
