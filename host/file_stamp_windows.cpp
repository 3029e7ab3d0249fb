#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "host/file_stamp.h"

namespace ostrel {
namespace {

constexpr std::int64_t kSettledTicks = 500'000;  // 50 ms in the file clock's 100 ns ticks

std::int64_t Ticks(const FILETIME& t) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
}

}  // namespace

FileStamp StampOf(const std::filesystem::path& path) {
  FileStamp s;
  // Asking for no access at all: the file's owner may hold it open for writing.
  HANDLE h = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return s;
  BY_HANDLE_FILE_INFORMATION info{};
  FILE_BASIC_INFO basic{};
  const bool ok = ::GetFileInformationByHandle(h, &info) &&
                  ::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic);
  const DWORD type = ::GetFileType(h);
  ::CloseHandle(h);
  if (!ok) return s;
  s.known = true;
  s.regular = type == FILE_TYPE_DISK && !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  const std::int64_t written = Ticks(info.ftLastWriteTime), changed = basic.ChangeTime.QuadPart;
  s.id = {
      info.dwVolumeSerialNumber,
      static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow),
      static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow),
      written,
      0,
      changed,
      0};
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);  // (in ticks of some 16 ms: well within the 50)
  s.settled = Ticks(now) - written >= kSettledTicks && Ticks(now) - changed >= kSettledTicks;
  return s;
}

}  // namespace ostrel
