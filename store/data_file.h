// The game's data files: small text files in the game directory, values
// separated by commas, lines ended by CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace ostrel {

// Reads the values of a data file one after another. Opening a missing file
// is the error stop "File not found"; reading past the last value is
// "Input past end of file"; an integer that does not fit 16 bits "Overflow".
// The whole file is read at once, so nothing stays open.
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

// Collects the lines of a data file and writes them at once, through a
// temporary file renamed over the old one, so that an interrupted write never
// leaves a broken file. A write that fails is an error stop.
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
