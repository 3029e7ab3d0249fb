// The page around the game: the canvas, the speaker, the line of controls,
// and the hold the tests have on the machine (window.ostrel).
"use strict";

(function () {
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d", { alpha: false });
  const statusLine = document.getElementById("status");
  const volumeSlider = document.getElementById("volume");
  const muteButton = document.getElementById("mute");
  const fullscreenButton = document.getElementById("fullscreen");

  const say = (text) => { statusLine.textContent = text; };

  // ---- The speaker: starts on the first key or click, as browsers require ----
  const speaker = {
    context: null, node: null, core: null, pending: [], clock: 0, muted: false,
    fed: 0, frames: 0,
    volume() { return this.muted ? 0 : volumeSlider.value / 100; },
    send(m) {
      if (this.node) this.node.port.postMessage(m);
      else if (this.core) this.core.message(m, this.context.currentTime);
    },
    start() {
      if (this.context) {
        if (this.context.state !== "running") this.context.resume();
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.context = new Context({ latencyHint: "interactive" });
      const connected = () => {
        this.send({ volume: this.volume(), clock: this.clock, items: this.pending });
        this.pending = [];
        if (page.storageOk && page.stoppedWith === null) say("");
      };
      if (this.context.audioWorklet) {
        this.context.audioWorklet.addModule("speaker.js").then(() => {
          this.node = new AudioWorkletNode(this.context, "ostrel-speaker", { outputChannelCount: [1] });
          this.node.port.onmessage = (e) => { this.fed = e.data.fed; this.frames = e.data.frames; };
          this.node.connect(this.context.destination);
          connected();
        });
      } else {  // no worklets (a page not served from a secure address): play from the page
        this.core = new OstrelSpeaker(this.context.sampleRate);
        const processor = this.context.createScriptProcessor(1024, 0, 1);
        processor.onaudioprocess = (e) => {
          this.core.render(e.outputBuffer.getChannelData(0), this.context.currentTime);
          this.fed = this.core.fed;
          this.frames = this.core.frames;
        };
        processor.connect(this.context.destination);
        connected();
      }
    },
    tone(start, end, freq) {
      if (this.node || this.core) this.send({ items: [[start, end, freq]] });
      else {
        this.pending.push([start, end, freq]);
        this.pending = this.pending.filter((it) => it[1] > this.clock);
      }
    },
  };
  let keysSeen = 0;
  window.addEventListener("keydown", () => { ++keysSeen; speaker.start(); }, true);
  window.addEventListener("pointerdown", () => speaker.start(), true);
  volumeSlider.addEventListener("input", () => speaker.send({ volume: speaker.volume() }));
  muteButton.addEventListener("click", () => {
    speaker.muted = !speaker.muted;
    muteButton.textContent = speaker.muted ? "Audio: no" : "Audio: sì";
    speaker.send({ volume: speaker.volume() });
    muteButton.blur();
  });
  fullscreenButton.addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen();
    fullscreenButton.blur();
  });
  volumeSlider.addEventListener("change", () => volumeSlider.blur());

  // ---- What the machine's face calls ----
  const page = {
    firstFrameMs: null,   // performance.now() when the first screen was shown
    time: 0,              // machine time, seconds
    paused: false,
    stoppedWith: null,    // the exit status once the program has ended
    storageDirty: false,
    storageOk: true,
    show(heap, at, w, h, x, y, dw, dh) {  // the machine's screen; only x, y, dw, dh have changed
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(heap.buffer, at, w * h * 4), w, h), 0, 0, x, y, dw, dh);
      if (page.firstFrameMs === null) {
        page.firstFrameMs = performance.now();
        say(page.storageOk ? "Il suono parte col primo tasto." : "Questo browser non conserva i salvataggi.");
      }
    },
    tone: (start, end, freq) => speaker.tone(start, end, freq),
    cut: (now, cutEnd) => speaker.send({ cut: [now, cutEnd] }),
    clock(now) {
      speaker.clock = now;
      speaker.send({ clock: now });
    },
    state(now, paused) {
      page.time = now;
      page.paused = paused !== 0;
    },
    storageFailed(why) {
      page.storageOk = false;
      say("Questo browser non conserva i salvataggi (" + why + ").");
    },
    stopped(status, message) {  // the exit status of the program, as the desktop game's
      page.stoppedWith = status;
      if (status === 0) say("Fine. Ricarica la pagina per giocare ancora.");
      else if (status === 1) say("Il gioco si è fermato per un errore. Ricarica la pagina per giocare ancora.");
      else say("Errore: " + message);
    },
    flushStorage: async () => {},
  };

  // The tests' hold on the machine: its time, whether it stands at a stop,
  // and going on to the next stop.
  window.ostrel = {
    page, speaker,
    time: () => page.time,
    keysSeen: () => keysSeen,
    paused: () => page.paused,
    resume: (nextPauseS) => Module._ostrel_web_resume(nextPauseS === undefined ? -1 : nextPauseS),
    audio: () => ({ state: speaker.context ? speaker.context.state : "none", fed: speaker.fed, frames: speaker.frames }),
    pixels() {  // the canvas as base64 RGBA, for comparing screens
      const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
      let text = "";
      for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return { width: canvas.width, height: canvas.height, rgba: btoa(text) };
    },
  };

  window.Module = {
    ostrel: page,
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: () => {},
    onAbort: (what) => say("Errore: " + what),
  };
})();
