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
  const languageSelector = document.getElementById("language");
  const lookButton = document.getElementById("look");
  let look = "sharp";  // the picture's look: "sharp" or "crt"

  // ---- The page's language: the address's lang=, else the browser's, else the game's own ----
  // The page's texts in every language the game speaks are OSTREL_TEXTS (texts.js, made from the
  // game's catalogue); the game tells the page which one it speaks once it runs.
  const codes = Object.keys(OSTREL_TEXTS);
  const spoken = (wanted) => {  // "en", "en-GB", "EN_us.UTF-8": the code of the game's language, or null
    if (!wanted) return null;
    const full = wanted.toLowerCase().replace(/-/g, "_").split(/[.@]/)[0];
    for (const form of [full, full.split("_")[0]]) {
      const found = codes.find((c) => c.toLowerCase() === form);
      if (found) return found;
    }
    return null;
  };
  const address = new URLSearchParams(location.search);
  const asked = spoken(address.get("lang"));
  let language = asked || (navigator.languages || [navigator.language]).map(spoken).find((c) => c) || codes[0];
  const text = (name) => OSTREL_TEXTS[language][name] || OSTREL_TEXTS[codes[0]][name];
  let status = { name: "page.loading", value: null };  // what the status line says, to say again in another language
  const say = (name, value) => {
    status = { name, value };
    statusLine.textContent = name ? text(name).replace("{}", value === null ? "" : value) : "";
  };
  for (const code of codes) languageSelector.add(new Option(OSTREL_TEXTS[code]["language.name"], code));
  const showTexts = () => {
    document.documentElement.lang = language;
    for (const e of document.querySelectorAll("[data-text]")) e.textContent = text(e.dataset.text);
    muteButton.textContent = text(speaker.muted ? "page.sound_off" : "page.sound_on");
    lookButton.textContent = text(look === "crt" ? "page.look_crt" : "page.look_sharp");
    languageSelector.value = language;
    say(status.name, status.value);
  };
  // Another language: the page comes again in it (the game folder stays in the browser's storage).
  languageSelector.addEventListener("change", () => {
    address.set("lang", languageSelector.value);
    location.search = address.toString();
  });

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
        if (page.storageOk && page.stoppedWith === null) say(null);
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
    muteButton.textContent = text(speaker.muted ? "page.sound_off" : "page.sound_on");
    speaker.send({ volume: speaker.volume() });
    muteButton.blur();
  });
  fullscreenButton.addEventListener("click", () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen();
    fullscreenButton.blur();
  });
  volumeSlider.addEventListener("change", () => volumeSlider.blur());

  // ---- The look: sharp pixels, or a CRT's scanlines and glow; remembered ----
  const scanlines = document.getElementById("scanlines");
  try {
    if (localStorage.getItem("ostrel.look") === "crt") look = "crt";
  } catch (e) {}  // no storage: the sharp look
  // The lines over the picture, one for each of the screen's own (200, 400 or
  // 480), and the glow and the spots' roundness in proportion to them.
  const placeScanlines = () => {
    const r = canvas.getBoundingClientRect();
    Object.assign(scanlines.style, {
      left: r.left + window.scrollX + "px", top: r.top + window.scrollY + "px",
      width: r.width + "px", height: r.height + "px",
    });
    scanlines.style.setProperty("--lines", canvas.height);
    const line = r.height / canvas.height;
    document.getElementById("spot").setAttribute("stdDeviation", (0.2 * line).toFixed(2));
    document.getElementById("halo").setAttribute("stdDeviation", (0.8 * line).toFixed(2));
  };
  const showLook = () => {
    document.body.classList.toggle("crt", look === "crt");
    lookButton.textContent = text(look === "crt" ? "page.look_crt" : "page.look_sharp");
    placeScanlines();
  };
  lookButton.addEventListener("click", () => {
    look = look === "crt" ? "sharp" : "crt";
    try {
      localStorage.setItem("ostrel.look", look);
    } catch (e) {}
    showLook();
    lookButton.blur();
  });
  window.addEventListener("resize", placeScanlines);
  document.addEventListener("fullscreenchange", placeScanlines);
  if (window.ResizeObserver) new ResizeObserver(placeScanlines).observe(canvas);
  showLook();

  // ---- What the machine's face calls ----
  const page = {
    firstFrameMs: null,   // performance.now() when the first screen was shown
    time: 0,              // machine time, seconds
    paused: false,
    stoppedWith: null,    // the exit status once the program has ended
    storageDirty: false,
    storageOk: true,
    language,                        // the page's choice, which the game speaks unless it replays a recording
    languageAsked: asked !== null,   // chosen by the address's lang=
    speaking(code) {                 // the game says which language it speaks
      if (code === language || !OSTREL_TEXTS[code]) return;
      language = code;
      showTexts();
    },
    show(heap, at, w, h, x, y, dw, dh) {  // the machine's screen; only x, y, dw, dh have changed
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        placeScanlines();  // another mode, another number of lines
      }
      context.putImageData(new ImageData(new Uint8ClampedArray(heap.buffer, at, w * h * 4), w, h), 0, 0, x, y, dw, dh);
      if (page.firstFrameMs === null) {
        page.firstFrameMs = performance.now();
        if (page.storageOk) say("page.sound_hint");
        else if (status.name !== "page.no_storage_why") say("page.no_storage");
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
      if (why) say("page.no_storage_why", why);
      else say("page.no_storage");
    },
    stopped(status, message) {  // the exit status of the program, as the desktop game's
      page.stoppedWith = status;
      if (status === 0) say("page.ended");
      else if (status === 1) say("page.error_stop");
      else say("page.error", message);
    },
    flushStorage: async () => {},
  };

  // The tests' hold on the machine: its time, whether it stands at a stop,
  // and going on to the next stop.
  window.ostrel = {
    page, speaker,
    time: () => page.time,
    keysSeen: () => keysSeen,
    language: () => language,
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

  showTexts();

  window.Module = {
    ostrel: page,
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: () => {},
    onAbort: (what) => say("page.error", what),
  };
})();
