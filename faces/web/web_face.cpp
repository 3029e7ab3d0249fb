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

// Machine time between sync points: the page looks at its keys and may sleep
// this often.
constexpr Duration kSyncEvery = std::chrono::milliseconds(8);
// At most 30 pictures a second: the menu's stars (some 66 pixels a second)
// move two pixels a picture, a frame of flight lasts a fifth of a second, and
// a page drawn without a graphics card spends half as much on showing them.
constexpr double kPresentEveryMs = 1000.0 / 30;
constexpr double kFastYieldEveryMs = 25;         // a run that is not held to real time lets the page breathe
constexpr double kSpeakerClockEveryMs = 10;
constexpr double kPausePollMs = 20;

// The page's part: canvas, speaker and status live in the page's script
// (faces/web/page/page.js), reached through Module.ostrel.
EM_JS(void, page_show, (const std::uint8_t* rgba, int w, int h, int x, int y, int dw, int dh),
      { Module.ostrel.show(HEAPU8, rgba, w, h, x, y, dw, dh); });
// The speaker's messages (page/speaker.js carries them to speaker.wasm).
EM_JS(void, page_tone, (double start_tick, double end_tick, double freq_hz, double end_s),
      { Module.ostrel.tone(start_tick, end_tick, freq_hz, end_s); });
EM_JS(void, page_cut, (double now_s), { Module.ostrel.cut(now_s); });
EM_JS(void, page_clock, (double real_s, double reached_s), { Module.ostrel.clock(real_s, reached_s); });
EM_JS(void, page_state, (double now_s, int paused), { Module.ostrel.state(now_s, paused); });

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

std::string KeyStringOfPageKey(const std::string& code, const std::string& key, bool shift, bool ctrl, bool alt,
                               bool meta) {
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

WebFace::WebFace(WebOptions options) : options_(std::move(options)) {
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
  m.tones().on_append = [](const ToneItem& item) {
    page_tone(static_cast<double>(item.start_tick), static_cast<double>(item.end_tick),
              item.Sounds() ? item.freq_hz : 0.0, ToSeconds(ToneGenerator::TickTime(item.end_tick)));
  };
  m.tones().on_silence = [](Time now) { page_cut(ToSeconds(now)); };
  pace_.Set(RealNow(), m.clock().Now());
}

void WebFace::Finish(Machine& m) {
  now_ = m.clock().Now();
  FlushPageStorage();
  Present(m, true);
  // The machine is switched off: the speaker plays its last sound out on real time.
  last_speaker_ms_ = -1e9;
  FeedSpeakerClock(std::nullopt);
  page_state(ToSeconds(now_), 0);
}

double WebFace::RealMachineSeconds() const { return ToSeconds(RealMachineTime()); }
Time WebFace::RealMachineTime() const { return pace_.MachineTimeAt(RealNow()); }

void WebFace::SleepMs(int ms) {
  emscripten_sleep(static_cast<unsigned>(std::max(ms, 0)));
  last_yield_ms_ = emscripten_get_now();
}

void WebFace::Present(const Machine& m, bool force) {
  last_present_ms_ = emscripten_get_now();
  if (!force && m.ScreenVersion() == shown_version_) return;
  shown_version_ = m.ScreenVersion();
  // Only the rectangle that changed goes to the canvas.
  const std::vector<ShownPicture::Band>& bands = shown_.Update(m, false);
  const int w = shown_.width(), h = shown_.height();
  rgba_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  int top = h, bottom = -1, left = w, right = -1;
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
    top = std::min(top, b.y0);
    bottom = std::max(bottom, b.y1 - 1);
    left = std::min(left, b.x0);
    right = std::max(right, b.x1 - 1);
  }
  if (bottom < 0 && !force) return;
  if (bottom < 0) top = bottom = left = right = 0;
  page_show(reinterpret_cast<const std::uint8_t*>(rgba_.data()), w, h, left, top, right - left + 1,
            bottom - top + 1);
}

void WebFace::PresentIfDue(const Machine& m) {
  if (frames_.Whole(m) && emscripten_get_now() - last_present_ms_ >= kPresentEveryMs) Present(m, false);
}

void WebFace::FeedSpeakerClock(std::optional<Time> reached) {
  const double t = emscripten_get_now();
  if (t - last_speaker_ms_ < kSpeakerClockEveryMs) return;
  last_speaker_ms_ = t;
  // The speaker plays a little behind the real moment of machine time, never
  // past the time the machine has reached.
  page_clock(RealMachineSeconds(), reached ? ToSeconds(*reached) : -1.0);
}

void WebFace::Pump() {
  if (paused_) return;
  for (int n = repeat_.Due(RealNow()); n > 0; --n) pressed_.push_back(repeat_.key());
}

void WebFace::KeyDown(const std::string& key_name, const std::string& key, bool repeat) {
  if (repeat) return;  // the machine makes its own typematic repeat
  pressed_.push_back(key);
  repeat_.Press(SourceOf(key_name), key, RealNow());
}

void WebFace::KeyUp(const std::string& key_name) { repeat_.Release(SourceOf(key_name)); }

void WebFace::Resume(std::optional<Time> next) {
  options_.pause_at = next;
  paused_ = false;
}

void WebFace::StopAtPause(Machine& m) {
  // Shown exactly as the machine stands at the chosen time.
  Present(m, true);
  paused_ = true;
  const Time at = *options_.pause_at;
  page_state(ToSeconds(now_), 1);
  while (paused_) SleepMs(static_cast<int>(kPausePollMs));
  // Real time stood still for the machine while it was stopped.
  pace_.Set(RealNow(), now_);
  if (options_.pause_at && *options_.pause_at <= at) options_.pause_at.reset();
  page_state(ToSeconds(now_), 0);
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
  while (ahead > Duration(0)) {
    PresentIfDue(m);
    const double ahead_ms = ToSeconds(ahead) * 1000.0;
    const double until_present_ms =
        frames_.Whole(m) ? kPresentEveryMs - (emscripten_get_now() - last_present_ms_) : ahead_ms;
    SleepMs(static_cast<int>(std::clamp(std::min(ahead_ms, until_present_ms), 1.0, 10.0)));
    Pump();
    FeedSpeakerClock(now_);
    ahead = pace_.Ahead(RealNow(), now_);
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
  FeedSpeakerClock(now_);
  page_state(ToSeconds(now_), 0);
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
      SleepMs(10);
      Pump();
      // While the player thinks the speaker follows real time.
      FeedSpeakerClock(std::nullopt);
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
}
