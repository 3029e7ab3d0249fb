#include "host/picture_cache.h"

#include <cstdint>
#include <unordered_map>

#include "host/file_io.h"
#include "host/file_stamp.h"
#include "pc/machine.h"

namespace ostrel {
namespace {

constexpr std::size_t kMostFiles = 128;         // the game has about 30 pictures
constexpr std::size_t kLargestKept = 1u << 20;  // a picture holds at most 64 KiB of data

struct Entry {
  FileStamp stamp;
  std::string bytes;
};

}  // namespace

const std::string& ReadPictureFile(Machine& m, std::string_view name) {
  static std::unordered_map<std::string, Entry> kept;
  static std::string unkept;
  const std::string path = m.FilePath(name).string();
  const FileStamp stamp = StampOf(m.FilePath(name));
  if (auto it = kept.find(path); it != kept.end()) {
    if (stamp.known && it->second.stamp == stamp) {
      m.SpendFileAccess();
      return it->second.bytes;
    }
    kept.erase(it);
  }
  // Read as every file is read; the identity taken before the read makes any
  // change during it show at the next draw.
  std::string bytes = ReadGameFile(m, name);
  // Only plain files are kept, once settled.
  if (!stamp.known || !stamp.regular || !stamp.settled || bytes.size() > kLargestKept) {
    unkept = std::move(bytes);
    return unkept;
  }
  if (kept.size() >= kMostFiles) kept.clear();
  Entry& e = kept[path];
  e.stamp = stamp;
  e.bytes = std::move(bytes);
  return e.bytes;
}

}  // namespace ostrel
