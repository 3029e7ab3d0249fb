// The catalogue's tool: the template translators start from, and the
// translations compiled into the program.
//
//   catalogue_tool pot OUT.pot
//       every text of lang/catalogue.h, with its place and note, as a gettext template
//   catalogue_tool compile OUT.cpp OUT.js CODE=FILE.mo...
//       the translations (msgfmt's .mo files of po/CODE.po, in po/LINGUAS's order) as
//       the source of lang/compiled.h, and the web page's own texts in every language
//
// A translation that lacks a text, or holds an old one (msgfmt leaves fuzzy
// texts out), gets the Italian, with a warning; a translated text the game
// cannot show (a character code page 437 lacks, a key that is not one
// letter, its marks or its {} lost) stops the build.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lang/catalogue.h"
#include "pc/cp437.h"

namespace {

using namespace ostrel::lang;

// ---- Quoting ----

// Quoted as gettext, C++ and JavaScript all read it: the UTF-8 stays as it is.
std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A gettext string, one quoted line per row of the text when it has several.
std::string PoString(std::string_view keyword, std::string_view s) {
  if (s.find('\n') == std::string_view::npos) return std::string(keyword) + " " + Quoted(s) + "\n";
  std::string out = std::string(keyword) + " \"\"\n";
  while (!s.empty()) {
    const std::size_t at = s.find('\n');
    const std::size_t end = at == std::string_view::npos ? s.size() : at + 1;
    out += Quoted(s.substr(0, end)) + "\n";
    s.remove_prefix(end);
  }
  return out;
}

int Count(std::string_view s, std::string_view what) {
  int n = 0;
  for (std::size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

int Cells(std::string_view utf8) { return static_cast<int>(ostrel::Cp437(utf8).size()); }

// ---- The template ----

std::string PlaceNote(const Entry& e) {
  const Place& p = e.place;
  std::ostringstream out;
  switch (e.shown) {
    case Shown::kKey:
      out << "One lower-case letter.";
      return out.str();
    case Shown::kWindow:
      out << "In the window's title.";
      return out.str();
    case Shown::kPage:
      out << "On the web page.";
      return out.str();
    case Shown::kScreen:
      break;
  }
  if (p.rows > 1) {
    out << "Rows " << p.row << " to " << p.row + p.rows - 1 << " (at most " << p.rows << " rows)";
  } else {
    out << "Row " << p.row;
  }
  if (p.col > 0) {
    const int width = Cells(e.italian.substr(0, e.italian.find('\n'))) - Count(e.italian, "[") * 2 -
                      Count(e.italian, "{") * 2;
    if (p.fit == Fit::kLeft) out << ", from column " << p.col;
    if (p.fit == Fit::kCentre) out << ", centred where the Italian is";
    if (p.fit == Fit::kRight) out << ", ending at column " << p.col + width + p.tail - 1;
  }
  if (!p.box.empty()) {
    for (const Box& b : kBoxes)
      if (b.name == p.box)
        out << ", in a message box of " << b.width << " cells inside (columns " << b.col + 1 << " to "
            << b.col + b.width << ") that grows when the text needs more";
  } else {
    out << ": it keeps within columns " << p.first_col << " to " << p.last_col << " ("
        << p.last_col - p.first_col + 1 << " cells)";
  }
  out << ".";
  if (p.tail > 0) out << " The game prints \" (S/N):\" right after it, " << p.tail << " cells more.";
  if (p.free_from > 0)
    out << " Columns " << p.free_from << " to " << p.free_to << " stay blank for the number.";
  return out.str();
}

std::string Template() {
  std::string out =
      "# The texts of Ostrel, for translation (po/CODE.po); the template po/ostrel.pot\n"
      "# is made from lang/catalogue.h by `cmake --build build --target pot`.\n"
      "# A text of the screen shows in code page 437 and keeps to its place (the\n"
      "# notes give it); between [ ] is a piece printed in a colour of its own,\n"
      "# between { } a word another text replaces, {} a number or a reason.\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Project-Id-Version: ostrel\\n\"\n"
      "\"Language: \\n\"\n"
      "\"MIME-Version: 1.0\\n\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Content-Transfer-Encoding: 8bit\\n\"\n";
  for (const Entry& e : kCatalogue) {
    out += "\n#. " + PlaceNote(e) + "\n";
    if (!e.note.empty()) out += "#. " + std::string(e.note) + "\n";
    if (e.shown != Shown::kScreen && Count(e.italian, "{}") > 0) out += "#, python-brace-format\n";
    out += PoString("msgctxt", e.name);
    out += PoString("msgid", e.italian);
    out += "msgstr \"\"\n";
  }
  return out;
}

// ---- Reading msgfmt's .mo files ----

std::map<std::string, std::string> ReadMo(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) throw std::runtime_error(path + ": cannot be read");
  auto u32 = [&](std::size_t at, bool swap) {
    if (at + 4 > bytes.size()) throw std::runtime_error(path + ": not a whole .mo file");
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const auto b = static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(swap ? k : 3 - k)]);
      v = (v << 8) | b;
    }
    return v;
  };
  bool swap = false;
  if (u32(0, false) != 0x950412de) {
    swap = true;
    if (u32(0, true) != 0x950412de) throw std::runtime_error(path + ": not a .mo file");
  }
  const std::uint32_t count = u32(8, swap), originals = u32(12, swap), translations = u32(16, swap);
  auto text = [&](std::uint32_t table, std::uint32_t i) {
    const std::uint32_t length = u32(table + 8 * i, swap), offset = u32(table + 8 * i + 4, swap);
    if (std::size_t(offset) + length > bytes.size())
      throw std::runtime_error(path + ": not a whole .mo file");
    return bytes.substr(offset, length);
  };
  std::map<std::string, std::string> texts;
  for (std::uint32_t i = 0; i < count; ++i) texts[text(originals, i)] = text(translations, i);
  return texts;
}

// ---- The translations compiled in ----

// What keeps a translated text from being shown: "" when nothing does.
std::string Unshowable(const Entry& e, std::string_view t) {
  switch (e.shown) {
    case Shown::kKey:
      if (t.size() != 1 || t[0] < 'a' || t[0] > 'z') return "the key is not one lower-case letter";
      return "";
    case Shown::kWindow:
    case Shown::kPage:
      if (Count(t, "{}") != Count(e.italian, "{}")) return "its {} is lost or doubled";
      return "";
    case Shown::kScreen:
      break;
  }
  try {
    ostrel::Cp437(t);
  } catch (const std::invalid_argument&) {
    return "it holds a character the game's screen (code page 437) cannot show";
  }
  if (Count(t, "[") != Count(e.italian, "[") || Count(t, "]") != Count(e.italian, "]"))
    return "it has not as many [marked] pieces as the Italian";
  if (Count(t, "{") != Count(e.italian, "{") || Count(t, "}") != Count(e.italian, "}"))
    return "it lost the {word} another text replaces";
  if (Count(t, "\n") + 1 > e.place.rows) return "it has more rows than its place holds";
  return "";
}

int Compile(const std::string& cpp_path, const std::string& js_path,
            const std::vector<std::string>& languages) {
  std::vector<std::string> codes = {"it"};
  std::vector<std::vector<std::string>> texts(1);
  for (const Entry& e : kCatalogue) texts[0].emplace_back(e.italian);
  bool failed = false;
  for (const std::string& arg : languages) {
    const std::size_t eq = arg.find('=');
    if (eq == std::string::npos) throw std::runtime_error("not CODE=FILE.mo: " + arg);
    const std::string code = arg.substr(0, eq);
    const std::map<std::string, std::string> mo = ReadMo(arg.substr(eq + 1));
    codes.push_back(code);
    texts.emplace_back();
    for (const Entry& e : kCatalogue) {
      const auto found = mo.find(std::string(e.name) + '\x04' + std::string(e.italian));
      if (found == mo.end() || found->second.empty()) {
        std::fprintf(stderr, "catalogue_tool: po/%s.po has no translation of %s: the Italian stands in\n",
                     code.c_str(), std::string(e.name).c_str());
        texts.back().emplace_back(e.italian);
        continue;
      }
      if (const std::string why = Unshowable(e, found->second); !why.empty()) {
        std::fprintf(stderr, "catalogue_tool: po/%s.po, %s: %s\n", code.c_str(), std::string(e.name).c_str(),
                     why.c_str());
        failed = true;
      }
      texts.back().push_back(found->second);
    }
  }
  if (failed) return 1;

  std::string cpp =
      "// Made by tools/catalogue_tool from po/*.po (cmake does it): do not edit.\n"
      "#include \"lang/compiled.h\"\n\n"
      "namespace ostrel::lang::compiled {\n"
      "namespace {\n";
  for (std::size_t l = 1; l < codes.size(); ++l) {
    cpp += "constexpr std::string_view kTexts" + std::to_string(l) + "[] = {  // " + codes[l] + "\n";
    for (std::size_t i = 0; i < texts[l].size(); ++i)
      cpp += "    " + Quoted(texts[l][i]) + ",  // " + std::string(kCatalogue[i].name) + "\n";
    cpp += "};\n";
  }
  cpp += "}  // namespace\n\nconst int kLanguageCount = " + std::to_string(codes.size()) + ";\n";
  cpp += "const std::string_view kCodes[] = {";
  for (std::size_t l = 0; l < codes.size(); ++l) cpp += (l ? ", " : "") + Quoted(codes[l]);
  cpp += "};\nconst std::string_view* const kTexts[] = {nullptr";
  for (std::size_t l = 1; l < codes.size(); ++l) cpp += ", kTexts" + std::to_string(l);
  cpp += "};\n\n}  // namespace ostrel::lang::compiled\n";

  std::string js =
      "// Made by tools/catalogue_tool from lang/catalogue.h and po/*.po: the page's own texts,\n"
      "// in every language the game speaks (the first is the game's own, Italian).\n"
      "\"use strict\";\n"
      "const OSTREL_TEXTS = {\n";
  for (std::size_t l = 0; l < codes.size(); ++l) {
    js += "  " + Quoted(codes[l]) + ": {\n";
    for (std::size_t i = 0; i < texts[l].size(); ++i)
      if (kCatalogue[i].shown == Shown::kPage)
        js += "    " + Quoted(kCatalogue[i].name) + ": " + Quoted(texts[l][i]) + ",\n";
    js += "  },\n";
  }
  js += "};\n";

  for (const auto& [path, body] : {std::pair{cpp_path, cpp}, std::pair{js_path, js}}) {
    std::ofstream out(path, std::ios::binary);
    out << body;
    if (!out) throw std::runtime_error(path + ": cannot be written");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "pot") {
      std::ofstream out(args[1], std::ios::binary);
      out << Template();
      if (!out) throw std::runtime_error(args[1] + ": cannot be written");
      return 0;
    }
    if (args.size() >= 3 && args[0] == "compile")
      return Compile(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "catalogue_tool: %s\n", e.what());
    return 1;
  }
  std::fputs("usage: catalogue_tool pot OUT.pot | compile OUT.cpp OUT.js CODE=FILE.mo...\n", stderr);
  return 2;
}
