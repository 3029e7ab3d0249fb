#include "host/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include "host/file_io_system.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

// Runs a system call unless the test's faults fail it first (-1 and errno).
template <typename Call>
auto Sys(FileOp op, const fs::path& path, Call call) -> decltype(call()) {
  if (int e = file_system::FaultBefore(op, path)) {
    errno = e;
    return -1;
  }
  decltype(call()) r;
  do {
    r = call();
  } while (r < 0 && errno == EINTR);
  return r;
}

FileError KindOfOpenFailure(int e) {
  switch (e) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return FileError::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError::kDenied;
    default:
      return FileError::kIo;
  }
}

// /proc names open files and processes: its links (/proc/self/fd/1, the
// target of /dev/stdout) stand for what they name and are never followed here.
bool UnderProc(const fs::path& p) {
  const std::string& s = p.native();
  return s == "/proc" || s.rfind("/proc/", 0) == 0;
}

// Where a path leads once its links are followed.
struct Destination {
  fs::path real;              // no link left in it (but under /proc)
  bool through_link = false;  // its last name came from a link...
  fs::path last_link;         // ...this one
};

// Follows the links in `path` name by name, as a kernel that protects shared
// folders would: a link in a sticky folder that every user may write is
// followed only when it belongs to the player or to the folder's owner.
// Returns 0, or EACCES with `refused` naming a link that is not followed, or
// ELOOP for a chain that does not end. A name that is missing is left for
// the open to report.
int Resolve(const fs::path& path, Destination& d, fs::path& refused) {
  std::vector<fs::path> todo;  // the names still to walk, the next one last
  auto walk_next = [&](const fs::path& p) {
    const std::vector<fs::path> names(p.begin(), p.end());
    todo.insert(todo.end(), names.rbegin(), names.rend());
  };
  walk_next(path);
  fs::path done;  // walked so far, with no link in it
  int links = 0;
  while (!todo.empty()) {
    const fs::path name = std::move(todo.back());
    todo.pop_back();
    if (name == "/") {
      done = "/";
      continue;
    }
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      if (done.empty() || done.filename() == "..")
        done /= "..";
      else if (done != "/")
        done = done.parent_path();
      continue;
    }
    const fs::path at = done / name;
    if (UnderProc(done)) {
      done = at;
      while (!todo.empty()) {
        done /= todo.back();
        todo.pop_back();
      }
      break;
    }
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      done = at;
      continue;
    }
    if (++links > 40) return ELOOP;
    struct stat folder {};
    if (::stat(done.empty() ? "." : done.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        (folder.st_mode & S_IWOTH) && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid) {
      refused = at;
      return EACCES;
    }
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf);
    if (n <= 0) {
      done = at;
      continue;
    }
    if (todo.empty()) {
      d.through_link = true;
      d.last_link = at;
    }
    const fs::path target(std::string(buf, static_cast<std::size_t>(n)));
    walk_next(target);  // an absolute target starts again from "/"
  }
  d.real = done.empty() ? fs::path(".") : done;
  return 0;
}

// Where a write goes: false with `out` set when a link is refused.
bool ResolveForWrite(const fs::path& path, Destination& d, FileOutcome& out) {
  const int e = Resolve(path, d, out.link);
  if (e == 0) return true;
  out.error = e == EACCES ? FileError::kLinkRefused : FileError::kIo;
  out.sys_errno = e;
  return false;
}

bool WriteAll(int fd, const fs::path& path, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = Sys(FileOp::kWrite, path, [&] { return ::write(fd, bytes.data(), bytes.size()); });
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

FileWrite Failed(int e) {
  FileWrite w;
  w.error = e == EACCES || e == EPERM || e == EROFS ? FileError::kDenied : FileError::kIo;
  w.sys_errno = e;
  return w;
}

// A device, a FIFO or an open file: written where it is.
FileWrite WriteInPlace(const fs::path& path, std::string_view bytes) {
  const int no_follow = UnderProc(path) ? 0 : O_NOFOLLOW;
  const int fd = Sys(FileOp::kOpenWrite, path, [&] {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | no_follow);
  });
  if (fd < 0) return Failed(errno);  // ENXIO: a FIFO that nobody reads
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  bool ok = WriteAll(fd, path, bytes);
  int e = errno;
  // Pipes and terminals cannot be synced; only a real failure counts.
  if (ok && Sys(FileOp::kSync, path, [&] { return ::fsync(fd); }) != 0 && errno != EINVAL && errno != EROFS &&
      errno != ENOTSUP) {
    ok = false;
    e = errno;
  }
  if (Sys(FileOp::kClose, path, [&] { return ::close(fd); }) != 0 && ok) {
    ok = false;
    e = errno;
  }
  return ok ? FileWrite{} : Failed(e);
}

// Whether the temporary file of a Replace can be made beside `target`.
FileWrite ProbeReplace(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path tmp = file_system::TemporaryFileOf(target, counter++);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return FileWrite{};
    }
    if (errno != EEXIST) return Failed(errno);
  }
  return Failed(EEXIST);
}

FileWrite Replace(const fs::path& target, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  struct stat old {};
  const bool had_old = ::lstat(target.c_str(), &old) == 0;

  fs::path tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = file_system::TemporaryFileOf(target, counter++);
    fd = Sys(FileOp::kOpenWrite, tmp,
             [&] { return ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); });
    if (fd < 0 && errno != EEXIST) return Failed(errno);
  }
  if (fd < 0) return Failed(EEXIST);
  if (had_old) {
    // The new file keeps the old one's permissions and owner.
    ::fchmod(fd, old.st_mode & 07777);
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    }
  }
  bool ok = WriteAll(fd, tmp, bytes) && Sys(FileOp::kSync, tmp, [&] { return ::fsync(fd); }) == 0;
  int e = errno;
  if (Sys(FileOp::kClose, tmp, [&] { return ::close(fd); }) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (ok && Sys(FileOp::kRename, target, [&] { return ::rename(tmp.c_str(), target.c_str()); }) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return Failed(e);
  }
  // The rename itself lasts once the folder is synced.
  const int dir = Sys(FileOp::kSyncFolder, folder,
                      [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dir < 0) return Failed(errno);
  const int synced = Sys(FileOp::kSyncFolder, folder, [&] { return ::fsync(dir); });
  e = errno;
  ::close(dir);
  if (synced != 0 && e != EINVAL) return Failed(e);
  return {};
}

}  // namespace

FileRead ReadWholeFile(const fs::path& path) {
  FileRead r;
  Destination d;
  if (const int e = Resolve(path, d, r.link)) {
    r.sys_errno = e;
    r.error = e == EACCES ? FileError::kLinkRefused : FileError::kNotFound;
    return r;
  }
  // Not waiting on a FIFO that has no writer: it reads as empty.
  const int no_follow = UnderProc(d.real) ? 0 : O_NOFOLLOW;
  const int fd = Sys(FileOp::kOpenRead, path, [&] {
    return ::open(d.real.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | no_follow);
  });
  if (fd < 0) {
    r.sys_errno = errno;
    r.error = KindOfOpenFailure(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    r.sys_errno = S_ISDIR(st.st_mode) ? EISDIR : errno;
    r.error = S_ISDIR(st.st_mode) ? FileError::kNotFound : FileError::kIo;
    ::close(fd);
    return r;
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0)
    r.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxFileBytes));
  // A FIFO, a device or a terminal stays non-blocking: the reading waits for
  // it with a limit, kLongestSilence in all.
  const steady_clock::time_point give_up = steady_clock::now() + kLongestSilence;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = Sys(FileOp::kRead, path, [&] { return ::read(fd, buf, sizeof buf); });
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(give_up - steady_clock::now());
      if (left.count() > 0) {
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
        continue;
      }
      errno = EAGAIN;
    }
    if (n < 0) {
      r.sys_errno = errno;
      r.error = FileError::kIo;
      break;
    }
    if (n == 0) break;
    if (r.bytes.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
      r.sys_errno = EFBIG;
      r.error = FileError::kTooLarge;
      break;
    }
    r.bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!r) r.bytes.clear();
  return r;
}

namespace {

// How a write would go: `probe` stops once the temporary file beside the
// target has been made, and removes it.
FileWrite WriteOrProbe(const fs::path& path, std::string_view bytes, bool probe) {
  FileWrite w;
  if (path.empty()) {
    w.error = FileError::kNotFound;
    w.sys_errno = ENOENT;
    return w;
  }
  Destination d;
  if (!ResolveForWrite(path, d, w)) return w;
  if (UnderProc(d.real)) return probe ? w : WriteInPlace(d.real, bytes);
  struct stat st {};
  if (::lstat(d.real.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Failed(EISDIR);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return probe ? w : WriteInPlace(d.real, bytes);
  } else if (errno == ENOENT && d.through_link) {
    // A link to no file: the file it names is not made through it.
    w.error = FileError::kLinkRefused;
    w.sys_errno = ENOENT;
    w.link = d.last_link;
    return w;
  }
  return probe ? ProbeReplace(d.real) : Replace(d.real, bytes);
}

}  // namespace

FileWrite WriteWholeFile(const fs::path& path, std::string_view bytes) { return WriteOrProbe(path, bytes, false); }

FileWrite ProbeWholeFileWrite(const fs::path& path) { return WriteOrProbe(path, {}, true); }

namespace file_system {

Meaning MeaningOf(int code) {
  switch (code) {
    case ENOENT:
      return Meaning::kNothingThere;
    case EISDIR:
      return Meaning::kFolder;
    case EAGAIN:
      return Meaning::kSilence;
    default:
      return Meaning::kOther;
  }
}

std::string SystemWords(int code) {
  if (code == ENXIO) return "a FIFO that nobody reads";
  return std::strerror(code);
}

}  // namespace file_system

}  // namespace ostrel
