#include "faces/sdl/sdl_face.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "faces/kit/pace.h"
#include "faces/kit/recording.h"
#include "faces/kit/screenshot.h"
#include "faces/kit/whole_frames.h"
#include "faces/sdl/sdl_keys.h"
#include "faces/sdl/sdl_pad.h"
#include "faces/sdl/sdl_screen.h"
#include "faces/sdl/sdl_speaker.h"
#include "faces/sdl/sdl_x11.h"
#include "lang/language.h"
#include "pc/keys.h"
#include "pc/machine.h"

namespace ostrel {
namespace {

using Steady = std::chrono::steady_clock;

// The machine runs ahead of real time up to the next sync point, one
// display period on, and sleeps its lead off there. While the screen
// changes or the speaker sounds, a look at the keyboard this far ahead or
// more waits for real time first, so that a key pressed before that moment
// is taken at that very look: a game that looks often waits at most this
// long, and one that looks less often, at each look.
constexpr Duration kSyncEvery = std::chrono::milliseconds(4);
// How long the screen stands still, the speaker silent, before the looks at
// the keyboard no longer wait (a key then waits for the next sync point):
// longer than any pause between two changes of a screen that moves (the
// menu's stars, the title's border).
constexpr Duration kStillFor = std::chrono::milliseconds(250);
// Events are looked at no more often than this while the machine runs (a key
// wait catching up with real time passes many sync points in a moment).
constexpr Duration kPumpEvery = std::chrono::milliseconds(1);
// SDL looks at the events itself at least this often, whatever the display's
// connection says: a signal, the screensaver and a controller plugged in are
// seen to within it.
constexpr auto kSdlLookEvery = std::chrono::milliseconds(100);
// A key wait looks at the clock at least this often (the machine's time of day
// stays current for whatever comes after the key).
constexpr Duration kLongestKeyWait = std::chrono::milliseconds(250);
constexpr int kVolumeStep = 10;                       // percent
constexpr auto kNoteShown = std::chrono::seconds(2);  // a note in the window's title

Duration RealNow() { return std::chrono::duration_cast<Duration>(Steady::now().time_since_epoch()); }

// What the PC buffers for the key a controller's button presses.
std::string PadKey(Control c) {
  const keys::Key* k = PcKeyOf(c);
  return k ? std::string(k->plain) : std::string();
}

}  // namespace

// The pace: machine time held to real time, the keyboard and the game
// controllers taken in while the machine waits, the screen presented and the
// speaker told where time stands. The port's own keys (the screenshot, the
// volume, Alt+Enter) are taken here and never reach the game's keyboard buffer.
struct SdlFace::Impl {
  Screen screen;
  Speaker speaker;
  Pads pads;
  SdlOptions options;

  RealTimeAnchor pace;        // the real moment of machine time 0
  WholeFrames frames;         // which moments of the screen may be shown
  Time next_sync{0};          // the machine's next sync point, as this face last asked for it

  // The key that repeats while held: a keyboard key code or a controller's button.
  KeyRepeat repeat;
  Steady::time_point last_pump;

  int volume_percent = 25;
  bool mute = false;
  bool no_sound = false;   // no sound device: the game plays silent
  std::string title_note;  // shown after the window's name for a moment
  Steady::time_point title_note_until;

  bool in_key_wait = false;
  std::vector<std::string> waiting;  // keys that came while a key wait moved machine time on
  std::string recorded;              // the keys taken in, as lines of a key script
  bool closed = false;
  std::size_t next_replayed = 0;  // the next key of the replay
  bool replaying = false;

  Time RealMachineTime() const { return pace.MachineTimeAt(RealNow()); }

  [[noreturn]] void Close() {
    closed = true;
    throw ProgramEnd{false};
  }

  // A key for the game's keyboard buffer, written down when the buffer takes
  // it in. While a key wait moves machine time on to real time, keys wait
  // here until it has arrived there.
  void Push(Machine& m, const std::string& key) {
    if (in_key_wait) {
      waiting.push_back(key);
    } else if (m.PushKey(key) && options.record) {
      recorded += RecordingKeyLine(m.clock().Now(), key);
    }
  }

  void FlushWaiting(Machine& m) {
    for (const std::string& key : waiting) Push(m, key);
    waiting.clear();
  }

  void Press(Machine& m, std::int64_t source, const std::string& key) {
    if (replaying) return;  // the replay plays the keys, not the player
    speaker.Wake();  // a key's sound comes within a few ms: the device is ready for it
    Push(m, key);
    repeat.Press(source, key, RealNow());
  }

  void ShowTitle() {
    std::string title = "Ostrel";
    if (replaying) title += " - " + std::string(lang::Say("window.replay"));
    if (!title_note.empty())
      title += " - " + title_note;
    else if (no_sound)
      title += " - " + std::string(lang::Say("window.no_sound"));
    SDL_SetWindowTitle(screen.window(), title.c_str());
  }

  void Note(const std::string& note) {
    title_note = note;
    title_note_until = Steady::now() + kNoteShown;
    ShowTitle();
  }

  void ApplyVolume() { speaker.SetVolume(mute ? 0.0 : volume_percent / 100.0); }

  void StepVolume(int step) {
    if (no_sound) return Note(std::string(lang::Say("window.no_volume")));
    volume_percent = std::clamp(volume_percent + step, 0, 100);
    mute = false;
    ApplyVolume();
    Note(VolumeNote());
  }

  std::string VolumeNote() const {
    return lang::Fill(lang::Say("window.volume"), std::to_string(volume_percent));
  }

  void ToggleMute() {
    if (no_sound) return Note(std::string(lang::Say("window.no_volume")));
    mute = !mute;
    ApplyVolume();
    Note(mute ? std::string(lang::Say("window.muted")) : VolumeNote());
  }

  void Screenshot(const Machine& m) {
    std::string error;
    const auto path = WriteScreenshot(m, options.screenshot_dir, std::time(nullptr), error, options.settings.crt_look);
    if (path.empty()) {
      std::fprintf(stderr, "ostrel: %s\n", error.c_str());
      Note(std::string(lang::Say("window.no_screenshot")));
    } else {
      std::fprintf(stderr, "ostrel: screenshot %s\n", path.string().c_str());
      Note(std::string(lang::Say("window.screenshot")));
    }
  }

  // The window's own controls; true when `c` is one of them (or a key that
  // does nothing).
  bool WindowControl(Machine& m, Control c) {
    switch (c) {
      case Control::kFullscreen:
        screen.ToggleFullscreen();
        return true;
      case Control::kScreenshot:
        Screenshot(m);
        return true;
      case Control::kVolumeDown:
      case Control::kVolumeUp:
        StepVolume(c == Control::kVolumeUp ? kVolumeStep : -kVolumeStep);
        return true;
      case Control::kMute:
        ToggleMute();
        return true;
      case Control::kSilent:
        return true;
      default:
        return false;
    }
  }

  // A key going down: the window's own control, the game's key it is bound
  // to, or the key it types.
  void KeyDown(Machine& m, const SDL_KeyboardEvent& e) {
    const SDL_Keysym& k = e.keysym;
    const auto bound = options.bindings.OfKey(k.sym, (k.mod & KMOD_CTRL) != 0, (k.mod & KMOD_ALT) != 0);
    if (e.repeat) {
      // Held down, only the volume keys go on stepping (the game's keys repeat as the PC's do).
      if (bound && (bound->control == Control::kVolumeDown || bound->control == Control::kVolumeUp))
        WindowControl(m, bound->control);
      return;
    }
    if (replaying && ((bound && bound->control == Control::kEsc) || k.sym == SDLK_ESCAPE))
      Close();  // Esc (and a key bound to it) leaves a replay
    if (bound && WindowControl(m, bound->control)) return;
    const std::string key =
        bound ? KeyStringAs(k, PcKeyOf(bound->control), bound->ctrl, bound->alt) : KeyString(k);
    if (!key.empty()) Press(m, k.sym, key);
  }

  // The window went to the background: the whole machine stands still (no
  // machine time passes, the speaker is silent, no key arrives) until it
  // comes back, and then goes on exactly where it stood.
  void StandStill(Machine& m) {
    const auto began = Steady::now();
    speaker.Hold(true);
    repeat.ReleaseAll();
    const std::string note = title_note;
    title_note = lang::Say("window.paused");
    ShowTitle();
    SDL_Event e;
    for (;;) {
      if (!SDL_WaitEventTimeout(&e, 100)) continue;
      if (e.type == SDL_QUIT) Close();
      if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) break;
        screen.WindowChanged();
        screen.Present(m, frames.Whole(m));
      }
      pads.Handle(e);  // controllers may come and go meanwhile; their buttons do nothing
    }
    pace.Shift(std::chrono::duration_cast<Duration>(Steady::now() - began));
    speaker.SetClock(pace.anchor(), in_key_wait ? Speaker::kUnbounded : m.clock().Now());
    title_note = note;
    ShowTitle();
    speaker.Hold(false);
  }

  // Whether a look at the events can be sure that nothing came since the
  // last one that SDL made: nothing waits on the display's connection or in
  // Xlib's queue (the window drawn, or an event handled, may have read
  // events off the connection while it waited for the display's answer),
  // no event handled since may have done so, SDL has queued none of its own
  // and no controller is plugged in (SDL asks those itself). SDL still makes
  // a look now and then: it sees to signals, the screensaver and controllers
  // plugged in then.
  // `watched`: the connection was watched since (a sleep that saw nothing
  // come), so it need not be asked again.
  bool NothingCame(Steady::time_point now, bool watched) const {
    return !handled_at_sdl_look && now - last_sdl_look < kSdlLookEvery &&
           !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && SDL_NumJoysticks() == 0 &&
           (watched || !display_input->MayHaveCome());
  }

  // Takes in what happened since the last look: SDL asks the display (and the
  // controllers) once, and the events it queued are handled.
  void Pump(Machine& m, bool watched = false) {
    last_pump = Steady::now();
    if (!NothingCame(last_pump, watched)) TakeEvents(m);
    for (int n = repeat.Due(RealNow()); n > 0; --n) {
      speaker.Wake();
      Push(m, repeat.key());
    }
    if (!title_note.empty() && Steady::now() >= title_note_until) {
      title_note.clear();
      ShowTitle();
      handled_at_sdl_look = true;
    }
  }

  void TakeEvents(Machine& m) {
    last_sdl_look = last_pump;
    handled_at_sdl_look = false;
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      handled_at_sdl_look = true;
      switch (e.type) {
        case SDL_QUIT:
          Close();
        case SDL_KEYDOWN:
          KeyDown(m, e.key);
          break;
        case SDL_KEYUP:
          repeat.Release(e.key.keysym.sym);
          break;
        case SDL_WINDOWEVENT:
          screen.WindowChanged();
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // A key released while another window had the keyboard sends no key-up here.
            repeat.ReleaseAll();
            if (options.settings.focus_pause) StandStill(m);
          }
          break;
        default:
          if (auto p = pads.Handle(e)) {
            if (p->down && p->control) {
              if (replaying && p->control == Control::kEsc) Close();  // Back leaves a replay, as Esc does
              if (!WindowControl(m, *p->control)) Press(m, p->source, PadKey(*p->control));
            } else if (p->source == repeat.source() ||
                       (p->unplugged && repeat.held() && (p->source >> 8) == (repeat.source() >> 8))) {
              repeat.ReleaseAll();  // let go, or its controller was unplugged
            }
          }
          break;
      }
    }
  }
  std::optional<DisplayInput> display_input;
  Steady::time_point last_sdl_look;  // SDL last asked the display then
  bool handled_at_sdl_look = true;  // that look found events (whose handling may have asked the display)

  // The replay's keys reach the buffer as a key script's do: at the first
  // look at the keyboard once machine time has reached them.
  void DeliverReplay(Machine& m) {
    if (!replaying) return;
    const auto& keys = *options.replay;
    while (next_replayed < keys.size() && keys[next_replayed].at <= m.clock().Now())
      Push(m, keys[next_replayed++].key);
    if (next_replayed == keys.size() && !options.replay_closed_at) {
      replaying = false;  // the recording is over: the player goes on from here
      ShowTitle();
    }
  }

  // Keeps machine time and real time together: sleeps while the machine is
  // ahead; when the host has fallen far behind, forgives the lag. One wake:
  // the sleep, then a look at the events and a present if one is due (the
  // display's rate allowing). Waking early would gain nothing: what the
  // machine does next waits for real time to reach it.
  void Pace(Machine& m) {
    const Time now = m.clock().Now();
    const Duration ahead = pace.Ahead(RealNow(), now);
    speaker.SetClock(pace.anchor(), now);
    const bool watched = ahead > Duration(0) && !display_input->SleepWatching(ahead);
    if (ahead > Duration(0) || Steady::now() - last_pump >= kPumpEvery) {
      Pump(m, watched);
      screen.PresentIfDue(m, frames.Whole(m));
    }
  }

  // The machine's lead over real time.
  Duration Ahead(const Machine& m) const { return m.clock().Now() - RealMachineTime(); }

  // Whether the screen changed, the speaker sounded or a key was held in
  // the last while: where the player watches for a key's effect.
  bool Moving(const Machine& m) {
    const Time now = m.clock().Now();
    if (m.ScreenVersion() != still_version || m.tones().QueueEnd() > now || repeat.held()) {
      still_version = m.ScreenVersion();
      still_since = now;
    }
    return now - still_since < kStillFor;
  }
  std::uint64_t still_version = ~0ULL;  // the screen as it last changed (or sounded)
  Time still_since{0};                  // since when it has stood so

  // The game came to rest with a picture to show that the display's rate
  // allows by the time real time gets here: the window waits for that moment
  // and shows it, as the game left it.
  void RestWithPicture(Machine& m) {
    const Duration ahead = Ahead(m);
    if (ahead > Duration(0) && screen.UntilPresent(m) <= ahead) Pace(m);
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
  // Only a system whose windows are X11's or Wayland's names its display
  // (Windows always has one).
  bool named_displays = false;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    named_displays = named_displays || std::string(SDL_GetVideoDriver(i)) == "x11" ||
                     std::string(SDL_GetVideoDriver(i)) == "wayland";
  if (named_displays && !chosen && !(x11 && *x11) && !(wayland && *wayland)) {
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
  impl->options = options;
  Screen::Plan plan;
  const PortConfig& c = options.settings;
  plan.width = c.window_width.value_or(0);
  plan.height = c.window_width ? c.window_height.value_or(0) : 0;
  plan.x = c.window_x;
  plan.y = c.window_y;
  plan.fullscreen = c.fullscreen;
  plan.integer_scaling = c.scaling == Scaling::kInteger;
  plan.crt_look = c.crt_look;
  if (!impl->screen.Open(plan, error)) {
    impl.reset();
    SDL_Quit();
    return nullptr;
  }
  if (options.icon && options.icon_size > 0) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(options.icon),
                                                           options.icon_size, options.icon_size, 32,
                                                           options.icon_size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon) {
      SDL_SetWindowIcon(impl->screen.window(), icon);
      SDL_FreeSurface(icon);
    }
  }
  impl->volume_percent = std::clamp(c.volume, 0, 100);
  impl->mute = c.mute;
  // Sound is a bonus: without a device the game runs silent on the same clock,
  // and says so once.
  if (!impl->speaker.Open(impl->mute ? 0.0 : impl->volume_percent / 100.0)) {
    impl->no_sound = true;
    std::fprintf(stderr, "ostrel: %s\n", std::string(lang::Say("window.no_sound_device")).c_str());
  }
  impl->display_input.emplace(impl->screen.window());
  impl->pads.Open(options.bindings);  // so are controllers
  impl->replaying = options.replay.has_value();
  impl->ShowTitle();
  impl->pace.Set(RealNow(), Time(0));
  return std::unique_ptr<SdlFace>(new SdlFace(std::move(impl)));
}

PortConfig SdlFace::State() const {
  const Screen::Placement where = impl_->screen.Where();
  PortConfig s = impl_->options.settings;
  s.window_width = where.width;
  s.window_height = where.height;
  s.window_x = where.x;
  s.window_y = where.y;
  s.fullscreen = where.fullscreen;
  s.volume = impl_->volume_percent;
  s.mute = impl_->mute;
  return s;
}

const std::string& SdlFace::RecordedKeys() const { return impl_->recorded; }

bool SdlFace::Closed() const { return impl_->closed; }

void SdlFace::Attach(Machine& m) {
  Speaker& sp = impl_->speaker;
  m.tones().on_append = [&sp](const ToneItem& item) { sp.Append(item); };
  m.tones().on_silence = [&sp](Time now) { sp.Cut(now); };
  impl_->pace.Set(RealNow(), m.clock().Now());
  sp.SetClock(impl_->pace.anchor(), m.clock().Now());
}

void SdlFace::Drain(Machine& m) {
  try {
    impl_->screen.Present(m);
  } catch (...) {
  }
  // The machine is switched off: the speaker plays out its last sound in real
  // time instead of holding at the last moment the machine reached.
  impl_->speaker.SetClock(impl_->pace.anchor(), Speaker::kUnbounded);
  if (impl_->speaker.IsOpen())
    SDL_Delay(static_cast<Uint32>(
        std::chrono::duration_cast<std::chrono::milliseconds>(impl_->speaker.DeviceDelay()).count()));
}

Time SdlFace::Sync(Machine& m) {
  Impl& d = *impl_;
  const Time now = m.clock().Now();
  const std::optional<Time>& closed_at = d.options.replay_closed_at;
  // A replay ends where the recorded window was closed, at that very moment.
  if (d.replaying && closed_at && now >= *closed_at) d.Close();
  d.Pace(m);
  d.next_sync = now + std::max(kSyncEvery, d.screen.display_period());
  if (d.replaying && closed_at) d.next_sync = std::min(d.next_sync, *closed_at);
  return d.next_sync;
}

void SdlFace::AtRest(Machine& m) {
  impl_->frames.AtRest(m);
  if (!impl_->in_key_wait) impl_->RestWithPicture(m);
}

void SdlFace::DeliverKeys(Machine& m) {
  Impl& d = *impl_;
  d.DeliverReplay(m);
  if (!d.in_key_wait && d.Ahead(m) >= kSyncEvery && d.Moving(m)) return d.Pace(m);
  // A loop that polls without waiting asks thousands of times a second, and
  // each sync point looks at the events anyway: the keyboard is looked at
  // once a millisecond at most.
  if (Steady::now() - d.last_pump < kPumpEvery) return;
  d.Pump(m);
}

void SdlFace::WaitForKey(Machine& m) {
  // Machine time runs on with real time while the player thinks, and the
  // speaker follows it. Nothing wakes the program but an event, a held key's
  // repeat, a picture waiting for its moment on the display or a replayed key.
  // A key that comes while machine time catches up with real time reaches the
  // buffer once it has: at the moment the wait ends, where a replay of the
  // run gives it too.
  Impl& f = *impl_;
  const auto* replay = f.options.replay ? &*f.options.replay : nullptr;
  while (!m.KeyWaiting()) {
    Time target = std::max(m.clock().Now(), f.RealMachineTime());
    if (f.replaying && f.next_replayed < replay->size())
      target = std::max(m.clock().Now(), std::min(target, (*replay)[f.next_replayed].at));
    f.in_key_wait = true;
    try {
      m.AdvanceTo(target);
    } catch (...) {
      f.in_key_wait = false;
      throw;
    }
    f.in_key_wait = false;
    f.speaker.SetClock(f.pace.anchor(), Speaker::kUnbounded);
    f.FlushWaiting(m);
    f.DeliverReplay(m);
    f.Pump(m);
    if (m.KeyWaiting()) break;
    f.screen.PresentIfDue(m, f.frames.Whole(m));
    Duration sleep = kLongestKeyWait;
    if (f.repeat.held()) sleep = std::min(sleep, f.repeat.next() - RealNow());
    sleep = std::min(sleep, f.screen.UntilPresent(m, f.frames.Whole(m)));
    if (f.replaying && f.next_replayed < replay->size())
      sleep = std::min(sleep, (*replay)[f.next_replayed].at - f.RealMachineTime());
    if (f.replaying && f.options.replay_closed_at)
      sleep = std::min(sleep, *f.options.replay_closed_at - f.RealMachineTime());
    const auto ms = std::clamp<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(sleep).count(), 1,
                                          1000);
    if (SDL_NumJoysticks() > 0) {
      // With a controller plugged in SDL's own wait looks at it every millisecond:
      // the face looks at the display's rate instead.
      SDL_Delay(static_cast<Uint32>(std::min<long long>(
          ms, std::chrono::duration_cast<std::chrono::milliseconds>(f.screen.display_period()).count())));
    } else {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
    }
  }
  f.speaker.SetClock(f.pace.anchor(), m.clock().Now());
}

}  // namespace ostrel
