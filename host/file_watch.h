// Notices from the system of changes to files, where it gives them (inotify
// on Linux): what lets the picture cache trust the bytes it keeps without
// asking about the file at every draw. Where there are none, MakeFileWatch
// gives null and the cache asks the system itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ostrel {

class FileWatch {
 public:
  virtual ~FileWatch() = default;

  // Starts watching file `path` in folder `folder`: a change of its
  // contents, times, permissions or links, of the name in the folder
  // (removed, renamed, replaced), or of the folder itself. False when the
  // system cannot watch it, or it is no plain file (a symbolic link's target
  // can change where no notice of the folder or of the link tells): then
  // nothing about it is to be trusted to the watch.
  virtual bool Add(const std::string& folder, const std::string& path) = 0;
  // Stops watching every file.
  virtual void Clear() = 0;
  // The files added that may have changed since they were added (each named
  // once; a folder's change names every file in it), forgotten by the watch.
  // `all` is set when notices were lost: every file may have changed.
  virtual void TakeChanged(std::vector<std::string>& changed, bool& all) = 0;
};

// The system's watch, or null where it has none.
std::unique_ptr<FileWatch> MakeFileWatch();

}  // namespace ostrel
