/*
 * Holds the table of the window's options and the check for options that clash. Each row's
 * function turns one option's text into one field of WindowOptions, and a field whose option is
 * not given stays empty. CheckWindowOptions compares fields with each other, so it has to run
 * after the whole command line is read.
 */
#include "faces/sdl/window_options.h"

#include <cmath>
#include <string>

#include "host/system.h"

namespace ostrel {
namespace {

constexpr int kMinWindowWidth = 320;
constexpr int kMaxWindowWidth = 3840;

}  // namespace

std::span<const OptionRow<WindowOptions>> WindowOptionRows() {
  // Static because the returned span only points at the rows, which must outlive the call.
  static const OptionRow<WindowOptions> rows[] = {
      {"window-width", "PIXELS", For::kWindow, "width of the window, 320 to 3840 (its height is 3/4 of it)",
       [](WindowOptions& o, const std::string& v) {
         const double w = NumberOption("window-width", v, kMinWindowWidth, kMaxWindowWidth);
         // 640.5 lies within the range but differs from its floor, 640, so it is refused instead
         // of being cut to 640 by the cast.
         if (w != std::floor(w)) Refuse("window-width", "'" + v + "' is not a whole number of pixels");
         o.window_width = static_cast<int>(w);
       }},
      {"fullscreen", nullptr, For::kWindow, "fill the screen",
       [](WindowOptions& o, const std::string&) { o.fullscreen = true; }},
      {"volume", "PERCENT", For::kWindow, "loudness of the speaker, 0 to 100 (default 25)",
       [](WindowOptions& o, const std::string& v) {
         // Rounds to the nearest percent, halves upwards: 24.5 gives 25, where a bare cast would
         // give 24.
         o.volume = static_cast<int>(std::lround(NumberOption("volume", v, 0, 100)));
       }},
      {"mute", nullptr, For::kWindow, "start with the speaker muted (F10 switches it)",
       [](WindowOptions& o, const std::string&) { o.mute = true; }},
      {"scaling", "fit|integer", For::kWindow,
       "how the picture fills the window: fit (sharp, to the window's\n"
       "size; the default) or integer (whole multiples only, black borders)",
       [](WindowOptions& o, const std::string& v) {
         const std::optional<Scaling> s = ScalingOfName(v);
         // The dereference after this relies on Refuse not returning.
         if (!s) Refuse("scaling", "'" + v + "' is neither fit nor integer");
         o.scaling = *s;
       }},
      {"focus-pause", "on|off", For::kWindow,
       "on (the default): the game stands still while the window is in\n"
       "the background; off: it plays on",
       [](WindowOptions& o, const std::string& v) {
         // Checked first, since the comparison after it would take any other word for off.
         if (v != "on" && v != "off") Refuse("focus-pause", "'" + v + "' is neither on nor off");
         o.focus_pause = v == "on";
       }},
      {"look", "sharp|crt", For::kWindow,
       "how the picture looks: sharp (sharp pixels, the default) or crt\n"
       "(scanlines and a soft glow); remembered for the next runs",
       [](WindowOptions& o, const std::string& v) {
         if (v != "sharp" && v != "crt") Refuse("look", "'" + v + "' is neither sharp nor crt");
         o.crt_look = v == "crt";
       }},
      {"record", "FILE", For::kWindow,
       "write the run's keys to FILE, a key script for --replay\n"
       "(or a headless run, which --video makes into a video)",
       [](WindowOptions& o, const std::string& v) { o.record = PathOf(FileOption("record", v)); }},
      {"replay", "FILE", For::kWindow, "play back a recorded run (Esc or closing the window stops it)",
       [](WindowOptions& o, const std::string& v) { o.replay = PathOf(FileOption("replay", v)); }},
  };
  return rows;
}

void CheckWindowOptions(const WindowOptions& o) {
  // Only whether both paths are set counts, not which files they name.
  if (o.record && o.replay) throw UsageError("--record and --replay do not go together");
}

}  // namespace ostrel
