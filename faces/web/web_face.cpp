#include "faces/web/web_face.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "faces/kit/pace.h"
#include "faces/web/web_storage.h"
#include "pc/keys.h"
#include "pc/machine.h"

namespace ostrel {
namespace {

// Machine time between sync points: the page looks at its keys this often.
constexpr Duration kSyncEvery = std::chrono::milliseconds(8);
// The machine may run this far ahead of real time before the page sleeps:
// the page wakes some 60 times a second instead of at every sync point, and a
// key still reaches the machine within a sixtieth of a second (a thirtieth
// when the page shows fewer pictures, without a graphics card).
constexpr Duration kRunAhead = std::chrono::milliseconds(16);
constexpr Duration kRunAheadFewPictures = std::chrono::milliseconds(33);
// A machine whose speaker is silent may run a whole picture ahead (the
// menu's and the title's falling stars): the page then wakes once a picture.
// A machine that has shown nothing new for a while as well (a screen waiting
// for its key) may run a quarter of a second ahead. A key that comes
// meanwhile finds the machine where real time stands, as nothing it did
// ahead was heard: at most the picture it showed early stands a little
// longer.
constexpr Duration kIdleRunAhead = std::chrono::milliseconds(250);
constexpr double kIdleAfterMs = 500;
// Real time has caught up with the machine this near (the browser's timers
// keep whole milliseconds).
constexpr Duration kCaughtUp = std::chrono::milliseconds(1);
// The speaker plays a little behind the machine: a tone this far back in
// real time may still be heard.
constexpr Duration kStillHeard = std::chrono::milliseconds(60);
// At most 30 pictures a second: the menu's stars (some 66 pixels a second)
// move two pixels a picture, a frame of flight lasts a fifth of a second.
// Without a graphics card every picture costs the browser dearly (a few
// milliseconds of its processes' time, however little changed): the page
// then asks for 12 (some 5 pixels of the stars' fall a picture).
constexpr double kPresentEveryMs = 1000.0 / 30;
constexpr double kFastYieldEveryMs = 25;  // a run that is not held to real time lets the page breathe
// The speaker hears where machine time stands this often while it runs.
constexpr double kSpeakerClockEveryMs = 40;
// The speaker takes the machine for stopped when it has not heard of it for
// this long after the time the page said it would sleep.
constexpr double kSpeakerSlackMs = 60;
// While the player thinks, the page looks again at least this often.
constexpr double kLongestKeyWaitMs = 250;
constexpr double kPausePollMs = 1000;  // the page's resume wakes it sooner
// Controllers are looked at this often once one has announced itself.
constexpr double kPadLookMs = 16;

// The page's part: canvas, speaker and status live in the page's script
// (faces/web/page/page.js), reached through Module.ostrel.
// The picture `rgba` (w x h), of which the rectangles `rects` (x, y, width,
// height each) are new.
EM_JS(void, page_show, (const std::uint8_t* rgba, int w, int h, const int* rects, int n),
      { Module.ostrel.show(HEAPU8, rgba, w, h, HEAP32.subarray(rects >> 2, (rects >> 2) + 4 * n)); });
// The speaker's messages (page/speaker.js carries them to speaker.wasm).
EM_JS(void, page_tone, (double start_tick, double end_tick, double freq_hz, double end_s),
      { Module.ostrel.tone(start_tick, end_tick, freq_hz, end_s); });
EM_JS(void, page_cut, (double now_s), { Module.ostrel.cut(now_s); });
EM_JS(void, page_clock, (double real_s, double reached_s, double for_s),
      { Module.ostrel.clock(real_s, reached_s, for_s); });
EM_JS(void, page_paused, (int paused), { Module.ostrel.pausedNow(paused); });
// A key of the player's taken for the machine, as the PC's buffer gets it
// (an extended key is a NUL and its scan code).
EM_JS(void, page_taken, (const char* key, int n),
      { Module.ostrel.taken(String.fromCharCode.apply(null, HEAPU8.subarray(key, key + n))); });
// A sleep the page's events end early.
EM_ASYNC_JS(void, page_sleep, (double ms), { await Module.ostrel.sleep(ms); });
EM_JS(void, page_wake, (), { Module.ostrel.wake(); });
// How many controllers have announced themselves to the page and not gone.
// The browser is asked for their state only then: once asked, it polls its
// controllers 60 times a second until the page stops listening for them.
EM_JS(int, page_controllers, (), { return Module.ostrel.controllers(); });

WebFace* g_face = nullptr;

// The page's clock, as real time for the pace and the key repeat.
Duration RealNow() { return FromSeconds(emscripten_get_now() / 1000.0); }
// A key of the page, as the key repeat knows it.
std::int64_t SourceOf(const std::string& code) {
  return static_cast<std::int64_t>(std::hash<std::string>{}(code) >> 2);
}

EM_BOOL Down(int, const EmscriptenKeyboardEvent* e, void*) {
  if (!g_face) return EM_FALSE;
  const std::string key = KeyStringOfPageKey(e->code, e->key, e->shiftKey, e->ctrlKey, e->altKey, e->metaKey);
  if (key.empty()) return EM_FALSE;  // the browser keeps it (F5, Ctrl+W, ...)
  g_face->KeyDown(e->code, key, e->repeat);
  return EM_TRUE;  // no scrolling by the arrows, no focus moved by Tab
}

EM_BOOL Up(int, const EmscriptenKeyboardEvent* e, void*) {
  if (g_face) g_face->KeyUp(e->code);
  return EM_FALSE;
}

EM_BOOL Blur(int, const EmscriptenFocusEvent*, void*) {
  if (g_face) g_face->FocusLost();
  return EM_FALSE;
}

}  // namespace

std::string KeyStringOfPageKey(const std::string& code, const std::string& key, bool shift, bool ctrl,
                               bool alt, bool meta) {
  // With Ctrl, Alt or Meta the browser's own shortcuts come first; F5
  // (reload), F11 (whole screen) and F12 (the developer's tools) stay its own.
  if (ctrl || alt || meta || code == "F5" || code == "F11" || code == "F12") return "";
  const keys::Key* k = keys::KeyOfDomCode(code);
  // A letter is the one the layout types, as the window takes it.
  const bool letter = key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]));
  if (letter) k = keys::KeyOfSdl(std::tolower(static_cast<unsigned char>(key[0])));
  if (!k) return "";
  keys::Modifiers mods;
  mods.shift = shift;
  // The page tells the lock keys by what the key typed.
  mods.caps_lock = letter && (std::isupper(static_cast<unsigned char>(key[0])) != 0) != shift;
  mods.num_lock = key.size() == 1 && (std::isdigit(static_cast<unsigned char>(key[0])) || key == ".");
  return keys::Typed(*k, mods);
}

WebFace::WebFace(WebOptions options) : options_(std::move(options)), present_every_ms_(kPresentEveryMs) {
  g_face = this;
  pace_.Set(RealNow(), Time(0));
  last_yield_ms_ = emscripten_get_now();
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, Down);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, Up);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, Blur);
}

WebFace::~WebFace() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, false, nullptr);
  g_face = nullptr;
}

void WebFace::Attach(Machine& m) {
  m.tones().on_append = [this](const ToneItem& item) {
    if (item.Sounds()) sound_end_ = std::max(sound_end_, ToneGenerator::TickTime(item.end_tick));
    page_tone(static_cast<double>(item.start_tick), static_cast<double>(item.end_tick),
              item.Sounds() ? item.freq_hz : 0.0, ToSeconds(ToneGenerator::TickTime(item.end_tick)));
  };
  m.tones().on_silence = [this](Time now) {
    sound_end_ = std::min(sound_end_, now);
    page_cut(ToSeconds(now));
  };
  pace_.Set(RealNow(), m.clock().Now());
}

void WebFace::Finish(Machine& m) {
  now_ = m.clock().Now();
  FlushPageStorage();
  Present(m, true);
  // The machine is switched off: the speaker plays its last sound out on real time.
  FeedSpeakerClock(std::nullopt, 1000, true);
}

double WebFace::RealMachineSeconds() const { return ToSeconds(RealMachineTime()); }
Time WebFace::RealMachineTime() const { return pace_.MachineTimeAt(RealNow()); }

void WebFace::SleepMs(double ms) {
  page_sleep(std::max(ms, 0.0));
  last_yield_ms_ = emscripten_get_now();
}

double WebFace::UntilDueMs(const Machine& m, double longest_ms, bool for_picture) {
  const double t = emscripten_get_now();
  double ms = longest_ms;
  if (for_picture && m.ScreenVersion() != shown_version_ && frames_.Whole(m))
    ms = std::min(ms, present_every_ms_ - (t - last_present_ms_));
  if (repeat_.held()) ms = std::min(ms, ToSeconds(repeat_.next() - RealNow()) * 1000.0);
  if (any_pad_) ms = std::min(ms, next_pad_look_ms_ - t);
  return std::max(ms, 1.0);
}

void WebFace::Present(const Machine& m, bool force) {
  last_present_ms_ = emscripten_get_now();
  if (!force && m.ScreenVersion() == shown_version_) return;
  shown_version_ = m.ScreenVersion();
  // Only the bands of rows that changed go to the canvas, each on its own:
  // a canvas drawn without a graphics card costs as much as it is drawn over.
  const std::vector<ShownPicture::Band>& bands = shown_.Update(m, false);
  const int w = shown_.width(), h = shown_.height();
  rgba_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  rects_.clear();
  for (const ShownPicture::Band& b : bands) {
    for (int y = b.y0; y < b.y1; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
      for (int x = b.x0; x < b.x1; ++x) {
        const std::uint32_t c = shown_.pixels()[row + static_cast<std::size_t>(x)];
        // Canvas bytes R, G, B, A in memory order.
        rgba_[row + static_cast<std::size_t>(x)] =
            0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
      }
    }
    rects_.insert(rects_.end(), {b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
  }
  if (rects_.empty() && !force) return;
  page_show(reinterpret_cast<const std::uint8_t*>(rgba_.data()), w, h, rects_.data(),
            static_cast<int>(rects_.size() / 4));
}

void WebFace::PresentIfDue(const Machine& m, double early_ms) {
  if (frames_.Whole(m) && emscripten_get_now() - last_present_ms_ >= present_every_ms_ - early_ms)
    Present(m, false);
}

void WebFace::FeedSpeakerClock(std::optional<Time> reached, double for_ms, bool now) {
  const double t = emscripten_get_now();
  if (!now && t - last_speaker_ms_ < kSpeakerClockEveryMs) return;
  last_speaker_ms_ = t;
  // The speaker plays a little behind the real moment of machine time, never
  // past the time the machine has reached.
  page_clock(RealMachineSeconds(), reached ? ToSeconds(*reached) : -1.0,
             (std::max(for_ms, kSpeakerClockEveryMs) + kSpeakerSlackMs) / 1000.0);
}

void WebFace::LookAtPads() {
  const double t = emscripten_get_now();
  if (t < next_pad_look_ms_) return;
  next_pad_look_ms_ = t + kPadLookMs;
  if (!page_controllers()) {
    // The last controller went: whatever it held is let go.
    if (any_pad_)
      for (int i = 0; i < static_cast<int>(pads_.size()); ++i) LetGoOfPad(i);
    any_pad_ = false;
    return;
  }
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  // The browser's standard controller: its buttons by their place in the list.
  static constexpr std::pair<int, PadButton> kStandard[] = {{0, PadButton::kA},
                                                            {1, PadButton::kB},
                                                            {2, PadButton::kX},
                                                            {3, PadButton::kY},
                                                            {4, PadButton::kLeftShoulder},
                                                            {5, PadButton::kRightShoulder},
                                                            {8, PadButton::kBack},
                                                            {9, PadButton::kStart},
                                                            {12, PadButton::kUp},
                                                            {13, PadButton::kDown},
                                                            {14, PadButton::kLeft},
                                                            {15, PadButton::kRight}};
  const int n = emscripten_get_num_gamepads();
  if (static_cast<int>(pads_.size()) < n) pads_.resize(static_cast<std::size_t>(n));
  any_pad_ = false;
  for (int i = 0; i < static_cast<int>(pads_.size()); ++i) {
    Pad& pad = pads_[static_cast<std::size_t>(i)];
    EmscriptenGamepadEvent state{};
    const bool there = i < n && emscripten_get_gamepad_status(i, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
                       state.connected && std::string(state.mapping) == "standard";
    if (!there) {
      LetGoOfPad(i);
      continue;
    }
    any_pad_ = true;
    std::uint32_t buttons = 0;
    for (const auto& [at, button] : kStandard)
      if (at < state.numButtons && state.digitalButton[at]) buttons |= 1u << static_cast<int>(button);
    for (const auto& [at, button] : kStandard) {
      const std::uint32_t bit = 1u << static_cast<int>(button);
      if ((buttons & bit) == (pad.buttons & bit)) continue;
      const std::int64_t source = PadSource(i, button);
      if (buttons & bit) {
        Take(KeyOfPadButton(button));
        repeat_.Press(source, KeyOfPadButton(button), RealNow());
      } else {
        repeat_.Release(source);
      }
    }
    pad.buttons = buttons;
    const std::optional<PadButton> before = pad.stick.held();
    if (state.numAxes >= 2 && pad.stick.Move(state.axis[0], state.axis[1])) {
      if (before) repeat_.Release(PadSource(i, *before, true));
      if (const std::optional<PadButton> now = pad.stick.held()) {
        Take(KeyOfPadButton(*now));
        repeat_.Press(PadSource(i, *now, true), KeyOfPadButton(*now), RealNow());
      }
    }
  }
  if (any_pad_) next_pad_look_ms_ = std::min(next_pad_look_ms_, t + kPadLookMs);
}

void WebFace::LetGoOfPad(int i) {
  // No key repeats on for a controller gone.
  Pad& pad = pads_[static_cast<std::size_t>(i)];
  if (!pad.buttons && !pad.stick.held()) return;
  if (repeat_.held() && (repeat_.source() >> 8) == (PadSourceOfAll(i) >> 8)) repeat_.ReleaseAll();
  pad = Pad{};
}

void WebFace::Pump() {
  if (paused_) return;
  LookAtPads();
  for (int n = repeat_.Due(RealNow()); n > 0; --n) Take(repeat_.key());
}

void WebFace::Take(const std::string& key) {
  pressed_.push_back(key);
  page_taken(key.data(), static_cast<int>(key.size()));
}

void WebFace::KeyDown(const std::string& key_name, const std::string& key, bool repeat) {
  if (repeat) return;  // the machine makes its own typematic repeat
  Take(key);
  repeat_.Press(SourceOf(key_name), key, RealNow());
  page_wake();
}

void WebFace::KeyUp(const std::string& key_name) { repeat_.Release(SourceOf(key_name)); }

void WebFace::KeyHeldAgain(const std::string& key_name, const std::string& key) {
  // It goes on repeating at the keyboard's rate, as it did before.
  repeat_.Press(SourceOf(key_name), key, RealNow() - KeyRepeat::kDelay + KeyRepeat::kPeriod);
  page_wake();
}

void WebFace::Resume(std::optional<Time> next) {
  options_.pause_at = next;
  paused_ = false;
  page_wake();
}

void WebFace::StopAtPause(Machine& m) {
  // Shown exactly as the machine stands at the chosen time.
  Present(m, true);
  paused_ = true;
  const Time at = *options_.pause_at;
  page_paused(1);
  while (paused_) SleepMs(kPausePollMs);
  // Real time stood still for the machine while it was stopped.
  pace_.Set(RealNow(), now_);
  if (options_.pause_at && *options_.pause_at <= at) options_.pause_at.reset();
  page_paused(0);
}

void WebFace::Pace(Machine& m) {
  if (options_.fast) {
    // As fast as the page allows; real time follows the machine.
    pace_.Set(RealNow(), now_);
    if (emscripten_get_now() - last_yield_ms_ >= kFastYieldEveryMs) {
      if (frames_.Whole(m)) Present(m, false);
      SleepMs(0);
      pace_.Set(RealNow(), now_);
    }
    return;
  }
  Duration ahead = pace_.Ahead(RealNow(), now_);  // a stalled page forgives the lag
  const double t = emscripten_get_now();
  if (m.ScreenVersion() != seen_version_) {
    seen_version_ = m.ScreenVersion();
    last_change_ms_ = t;
  }
  const bool quiet = sound_end_ <= now_;
  const bool idle = quiet && t - last_change_ms_ >= kIdleAfterMs;
  const Duration run_ahead = idle    ? kIdleRunAhead
                             : quiet ? std::max(kRunAhead, FromSeconds(present_every_ms_ / 1000.0))
                             : present_every_ms_ > 1000.0 / 20 ? kRunAheadFewPictures
                                                               : kRunAhead;
  if (ahead > run_ahead) {
    // Asleep until real time has caught up, or a key comes.
    while (ahead >= kCaughtUp && pressed_.empty()) {
      const double sleep_ms = UntilDueMs(m, ToSeconds(ahead) * 1000.0, false);
      // The machine stands while the page sleeps: a picture that falls due
      // meanwhile is shown before the sleep or after it, whichever is nearer
      // its time, and never wakes the page by itself.
      PresentIfDue(m, sleep_ms / 2);
      FeedSpeakerClock(now_, sleep_ms);
      SleepMs(sleep_ms);
      Pump();
      ahead = pace_.Ahead(RealNow(), now_);
    }
    // Nothing the quiet machine did ahead was heard: the key reaches it at
    // the real moment it came.
    if (quiet && !pressed_.empty() && sound_end_ + kStillHeard <= RealMachineTime())
      pace_.Set(RealNow(), now_);
  }
  PresentIfDue(m);
}

Time WebFace::Sync(Machine& m) {
  now_ = m.clock().Now();
  // A file the game wrote is kept before anything more is shown.
  FlushPageStorage();
  if (options_.pause_at && now_ >= *options_.pause_at) StopAtPause(m);
  Pace(m);
  Pump();
  FeedSpeakerClock(now_, 0);
  Time next = now_ + kSyncEvery;
  if (options_.pause_at) next = std::min(next, std::max(*options_.pause_at, now_ + Duration(1)));
  return next;
}

void WebFace::DeliverKeys(Machine& m) {
  const auto& keys = options_.keys;
  while (next_script_key_ < keys.size() && keys[next_script_key_].at <= m.clock().Now())
    m.PushKey(keys[next_script_key_++].key);
  while (!pressed_.empty()) {
    m.PushKey(std::move(pressed_.front()));
    pressed_.pop_front();
  }
}

void WebFace::WaitForKey(Machine& m) {
  const auto& keys = options_.keys;
  for (;;) {
    now_ = m.clock().Now();
    if (!pressed_.empty()) return;
    if (next_script_key_ < keys.size() && keys[next_script_key_].at <= now_) return;
    if (options_.pause_at && *options_.pause_at <= now_) {
      StopAtPause(m);
      continue;
    }
    Time target{};
    bool live = false;
    if (next_script_key_ < keys.size()) {
      target = keys[next_script_key_].at;  // the script's next key, as the headless face waits
    } else if (options_.fast && options_.pause_at) {
      target = *options_.pause_at;
    } else {
      // Machine time runs on with real time while the player thinks.
      target = std::max(now_, RealMachineTime());
      live = true;
    }
    // A stop asked for comes first: a key pressed while stopped is the next thing the machine sees.
    if (options_.pause_at) target = std::min(target, *options_.pause_at);
    m.AdvanceTo(target);
    if (live && pressed_.empty()) {
      PresentIfDue(m);
      // While the player thinks the speaker follows real time.
      const double sleep_ms = UntilDueMs(m, kLongestKeyWaitMs, true);
      FeedSpeakerClock(std::nullopt, sleep_ms, true);
      SleepMs(sleep_ms);
      Pump();
    }
  }
}

}  // namespace ostrel

extern "C" {
// The page's hold on the machine (tests and the page's own script).
EMSCRIPTEN_KEEPALIVE double ostrel_web_time() {
  return ostrel::g_face ? ostrel::ToSeconds(ostrel::g_face->Now()) : -1.0;
}
EMSCRIPTEN_KEEPALIVE int ostrel_web_paused() { return ostrel::g_face && ostrel::g_face->Paused() ? 1 : 0; }
// Lets a stopped machine go on; it stops again at machine time `next_pause_s` (none when negative).
EMSCRIPTEN_KEEPALIVE void ostrel_web_resume(double next_pause_s) {
  if (!ostrel::g_face) return;
  std::optional<ostrel::Time> next;
  if (next_pause_s >= 0) next = ostrel::FromSeconds(next_pause_s);
  ostrel::g_face->Resume(next);
}
// How many pictures a second the page shows at most.
EMSCRIPTEN_KEEPALIVE void ostrel_web_pictures_per_second(double n) {
  if (ostrel::g_face && n > 0) ostrel::g_face->SetPicturesPerSecond(n);
}
// A key of the page's touch controls, by its KeyboardEvent code and what it
// types: `state` 1 down, 0 up, 2 held again (it takes the repeat once more).
EMSCRIPTEN_KEEPALIVE void ostrel_web_key(const char* code, const char* key, int state) {
  if (!ostrel::g_face) return;
  const std::string typed = ostrel::KeyStringOfPageKey(code, key, false, false, false, false);
  if (typed.empty()) return;
  if (state == 1)
    ostrel::g_face->KeyDown(code, typed, false);
  else if (state == 2)
    ostrel::g_face->KeyHeldAgain(code, typed);
  else
    ostrel::g_face->KeyUp(code);
}
}
