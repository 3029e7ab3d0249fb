// The page's speaker: carries the machine's messages to the speaker's
// samples (speaker.wasm, the same C++ as the window's sound) and their
// samples to the sound device. It runs as an AudioWorklet on the audio
// thread, or on the page itself where the browser has no worklets; the
// samples are made only in speaker.wasm.
"use strict";

class OstrelSpeaker {
  // What speaker.wasm may ask of the page: nothing but its own end.
  static imports(module) {
    const imports = {
      wasi_snapshot_preview1: { proc_exit: (status) => { throw new Error("speaker.wasm stopped: " + status); } },
      env: { emscripten_notify_memory_growth: () => {} },
    };
    for (const it of WebAssembly.Module.imports(module)) {
      if (!imports[it.module] || !imports[it.module][it.name]) {
        throw new Error("speaker.wasm asks for " + it.module + "." + it.name + ", which the page does not give");
      }
    }
    return imports;
  }

  // From the bytes of speaker.wasm, at once (the worklet, node) or, on the
  // page itself, where big modules are made in the background, later.
  static made(bytes, rate) {
    const module = new WebAssembly.Module(bytes);
    return new OstrelSpeaker(new WebAssembly.Instance(module, OstrelSpeaker.imports(module)), rate);
  }
  static async madeLater(bytes, rate) {
    const module = await WebAssembly.compile(bytes);
    return new OstrelSpeaker(await WebAssembly.instantiate(module, OstrelSpeaker.imports(module)), rate);
  }

  // `rate`: the device's samples a second.
  constructor(instance, rate) {
    this.wasm = instance.exports;
    this.wasm._initialize();
    this.at = this.wasm.ostrel_speaker_open(rate);
    this.size = this.wasm.ostrel_speaker_buffer_samples();
    this.rate = rate;
    this.used = this.size;  // samples of the buffer already played
  }

  // {items: [[start_tick, end_tick, freq_hz], ...]}, {cut: now_s}, {volume},
  // {clock: [real_s, reached_s, for_s]} (reached_s below 0: unbounded; the
  // machine stands if not heard of within for_s), or {batch: [message, ...]};
  // `audioNow` is the audio clock as the message arrives.
  message(m, audioNow) {
    if (m.batch) {  // several, in their order
      for (const one of m.batch) this.message(one, audioNow);
      return;
    }
    const w = this.wasm;
    if (m.volume !== undefined) w.ostrel_speaker_volume(m.volume);
    if (m.items) for (const it of m.items) w.ostrel_speaker_append(it[0], it[1], it[2]);
    if (m.cut !== undefined) w.ostrel_speaker_cut(m.cut);
    if (m.clock) w.ostrel_speaker_clock(m.clock[0], m.clock[1], m.clock[2], audioNow);
  }

  // Fills `out` with the next samples; `audioNow` is the audio clock of its first.
  render(out, audioNow) {
    for (let i = 0; i < out.length;) {
      if (this.used === this.size) {
        this.wasm.ostrel_speaker_fill(audioNow + i / this.rate);
        this.used = 0;
      }
      if (!this.samples || this.samples.buffer !== this.wasm.memory.buffer) {
        this.samples = new Float32Array(this.wasm.memory.buffer, this.at, this.size);
      }
      const n = Math.min(this.size - this.used, out.length - i);
      for (let k = 0; k < n; ++k) out[i + k] = this.samples[this.used + k];
      this.used += n;
      i += n;
    }
  }

  // Samples that carried a tone, and all samples made.
  get fed() { return this.wasm.ostrel_speaker_sounding(); }
  get frames() { return this.wasm.ostrel_speaker_made(); }
}

if (typeof registerProcessor === "function") {
  registerProcessor("ostrel-speaker", class extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.speaker = OstrelSpeaker.made(options.processorOptions.wasm, sampleRate);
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
