// A settings file of key=value lines, kept as the player left it: a program
// reads the keys it knows and changes only the lines of the settings that
// changed, so comments, blank lines, keys it does not know (a newer version
// wrote them, or the player) and the order of the lines all stay.
//
//   # a comment, on a line of its own
//   volume = 40            blanks round the key and the value do not count
//   key.Up=w               a key is any text without '=' (dots and all)
//
// A line that is neither blank, a comment nor key=value is damaged: it is
// skipped with a warning naming the file and the line, and kept as it is.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

class KeyValueDoc {
 public:
  KeyValueDoc() = default;
  explicit KeyValueDoc(std::string_view text);

  // The key=value lines, in the file's order; a key may come more than once
  // (the last one counts).
  struct Entry {
    int line = 0;  // from 1
    std::string key;
    std::string value;
  };
  std::vector<Entry> Entries() const;

  // Hands every key=value line to `take`, in order, which returns false for
  // a value it cannot take (a key it does not know it takes silently).
  // Returns one warning for each line skipped: "FILE:N: not key=value; the
  // line is skipped", "FILE:N: bad value 'V' for KEY; the line is skipped".
  using Take = std::function<bool(std::string_view key, std::string_view value)>;
  std::vector<std::string> Read(const std::filesystem::path& file, const Take& take) const;

  // The value of the key's last line.
  std::optional<std::string> Get(std::string_view key) const;
  // Gives the key this value: its last line is rewritten, or a line added at
  // the end.
  void Set(std::string_view key, std::string_view value);
  // Whether Set changed any line since the document was made.
  bool Changed() const { return changed_; }

  std::string Text() const;

 private:
  std::vector<std::string> lines_;  // as in the file, without their '\n'
  bool ends_with_newline_ = true;
  bool changed_ = false;
};

// Reads a file of key=value lines: a missing file is an empty document; a
// file that cannot be read gives nullopt with `error` naming it and the reason.
std::optional<KeyValueDoc> LoadKeyValueFile(const std::filesystem::path& path, std::string& error);
// Writes the document whole (see host/file_io.h), making its folder. False
// with `error` naming the file and the reason.
bool SaveKeyValueFile(const std::filesystem::path& path, const KeyValueDoc& doc, std::string& error);

}  // namespace ostrel
