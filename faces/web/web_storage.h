// The game folder of the page: in memory while the game runs, and in the
// browser's storage between visits (page/storage.js), written back whenever
// the game changed a file of it. One tab plays at a time.
#pragma once

namespace ostrel {

// Waits for this tab's turn (another tab playing the game keeps it; the page
// says so meanwhile), then makes the folder `dir` from what the browser
// keeps. From then on every file the game writes, renames or removes in it is
// noted for writing back. False when the browser keeps no storage for the
// page (the game then runs on, but nothing lasts beyond the visit; the page
// says so).
bool OpenPageStorage(const char* dir);

// Writes back to the browser's storage the files of the folder changed since
// the last time (and no others), and returns once they are there.
void FlushPageStorage();

}  // namespace ostrel
