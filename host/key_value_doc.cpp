/*
 * Splits a settings text into lines and parses a line afresh whenever it is asked about, so the
 * stored lines are the only copy of the data. Reading walks them and reports the damaged ones;
 * setting a key replaces one line or appends one. Joining the lines gives the text back byte for
 * byte where nothing was set. Loading and saving add the file access and turn its failures into
 * messages.
 */
#include "host/key_value_doc.h"

#include <system_error>

#include "host/file_io.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

// A '\r' is cut at the back only, which lets files with CR LF line ends parse like the others.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// What one line holds.
struct Line {
  enum class Kind { kNothing, kEntry, kDamaged } kind = Kind::kNothing;
  std::string_view key, value;
  const char* damage = "";
};

// The key and value are views into raw, so they hold only while that line's string is left alone.
// The first '=' splits: "a = b=c" gives key "a" and value "b=c". An empty value still makes an
// entry.
Line Parse(std::string_view raw) {
  const std::string_view text = Trim(raw);
  Line l;
  if (text.empty() || text.front() == '#') return l;
  const std::size_t eq = text.find('=');
  l.key = eq == std::string_view::npos ? std::string_view() : Trim(text.substr(0, eq));
  if (l.key.empty()) {
    l.kind = Line::Kind::kDamaged;
    l.damage = eq == std::string_view::npos ? "not key=value" : "no key before '='";
    return l;
  }
  l.kind = Line::Kind::kEntry;
  l.value = Trim(text.substr(eq + 1));
  return l;
}

std::string Skipped(const fs::path& file, int line, const std::string& what) {
  return Printable(file.string() + ":" + std::to_string(line) + ": " + what + "; the line is skipped");
}

}  // namespace

KeyValueDoc::KeyValueDoc(std::string_view text) {
  if (text.empty()) return;
  ends_with_newline_ = text.back() == '\n';
  if (ends_with_newline_) text.remove_suffix(1);
  // The final '\n' is already cut off, so "a=1\n" gives one line and not a second, empty one. When
  // no newline is left, nl - start is huge and substr stops at the end of the text.
  for (std::size_t start = 0;;) {
    const std::size_t nl = text.find('\n', start);
    lines_.emplace_back(text.substr(start, nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

std::vector<KeyValueDoc::Entry> KeyValueDoc::Entries() const {
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line l = Parse(lines_[i]);
    if (l.kind == Line::Kind::kEntry)
      entries.push_back({static_cast<int>(i + 1), std::string(l.key), std::string(l.value)});
  }
  return entries;
}

std::vector<std::string> KeyValueDoc::Read(const fs::path& file, const Take& take) const {
  std::vector<std::string> warnings;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line l = Parse(lines_[i]);
    const int n = static_cast<int>(i + 1);
    if (l.kind == Line::Kind::kDamaged) warnings.push_back(Skipped(file, n, l.damage));
    if (l.kind == Line::Kind::kEntry && !take(l.key, l.value))
      warnings.push_back(
          Skipped(file, n, "bad value '" + std::string(l.value) + "' for " + std::string(l.key)));
  }
  return warnings;
}

std::optional<std::string> KeyValueDoc::Get(std::string_view key) const {
  std::optional<std::string> value;
  for (const Entry& e : Entries())
    if (e.key == key) value = e.value;
  return value;
}

void KeyValueDoc::Set(std::string_view key, std::string_view value) {
  const std::string line = std::string(key) + "=" + std::string(value);
  // Searching from the end finds the line that Get answers from. An equal value leaves changed_
  // alone; otherwise the whole line is rebuilt, so "volume = 40" set to 30 becomes "volume=30".
  for (std::size_t i = lines_.size(); i-- > 0;) {
    const Line l = Parse(lines_[i]);
    if (l.kind != Line::Kind::kEntry || l.key != key) continue;
    if (l.value == value) return;
    const bool crlf = !lines_[i].empty() && lines_[i].back() == '\r';
    lines_[i] = line + (crlf ? "\r" : "");
    changed_ = true;
    return;
  }
  // A new line ends the way the file's first line does (CR LF or LF).
  const bool crlf = !lines_.empty() && !lines_.front().empty() && lines_.front().back() == '\r';
  lines_.push_back(line + (crlf ? "\r" : ""));
  // If the old last line had no newline, Text now gives it one, as it is no longer last.
  ends_with_newline_ = true;
  changed_ = true;
}

std::string KeyValueDoc::Text() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i];
    if (i + 1 < lines_.size() || ends_with_newline_) text += '\n';
  }
  return text;
}

std::optional<KeyValueDoc> LoadKeyValueFile(const fs::path& path, std::string& error) {
  const FileRead read = ReadWholeFile(path);
  if (read) return KeyValueDoc(read.bytes);
  if (NothingThere(read)) return KeyValueDoc();
  error = "cannot read " + path.string() + ": " + Describe(read);
  return std::nullopt;
}

bool SaveKeyValueFile(const fs::path& path, const KeyValueDoc& doc, std::string& error) {
  std::error_code ec;
  // A bare file name has no folder to make, and ec then stays clear for the check below.
  if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), ec);
  if (ec) {
    error = "cannot make " + path.parent_path().string() + ": " + ec.message();
    return false;
  }
  if (const FileWrite w = WriteWholeFile(path, doc.Text()); !w) {
    error = "cannot write " + path.string() + ": " + Describe(w);
    return false;
  }
  return true;
}

}  // namespace ostrel
