// The PC speaker of the page: the machine's tone schedule played as a
// band-limited square wave through a gentle low-pass and a slow DC blocker,
// like a small speaker in a PC case (the desktop window plays it the same
// way). It runs as an AudioWorklet, or on the page itself where the browser
// has no worklets.
"use strict";

class OstrelSpeaker {
  constructor(rate) {
    this.rate = rate;
    this.items = [];       // [start_s, end_s, freq_hz] in time order; freq 0 is silence
    this.volume = 0.25;
    this.audioTime = -1;   // machine time of the next sample; <0 before the first
    this.phase = 0;
    this.lowpass = 0;
    this.dc = 0;
    this.clockS = 0;       // the machine's time as last told, and the audio clock then
    this.clockAt = 0;
    this.fed = 0;          // samples that carried sound, and all samples made
    this.frames = 0;
  }

  // {items}, {cut: [now_s, cut_end_s]}, {clock: machine_s}, {volume}
  message(m, audioNow) {
    if (m.volume !== undefined) this.volume = m.volume;
    if (m.items) for (const it of m.items) this.items.push(it.slice());
    if (m.cut) {
      // The speaker stops: what has not begun goes, what plays ends at the next tick.
      const [now, cutEnd] = m.cut;
      this.items = this.items.filter((it) => it[0] <= now);
      for (const it of this.items) it[1] = Math.min(it[1], Math.max(it[0], cutEnd));
    }
    if (m.clock !== undefined) {
      this.clockS = m.clock;
      this.clockAt = audioNow;
    }
  }

  render(out, audioNow) {
    const LAG = 0.025;  // the speaker plays this far behind the machine
    const since = audioNow - this.clockAt;
    if (this.audioTime >= 0 && since > 0.1) {
      // The machine stands (a stall, a stop, a tab in the background): the
      // speaker falls silent rather than hold its tone, and picks up the
      // machine's time when it goes on.
      for (let i = 0; i < out.length; ++i) {
        this.lowpass -= this.lowpass * 0.5;
        out[i] = this.lowpass * this.volume;
      }
      this.dc = 0;
      this.frames += out.length;
      return;
    }
    // The machine's clock runs on between the page's messages.
    const expected = this.clockS + Math.min(Math.max(since, 0), 0.1) - LAG;
    const gap = expected - this.audioTime;
    if (this.audioTime < 0 || Math.abs(gap) > 0.25) this.audioTime = expected;
    else if (Math.abs(gap) > 0.02) this.audioTime += gap * 0.1;
    const OVERSAMPLE = 8;
    const dt = 1 / this.rate, subDt = dt / OVERSAMPLE;
    const lpK = 1 - Math.exp(-2 * Math.PI * 5000 * dt);
    const dcK = 1 - Math.exp(-2 * Math.PI * 20 * dt);
    const items = this.items;
    for (let i = 0; i < out.length; ++i) {
      const t = this.audioTime + i * dt;
      while (items.length && items[0][1] <= t) items.shift();
      let freq = 0;
      if (items.length && items[0][0] <= t) freq = items[0][2];
      let level = 0;
      if (freq > 0 && freq < this.rate / 2) {
        for (let s = 0; s < OVERSAMPLE; ++s) {
          this.phase += freq * subDt;
          this.phase -= Math.floor(this.phase);
          level += this.phase < 0.5 ? 1 : -1;
        }
        level /= OVERSAMPLE;
        ++this.fed;
      }
      this.lowpass += (level - this.lowpass) * lpK;
      this.dc += (this.lowpass - this.dc) * dcK;
      out[i] = (this.lowpass - this.dc) * this.volume;
    }
    this.frames += out.length;
    this.audioTime += out.length * dt;
  }
}

if (typeof registerProcessor === "function") {
  registerProcessor("ostrel-speaker", class extends AudioWorkletProcessor {
    constructor() {
      super();
      this.speaker = new OstrelSpeaker(sampleRate);
      this.blocks = 0;
      this.port.onmessage = (e) => this.speaker.message(e.data, currentTime);
    }
    process(inputs, outputs) {
      this.speaker.render(outputs[0][0], currentTime);
      for (let c = 1; c < outputs[0].length; ++c) outputs[0][c].set(outputs[0][0]);
      // Tell the page now and then that sound is being made (and fed).
      if (++this.blocks % 64 === 0) this.port.postMessage({ fed: this.speaker.fed, frames: this.speaker.frames });
      return true;
    }
  });
}
