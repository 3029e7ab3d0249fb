// No notices of file changes on Windows yet: the picture cache asks about
// the file (its stamp) at each draw.
#include "host/file_watch.h"

namespace ostrel {

std::unique_ptr<FileWatch> MakeFileWatch() { return nullptr; }

}  // namespace ostrel
