#include "platform/sdl/sdl_face.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/machine.h"

namespace ostrel {
namespace {

using Steady = std::chrono::steady_clock;

constexpr Duration kSyncEvery = std::chrono::milliseconds(4);  // machine time between sync points
constexpr Duration kFallBehindLimit = std::chrono::milliseconds(100);
constexpr Duration kAudioDriftLimit = std::chrono::milliseconds(20);
constexpr Duration kAudioJumpLimit = std::chrono::milliseconds(250);
constexpr double kAudioSlew = 0.1;  // share of the drift made good per buffer
// The speaker plays this far behind the machine, so that a tone is always in
// the schedule before its first sample is made, even the shortest ones of top
// speed queued while the device was already filling its buffer.
constexpr Duration kAudioLag = std::chrono::milliseconds(25);
constexpr int kAudioRate = 48000;
constexpr int kAudioBufferSamples = 512;
constexpr int kOversample = 8;
// Presenting the screen may use this share of one processor core at most;
// with a graphics card a present costs far less and the display's rate holds.
constexpr double kPresentCpuShare = 0.15;
constexpr Duration kSlowestPresent = std::chrono::milliseconds(100);
// The PC keyboard's typematic repeat: half a second, then about 11 keys a second.
constexpr Duration kRepeatDelay = std::chrono::milliseconds(500);
constexpr Duration kRepeatPeriod = std::chrono::microseconds(91700);

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::string Extended(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

// The key string a PC would put in its buffer for this key, "" for none.
std::string KeyString(const SDL_Keysym& k) {
  const bool shift = (k.mod & KMOD_SHIFT) != 0;
  const bool caps = (k.mod & KMOD_CAPS) != 0;
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  const bool alt = (k.mod & KMOD_ALT) != 0;
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "\r";
    case SDLK_ESCAPE:
      return "\x1b";
    case SDLK_SPACE:
      return " ";
    case SDLK_TAB:
      return shift ? Extended(15) : "\t";
    case SDLK_BACKSPACE:
      return "\b";
    case SDLK_UP:
      return Extended(72);
    case SDLK_DOWN:
      return Extended(80);
    case SDLK_LEFT:
      return Extended(75);
    case SDLK_RIGHT:
      return Extended(77);
    case SDLK_HOME:
      return Extended(71);
    case SDLK_END:
      return Extended(79);
    case SDLK_PAGEUP:
      return Extended(73);
    case SDLK_PAGEDOWN:
      return Extended(81);
    case SDLK_INSERT:
      return Extended(82);
    case SDLK_DELETE:
      return Extended(83);
    case SDLK_F11:
      return Extended(133);
    case SDLK_F12:
      return Extended(134);
    default:
      break;
  }
  if (k.sym >= SDLK_F1 && k.sym <= SDLK_F10) return Extended(59 + (k.sym - SDLK_F1));
  if (k.sym >= SDLK_KP_1 && k.sym <= SDLK_KP_9 && (k.mod & KMOD_NUM))
    return std::string(1, '1' + (k.sym - SDLK_KP_1));
  if (k.sym == SDLK_KP_0 && (k.mod & KMOD_NUM)) return "0";
  switch (k.sym) {  // the keypad without Num Lock: the arrows and their neighbours
    case SDLK_KP_8:
      return Extended(72);
    case SDLK_KP_2:
      return Extended(80);
    case SDLK_KP_4:
      return Extended(75);
    case SDLK_KP_6:
      return Extended(77);
    case SDLK_KP_7:
      return Extended(71);
    case SDLK_KP_1:
      return Extended(79);
    case SDLK_KP_9:
      return Extended(73);
    case SDLK_KP_3:
      return Extended(81);
    case SDLK_KP_PLUS:
      return "+";
    case SDLK_KP_MINUS:
      return "-";
    case SDLK_KP_MULTIPLY:
      return "*";
    case SDLK_KP_DIVIDE:
      return "/";
    case SDLK_KP_PERIOD:
      return ".";
    default:
      break;
  }
  if (alt) return "";
  if (k.sym >= SDLK_a && k.sym <= SDLK_z) {
    if (ctrl) return std::string(1, static_cast<char>(1 + (k.sym - SDLK_a)));
    const bool upper = shift != caps;
    return std::string(1, static_cast<char>((upper ? 'A' : 'a') + (k.sym - SDLK_a)));
  }
  if (ctrl) return "";
  // The rest of the typewriter keys, as on a US keyboard.
  static constexpr struct {
    SDL_Keycode sym;
    char plain, shifted;
  } kTypewriter[] = {
      {SDLK_1, '1', '!'},           {SDLK_2, '2', '@'},
      {SDLK_3, '3', '#'},           {SDLK_4, '4', '$'},
      {SDLK_5, '5', '%'},           {SDLK_6, '6', '^'},
      {SDLK_7, '7', '&'},           {SDLK_8, '8', '*'},
      {SDLK_9, '9', '('},           {SDLK_0, '0', ')'},
      {SDLK_MINUS, '-', '_'},       {SDLK_EQUALS, '=', '+'},
      {SDLK_LEFTBRACKET, '[', '{'}, {SDLK_RIGHTBRACKET, ']', '}'},
      {SDLK_BACKSLASH, '\\', '|'},  {SDLK_SEMICOLON, ';', ':'},
      {SDLK_QUOTE, '\'', '"'},      {SDLK_BACKQUOTE, '`', '~'},
      {SDLK_COMMA, ',', '<'},       {SDLK_PERIOD, '.', '>'},
      {SDLK_SLASH, '/', '?'},
  };
  for (const auto& t : kTypewriter)
    if (t.sym == k.sym) return std::string(1, shift ? t.shifted : t.plain);
  return "";
}

// The sound: the tone generator's items rendered as a band-limited square
// wave through a gentle low-pass, like a small speaker in a PC case.
struct Speaker {
  std::mutex mutex;
  std::deque<ToneItem> items;  // copies of the generator's items, in time order
  double volume = 0.25;
  // Audio-thread state.
  double audio_time_s = -1;  // machine time of the next sample; <0 before the first callback
  double phase = 0;          // of the square wave, in cycles
  double lowpass = 0;
  double dc = 0;
  std::atomic<std::int64_t> machine_now_ns{0};  // where the machine's real-time clock stands

  void Cut(Time now) {
    std::lock_guard lock(mutex);
    const std::int64_t tick = ToneGenerator::TickAt(now);
    std::erase_if(items, [&](const ToneItem& it) { return ToneGenerator::TickTime(it.start_tick) > now; });
    for (auto& it : items) it.end_tick = std::min(it.end_tick, std::max(it.start_tick, tick + 1));
  }

  void Render(float* out, int n) {
    std::lock_guard lock(mutex);
    const double expected = static_cast<double>(machine_now_ns.load()) * 1e-9 - ToSeconds(kAudioLag);
    // The sound device's clock and the machine's drift apart a little: close
    // the gap gently, so no tone is cut; jump only when far apart (a stall).
    const double gap = expected - audio_time_s;
    if (audio_time_s < 0 || std::abs(gap) > ToSeconds(kAudioJumpLimit)) {
      audio_time_s = expected;
    } else if (std::abs(gap) > ToSeconds(kAudioDriftLimit)) {
      audio_time_s += gap * kAudioSlew;
    }
    const double dt = 1.0 / kAudioRate;
    const double sub_dt = dt / kOversample;
    // A one-pole low-pass near 5 kHz and a slow DC blocker.
    const double lp_k = 1.0 - std::exp(-2.0 * M_PI * 5000.0 * dt);
    const double dc_k = 1.0 - std::exp(-2.0 * M_PI * 20.0 * dt);
    for (int i = 0; i < n; ++i) {
      const double t = audio_time_s + i * dt;
      while (!items.empty() && ToSeconds(ToneGenerator::TickTime(items.front().end_tick)) <= t)
        items.pop_front();
      double freq = 0;
      if (!items.empty() && ToSeconds(ToneGenerator::TickTime(items.front().start_tick)) <= t &&
          items.front().Sounds())
        freq = items.front().freq_hz;
      double level = 0;
      if (freq > 0 && freq < kAudioRate / 2.0) {
        // Average the square wave over the sample: no aliasing of high tones.
        for (int s = 0; s < kOversample; ++s) {
          phase += freq * sub_dt;
          phase -= std::floor(phase);
          level += phase < 0.5 ? 1.0 : -1.0;
        }
        level /= kOversample;
      }
      lowpass += (level - lowpass) * lp_k;
      dc += (lowpass - dc) * dc_k;
      out[i] = static_cast<float>((lowpass - dc) * volume);
    }
    audio_time_s += n * dt;
  }
};

void AudioCallback(void* user, Uint8* stream, int len) {
  static_cast<Speaker*>(user)->Render(reinterpret_cast<float*>(stream),
                                      len / static_cast<int>(sizeof(float)));
}

}  // namespace

struct SdlFace::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* screen = nullptr;  // the machine's pixels at their own size
  SDL_Texture* scaled = nullptr;  // the same, enlarged by a whole number
  int screen_w = 0, screen_h = 0, scale = 0;
  SDL_AudioDeviceID audio = 0;
  Speaker speaker;

  Steady::time_point anchor;  // the real moment of machine time 0
  Steady::time_point last_present;
  Duration display_period = std::chrono::microseconds(16667);
  Duration present_every = display_period;
  double present_cpu_s = 0;  // running mean of the processor time a present takes
  std::uint64_t shown_version = ~0ULL;
  bool dirty_window = true;
  std::vector<std::uint32_t> rgb;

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
            const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            dirty_window = true;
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
          dirty_window = true;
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

  void Present(const Machine& m) {
    last_present = Steady::now();
    if (m.ScreenVersion() == shown_version && !dirty_window) return;
    shown_version = m.ScreenVersion();
    dirty_window = false;
    const double cpu_before = ProcessCpuSeconds();
    int w = 0, h = 0;
    m.Render(rgb, w, h);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer, &out_w, &out_h);
    // Every mode fills the same 4:3 picture area, with black bars around it.
    int area_w = out_w, area_h = out_w * 3 / 4;
    if (area_h > out_h) {
      area_h = out_h;
      area_w = out_h * 4 / 3;
    }
    const int want_scale = std::clamp(static_cast<int>(std::ceil(std::max(static_cast<double>(area_w) / w,
                                                                          static_cast<double>(area_h) / h))),
                                      1, 8);
    if (w != screen_w || h != screen_h) {
      if (screen) SDL_DestroyTexture(screen);
      screen = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
      SDL_SetTextureScaleMode(screen, SDL_ScaleModeNearest);
      screen_w = w;
      screen_h = h;
      scale = 0;
    }
    if (want_scale != scale) {
      if (scaled) SDL_DestroyTexture(scaled);
      scaled = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w * want_scale,
                                 h * want_scale);
      SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
      scale = want_scale;
    }
    SDL_UpdateTexture(screen, nullptr, rgb.data(), w * 4);
    // Sharp pixels first (nearest, whole multiple), then a smooth fit to the window.
    SDL_SetRenderTarget(renderer, scaled);
    SDL_RenderCopy(renderer, screen, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect area{(out_w - area_w) / 2, (out_h - area_h) / 2, area_w, area_h};
    SDL_RenderCopy(renderer, scaled, nullptr, &area);
    SDL_RenderPresent(renderer);
    // Where the picture is drawn without a graphics card a present is costly:
    // show fewer pictures a second rather than keep a core busy.
    const double cpu_s = ProcessCpuSeconds() - cpu_before;
    present_cpu_s = present_cpu_s == 0 ? cpu_s : 0.9 * present_cpu_s + 0.1 * cpu_s;
    present_every =
        std::max(display_period, std::chrono::duration_cast<Duration>(
                                     std::chrono::duration<double>(present_cpu_s / kPresentCpuShare)));
    present_every = std::min(present_every, kSlowestPresent);
  }

  void PresentIfDue(const Machine& m) {
    if (Steady::now() - last_present >= present_every) Present(m);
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
    speaker.machine_now_ns.store(std::min(now, real).count());
    while (now > real) {
      Pump(m);
      PresentIfDue(m);
      const auto ahead = std::chrono::duration_cast<std::chrono::milliseconds>(now - real).count();
      const auto until_present = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     present_every - (Steady::now() - last_present))
                                     .count();
      SDL_Delay(static_cast<Uint32>(std::clamp<long long>(std::min<long long>(ahead, until_present), 1, 10)));
      real = RealMachineTime();
      speaker.machine_now_ns.store(std::min(now, real).count());
    }
    Pump(m);
    PresentIfDue(m);
  }
};

SdlFace::SdlFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlFace::~SdlFace() {
  if (impl_->audio) SDL_CloseAudioDevice(impl_->audio);
  if (impl_->scaled) SDL_DestroyTexture(impl_->scaled);
  if (impl_->screen) SDL_DestroyTexture(impl_->screen);
  if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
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
  int width = options.window_width;
  SDL_DisplayMode dm;
  if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
    if (width <= 0) width = std::clamp((dm.h * 3 / 4) * 4 / 3 / 320 * 320, 640, 1280);
    if (dm.refresh_rate > 0) impl->display_period = std::chrono::microseconds(1000000 / dm.refresh_rate);
    impl->present_every = impl->display_period;
  }
  if (width <= 0) width = 960;
  impl->window =
      SDL_CreateWindow("Ostrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, width * 3 / 4,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                           (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (impl->window) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!impl->renderer) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    if (impl->window) SDL_DestroyWindow(impl->window);
    SDL_Quit();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(impl->window, 320, 240);
  impl->speaker.volume = options.volume;
  // Sound is a bonus: without a device the game runs silent on the same clock.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kAudioBufferSamples;
    want.callback = AudioCallback;
    want.userdata = &impl->speaker;
    impl->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (impl->audio) SDL_PauseAudioDevice(impl->audio, 0);
  }
  impl->anchor = Steady::now();
  impl->last_present = impl->anchor - impl->present_every;
  return std::unique_ptr<SdlFace>(new SdlFace(std::move(impl)));
}

void SdlFace::Attach(Machine& m) {
  Speaker& sp = impl_->speaker;
  m.tones().on_append = [&sp](const ToneItem& item) {
    std::lock_guard lock(sp.mutex);
    sp.items.push_back(item);
  };
  m.tones().on_silence = [&sp](Time now) { sp.Cut(now); };
  impl_->anchor = Steady::now() - std::chrono::duration_cast<Steady::duration>(m.clock().Now());
}

void SdlFace::Drain(Machine& m) {
  try {
    impl_->Present(m);
  } catch (...) {
  }
  if (impl_->audio) SDL_Delay(2 * 1000 * kAudioBufferSamples / kAudioRate + 20);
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
  // Machine time runs on with real time while the player thinks.
  while (!m.KeyWaiting()) {
    m.AdvanceTo(std::max(m.clock().Now(), impl_->RealMachineTime()));
    impl_->Pump(m);
    if (m.KeyWaiting()) break;
    impl_->PresentIfDue(m);
    SDL_WaitEventTimeout(nullptr, 10);
  }
}

}  // namespace ostrel
