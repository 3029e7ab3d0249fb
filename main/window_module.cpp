/*
 * Finds the window's steps once and hands the same pointer to later callers. With
 * OSTREL_WINDOW_MODULE set it opens a shared library at run time; otherwise it calls the linked-in
 * function and never sets an error.
 */
#include "main/window_module.h"

#if OSTREL_WINDOW_MODULE
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "host/system.h"
#endif

namespace ostrel {

#if OSTREL_WINDOW_MODULE

const WindowFace* LoadWindowFace(const char* argv0, std::string& error) {
  namespace fs = std::filesystem;
  static const WindowFace* face = nullptr;
  // Only success is remembered, so a call after a failure searches and loads again.
  if (face) return face;
  const fs::path bin = ProgramFile(argv0).parent_path();
  const fs::path beside = bin / OSTREL_WINDOW_MODULE_NAME;
  const fs::path installed = (bin / OSTREL_WINDOW_FROM_BIN / OSTREL_WINDOW_MODULE_NAME).lexically_normal();
  std::error_code ec;
  const fs::path& path = fs::exists(beside, ec) ? beside : installed;
  // Every name it needs from the program is found now, not in the middle of a game.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::string why = dlerror();
    // dlerror may begin with the path, which our message already gives, so that prefix is cut.
    if (why.rfind(path.string() + ": ", 0) == 0) why.erase(0, path.string().size() + 2);
    error = "the window's library " + path.string() + " cannot be loaded: " + why;
    return nullptr;
  }
  const auto entry = reinterpret_cast<const WindowFace* (*)()>(dlsym(library, "ostrel_window_face"));
  if (!entry) {
    dlclose(library);
    error = path.string() + " is not the window's library (it has no ostrel_window_face)";
    return nullptr;
  }
  // The library stays open from here on, because the pointer came from its code.
  face = entry();
  return face;
}

#else

const WindowFace* LoadWindowFace(const char*, std::string&) { return ostrel_window_face(); }

#endif

}  // namespace ostrel
