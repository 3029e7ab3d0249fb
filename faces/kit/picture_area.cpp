/*
 * Works out rectangles in whole numbers: the picture's place inside a window, and the window's
 * size and place on the desktop. The picture is either fitted to 4:3 or enlarged by a searched
 * pair of whole factors, with the fitted area as the fallback. PlaceWindow relies on DisplayOf to
 * choose a display before it shrinks and moves the window.
 */
#include "faces/kit/picture_area.h"

#include <algorithm>
#include <cmath>

namespace ostrel {

PictureArea FitArea(int out_w, int out_h) {
  PictureArea a;
  a.w = out_w;
  // A 1000 x 600 window first gives a height of 750, too tall, so the height becomes 600, the
  // width 800 and x 100.
  a.h = out_w * 3 / 4;
  if (a.h > out_h) {
    a.h = out_h;
    a.w = out_h * 4 / 3;
  }
  a.x = (out_w - a.w) / 2;
  a.y = (out_h - a.h) / 2;
  return a;
}

PictureArea IntegerArea(int out_w, int out_h, int src_w, int src_h) {
  // A window smaller than the screen's own pixels shows it fitted.
  if (src_w > out_w || src_h > out_h) return FitArea(out_w, out_h);
  constexpr double kAspect = 4.0 / 3.0;
  constexpr double kNear = 1.10;  // within 10% of 4:3
  int best_x = 1, best_y = 1;
  double best_error = 1e9;
  long best_size = -1;
  bool best_near = false;
  for (int kx = 1; kx <= 16 && src_w * kx <= out_w; ++kx) {
    for (int ky = 1; ky <= 16 && src_h * ky <= out_h; ++ky) {
      const double aspect = static_cast<double>(src_w * kx) / (src_h * ky);
      // The logarithm weighs too wide and too narrow alike: twice and half the wanted aspect have
      // the same error.
      const double error = std::abs(std::log(aspect / kAspect));
      const bool near = error <= std::log(kNear);
      const long size = static_cast<long>(src_w * kx) * (src_h * ky);
      // A pair near 4:3 beats any that is not, and near pairs compete by size first. Without a
      // near pair the smallest error wins: 320x200 in 1280x960 takes 3 x 4 (960x800, aspect 1.2)
      // over 4 x 4 (aspect 1.6). The 1e-12 treats equal aspects such as 1 x 1 and 2 x 2 as a tie
      // despite rounding, so the larger is taken.
      const bool better = near
                              ? (!best_near || size > best_size || (size == best_size && error < best_error))
                              : (!best_near && (error < best_error - 1e-12 ||
                                                (std::abs(error - best_error) <= 1e-12 && size > best_size)));
      if (better) {
        best_x = kx;
        best_y = ky;
        best_error = error;
        best_size = size;
        best_near = near;
      }
    }
  }
  PictureArea a;
  a.scale_x = best_x;
  a.scale_y = best_y;
  a.w = src_w * best_x;
  a.h = src_h * best_y;
  a.x = (out_w - a.w) / 2;
  a.y = (out_h - a.h) / 2;
  return a;
}

WindowSize FirstWindowSize(int usable_w, int usable_h) {
  // 1920 x 1080 leaves room for 1728 x 972, so k is 2 and the window 1280 x 960.
  const int room_w = usable_w * 9 / 10, room_h = usable_h * 9 / 10;
  const int k = std::min(room_w / 640, room_h / 480);
  if (k >= 1) return {640 * k, 480 * k};
  // A small screen: the largest 4:3 size in steps of 4 x 3 pixels.
  const int units = std::max(80, std::min(room_w / 4, room_h / 3));
  return {4 * units, 3 * units};
}

int DisplayOf(const DesktopRect& r, std::span<const DesktopRect> usable) {
  int home = 0;
  long best = 0;
  for (std::size_t i = 0; i < usable.size(); ++i) {
    const DesktopRect& d = usable[i];
    const long w = std::min(r.x + r.w, d.x + d.w) - std::max(r.x, d.x);
    const long h = std::min(r.y + r.h, d.y + d.h) - std::max(r.y, d.y);
    // Both sides must be positive, since two negative ones would multiply to a false overlap. On
    // equal overlaps the earlier display stays.
    if (w > 0 && h > 0 && w * h > best) {
      best = w * h;
      home = static_cast<int>(i);
    }
  }
  return home;
}

DesktopRect PlaceWindow(const DesktopRect& wanted, std::span<const DesktopRect> usable) {
  if (usable.empty()) return wanted;
  const DesktopRect* home = &usable[static_cast<std::size_t>(DisplayOf(wanted, usable))];
  DesktopRect r = wanted;
  if (home->w > 0 && home->h > 0 && (r.w > home->w || r.h > home->h)) {
    // One factor for both sides keeps the shape: 2000 x 1000 on a 1000 x 800 display is halved to
    // 1000 x 500.
    const double fit = std::min(static_cast<double>(home->w) / r.w, static_cast<double>(home->h) / r.h);
    r.w = std::max(1, static_cast<int>(r.w * fit));
    r.h = std::max(1, static_cast<int>(r.h * fit));
  }
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires.
  r.x = std::clamp(r.x, home->x, std::max(home->x, home->x + home->w - r.w));
  r.y = std::clamp(r.y, home->y, std::max(home->y, home->y + home->h - r.h));
  return r;
}

}  // namespace ostrel
