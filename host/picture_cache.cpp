#include "host/picture_cache.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/file_io.h"
#include "host/file_stamp.h"
#include "host/file_watch.h"
#include "pc/machine.h"

namespace ostrel {
namespace {

constexpr std::size_t kMostFiles = 128;         // the game has about 30 pictures
constexpr std::size_t kLargestKept = 1u << 20;  // a picture holds at most 64 KiB of data

struct Entry {
  bool watched = false;  // the system tells of its changes; else its stamp is asked about at each draw
  FileStamp stamp;
  std::filesystem::path path;
  std::string bytes;
};

class Cache {
 public:
  const std::string& Read(Machine& m, std::string_view name) {
    if (watch_) TakeNotices();
    // A name means a file of the game folder the machine has now.
    if (m.GameDir().native() != folder_) {
      Clear();
      folder_ = m.GameDir().native();
    }
    key_.assign(name);
    if (auto it = kept_.find(key_); it != kept_.end()) {
      const Entry& e = it->second;
      if (e.watched || e.stamp == StampOf(e.path)) {
        m.SpendFileAccess();
        return e.bytes;
      }
      kept_.erase(it);
    }
    return ReadAnew(m, name);
  }

 private:
  void Clear() {
    kept_.clear();
    if (watch_) watch_->Clear();
  }

  void TakeNotices() {
    changed_.clear();
    bool all = false;
    watch_->TakeChanged(changed_, all);
    if (all) kept_.clear();
    // The watch names paths in the game folder; the kept files are by name.
    for (const std::string& path : changed_) kept_.erase(path.substr(path.rfind('/') + 1));
  }

  const std::string& ReadAnew(Machine& m, std::string_view name) {
    if (kept_.size() >= kMostFiles) Clear();
    const std::filesystem::path path = m.FilePath(name);
    // The watch starts before the file is looked at and read, so that any
    // change from then on comes as a notice. Only a file named straight in
    // the folder is watched.
    const bool watched = watch_ && !name.empty() && name.find('/') == std::string_view::npos &&
                         watch_->Add(m.GameDir().string(), path.string());
    // The stamp taken before the read makes any change during it show at the next draw.
    const FileStamp stamp = StampOf(path);
    std::string bytes = ReadGameFile(m, name);
    // Only plain files are kept (a pipe or a device gives new bytes each
    // time), and when asked about at each draw only once settled.
    if (!stamp.known || !stamp.regular || !(watched || stamp.settled) || bytes.size() > kLargestKept) {
      unkept_ = std::move(bytes);
      return unkept_;
    }
    Entry& e = kept_[std::string(name)];
    e.watched = watched;
    e.stamp = stamp;
    e.path = path;
    e.bytes = std::move(bytes);
    return e.bytes;
  }

  std::unique_ptr<FileWatch> watch_ = MakeFileWatch();
  std::filesystem::path::string_type folder_;  // the game folder the kept files are in
  std::string key_;
  std::vector<std::string> changed_;
  std::unordered_map<std::string, Entry> kept_;  // by name in the game folder
  std::string unkept_;
};

}  // namespace

const std::string& ReadPictureFile(Machine& m, std::string_view name) {
  static Cache cache;
  return cache.Read(m, name);
}

}  // namespace ostrel
