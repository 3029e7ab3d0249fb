// The page's speaker on its own (node): the built speaker.wasm (the
// speaker's samples, the same C++ as the window's) driven through the page's
// speaker.js as the sound worklet drives it, a 128-sample quantum at a time.
// The tone schedule becomes sound at the right moments (15 ms behind the
// machine), at the right pitch, stops where the machine silences it; after a
// stall of the page it falls silent and catches up instead of playing old
// tones late; on a device whose clock runs fast it keeps step.
//
// usage: node speaker_test.js SITE_DIR   (the built page: speaker.js, speaker.wasm)
"use strict";
const fs = require("fs");
const path = require("path");
const site = process.argv[2];
const OstrelSpeaker = new Function(fs.readFileSync(path.join(site, "speaker.js"), "utf8") + "; return OstrelSpeaker;")();
const wasm = fs.readFileSync(path.join(site, "speaker.wasm"));

const RATE = 48000, QUANTUM = 128, LAG = 0.015, TICK = 1 / 582.6;
let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) ++failures;
}

// An item of the tone generator from machine times in seconds, on its ticks.
const item = (start, end, freq) => [Math.round(start / TICK), Math.round(end / TICK), freq];
const tickTime = (s) => Math.round(s / TICK) * TICK;

// Plays `seconds` of audio time. Every 40 ms the page tells the machine's
// clock: `clockAt(t)` gives [real_s, reached_s, for_s] at audio time t, or
// null (no word: the page stalls). `events` are other messages at their
// audio times.
function play(speaker, seconds, clockAt, events = []) {
  const out = new Float32Array(Math.round(seconds * RATE));
  let told = -1;
  for (let at = 0; at < out.length; at += QUANTUM) {
    const t = at / RATE;
    for (const e of events) if (!e.done && e.at <= t) { speaker.message(e.message, t); e.done = true; }
    const c = clockAt(t);
    if (c !== null && t - told >= 0.04) { speaker.message({ clock: c }, t); told = t; }
    speaker.render(out.subarray(at, Math.min(at + QUANTUM, out.length)), t);
  }
  return out;
}
const inStep = (t) => [t, t + 0.008, 0.1];  // the machine a little ahead of real time, as it runs

// Where the sound is (first and last loud sample, in seconds) and its pitch.
function measure(out, from = 0, to = out.length / RATE) {
  let first = -1, last = -1, crossings = 0;
  for (let i = Math.round(from * RATE); i < Math.round(to * RATE); ++i) {
    if (Math.abs(out[i]) > 0.02) { if (first < 0) first = i; last = i; }
    if (i > 0 && out[i - 1] < 0 && out[i] >= 0) ++crossings;
  }
  const span = (last - first) / RATE;
  return { start: first / RATE, end: last / RATE, hz: first < 0 ? 0 : crossings / span };
}
const near = (a, b, within) => Math.abs(a - b) < within;

{
  // A tone and, after a rest, a higher one, with the machine in step with the sound.
  const s = OstrelSpeaker.made(wasm, RATE);
  s.message({ items: [item(0.1, 0.3, 1000), item(0.3, 0.4, 0), item(0.4, 0.5, 2200)] }, 0);
  const out = play(s, 0.7, inStep);
  const a = measure(out, 0, 0.35 + LAG), b = measure(out, 0.36 + LAG, 0.7);
  check(near(a.start, tickTime(0.1) + LAG, 0.002) && near(a.end, tickTime(0.3) + LAG, 0.002),
        `the first tone sounds 15 ms behind the machine (${a.start.toFixed(4)} to ${a.end.toFixed(4)} s)`);
  check(near(a.hz, 1000, 15), `at 1000 Hz (${a.hz.toFixed(0)})`);
  check(near(b.start, tickTime(0.4) + LAG, 0.002) && near(b.hz, 2200, 30),
        `the second after its rest, at 2200 Hz (${b.start.toFixed(4)} s, ${b.hz.toFixed(0)} Hz)`);
  check(s.fed > 0.29 * RATE && s.fed < 0.31 * RATE, `the sounding samples are counted (${s.fed})`);
  check(s.frames >= 0.7 * RATE, `and all samples made (${s.frames})`);
}
{
  // The machine silences the speaker in the middle of a long tone; a later one never plays.
  const s = OstrelSpeaker.made(wasm, RATE);
  s.message({ items: [item(0.1, 1.0, 800), item(1.0, 1.2, 1200)] }, 0);
  const out = play(s, 1.4, inStep, [{ at: 0.2, message: { cut: 0.2 } }]);
  const m = measure(out);
  const cutEnd = (Math.floor(0.2 / TICK) + 1) * TICK;
  check(near(m.end, cutEnd + LAG, 0.003), `the silenced tone stops at its next tick (${m.end.toFixed(4)} s)`);
}
{
  // The page stalls half a second: the speaker falls silent instead of holding
  // the tone, then goes on with the machine; the tone due during the stall is
  // not played late.
  const s = OstrelSpeaker.made(wasm, RATE);
  s.message({ items: [item(0.05, 0.45, 500), item(0.7, 0.9, 1500)] }, 0);
  const out = play(s, 1.0, (t) => (t < 0.1 ? inStep(t) : t < 0.6 ? null : inStep(t)));
  const stalled = measure(out, 0.22, 0.7 + LAG - 0.005);
  const next = measure(out, 0.6, 1.0);
  check(stalled.start < 0, "while the machine stands the speaker is silent, and the tone due then never comes late");
  check(near(next.start, tickTime(0.7) + LAG, 0.003), `the next tone keeps its moment (${next.start.toFixed(4)} s)`);
}
{
  // A device whose clock runs 3% fast: once the speaker has learnt it, a
  // tone two seconds on still sounds 15 ms behind its real moment, whole.
  const s = OstrelSpeaker.made(wasm, RATE);
  s.message({ items: [item(2.0, 2.2, 1000)] }, 0);
  const out = play(s, 2.4, (t) => inStep(t / 1.03));
  const m = measure(out, 1.9, 2.4);
  check(near(m.start, (tickTime(2.0) + LAG) * 1.03, 0.003) && near(m.end - m.start, 0.2 * 1.03, 0.004),
        `on a fast device the tone keeps its moment and length (${m.start.toFixed(4)} s, ${(m.end - m.start).toFixed(4)} s)`);
}
{
  // The volume scales the sound; nothing is heard at 0.
  const s = OstrelSpeaker.made(wasm, RATE);
  s.message({ items: [item(0, 0.2, 1000)], volume: 0 }, 0);
  const out = play(s, 0.3, inStep);
  check(out.every((v) => v === 0), "at volume 0 the speaker is silent");
}
if (failures) {
  console.log(`${failures} speaker checks failed`);
  process.exit(1);
}
console.log("speaker test passed");
