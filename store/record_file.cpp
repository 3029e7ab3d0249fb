/*
 * Reads a file into memory once and serves fixed-length records from it by arithmetic alone.
 */
#include "store/record_file.h"

#include <algorithm>

#include "host/file_io.h"

namespace ostrel {

RecordFile::RecordFile(Machine& m, std::string_view name, int record_bytes)
    : data_(ReadGameFile(m, name)), record_bytes_(record_bytes) {}

int RecordFile::BytesOf(int n) const {
  const long start = static_cast<long>(n - 1) * record_bytes_;
  const long left = static_cast<long>(data_.size()) - start;
  // With 45-byte records and 100 bytes, record 3 starts at 90 and holds 10; further on, left is
  // negative and becomes 0.
  return static_cast<int>(std::clamp<long>(left, 0, record_bytes_));
}

std::string RecordFile::Read(int n) const {
  std::string record(static_cast<std::size_t>(record_bytes_), ' ');
  const int have = BytesOf(n);
  if (have > 0)
    data_.copy(record.data(), static_cast<std::size_t>(have),
               static_cast<std::size_t>(n - 1) * record_bytes_);
  return record;
}

}  // namespace ostrel
