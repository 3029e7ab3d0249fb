// The game's data files: small text files in the game directory, values
// separated by commas, lines ended by CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"

namespace ostrel {

// Reads the values of a data file one after another. A file that cannot be
// read is the error stop of its kind (host/file_io.h: "File not found"
// for a missing one); reading past the last value is "Input past end of
// file"; an integer that does not fit 16 bits "Overflow". The whole file is
// read at once, so nothing stays open.
class DataFileReader {
 public:
  DataFileReader(Machine& m, std::string_view name);
  // The next value as text: the characters between double quotes when it
  // begins with one, else up to the next comma or line end (blanks before it skipped).
  std::string ReadText();
  std::int16_t ReadInt();
  float ReadFloat();

 private:
  std::string NextItem(bool* quoted);
  std::string data_;
  std::size_t pos_ = 0;
};

// Collects the lines of a data file and writes them at once, so that an
// interrupted or failing write never leaves a broken file (host/file_io.h).
// A write that fails is the error stop "Path/File access error", the old file
// kept whole.
class DataFileWriter {
 public:
  DataFileWriter(Machine& m, std::string_view name) : m_(m), name_(name) {}
  // One line of values joined by commas.
  void Line(const std::vector<std::string>& values);
  void Line(const std::string& value) { Line(std::vector<std::string>{value}); }
  // Writes the file; lines end in CR LF.
  void Commit();

  // The text of a string value as the files quote it.
  static std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

 private:
  Machine& m_;
  std::string name_;
  std::string text_;
};

}  // namespace ostrel
