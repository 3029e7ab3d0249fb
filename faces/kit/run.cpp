#include "faces/kit/run.h"

#include <stdexcept>
#include <string>

#include "host/file_io.h"

namespace ostrel {

LoadedScript LoadKeyScript(const std::filesystem::path& path, const char* what) {
  const FileRead read = ReadWholeFile(path);
  if (!read)
    throw std::invalid_argument(std::string("cannot read the ") + what + " " + path.string() + ": " +
                                Describe(read));
  return {ParseKeyScript(read.bytes), ReadRecordingInfo(read.bytes)};
}

}  // namespace ostrel
