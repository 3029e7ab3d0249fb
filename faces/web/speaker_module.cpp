// The page's speaker: the speaker's samples (faces/kit/speaker.h), the same
// as the window's, built into a small WebAssembly module of their own
// (speaker.wasm) that the page's sound worklet runs on its audio thread, a
// buffer at a time as the sound device asks, the way the window's sound
// device calls for its buffers. The page's script (page/speaker.js) only
// carries the machine's messages in and the samples out.
//
// The machine's clock arrives in messages from the page (a few dozen times a
// second while it runs), each saying how long the page may stay silent;
// between them the speaker reckons real time on by the audio clock. When no
// message has come by then the machine stands (a stall, a stop, a tab in the
// background): the speaker falls silent and goes on where it stood once the
// machine does.
#include <emscripten.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "faces/kit/speaker.h"

namespace {

using ostrel::SpeakerSamples;

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

std::unique_ptr<SpeakerSamples> g_samples;
float g_buffer[SpeakerSamples::kBufferSamples];
double g_real_s = 0;     // the real moment of machine time when last told
double g_reached_s = 0;  // the machine time reached then (unbounded in a key wait)
double g_told_at = -1;   // the audio clock then (below 0: never told)
double g_for_s = 0;      // how long the machine may go unheard of then
double g_made = 0;       // samples made, silence included
float g_last = 0;        // the last sample made

}  // namespace

extern "C" {

// A speaker at the device's rate; returns where its buffer lies.
EMSCRIPTEN_KEEPALIVE float* ostrel_speaker_open(int rate) {
  g_samples = std::make_unique<SpeakerSamples>(rate);
  g_told_at = -1;
  g_made = 0;
  g_last = 0;
  return g_buffer;
}

EMSCRIPTEN_KEEPALIVE int ostrel_speaker_buffer_samples() { return SpeakerSamples::kBufferSamples; }

// One item of the tone generator, by its short ticks; `freq_hz` 0 for silence.
EMSCRIPTEN_KEEPALIVE void ostrel_speaker_append(double start_tick, double end_tick, double freq_hz) {
  ostrel::ToneItem item;
  item.start_tick = static_cast<std::int64_t>(start_tick);
  item.end_tick = static_cast<std::int64_t>(end_tick);
  item.freq_hz = freq_hz;
  item.kind = freq_hz > 0 ? ostrel::ToneKind::kTone : ostrel::ToneKind::kPause;
  g_samples->Append(item);
}

// The machine silenced the speaker at machine time `now_s`.
EMSCRIPTEN_KEEPALIVE void ostrel_speaker_cut(double now_s) { g_samples->Cut(ostrel::FromSeconds(now_s)); }

EMSCRIPTEN_KEEPALIVE void ostrel_speaker_volume(double volume) { g_samples->SetVolume(volume); }

// Where machine time stands, told at audio time `audio_s`: `real_s` is the
// real moment of machine time, `reached_s` the time the machine has reached
// (below 0 while it waits for a key or has stopped: the speaker then
// follows real time); the machine stands if not heard of again within `for_s`.
EMSCRIPTEN_KEEPALIVE void ostrel_speaker_clock(double real_s, double reached_s, double for_s,
                                               double audio_s) {
  g_real_s = real_s;
  g_reached_s = reached_s < 0 ? kUnbounded : reached_s;
  g_for_s = for_s;
  g_told_at = audio_s;
}

// Makes the next buffer, whose first sample plays at audio time `audio_s`;
// silence while the machine stands. Returns 1 when the buffer holds the
// speaker's samples, 0 for silence.
EMSCRIPTEN_KEEPALIVE int ostrel_speaker_fill(double audio_s) {
  const int n = SpeakerSamples::kBufferSamples;
  g_made += n;
  const double since = audio_s - g_told_at;
  if (g_told_at < 0 || since > g_for_s) {
    // Down to silence within a millisecond, without a click.
    for (int i = 0; i < n; ++i) g_buffer[i] = g_last * std::max(0.0f, 1.0f - static_cast<float>(i) / 48);
    g_last = 0;
    g_samples->Hush();
    return 0;
  }
  // Since the message the machine has gone on with real time.
  const double at = std::min(g_real_s, g_reached_s) + std::max(since, 0.0);
  g_samples->Follow(at - ostrel::ToSeconds(SpeakerSamples::kLag), g_real_s <= g_reached_s);
  g_samples->Render(g_buffer, n);
  g_last = g_buffer[n - 1];
  return 1;
}

// Of the samples made so far, how many carried a tone, and how many in all.
EMSCRIPTEN_KEEPALIVE double ostrel_speaker_sounding() {
  return static_cast<double>(g_samples->sounding_samples());
}
EMSCRIPTEN_KEEPALIVE double ostrel_speaker_made() { return g_made; }

}  // extern "C"
