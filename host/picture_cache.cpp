#include "host/picture_cache.h"

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <unordered_map>

#include "host/file_io.h"
#include "pc/machine.h"

namespace ostrel {
namespace {

constexpr std::size_t kMostFiles = 128;         // the game has about 30 pictures
constexpr std::size_t kLargestKept = 1u << 20;  // a picture holds at most 64 KiB of data
// A file changed within the same tick of the system's file clock as it was
// read could change again with the same times: such a file is read anew.
constexpr std::int64_t kSettledNs = 50'000'000;

// What tells one version of a file from another: a new file in its place has
// another inode, new contents a new modification time (and size), new
// permissions or times set back a new change time.
struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{}, ctime{};
  bool operator==(const Identity& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec &&
           ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

struct Entry {
  Identity id;
  std::string bytes;
};

std::int64_t Ns(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

const std::string& ReadPictureFile(Machine& m, std::string_view name) {
  static std::unordered_map<std::string, Entry> kept;
  static std::string unkept;
  const std::string path = m.FilePath(name).string();
  struct stat st {};
  const bool known = ::stat(path.c_str(), &st) == 0;
  const Identity id{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  if (auto it = kept.find(path); it != kept.end()) {
    if (known && it->second.id == id) {
      m.SpendFileAccess();
      return it->second.bytes;
    }
    kept.erase(it);
  }
  // Read as every file is read; the identity taken before the read makes any
  // change during it show at the next draw.
  std::string bytes = ReadGameFile(m, name);
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const bool settled = Ns(now) - Ns(st.st_mtim) >= kSettledNs && Ns(now) - Ns(st.st_ctim) >= kSettledNs;
  // Only plain files are kept (a pipe or a device gives new bytes each time).
  if (!known || !S_ISREG(st.st_mode) || !settled || bytes.size() > kLargestKept) {
    unkept = std::move(bytes);
    return unkept;
  }
  if (kept.size() >= kMostFiles) kept.clear();
  Entry& e = kept[path];
  e.id = id;
  e.bytes = std::move(bytes);
  return e.bytes;
}

}  // namespace ostrel
