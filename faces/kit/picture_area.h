// Where the machine's screen goes in a window: every mode fills the same 4:3
// picture, either fitted to the window (the default) or enlarged by whole
// numbers only, so that every pixel of the machine is the same block of
// window pixels. Pure arithmetic, in the window's real (drawable) pixels.
#pragma once

#include <span>

namespace ostrel {

struct PictureArea {
  int x = 0, y = 0, w = 0, h = 0;
  int scale_x = 0, scale_y = 0;  // whole-number enlargement of the machine's pixels (integer scaling only)
};

// The largest 4:3 area that fits the window, centred.
PictureArea FitArea(int out_w, int out_h);

// The largest whole-number enlargement (kx, ky) of a src_w x src_h screen that
// fits the window and shows it as nearly 4:3 as whole numbers allow: among the
// enlargements that fit and stay within 10% of 4:3 the biggest, else the one
// nearest 4:3. 640x480 doubles to 1280x960; 640x200 grows 2 x 5 to 1280x1000.
// A window smaller than the screen itself gets the fitted area.
PictureArea IntegerArea(int out_w, int out_h, int src_w, int src_h);

struct WindowSize {
  int w = 0, h = 0;
};
// The first window on a screen whose usable area is usable_w x usable_h real
// pixels: the largest 4:3 size that leaves a tenth of the screen free, a whole
// multiple of 640 x 480 when one fits, and never below 320 x 240.
WindowSize FirstWindowSize(int usable_w, int usable_h);

// A rectangle of the desktop, in its units.
struct DesktopRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const DesktopRect&) const = default;
};
// The display `r` overlaps most among their usable areas, else the main one (0).
int DisplayOf(const DesktopRect& r, std::span<const DesktopRect> usable);
// Where a window opens that should stand at `wanted` (the top-left corner of
// its frame, the size of its inside), given the usable areas of the displays
// (the main one first): on the display it overlaps most, else on the main
// one; shrunk to the same shape when it is larger than that display's usable
// area, then moved into it, so that it never opens off every screen.
DesktopRect PlaceWindow(const DesktopRect& wanted, std::span<const DesktopRect> usable);

}  // namespace ostrel
