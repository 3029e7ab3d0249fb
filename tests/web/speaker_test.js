// The page's speaker on its own (node): the tone schedule becomes sound at the
// right moments (the speaker plays 25 ms behind the machine), at the right
// pitch, stops where the machine silences it, and after a stall of the page
// it catches up instead of playing old tones late.
//
// usage: node speaker_test.js faces/web/page/speaker.js
"use strict";
const fs = require("fs");
const OstrelSpeaker = new Function(fs.readFileSync(process.argv[2], "utf8") + "; return OstrelSpeaker;")();

const RATE = 48000, BLOCK = 128, LAG = 0.025;
let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) ++failures;
}

// Plays `seconds` of sound; `clockAt(t)` is the machine time the page reports
// at audio time t (null: no report). Returns the samples.
function play(speaker, seconds, clockAt, events = []) {
  const out = new Float32Array(Math.round(seconds * RATE));
  for (let at = 0; at < out.length; at += BLOCK) {
    const t = at / RATE;
    for (const e of events) if (!e.done && e.at <= t) { speaker.message(e.message, t); e.done = true; }
    const c = clockAt(t);
    if (c !== null) speaker.message({ clock: c }, t);
    speaker.render(out.subarray(at, Math.min(at + BLOCK, out.length)), t);
  }
  return out;
}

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

{
  // A tone and, after a rest, a higher one, with the machine in step with the sound.
  const s = new OstrelSpeaker(RATE);
  s.message({ items: [[0.1, 0.3, 1000], [0.3, 0.4, 0], [0.4, 0.5, 2200]] }, 0);
  const out = play(s, 0.7, (t) => t);
  const a = measure(out, 0, 0.35 + LAG), b = measure(out, 0.36 + LAG, 0.7);
  check(Math.abs(a.start - (0.1 + LAG)) < 0.002 && Math.abs(a.end - (0.3 + LAG)) < 0.002,
        `the first tone sounds 25 ms behind the machine (${a.start.toFixed(4)} to ${a.end.toFixed(4)} s)`);
  check(Math.abs(a.hz - 1000) < 15, `at 1000 Hz (${a.hz.toFixed(0)})`);
  check(Math.abs(b.start - (0.4 + LAG)) < 0.002 && Math.abs(b.hz - 2200) < 30,
        `the second after its rest, at 2200 Hz (${b.start.toFixed(4)} s, ${b.hz.toFixed(0)} Hz)`);
  check(s.fed > 0.29 * RATE && s.fed < 0.31 * RATE, `the sounding samples are counted (${s.fed})`);
}
{
  // The machine silences the speaker in the middle of a long tone; a later one never plays.
  const s = new OstrelSpeaker(RATE);
  s.message({ items: [[0.1, 1.0, 800], [1.0, 1.2, 1200]] }, 0);
  const out = play(s, 1.4, (t) => t, [{ at: 0.2, message: { cut: [0.2, 0.2017] } }]);
  const m = measure(out);
  check(Math.abs(m.end - (0.2017 + LAG)) < 0.003, `the silenced tone stops at its next tick (${m.end.toFixed(4)} s)`);
}
{
  // The page stalls half a second: the speaker falls silent instead of holding
  // the tone, then goes on with the machine; the tone due during the stall is
  // not played late.
  const s = new OstrelSpeaker(RATE);
  s.message({ items: [[0.05, 0.45, 500], [0.7, 0.9, 1500]] }, 0);
  const out = play(s, 1.0, (t) => (t < 0.1 ? t : t < 0.6 ? null : t));
  const stalled = measure(out, 0.22, 0.7 + LAG - 0.005);
  const next = measure(out, 0.6, 1.0);
  check(stalled.start < 0, "while the machine stands the speaker is silent, and the tone due then never comes late");
  check(Math.abs(next.start - (0.7 + LAG)) < 0.003, `the next tone keeps its moment (${next.start.toFixed(4)} s)`);
}
{
  // The volume scales the sound; nothing is heard at 0.
  const s = new OstrelSpeaker(RATE);
  s.message({ items: [[0, 0.2, 1000]], volume: 0 }, 0);
  const out = play(s, 0.3, (t) => t);
  check(out.every((v) => v === 0), "at volume 0 the speaker is silent");
}
if (failures) {
  console.log(`${failures} speaker checks failed`);
  process.exit(1);
}
console.log("speaker test passed");
