/*
 * Takes a file's identity, size and times from one stat call, which follows links, then compares
 * the times with the clock to tell whether they have settled.
 */
#include <sys/stat.h>

#include <ctime>

#include "host/file_stamp.h"

namespace ostrel {
namespace {

constexpr std::int64_t kSettledNs = 50'000'000;

std::int64_t Ns(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

}  // namespace

FileStamp StampOf(const std::filesystem::path& path) {
  FileStamp s;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return s;
  s.known = true;
  s.regular = S_ISREG(st.st_mode);
  s.id = {static_cast<std::int64_t>(st.st_dev),
          static_cast<std::int64_t>(st.st_ino),
          st.st_size,
          st.st_mtim.tv_sec,
          st.st_mtim.tv_nsec,
          st.st_ctim.tv_sec,
          st.st_ctim.tv_nsec};
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Both times must be at least 50 ms old; one set in the future gives a negative age and counts
  // as unsettled.
  s.settled = Ns(now) - Ns(st.st_mtim) >= kSettledNs && Ns(now) - Ns(st.st_ctim) >= kSettledNs;
  return s;
}

}  // namespace ostrel
