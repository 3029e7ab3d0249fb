#include "faces/sdl/sdl_x11.h"

#if OSTREL_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#endif

#include <thread>

namespace ostrel {

#if OSTREL_X11
namespace {

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// The window a window's _NET_SUPPORTING_WM_CHECK names, None without one.
Window CheckWindow(Display* d, Window of, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  Window named = None;
  if (XGetWindowProperty(d, of, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = *reinterpret_cast<Window*>(data);
  if (data) XFree(data);
  return named;
}

}  // namespace

bool WindowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* d = info.info.x11.display;
  // A window manager names a window of its own on the root window, and that
  // window names itself; a manager that has gone leaves a window that is no
  // more (the X error that asking it gives is not the program's end).
  XSync(d, False);
  const XErrorHandler before = XSetErrorHandler(IgnoreError);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  const Window manager = CheckWindow(d, DefaultRootWindow(d), check);
  const bool runs = manager != None && CheckWindow(d, manager, check) == manager;
  XSync(d, False);
  XSetErrorHandler(before);
  return runs;
}

DisplayInput::DisplayInput(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(info.info.x11.display);
}

bool DisplayInput::MayHaveCome() const { return SleepWatching(std::chrono::nanoseconds(0)); }

bool DisplayInput::SleepWatching(std::chrono::nanoseconds d) const {
  if (!display_) {
    std::this_thread::sleep_for(d);
    return true;
  }
  // Events Xlib read while it waited for a reply sit in its queue, not on the connection.
  bool came = XEventsQueued(static_cast<Display*>(display_), QueuedAlready) > 0;
  const auto until = std::chrono::steady_clock::now() + d;
  if (came) d = std::chrono::nanoseconds(0);
  const timespec wait{static_cast<time_t>(d.count() / 1000000000), static_cast<long>(d.count() % 1000000000)};
  pollfd p{fd_, POLLIN, 0};
  if (ppoll(&p, 1, &wait, nullptr) != 0) {
    // Something came early: the sleep goes on all the same (it is the
    // machine's lead over real time), and the caller takes it in after.
    came = true;
    std::this_thread::sleep_until(until);
  }
  return came;
}
#else
bool WindowManagerRuns(SDL_Window*) { return true; }
DisplayInput::DisplayInput(SDL_Window*) {}
bool DisplayInput::MayHaveCome() const { return true; }
bool DisplayInput::SleepWatching(std::chrono::nanoseconds d) const {
  std::this_thread::sleep_for(d);
  return true;
}
#endif

}  // namespace ostrel
