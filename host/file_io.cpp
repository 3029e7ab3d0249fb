#include "host/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "pc/error_stop.h"
#include "pc/machine.h"  // the game folder and the time a file access costs

namespace ostrel {
namespace {

namespace fs = std::filesystem;

FileFaults* g_faults = nullptr;

// Runs a system call unless the test's faults fail it first (-1 and errno).
template <typename Call>
auto Sys(FileOp op, const fs::path& path, Call call) -> decltype(call()) {
  if (g_faults) {
    if (int e = g_faults->Before(op, path)) {
      errno = e;
      return -1;
    }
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

bool StartsWith(const fs::path& p, std::string_view prefix) { return p.string().rfind(prefix, 0) == 0; }

// Where a write really goes: the target of a chain of symbolic links. A link
// into /proc (as /dev/stdout's) stands for an open file: it is not followed.
// Returns false (errno ELOOP) for a chain that does not end.
bool FollowLinks(const fs::path& path, fs::path& target) {
  target = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (StartsWith(target, "/proc/") || ::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return true;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(target.c_str(), buf, sizeof buf);
    if (n < 0) return true;
    const fs::path link(std::string(buf, static_cast<std::size_t>(n)));
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  errno = ELOOP;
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
  return {e == EACCES || e == EPERM || e == EROFS ? FileError::kDenied : FileError::kIo, e};
}

// A device, a FIFO or an open file: written where it is.
FileWrite WriteInPlace(const fs::path& path, std::string_view bytes) {
  const int fd = Sys(FileOp::kOpenWrite, path, [&] {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

FileWrite Replace(const fs::path& target, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  struct stat old {};
  const bool had_old = ::stat(target.c_str(), &old) == 0;

  fs::path tmp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    tmp = folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(counter++));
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

FileFaults* SetFileFaults(FileFaults* faults) {
  FileFaults* old = g_faults;
  g_faults = faults;
  return old;
}

FileRead ReadWholeFile(const fs::path& path) {
  FileRead r;
  // Not waiting on a FIFO that has no writer: it reads as empty.
  const int fd =
      Sys(FileOp::kOpenRead, path, [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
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
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (S_ISREG(st.st_mode) && st.st_size > 0)
    r.bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxFileBytes));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = Sys(FileOp::kRead, path, [&] { return ::read(fd, buf, sizeof buf); });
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

FileWrite WriteWholeFile(const fs::path& path, std::string_view bytes) {
  if (path.empty()) return {FileError::kNotFound, ENOENT};
  fs::path target;
  if (!FollowLinks(path, target)) return Failed(errno);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {FileError::kIo, EISDIR};
    if (!S_ISREG(st.st_mode) || StartsWith(target, "/proc/")) return WriteInPlace(target, bytes);
  }
  return Replace(target, bytes);
}

std::string Describe(FileError error, int sys_errno) {
  switch (error) {
    case FileError::kNone:
      return "no error";
    case FileError::kNotFound:
      return sys_errno == EISDIR ? "it is a folder" : "no such file";
    case FileError::kTooLarge:
      return "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    case FileError::kDenied:
    case FileError::kIo:
      break;
  }
  if (sys_errno == ENXIO) return "a FIFO that nobody reads";
  return sys_errno ? std::strerror(sys_errno) : "failed";
}

std::string ReadGameFile(Machine& m, std::string_view name) {
  m.SpendFileAccess();
  FileRead r = ReadWholeFile(m.FilePath(name));
  switch (r.error) {
    case FileError::kNone:
      break;
    case FileError::kNotFound:
      FailWith(msg::kFileNotFound);
    case FileError::kDenied:
      FailWith(msg::kPermissionDenied);
    case FileError::kIo:
      FailWith(msg::kDeviceIoError);
    case FileError::kTooLarge:
      FailWith(msg::kOutOfMemory);
  }
  return std::move(r.bytes);
}

void WriteGameFile(Machine& m, std::string_view name, std::string_view bytes) {
  m.SpendFileAccess();
  if (!WriteWholeFile(m.FilePath(name), bytes)) FailWith(msg::kFileAccessError);
}

}  // namespace ostrel
