// Dates key presses by the X server's own events: selects the key events of
// window WINDOW (given in decimal or hex, as xdotool prints it), prints
// "ready", and then one line "press SERVER_MS NOW_MS" for each key press the
// server delivers to it, SERVER_MS being the event's own time stamp and
// NOW_MS the steady clock (CLOCK_MONOTONIC) as the line is written, both in
// milliseconds; the server's stamps are that clock in milliseconds too, which
// NOW_MS lets a reader check. Ends when its standard input closes.
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: key_time WINDOW\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "key_time: no X display\n");
    return 2;
  }
  const Window w = std::strtoul(argv[1], nullptr, 0);
  XSelectInput(d, w, KeyPressMask);
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {0, POLLIN, 0}};
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == KeyPress) {
        std::printf("press %lu %.3f\n", static_cast<unsigned long>(e.xkey.time), NowMs());
        std::fflush(stdout);
      }
    }
    if (poll(fds, 2, -1) < 0) return 1;
    if (fds[1].revents) {
      char c;
      if (read(0, &c, 1) <= 0) return 0;
    }
  }
}
