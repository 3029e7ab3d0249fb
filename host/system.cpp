/*
 * Copies the bytes into char8_t, which std::filesystem::path reads as UTF-8 everywhere.
 */
#include "host/system.h"

namespace ostrel {

std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace ostrel
