#include "faces/sdl/sdl_screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "pc/machine.h"
#include "faces/kit/picture_area.h"
#include "faces/sdl/sdl_x11.h"

namespace ostrel {
namespace {

// Whether the system has a graphics card to draw with: without one, an
// OpenGL renderer is drawn by the processor, and slower than drawing the
// window's pixels directly.
bool HasGraphicsCard() {
#ifdef __linux__
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
#else
  return true;
#endif
}

// An OpenGL driver that draws with the processor (Mesa's llvmpipe, softpipe).
bool DrawnByProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  const std::string name = info.name ? info.name : "";
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* gl = get ? get(0x1F01 /* GL_RENDERER */) : nullptr;
  const std::string driver = gl ? reinterpret_cast<const char*>(gl) : "";
  return driver.find("llvmpipe") != std::string::npos || driver.find("softpipe") != std::string::npos ||
         driver.find("Software") != std::string::npos || driver.find("swrast") != std::string::npos;
}

// The usable areas of the displays, the main one first.
std::vector<DesktopRect> UsableAreas() {
  std::vector<DesktopRect> areas;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b;
    if (SDL_GetDisplayUsableBounds(i, &b) == 0 && b.w > 0 && b.h > 0) areas.push_back({b.x, b.y, b.w, b.h});
  }
  return areas;
}

// The frame the window manager puts round the window (nothing without one,
// or before it has said).
SDL_Rect Borders(SDL_Window* window) {
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) return SDL_Rect{};
  return SDL_Rect{left, top, left + right, top + bottom};  // x, y: left, top; w, h: both sides
}

}  // namespace

Screen::~Screen() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool Screen::UseRenderer(bool accelerated) {
  renderer_ =
      SDL_CreateRenderer(window_, -1, accelerated ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC : 0);
  return renderer_ != nullptr;
}

bool Screen::UseSurface() {
  // The window's pixels themselves (shared memory with the X server), not a
  // texture of an OpenGL context standing in for them.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  return s && (s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

bool Screen::Open(const Plan& plan, std::string& error) {
  integer_scaling_ = plan.integer_scaling;
  if (plan.crt_look) scale_ = &crt_;
  SDL_DisplayMode dm;
  if (SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.refresh_rate > 0)
    display_period_ = std::chrono::microseconds(1000000 / dm.refresh_rate);
  int w = plan.width > 0 ? plan.width : 640;
  int h = plan.height > 0 ? plan.height : w * 3 / 4;
  // The window opens hidden, so that its size can follow the display's scale
  // factor (real pixels per desktop unit) before the player sees it.
  window_ = SDL_CreateWindow("Ostrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  // The window goes where its frame stood, on the display that held it: a
  // window manager puts the frame's corner at the place a hidden window is
  // given, so the place remembered is the frame's, and the window opens
  // exactly where it was closed.
  const std::vector<DesktopRect> usable = UsableAreas();
  DesktopRect wanted{plan.x.value_or(0), plan.y.value_or(0), w, h};
  const bool placed = plan.x && plan.y;
  const int display = placed ? DisplayOf(wanted, usable) : 0;
  const DesktopRect area = display < static_cast<int>(usable.size()) ? usable[display] : DesktopRect{0, 0, w, h};
  if (plan.width <= 0) {
    int px_w = 0, px_h = 0;
    SDL_GetWindowSizeInPixels(window_, &px_w, &px_h);
    const double scale = px_w > 0 ? static_cast<double>(px_w) / w : 1.0;
    const WindowSize first =
        FirstWindowSize(static_cast<int>(area.w * scale), static_cast<int>(area.h * scale));
    wanted.w = static_cast<int>(std::lround(first.w / scale));
    wanted.h = static_cast<int>(std::lround(first.h / scale));
  }
  if (!placed) {
    wanted.x = area.x + (area.w - wanted.w) / 2;
    wanted.y = area.y + (area.h - wanted.h) / 2;
  }
  const DesktopRect where = PlaceWindow(wanted, usable);
  if (plan.width > 0 && (where.w != wanted.w || where.h != wanted.h)) {
    // A size asked for that the screen cannot hold: the largest window of the
    // same shape that it can.
    const DesktopRect& home = usable[static_cast<std::size_t>(DisplayOf(wanted, usable))];
    std::fprintf(stderr, "ostrel: a window of %dx%d does not fit on the screen (%dx%d): opening it at %dx%d\n",
                 wanted.w, wanted.h, home.w, home.h, where.w, where.h);
  }
  SDL_SetWindowSize(window_, where.w, where.h);
  SDL_SetWindowPosition(window_, where.x, where.y);
  // The way of drawing that costs least: a renderer the player asked for
  // (SDL_RENDER_DRIVER); a graphics card's renderer, synchronised with the
  // display; else the window's own pixels.
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  bool drawn = false;
  if (asked && *asked) {
    // SDL's software renderer draws into the window's own pixels, not into
    // an OpenGL context's texture standing in for them.
    if (std::string(asked) == "software") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    drawn = UseRenderer(false);
  } else if (HasGraphicsCard() && UseRenderer(true)) {
    if (DrawnByProcessor(renderer_)) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    } else {
      drawn = true;
    }
  }
  if (!drawn) drawn = UseSurface() || UseRenderer(false);
  if (!drawn) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  windowed_ = Placement{where.w, where.h, where.x, where.y, false};
  if (plan.fullscreen) ToggleFullscreen();
  SDL_ShowWindow(window_);
  last_present_ = Steady::now() - display_period_;
  return true;
}

void Screen::ToggleFullscreen() {
  MarkDirty();
  if (filled_by_hand_) {
    filled_by_hand_ = false;
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    return;
  }
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full && Ordinary()) windowed_ = Current();
  if (!full && !WindowManagerRuns(window_)) {
    // Nobody to fill the screen with it: the window covers its display itself.
    SDL_Rect b;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &b) != 0) return;
    filled_by_hand_ = true;
    SDL_SetWindowPosition(window_, b.x, b.y);
    SDL_SetWindowSize(window_, b.w, b.h);
    return;
  }
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

Screen::Placement Screen::Current() const {
  Placement p;
  SDL_GetWindowSize(window_, &p.width, &p.height);
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  const SDL_Rect frame = Borders(window_);
  p.x -= frame.x;
  p.y -= frame.y;
  return p;
}

bool Screen::Ordinary() const {
  if (filled_by_hand_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP |
                                                          SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) != 0)
    return false;
  const Placement p = Current();
  const SDL_Rect frame = Borders(window_);
  for (const DesktopRect& d : UsableAreas())
    if (p.x <= d.x && p.y <= d.y && p.x + p.width + frame.w >= d.x + d.w && p.y + p.height + frame.h >= d.y + d.h)
      return false;
  return true;
}

void Screen::WindowChanged() {
  MarkDirty();
  const SDL_Rect frame = Borders(window_);
  if (!frame_seen_ && (frame.w > 0 || frame.h > 0)) {
    // The window manager has just said how large its frame is, which it could
    // not say before the window was shown: a frame that reaches past the
    // display's usable area is moved back onto it.
    frame_seen_ = true;
    if (Ordinary()) {
      const Placement p = Current();
      const std::vector<DesktopRect> usable = UsableAreas();
      const DesktopRect outer{p.x, p.y, p.width + frame.w, p.height + frame.h};
      const DesktopRect inside = PlaceWindow(outer, usable);
      if (inside.x != outer.x || inside.y != outer.y) SDL_SetWindowPosition(window_, inside.x + frame.x, inside.y + frame.y);
    }
  }
  if (Ordinary()) windowed_ = Current();
}

Screen::Placement Screen::Where() const {
  Placement p = Ordinary() ? Current() : windowed_;
  p.fullscreen = filled_by_hand_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  return p;
}

Duration Screen::UntilPresent(const Machine& m, bool whole) const {
  if (!whole) return dirty_window_ ? Duration(0) : std::chrono::hours(24);
  if (m.ScreenVersion() == shown_version_ && !dirty_window_) return std::chrono::hours(24);
  return display_period_ - std::chrono::duration_cast<Duration>(Steady::now() - last_present_);
}

void Screen::PresentIfDue(const Machine& m, bool whole) {
  if (!whole) {
    if (dirty_window_) Present(m, false);
    return;
  }
  if (m.ScreenVersion() == shown_version_ && !dirty_window_) return;
  if (Steady::now() - last_present_ >= display_period_) Present(m);
}

void Screen::Present(const Machine& m, bool whole) {
  if (!whole && shown_.width() > 0) {
    if (!dirty_window_) return;
    last_present_ = Steady::now();
    Draw(m, false);
    return;
  }
  if (m.ScreenVersion() == shown_version_ && !dirty_window_) return;
  last_present_ = Steady::now();
  Draw(m, true);
  shown_version_ = m.ScreenVersion();
}

void Screen::Draw(const Machine& m, bool take_new) {
  SDL_Surface* surface = renderer_ ? nullptr : SDL_GetWindowSurface(window_);
  int out_w = 0, out_h = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  } else if (surface) {
    out_w = surface->w;
    out_h = surface->h;
  } else {
    return;
  }
  const bool whole_window = dirty_window_ || out_w != out_w_ || out_h != out_h_;
  dirty_window_ = false;
  static const std::vector<ShownPicture::Band> kNothingNew;
  const std::vector<ShownPicture::Band>& changed = take_new ? shown_.Update(m, whole_window) : kNothingNew;
  const bool whole = take_new ? shown_.was_whole() : whole_window;
  const int w = shown_.width(), h = shown_.height();
  if (out_w != out_w_ || out_h != out_h_ || w != scale_->src_w() || h != scale_->src_h()) {
    out_w_ = out_w;
    out_h_ = out_h;
    // Every mode fills the same 4:3 picture area, with black bars around it;
    // with integer scaling, whole multiples of the machine's pixels only.
    const PictureArea a = integer_scaling_ ? IntegerArea(out_w, out_h, w, h) : FitArea(out_w, out_h);
    area_ = SDL_Rect{a.x, a.y, a.w, a.h};
    scale_->Configure(w, h, a.w, a.h);
  }
  // The bands of output rows that show the rows of the machine's picture
  // that changed; bands that touch once enlarged become one.
  std::vector<SDL_Rect> bands;
  for (const ShownPicture::Band& c : changed) {
    int y0 = 0, y1 = 0, x0 = 0, x1 = 0;
    scale_->OutputRowsOf(c.y0, c.y1 - 1, y0, y1);
    scale_->OutputColumnsOf(c.x0, c.x1 - 1, x0, x1);
    if (y1 <= y0 || x1 <= x0) continue;
    if (!bands.empty() && y0 <= bands.back().y + bands.back().h) {
      SDL_Rect& last = bands.back();
      const int right = std::max(last.x + last.w, x1);
      last.h = std::max(last.y + last.h, y1) - last.y;
      last.x = std::min(last.x, x0);
      last.w = right - last.x;
    } else {
      bands.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    }
  }
  if (whole) bands.assign(1, SDL_Rect{0, 0, area_.w, area_.h});
  if (bands.empty()) return;

  if (!renderer_) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int pitch = surface->pitch / 4;
    auto* pixels = static_cast<std::uint32_t*>(surface->pixels);
    if (whole)
      for (int y = 0; y < out_h; ++y) std::fill_n(pixels + y * pitch, out_w, 0u);
    for (SDL_Rect& band : bands) {
      scale_->Scale(shown_.pixels(), band.y, band.y + band.h, band.x, band.x + band.w,
                   pixels + area_.y * pitch + area_.x, pitch);
      band.x += area_.x;
      band.y += area_.y;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, bands.data(), static_cast<int>(bands.size()));
    }
    return;
  }

  if (!texture_ || texture_w_ != area_.w || texture_h_ != area_.h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, area_.w, area_.h);
    texture_w_ = area_.w;
    texture_h_ = area_.h;
    scaled_.assign(static_cast<std::size_t>(area_.w) * static_cast<std::size_t>(area_.h), 0);
    bands.assign(1, SDL_Rect{0, 0, area_.w, area_.h});
  }
  for (const SDL_Rect& band : bands) {
    scale_->Scale(shown_.pixels(), band.y, band.y + band.h, band.x, band.x + band.w, scaled_.data(), area_.w);
    SDL_UpdateTexture(texture_, &band, &scaled_[static_cast<std::size_t>(band.y) * area_.w + band.x],
                      area_.w * 4);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &area_);
  SDL_RenderPresent(renderer_);
}

}  // namespace ostrel
