// Starts a program and waits, on the X display, for its window "Ostrel" to
// show a first picture that is not all black. Prints "PID MILLISECONDS" (from
// the start to that picture) and leaves the program running; prints
// "PID -1" when no picture came within 10 seconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

Window FindByName(Display* d, Window w, const char* name) {
  char* got = nullptr;
  if (XFetchName(d, w, &got) && got) {
    const bool same = std::strcmp(got, name) == 0;
    XFree(got);
    if (same) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = FindByName(d, children[i], name);
    if (children) XFree(children);
  }
  return found;
}

bool ShowsAPicture(Display* d, Window w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable || a.width < 2 || a.height < 2)
    return false;
  XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                          AllPlanes, ZPixmap);
  if (!img) return false;
  bool lit = false;
  for (int y = 0; y < a.height && !lit; y += 2)
    for (int x = 0; x < a.width && !lit; x += 2) lit = (XGetPixel(img, x, y) & 0xFFFFFF) != 0;
  XDestroyImage(img);
  return lit;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // a window may vanish while looked at

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_picture PROGRAM [ARG...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "first_picture: no X display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    // The program's own output goes nowhere: whoever reads ours waits for its end only.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, 1);
      dup2(quiet, 2);
      close(quiet);
    }
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  double ms = -1;
  Window w = 0;
  while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    if (!w) w = FindByName(d, DefaultRootWindow(d), "Ostrel");
    if (w && ShowsAPicture(d, w)) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  std::printf("%d %.1f\n", static_cast<int>(pid), ms);
  return 0;
}
