// The file watch on POSIX systems: inotify on Linux (none elsewhere, nor in
// the browser). On Linux, one watch on each file's inode: its
// contents, times, permissions and links, through whatever name it was
// changed (a file removed, or renamed over by another, loses a link); and one
// on each folder a watched file is in: the folder itself moved, removed or
// given other permissions.
#include "host/file_watch.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <unordered_map>

namespace ostrel {
namespace {

constexpr std::uint32_t kFolderEvents = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kFileEvents =
    IN_ATTRIB | IN_CLOSE_WRITE | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;
// What a folder's own event (one without a name) says: every file in it may be another now.
constexpr std::uint32_t kFolderGone = IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

class Inotify final : public FileWatch {
 public:
  explicit Inotify(int fd) : fd_(fd) {}
  ~Inotify() override { ::close(fd_); }

  bool Add(const std::string& folder, const std::string& path) override {
    auto f = folder_wd_.find(folder);
    if (f == folder_wd_.end()) {
      const int wd = inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
      if (wd < 0) return false;
      f = folder_wd_.emplace(folder, wd).first;
      folders_[wd];
    }
    const int file_wd = inotify_add_watch(fd_, path.c_str(), kFileEvents);
    if (file_wd < 0) return false;
    if (auto known = file_wd_.find(path); known != file_wd_.end()) {
      if (known->second == file_wd) return true;
      std::vector<std::string> stale;  // another file had the name: its watch no longer tells of it
      Forget(path, stale);
    }
    file_wd_.emplace(path, file_wd);
    folders_[f->second].paths.push_back(path);
    files_[file_wd].push_back(path);
    return true;
  }

  void Clear() override {
    for (const auto& [wd, paths] : files_) inotify_rm_watch(fd_, wd);
    for (const auto& [wd, folder] : folders_) inotify_rm_watch(fd_, wd);
    files_.clear();
    file_wd_.clear();
    folders_.clear();
    folder_wd_.clear();
  }

  void TakeChanged(std::vector<std::string>& changed, bool& all) override {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) all = true;  // the notices cannot be read: trust none
        break;
      }
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        if (e->mask & IN_Q_OVERFLOW) {
          all = true;
        } else if (auto f = folders_.find(e->wd); f != folders_.end()) {
          // Only the folder's own events: its files' come to their own watches.
          if (e->len == 0 && (e->mask & kFolderGone)) ForgetFolder(f, (e->mask & IN_IGNORED) == 0, changed);
        } else if (auto w = files_.find(e->wd); w != files_.end()) {
          const std::vector<std::string> paths = w->second;
          for (const std::string& p : paths) Forget(p, changed);
        }
      }
    }
    if (all) Clear();
  }

 private:
  struct Folder {
    std::vector<std::string> paths;  // the watched files in it
  };

  // The path is no longer trusted: named as changed, and no longer watched.
  void Forget(const std::string& path, std::vector<std::string>& changed) {
    auto w = file_wd_.find(path);
    if (w == file_wd_.end()) return;
    changed.push_back(path);
    const int wd = w->second;
    file_wd_.erase(w);
    auto& paths = files_[wd];
    std::erase(paths, path);
    if (paths.empty()) {
      files_.erase(wd);
      inotify_rm_watch(fd_, wd);
    }
    for (auto& [folder_wd, folder] : folders_) std::erase(folder.paths, path);
  }

  void ForgetFolder(std::unordered_map<int, Folder>::iterator f, bool remove_watch,
                    std::vector<std::string>& changed) {
    const std::vector<std::string> paths = f->second.paths;
    for (const std::string& p : paths) Forget(p, changed);
    if (remove_watch) inotify_rm_watch(fd_, f->first);
    std::erase_if(folder_wd_, [wd = f->first](const auto& kv) { return kv.second == wd; });
    folders_.erase(f);
  }

  int fd_;
  std::unordered_map<std::string, int> folder_wd_;    // folder -> its watch
  std::unordered_map<int, Folder> folders_;           // a folder's watch -> the watched files in it
  std::unordered_map<int, std::vector<std::string>> files_;  // an inode's watch -> its paths
  std::unordered_map<std::string, int> file_wd_;      // path -> its inode's watch
};

}  // namespace

std::unique_ptr<FileWatch> MakeFileWatch() {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<Inotify>(fd);
}

}  // namespace ostrel

#else

namespace ostrel {

std::unique_ptr<FileWatch> MakeFileWatch() { return nullptr; }

}  // namespace ostrel

#endif
