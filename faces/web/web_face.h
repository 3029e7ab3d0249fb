// The web face: the machine in a browser page. The screen is put on a canvas,
// the speaker plays through Web Audio, the keys come from the page's keyboard,
// its touch controls and game controllers. Machine time is held to real time
// by sleeping at the sync points (the page keeps running while the game
// waits); a key, a touch or a controller wakes it. For tests the page can
// also feed a key script and stop the machine at a chosen machine time, so
// that its screen can be compared with the headless face's at the same
// moment.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "faces/kit/key_script.h"
#include "faces/kit/pace.h"
#include "faces/kit/pad.h"
#include "faces/kit/shown_picture.h"
#include "faces/kit/whole_frames.h"
#include "pc/clock.h"
#include "pc/face.h"

namespace ostrel {

class Machine;

struct WebOptions {
  std::vector<TimedKey> keys;    // pressed at their machine times, before the player's own
  std::optional<Time> pause_at;  // the machine stops at this time until the page resumes it
  bool fast = false;             // machine time is not held to real time (tests)
};

class WebFace : public Face {
 public:
  explicit WebFace(WebOptions options);
  ~WebFace() override;
  WebFace(const WebFace&) = delete;
  WebFace& operator=(const WebFace&) = delete;

  // Connects the tone generator to the page's speaker and listens to the keys.
  void Attach(Machine& m);
  // Shows the last screen and lets the last sound reach the speaker.
  void Finish(Machine& m);

  Time Sync(Machine& m) override;
  void DeliverKeys(Machine& m) override;
  void WaitForKey(Machine& m) override;
  // The canvas shows the screen only as the game leaves it at such a moment
  // (and exactly as it stands at a stop).
  void AtRest(Machine& m) override { frames_.AtRest(m); }

  // From the page's events (they arrive while the machine sleeps, and wake it).
  void KeyDown(const std::string& key_name, const std::string& key, bool repeat);
  void KeyUp(const std::string& key_name);
  // A key still held takes the repeat again without typing (a finger of the
  // touch controls that stayed down while another came and went).
  void KeyHeldAgain(const std::string& key_name, const std::string& key);
  void FocusLost() { repeat_.ReleaseAll(); }
  // Lets a stopped machine go on, to stop again at `next` (if given).
  void Resume(std::optional<Time> next);
  // At most `n` pictures a second.
  void SetPicturesPerSecond(double n) { present_every_ms_ = 1000.0 / n; }
  Time Now() const { return now_; }
  bool Paused() const { return paused_; }

 private:
  double RealMachineSeconds() const;
  Time RealMachineTime() const;
  void Present(const Machine& m, bool force);
  // Shows the screen if it changed and its picture is due, or due within `early_ms`.
  void PresentIfDue(const Machine& m, double early_ms = 0);
  void Pace(Machine& m);
  void Pump();
  void StopAtPause(Machine& m);
  // Sleeps `ms` at most: a key, a touch or a controller's button wakes it sooner.
  void SleepMs(double ms);
  // How long a sleep may last before the page must look again: the next
  // picture (`for_picture`), the held key's repeat, the controllers.
  double UntilDueMs(const Machine& m, double longest_ms, bool for_picture);
  // Tells the speaker where machine time stands (`reached`: none while the
  // machine waits for a key or has stopped) and for how long it may go on by
  // its own clock before taking the machine for stopped.
  void FeedSpeakerClock(std::optional<Time> reached, double for_ms, bool now = false);
  // Presses and releases of the game controllers since the last look.
  void LookAtPads();
  // What controller `i` held is let go.
  void LetGoOfPad(int i);
  // A key of the player's, for the machine's buffer.
  void Take(const std::string& key);

  WebOptions options_;
  std::size_t next_script_key_ = 0;
  std::deque<std::string> pressed_;  // the player's keys, in the order of pressing
  Time now_{0};
  bool paused_ = false;

  RealTimeAnchor pace_;  // the page's clock at machine time 0
  double present_every_ms_;
  Time sound_end_{0};  // the machine time at which the last tone queued ends
  double last_present_ms_ = -1e9;
  double last_yield_ms_ = 0;
  double last_speaker_ms_ = -1e9;
  std::uint64_t shown_version_ = ~0ULL;
  WholeFrames frames_;                  // which moments of the screen may be shown
  std::uint64_t seen_version_ = ~0ULL;  // the screen as last seen by the pace
  double last_change_ms_ = 0;           // when it was last seen to change
  ShownPicture shown_;
  std::vector<std::uint32_t> rgba_;  // what the canvas shows
  std::vector<int> rects_;           // what changed on it, x, y, width, height each

  KeyRepeat repeat_;  // of the key held down

  // The game controllers the page has seen, by their place in the browser's list.
  struct Pad {
    std::uint32_t buttons = 0;  // the PadButtons held, one bit each
    PadStick stick;
  };
  std::vector<Pad> pads_;
  bool any_pad_ = false;
  double next_pad_look_ms_ = 0;
};

// The key string of a key of the page, from the browser's KeyboardEvent.code
// (the key's place) and .key (what it typed: "a", "A", "8", "ArrowUp", ...).
// Empty for keys the game does not see (modifier combinations and F5, F11
// and F12 stay with the browser).
std::string KeyStringOfPageKey(const std::string& code, const std::string& key, bool shift, bool ctrl,
                               bool alt, bool meta);

}  // namespace ostrel
