// The player's own folders, as the XDG base and user directories name them.
#pragma once

#include <filesystem>

namespace ostrel {

// $XDG_DATA_HOME, else ~/.local/share; empty when neither is known.
std::filesystem::path DataHome();
// $XDG_CONFIG_HOME, else ~/.config; empty when neither is known.
std::filesystem::path ConfigHome();
// The player's pictures folder: XDG_PICTURES_DIR from the environment, else
// as user-dirs.dirs (in ConfigHome) names it; empty when none is named, or
// when it is the home folder itself (the way a pictures folder is turned off).
std::filesystem::path PicturesHome();

// Where the window's screenshots go, a folder of the player's own, never
// beside a game folder that may lie in a shared place: "Ostrel" in
// PicturesHome, else "ostrel-screenshots" in DataHome (normally
// ~/.local/share/ostrel-screenshots). The temporary files that killed
// writes left there are removed. Empty when there is no home folder.
std::filesystem::path ScreenshotFolder();

}  // namespace ostrel
