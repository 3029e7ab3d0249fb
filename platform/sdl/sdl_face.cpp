#include "platform/sdl/sdl_face.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/machine.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/sdl_speaker.h"

namespace ostrel {
namespace {

using Steady = std::chrono::steady_clock;

constexpr Duration kSyncEvery = std::chrono::milliseconds(4);  // machine time between sync points
constexpr Duration kFallBehindLimit = std::chrono::milliseconds(100);
// The PC keyboard's typematic repeat: half a second, then about 11 keys a second.
constexpr Duration kRepeatDelay = std::chrono::milliseconds(500);
constexpr Duration kRepeatPeriod = std::chrono::microseconds(91700);
// A key wait looks at the clock at least this often (the machine's time of day
// stays current for whatever comes after the key).
constexpr Duration kLongestKeyWait = std::chrono::milliseconds(250);

}  // namespace

// The pace: machine time held to real time, the keyboard taken in while the
// machine waits, the screen presented and the speaker told where time stands.
struct SdlFace::Impl {
  Screen screen;
  Speaker speaker;

  Steady::time_point anchor;  // the real moment of machine time 0

  SDL_Keycode held = SDLK_UNKNOWN;
  std::string held_key;
  Steady::time_point next_repeat;
  Steady::time_point last_pump;

  Time RealMachineTime() const { return std::chrono::duration_cast<Duration>(Steady::now() - anchor); }

  void Pump(Machine& m) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          throw ProgramEnd{false};
        case SDL_KEYDOWN:
          if (e.key.repeat) break;
          if ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
              (e.key.keysym.mod & KMOD_ALT)) {  // Alt+Enter: the window fills the screen, or leaves it
            SDL_Window* window = screen.window();
            const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            screen.MarkDirty();
            break;
          }
          if (std::string key = KeyString(e.key.keysym); !key.empty()) {
            m.PushKey(key);
            held = e.key.keysym.sym;
            held_key = key;
            next_repeat = Steady::now() + kRepeatDelay;
          }
          break;
        case SDL_KEYUP:
          if (e.key.keysym.sym == held) held = SDLK_UNKNOWN;
          break;
        case SDL_WINDOWEVENT:
          screen.MarkDirty();
          // A key released while another window had the keyboard sends no key-up here.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) held = SDLK_UNKNOWN;
          break;
        default:
          break;
      }
    }
    if (held != SDLK_UNKNOWN) {
      for (auto now = Steady::now(); now >= next_repeat; next_repeat += kRepeatPeriod) m.PushKey(held_key);
    }
  }

  // Keeps machine time and real time together: sleeps while the machine is
  // ahead; when the host has fallen far behind, forgives the lag.
  void Pace(Machine& m) {
    const Time now = m.clock().Now();
    Time real = RealMachineTime();
    if (now + kFallBehindLimit < real) {
      anchor += std::chrono::duration_cast<Steady::duration>(real - now);
      real = now;
    }
    speaker.SetClock(anchor, now);
    while (now > real) {
      Pump(m);
      screen.PresentIfDue(m);
      const auto ahead = std::chrono::duration_cast<std::chrono::milliseconds>(now - real).count();
      const auto until_present = std::chrono::duration_cast<std::chrono::milliseconds>(screen.UntilPresent(m)).count();
      SDL_Delay(static_cast<Uint32>(std::clamp<long long>(std::min<long long>(ahead, until_present), 1, 10)));
      real = RealMachineTime();
    }
    Pump(m);
    screen.PresentIfDue(m);
  }
};

SdlFace::SdlFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlFace::~SdlFace() {
  impl_.reset();
  SDL_Quit();
}

std::unique_ptr<SdlFace> SdlFace::Open(const SdlOptions& options, std::string& error) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool chosen = asked && *asked;
  const char* x11 = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (!chosen && !(x11 && *x11) && !(wayland && *wayland)) {
    error =
        "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set); without a display, try "
        "--headless";
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); without a display, try --headless";
    return nullptr;
  }
  // Without a display SDL may fall back to a driver that shows nothing;
  // a player would see no window at all, so say so instead.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !chosen &&
      (std::string(driver) == "offscreen" || std::string(driver) == "dummy" ||
       std::string(driver) == "evdev")) {
    error =
        "cannot open a window: no display found (is DISPLAY or WAYLAND_DISPLAY set?); without a display, try "
        "--headless";
    SDL_Quit();
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  if (!impl->screen.Open(options.window_width, options.fullscreen, error)) {
    impl.reset();
    SDL_Quit();
    return nullptr;
  }
  if (options.icon && options.icon_size > 0) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(options.icon), options.icon_size, options.icon_size, 32,
        options.icon_size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
      SDL_SetWindowIcon(impl->screen.window(), icon);
      SDL_FreeSurface(icon);
    }
  }
  // Sound is a bonus: without a device the game runs silent on the same clock.
  impl->speaker.Open(options.volume);
  impl->anchor = Steady::now();
  return std::unique_ptr<SdlFace>(new SdlFace(std::move(impl)));
}

void SdlFace::Attach(Machine& m) {
  Speaker& sp = impl_->speaker;
  m.tones().on_append = [&sp](const ToneItem& item) { sp.Append(item); };
  m.tones().on_silence = [&sp](Time now) { sp.Cut(now); };
  impl_->anchor = Steady::now() - std::chrono::duration_cast<Steady::duration>(m.clock().Now());
  sp.SetClock(impl_->anchor, m.clock().Now());
}

void SdlFace::Drain(Machine& m) {
  try {
    impl_->screen.Present(m);
  } catch (...) {
  }
  if (impl_->speaker.IsOpen()) SDL_Delay(static_cast<Uint32>(
        std::chrono::duration_cast<std::chrono::milliseconds>(impl_->speaker.DeviceDelay()).count()));
}

Time SdlFace::Sync(Machine& m) {
  impl_->Pace(m);
  return m.clock().Now() + kSyncEvery;
}

void SdlFace::DeliverKeys(Machine& m) {
  // A loop that polls without waiting asks thousands of times a second; the
  // keyboard is looked at once a millisecond at most.
  const auto now = Steady::now();
  if (now - impl_->last_pump < std::chrono::milliseconds(1)) return;
  impl_->last_pump = now;
  impl_->Pump(m);
}

void SdlFace::WaitForKey(Machine& m) {
  // Machine time runs on with real time while the player thinks, and the
  // speaker follows it. Nothing wakes the program but an event, a held key's
  // repeat or a picture waiting for its moment on the display.
  Impl& f = *impl_;
  while (!m.KeyWaiting()) {
    m.AdvanceTo(std::max(m.clock().Now(), f.RealMachineTime()));
    f.speaker.SetClock(f.anchor, Speaker::kUnbounded);
    f.Pump(m);
    if (m.KeyWaiting()) break;
    f.screen.PresentIfDue(m);
    Duration sleep = kLongestKeyWait;
    if (f.held != SDLK_UNKNOWN)
      sleep = std::min(sleep, std::chrono::duration_cast<Duration>(f.next_repeat - Steady::now()));
    sleep = std::min(sleep, f.screen.UntilPresent(m));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sleep).count();
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::clamp<long long>(ms, 1, 1000)));
  }
  f.speaker.SetClock(f.anchor, m.clock().Now());
}

}  // namespace ostrel
