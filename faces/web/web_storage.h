// The game folder of the page: kept in the browser's storage (IDBFS), read
// back at start and written back whenever a file of it changed.
#pragma once

namespace ostrel {

// Mounts the browser's storage as the folder `dir` and reads back what an
// earlier visit kept there. From then on every file the game writes, renames
// or removes in it marks the storage for writing back. False when the browser
// keeps no storage for the page (the game then runs on, but nothing lasts
// beyond the visit; the page says so).
bool OpenPageStorage(const char* dir);

// Writes the folder back to the browser's storage if any file of it changed
// since the last time, and returns once it is there.
void FlushPageStorage();

}  // namespace ostrel
