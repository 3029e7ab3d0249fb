/*
 * Shows the machine's picture in a window, at a rate that adapts to what showing it costs. Open
 * must succeed before anything is presented. PresentIfDue lets Present through once present_every_
 * has passed; Present skips an unchanged picture, otherwise renders it, scales it in two steps and
 * measures the processor time spent. That measurement sets the next present_every_, which
 * UntilPresent also reads.
 */
#include "platform/sdl/sdl_screen.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/machine.h"

namespace ostrel {
namespace {

// Presenting the screen may use this share of one processor core at most;
// with a graphics card a present costs far less and the display's rate holds.
constexpr double kPresentCpuShare = 0.15;
constexpr Duration kSlowestPresent = std::chrono::milliseconds(100);

// Processor time rather than elapsed time, so that sleeping until the display is ready does not
// count as cost.
double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

// Reverse order of creation: textures belong to the renderer, and the renderer draws into the
// window.
Screen::~Screen() {
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (screen_) SDL_DestroyTexture(screen_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Screen::Open(int width, bool fullscreen, std::string& error) {
  SDL_DisplayMode dm;
  if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
    // Three quarters of the display's height, widened to 4:3 and rounded down to a multiple of
    // 320: 1080 gives 810, then 1080, then 960.
    if (width <= 0) width = std::clamp((dm.h * 3 / 4) * 4 / 3 / 320 * 320, 640, 1280);
    if (dm.refresh_rate > 0) display_period_ = std::chrono::microseconds(1000000 / dm.refresh_rate);
    present_every_ = display_period_;
  }
  if (width <= 0) width = 960;
  window_ = SDL_CreateWindow("Ostrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, width * 3 / 4,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    if (window_) SDL_DestroyWindow(window_);
    // Cleared so that the destructor does not destroy the window a second time.
    window_ = nullptr;
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // Set back by one interval, so the first picture is due at once.
  last_present_ = Steady::now() - present_every_;
  return true;
}

// Zero or negative once a present is due.
Duration Screen::UntilPresent() const {
  return present_every_ - std::chrono::duration_cast<Duration>(Steady::now() - last_present_);
}

void Screen::PresentIfDue(const Machine& m) {
  if (Steady::now() - last_present_ >= present_every_) Present(m);
}

void Screen::Present(const Machine& m) {
  // Stamped before the check for changes, so an unchanged screen also starts a new interval.
  last_present_ = Steady::now();
  if (m.ScreenVersion() == shown_version_ && !dirty_window_) return;
  shown_version_ = m.ScreenVersion();
  dirty_window_ = false;
  const double cpu_before = ProcessCpuSeconds();
  int w = 0, h = 0;
  m.Render(rgb_, w, h);
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  // Every mode fills the same 4:3 picture area, with black bars around it.
  int area_w = out_w, area_h = out_w * 3 / 4;
  // A 1920 x 1080 output would need a height of 1440, so the area becomes 1440 x 1080 with 240
  // pixels of black on each side.
  if (area_h > out_h) {
    area_h = out_h;
    area_w = out_h * 4 / 3;
  }
  // Rounded up, so that up to the limit of 8 the smooth step only ever shrinks: 320 x 200 in 1440
  // x 1080 needs 4.5 and 5.4, which gives 6.
  const int want_scale = std::clamp(static_cast<int>(std::ceil(std::max(static_cast<double>(area_w) / w,
                                                                        static_cast<double>(area_h) / h))),
                                    1, 8);
  if (w != screen_w_ || h != screen_h_) {
    if (screen_) SDL_DestroyTexture(screen_);
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
    screen_w_ = w;
    screen_h_ = h;
    // No wanted scale is 0, so this forces scaled_ to be rebuilt for the new picture size.
    scale_ = 0;
  }
  if (want_scale != scale_) {
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w * want_scale,
                                h * want_scale);
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scale_ = want_scale;
  }
  SDL_UpdateTexture(screen_, nullptr, rgb_.data(), w * 4);
  // Sharp pixels first (nearest, whole multiple), then a smooth fit to the window.
  SDL_SetRenderTarget(renderer_, scaled_);
  SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect area{(out_w - area_w) / 2, (out_h - area_h) / 2, area_w, area_h};
  SDL_RenderCopy(renderer_, scaled_, nullptr, &area);
  SDL_RenderPresent(renderer_);
  // Where the picture is drawn without a graphics card a present is costly:
  // show fewer pictures a second rather than keep a core busy.
  const double cpu_s = ProcessCpuSeconds() - cpu_before;
  // A running average keeps one slow present from upsetting the rate. At 6 ms a present the
  // interval is 6 / 0.15 = 40 ms; at 30 ms it would be 200 ms, which the cap cuts to 100.
  present_cpu_s_ = present_cpu_s_ == 0 ? cpu_s : 0.9 * present_cpu_s_ + 0.1 * cpu_s;
  present_every_ = std::max(display_period_, std::chrono::duration_cast<Duration>(
                                                 std::chrono::duration<double>(present_cpu_s_ / kPresentCpuShare)));
  present_every_ = std::min(present_every_, kSlowestPresent);
}

}  // namespace ostrel
