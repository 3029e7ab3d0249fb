// The player's folders on Windows, as the system's known folders name them.
#define WIN32_LEAN_AND_MEAN
// clang-format off
#include <windows.h>  // first: the other Windows headers need it
#include <shlobj.h>
// clang-format on

#include "host/user_folders.h"

namespace fs = std::filesystem;

namespace ostrel {
namespace {

fs::path KnownFolder(REFKNOWNFOLDERID id, DWORD flags) {
  wchar_t* found = nullptr;
  fs::path folder;
  if (::SHGetKnownFolderPath(id, flags, nullptr, &found) == S_OK) folder = found;
  ::CoTaskMemFree(found);
  return folder;
}

}  // namespace

const char kDataHomeWords[] = "%APPDATA%";

// Where Windows programs keep their users' files (SDL_GetPrefPath's folder):
// the game's own and its settings alike.
fs::path DataHome() { return KnownFolder(FOLDERID_RoamingAppData, KF_FLAG_CREATE); }

fs::path ConfigHome() { return DataHome(); }

// Named even before it is made (the first screenshot makes it).
fs::path PicturesHome() { return KnownFolder(FOLDERID_Pictures, KF_FLAG_DONT_VERIFY); }

}  // namespace ostrel
