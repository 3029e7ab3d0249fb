// The player's own folders: on Linux (and the other POSIX systems) as the
// XDG base and user directories name them (user_folders_posix.cpp), on
// Windows as its known folders do (user_folders_windows.cpp).
#pragma once

#include <filesystem>

namespace ostrel {

// Where the player's programs keep their files: $XDG_DATA_HOME, else
// ~/.local/share; on Windows %APPDATA%. Empty when none is known.
std::filesystem::path DataHome();
// DataHome as a player of this system writes it: "~/.local/share" (when
// XDG_DATA_HOME names none), "%APPDATA%".
extern const char kDataHomeWords[];
// Where they keep their settings: $XDG_CONFIG_HOME, else ~/.config; on
// Windows %APPDATA% as well. Empty when none is known.
std::filesystem::path ConfigHome();
// The player's pictures folder: XDG_PICTURES_DIR from the environment, else
// as user-dirs.dirs (in ConfigHome) names it; empty when none is named, or
// when it is the home folder itself (the way a pictures folder is turned
// off). On Windows the Pictures folder.
std::filesystem::path PicturesHome();

// Where the window's screenshots go, a folder of the player's own, never
// beside a game folder that may lie in a shared place: "Ostrel" in
// PicturesHome, else "ostrel-screenshots" in DataHome (normally
// ~/.local/share/ostrel-screenshots). The temporary files that killed
// writes left there are removed. Empty when there is no home folder.
std::filesystem::path ScreenshotFolder();

}  // namespace ostrel
