// A file of fixed-length records, read by record number (the menu's rocket map).
#pragma once

#include <string>
#include <string_view>

#include "pc/machine.h"

namespace ostrel {

class RecordFile {
 public:
  // Opens the file of the game directory; one that cannot be read is the
  // error stop of its kind ("File not found" for a missing one). The file is
  // read whole, so nothing stays open.
  RecordFile(Machine& m, std::string_view name, int record_bytes);
  // The file's length in bytes.
  std::size_t Size() const { return data_.size(); }
  // Record n, counted from 1: the bytes it holds, blanks where the file ends.
  std::string Read(int n) const;

 private:
  // How many bytes of record n the file really holds.
  int BytesOf(int n) const;

  std::string data_;
  int record_bytes_ = 0;
};

}  // namespace ostrel
