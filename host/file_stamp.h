// What tells one version of a file from another, for a reader that keeps a
// file's bytes: a new file in its place has another file number, new
// contents a new modification time (and size), new permissions or times set
// back a new change time.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

namespace ostrel {

struct FileStamp {
  bool known = false;    // the file is there
  bool regular = false;  // a plain file (a pipe or a device gives new bytes each time)
  // Last changed longer ago than a tick of the system's file clock: a file
  // changed within the same tick as it was read could change again with the
  // same times.
  bool settled = false;
  std::array<std::int64_t, 7> id{};  // device, file number, size, modification and change times
  bool operator==(const FileStamp& o) const { return known == o.known && id == o.id; }
};

FileStamp StampOf(const std::filesystem::path& path);

}  // namespace ostrel
