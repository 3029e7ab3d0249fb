/*
 * Builds the screenshot path on the PicturesHome or DataHome of whichever system is linked in.
 */
#include "host/user_folders.h"

#include "host/file_io.h"

namespace fs = std::filesystem;

namespace ostrel {

fs::path ScreenshotFolder() {
  fs::path dir;
  if (const fs::path pictures = PicturesHome(); !pictures.empty())
    dir = pictures / "Ostrel";
  else if (const fs::path data = DataHome(); !data.empty())
    dir = data / "ostrel-screenshots";
  // With neither home known, dir is still empty: no folder to sweep.
  if (!dir.empty()) RemoveStaleTemporaries(dir);
  return dir;
}

}  // namespace ostrel
