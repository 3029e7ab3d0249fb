// The file watch on POSIX systems: inotify on Linux (none elsewhere, nor in
// the browser). On Linux, one watch on each file's inode: its
// contents, times, permissions and links, through whatever name it was
// changed (a file removed, or renamed over by another, loses a link); and one
// on each folder a watched file is in: the folder itself moved, removed or
// given other permissions.
//
// The notices are read only once the system has said that some came: the
// watch's descriptor sends the signal SIGIO to the thread that made it, in
// the very system call that changed the file when that thread made the change
// itself, so a draw looks at one counter in memory instead of asking the
// system (a draw from another thread than the last makes the signal its).
// Where the signal cannot be had (another handler has it), every look reads
// the descriptor.
#include "host/file_watch.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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

// How many times the system has said that notices came (to any watch).
std::atomic<std::uint32_t> signals{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

void Signalled(int) { signals.fetch_add(1, std::memory_order_relaxed); }

// SIGIO counted by Signalled, unless the program has other plans for it.
bool TakeSignal() {
  static const bool taken = [] {
    struct sigaction old {};
    if (sigaction(SIGIO, nullptr, &old) != 0) return false;
    if (old.sa_handler != SIG_DFL && old.sa_handler != Signalled) return false;
    struct sigaction sa {};
    sa.sa_handler = Signalled;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    return sigaction(SIGIO, &sa, nullptr) == 0;
  }();
  return taken;
}

// The descriptor signals this thread when notices come.
bool SignalThisThread(int fd) {
  const f_owner_ex owner{F_OWNER_TID, static_cast<pid_t>(gettid())};
  return fcntl(fd, F_SETOWN_EX, &owner) == 0;
}

bool Signals(int fd) {
  if (!TakeSignal() || !SignalThisThread(fd)) return false;
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETSIG, SIGIO) == 0 && fcntl(fd, F_SETFL, flags | O_ASYNC) == 0;
}

class Inotify final : public FileWatch {
 public:
  explicit Inotify(int fd) : fd_(fd), signalled_(Signals(fd)), thread_(pthread_self()) {}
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
    // Looked at once watched: a link put in its place from now on is a notice.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      if (!files_.contains(file_wd) && !folders_.contains(file_wd)) inotify_rm_watch(fd_, file_wd);
      return false;
    }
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
    if (signalled_ && !pthread_equal(thread_, pthread_self())) {
      thread_ = pthread_self();
      signalled_ = SignalThisThread(fd_);
    }
    if (signalled_) {
      // The count is taken before the read: a notice that comes during it signals again.
      const std::uint32_t now = signals.load(std::memory_order_acquire);
      if (now == seen_) return;
      seen_ = now;
    }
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
  bool signalled_;         // the descriptor signals its notices
  pthread_t thread_;       // to this thread
  std::uint32_t seen_ = 0;  // the signals counted at the last read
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
