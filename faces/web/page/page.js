// The page around the game: the canvas, the speaker, the line of controls,
// the touch controls, the layout, the game folder's storage and the service
// worker, and the hold the tests have on the machine (window.ostrel).
"use strict";

(function () {
  // The touch controls: each key's KeyboardEvent code, what it types (its
  // KeyboardEvent.key), its cap and what it does in the game (names of the
  // page's texts; an arrow's cap is its sign in every language).
  const TOUCH_ARROWS = [["ArrowUp", "ArrowUp", "↑", "page.touch_up"], ["ArrowLeft", "ArrowLeft", "←", "page.touch_left"],
                        ["ArrowRight", "ArrowRight", "→", "page.touch_right"],
                        ["ArrowDown", "ArrowDown", "↓", "page.touch_down"]];
  const TOUCH_KEYS = [["Space", " ", "page.touch_space_key", "page.touch_space"],
                      ["Enter", "Enter", "page.touch_enter_key", "page.touch_enter"],
                      ["Escape", "Escape", "Esc", "page.touch_esc"], ["KeyS", "s", "S", "page.touch_s"],
                      ["KeyN", "n", "N", "page.touch_n"], ["KeyP", "p", "P", "page.touch_p"],
                      ["F1", "F1", "F1", "page.touch_f1"], ["F2", "F2", "F2", "page.touch_f2"]];
  const TYPED = Object.fromEntries([...TOUCH_ARROWS, ...TOUCH_KEYS].map(([code, key]) => [code, key]));

  const $ = (id) => document.getElementById(id);
  const canvas = $("screen");
  // A canvas that skips the browser's usual double buffering: drawing it
  // costs a page without a graphics card half as much.
  const context = canvas.getContext("2d", { alpha: false, desynchronized: true });
  const statusLine = $("status");
  const notice = $("notice");
  const volumeSlider = $("volume");
  const muteButton = $("mute");
  const touchToggle = $("touch-toggle");
  const params = new URLSearchParams(location.search);

  // What the player chose, kept across visits.
  const remembered = {
    get(name, otherwise) {
      try { const v = localStorage.getItem("ostrel." + name); return v === null ? otherwise : v; } catch (e) { return otherwise; }
    },
    set(name, value) { try { localStorage.setItem("ostrel." + name, String(value)); } catch (e) { /* not kept */ } },
  };
  const lookButton = $("look");
  // The picture's look, "sharp" or "crt" (no storage: the sharp look).
  let look = remembered.get("look", "sharp") === "crt" ? "crt" : "sharp";

  // ---- The page's language: the address's lang=, else the browser's, else the game's own ----
  // The page's texts in every language the game speaks are OSTREL_TEXTS (texts.js, made from the
  // game's catalogue); the game tells the page which one it speaks once it runs.
  const languageSelector = $("language");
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
  const asked = spoken(params.get("lang"));
  let language = asked || spoken(remembered.get("language", null)) ||
                 (navigator.languages || [navigator.language]).map(spoken).find((c) => c) || codes[0];
  const text = (name) => OSTREL_TEXTS[language][name] || OSTREL_TEXTS[codes[0]][name];
  let status = { name: "page.loading", value: null };  // what the status line says, to say again in another language
  const say = (name, value) => {
    status = { name, value };
    statusLine.textContent = name ? text(name).replace("{}", value === null || value === undefined ? "" : value) : "";
  };
  for (const code of codes) languageSelector.add(new Option(OSTREL_TEXTS[code]["language.name"], code));
  const showTexts = () => {
    document.documentElement.lang = language;
    for (const e of document.querySelectorAll("[data-text]")) e.textContent = text(e.dataset.text);
    for (const e of document.querySelectorAll("[data-label]")) {  // a touch key: its cap and what it does
      e.setAttribute("aria-label", e.firstChild.textContent + ": " + text(e.dataset.label));
    }
    muteButton.textContent = text(speaker.muted ? "page.sound_off" : "page.sound_on");
    touchToggle.textContent = text(touch.on ? "page.touch_hide" : "page.touch_show");
    lookButton.textContent = text(look === "crt" ? "page.look_crt" : "page.look_sharp");
    languageSelector.value = language;
    say(status.name, status.value);
  };
  // Another language: the page comes again in it (the game folder stays in
  // the browser's storage), and keeps it for the next visits.
  languageSelector.addEventListener("change", () => {
    remembered.set("language", languageSelector.value);
    params.set("lang", languageSelector.value);
    location.search = params.toString();
  });

  $("options-toggle").addEventListener("click", (e) => {
    document.body.classList.toggle("options");
    layout();
    e.currentTarget.blur();
  });
  $("forget").disabled = true;  // until this tab has the game

  // ---- The speaker: starts on the first key or touch, as browsers require ----
  // Its samples are made by speaker.wasm (speaker.js carries the messages).
  // While the game is silent for a while the sound device is let go.
  const speaker = {
    context: null, node: null, core: null, pending: [], pendingEnd: 0, clock: [0, -1, 0.1],
    muted: remembered.get("muted", "0") === "1", fed: 0, frames: 0, soundUntil: 0, resting: false,
    volume() { return this.muted ? 0 : volumeSlider.value / 100; },
    // The messages of one run of the machine go to the worklet together, once
    // the machine sleeps (at top speed the engine's tones come by the hundred a second).
    outbox: [],
    send(m) {
      if (this.node) {
        if (!this.outbox.length) queueMicrotask(() => {
          this.node.port.postMessage({ batch: this.outbox });
          this.outbox = [];
        });
        this.outbox.push(m);
      } else if (this.core) this.core.message(m, this.context.currentTime);
      else if (m.items || m.cut !== undefined) this.pending.push(m);
    },
    start() {
      if (this.context) {
        this.wake();
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.context = new Context({ latencyHint: "interactive" });
      const connected = () => {
        for (const m of this.pending) this.send(m);
        this.pending = [];
        this.send({ volume: this.volume(), clock: this.clock });
        if (page.storageOk && page.stoppedWith === null && status.name === "page.sound_hint") say(null);
      };
      loaded.then(async ([bytes, worklet]) => {
        if (this.context.audioWorklet) {
          await this.context.audioWorklet.addModule(worklet);
          this.node = new AudioWorkletNode(this.context, "ostrel-speaker",
                                           { outputChannelCount: [1], processorOptions: { wasm: bytes } });
          this.node.port.onmessage = (e) => { this.fed = e.data.fed; this.frames = e.data.frames; };
          this.node.connect(this.context.destination);
        } else {  // no worklets (a page not served from a secure address): play from the page
          const core = await OstrelSpeaker.madeLater(bytes, this.context.sampleRate);
          const processor = this.context.createScriptProcessor(1024, 0, 1);
          processor.onaudioprocess = (e) => {
            core.render(e.outputBuffer.getChannelData(0), e.playbackTime);
            this.fed = core.fed;
            this.frames = core.frames;
          };
          processor.connect(this.context.destination);
          this.core = core;
        }
        connected();
      }).catch((e) => say("page.no_sound", e.message));
    },
    wake() {
      if (this.resting) this.send({ clock: this.clock });  // where the machine stands now
      this.resting = false;
      if (this.context && this.context.state !== "running") this.context.resume();
    },
    tone(startTick, endTick, freq, endS) {
      if (!this.node && !this.core && this.clock[0] >= this.pendingEnd) this.pending = [];  // all played
      this.pendingEnd = Math.max(this.pendingEnd, endS);
      if (freq > 0) {
        this.soundUntil = Math.max(this.soundUntil, endS);
        if (this.resting) this.wake();
      }
      this.send({ items: [[startTick, endTick, freq]] });
    },
    told(real) {
      // A second without a sound: the device rests until the next one.
      if (this.context && !this.resting && this.context.state === "running" && real > this.soundUntil + 1) {
        this.resting = true;
        this.context.suspend();
      }
    },
  };
  // The speaker's module and its worklet's script, fetched with the page, so
  // that the page holds every file of its version once it has started.
  const loaded = Promise.all([
    fetch("speaker.wasm").then((r) => r.arrayBuffer()),
    fetch("speaker.js").then((r) => r.text()).then((t) => URL.createObjectURL(new Blob([t], { type: "text/javascript" }))),
  ]);
  loaded.catch(() => {});

  addEventListener("keydown", () => speaker.start(), true);
  addEventListener("pointerdown", () => speaker.start(), true);

  volumeSlider.value = remembered.get("volume", "25");
  volumeSlider.addEventListener("input", () => {
    speaker.send({ volume: speaker.volume() });
    remembered.set("volume", volumeSlider.value);
  });
  volumeSlider.addEventListener("change", () => volumeSlider.blur());
  muteButton.addEventListener("click", () => {
    speaker.muted = !speaker.muted;
    remembered.set("muted", speaker.muted ? 1 : 0);
    muteButton.textContent = text(speaker.muted ? "page.sound_off" : "page.sound_on");
    speaker.send({ volume: speaker.volume() });
    muteButton.blur();
  });
  $("fullscreen").addEventListener("click", (e) => {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().then(() => {
        // A phone turns to landscape for the game, where the browser lets it.
        if (touch.on && screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
      }).catch(() => {});
    }
    e.currentTarget.blur();
  });

  // ---- The touch controls: on touch screens, or when asked for ----
  const press = (code, state) => {
    if (page.running) Module.ccall("ostrel_web_key", null, ["string", "string", "number"], [code, TYPED[code], state]);
  };
  const touch = {
    on: false,
    held: [],  // [pointerId, code] of the fingers down, the latest last
    build() {
      const add = (into, code, cap, capText, what) => {
        const b = document.createElement("button");
        b.type = "button";
        b.dataset.code = code;
        b.innerHTML = "<b></b><small></small>";
        if (capText) b.firstChild.dataset.text = cap;
        else b.firstChild.textContent = cap;
        b.lastChild.dataset.text = what;
        b.dataset.label = what;
        b.addEventListener("pointerdown", (e) => this.down(e, b, code));
        for (const end of ["pointerup", "pointercancel", "lostpointercapture"]) b.addEventListener(end, (e) => this.up(e, b));
        b.addEventListener("contextmenu", (e) => e.preventDefault());
        into.appendChild(b);
      };
      for (const [code, , cap, what] of TOUCH_ARROWS) add($("arrows"), code, cap, false, what);
      for (const [code, , cap, what] of TOUCH_KEYS) add($("keys"), code, cap, cap.startsWith("page."), what);
    },
    down(e, b, code) {
      e.preventDefault();
      speaker.start();
      b.setPointerCapture(e.pointerId);
      b.classList.add("held");
      this.held.push([e.pointerId, code, b]);
      press(code, 1);
    },
    up(e, b) {
      const at = this.held.findIndex((h) => h[0] === e.pointerId);
      if (at < 0) return;
      const [, code] = this.held[at];
      this.held.splice(at, 1);
      if (!this.held.some((h) => h[2] === b)) b.classList.remove("held");
      press(code, 0);
      // Another finger still down (steering while changing speed): its key repeats again.
      if (at === this.held.length && this.held.length) press(this.held[this.held.length - 1][1], 2);
    },
    show(on) {
      this.on = on;
      document.body.classList.toggle("touch", on);
      touchToggle.textContent = text(on ? "page.touch_hide" : "page.touch_show");
      layout();
    },
  };
  touch.build();
  const coarse = matchMedia("(pointer: coarse)").matches;
  touchToggle.addEventListener("click", () => {
    touch.show(!touch.on);
    remembered.set("touch", touch.on ? "on" : "off");
    touchToggle.blur();
  });

  // ---- Game controllers: noticed when one announces itself ----
  // While a page listens for controllers (or has asked for them) the browser
  // polls them 60 times a second on a thread of its own, controllers or not:
  // 1-2% of a core. Until one announces itself (the browser does so at its
  // first button pressed while the page listens) the page listens one second
  // in every six: a controller is noticed within a few seconds of pressing
  // its buttons. Once one is there the page listens on, until the last one goes.
  const pads = {
    there: new Set(),  // the indices of the controllers announced and not gone
    listening: false,
    listenMs: 1000, restMs: 5000,
    listen(on) {
      if (on === this.listening) return;
      this.listening = on;
      for (const [name, f] of [["gamepadconnected", this.connected], ["gamepaddisconnected", this.gone]]) {
        if (on) addEventListener(name, f);
        else removeEventListener(name, f);
      }
    },
    connected: (e) => {
      pads.there.add(e.gamepad.index);
      page.wake();  // the machine looks at it at once
    },
    gone: (e) => {
      pads.there.delete(e.gamepad.index);
      page.wake();
    },
    cycle() {
      if (!pads.there.size) pads.listen(!pads.listening);
      setTimeout(pads.cycle, pads.listening ? pads.listenMs : pads.restMs);
    },
  };
  pads.cycle();

  // ---- The layout: the largest 4:3 picture that fits beside or above the controls ----
  function layout() {
    const portrait = innerHeight > innerWidth;
    document.body.classList.toggle("portrait", portrait);
    document.body.classList.toggle("landscape", !portrait);
    const bar = $("bar").offsetHeight;
    let w = innerWidth, h = innerHeight - bar;
    if (touch.on && portrait) h -= Math.max($("arrows").offsetHeight, $("keys").offsetHeight);
    if (touch.on && !portrait) w -= $("arrows").offsetWidth + $("keys").offsetWidth;
    const width = Math.max(0, Math.floor(Math.min(w, h * 4 / 3)));
    canvas.style.width = width + "px";
    canvas.style.height = Math.floor(width * 3 / 4) + "px";
  }
  addEventListener("resize", layout);
  // The line of controls and the touch controls change size with their texts
  // (another language, a longer status line): the picture makes room.
  if (window.ResizeObserver) {
    const watch = new ResizeObserver(() => layout());
    for (const id of ["bar", "arrows", "keys"]) watch.observe($(id));
  }
  touch.show(params.get("touch") === "1" || (params.get("touch") !== "0" && remembered.get("touch", coarse ? "on" : "off") === "on"));

  // ---- Forgetting the saved game: asked first ----
  const forgetDialog = $("forget-dialog");
  $("forget").addEventListener("click", (e) => {
    e.currentTarget.blur();
    if (page.running || page.stoppedWith !== null) forgetDialog.showModal();
  });
  $("forget-no").addEventListener("click", () => forgetDialog.close());
  $("forget-yes").addEventListener("click", async () => {
    forgetDialog.close();
    await page.forgetSavedGame();
    location.reload();
  });

  // ---- A new version: every file of it comes at once, on the player's word ----
  if ("serviceWorker" in navigator && params.get("offline") !== "0") {
    addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").then((registration) => {
        const offer = () => { if (registration.waiting && navigator.serviceWorker.controller) $("update").hidden = false; };
        offer();
        registration.addEventListener("updatefound", () => {
          const coming = registration.installing;
          if (coming) coming.addEventListener("statechange", offer);
        });
        $("update-now").addEventListener("click", () => {
          if (registration.waiting) registration.waiting.postMessage("activate");
        });
      }).catch((e) => console.warn("no service worker: " + e));
      let reloading = false;
      navigator.serviceWorker.addEventListener("controllerchange", () => {
        // The new version took over: a page that had an older one loads it whole.
        if (page.hadController && !reloading) {
          reloading = true;
          location.reload();
        }
      });
    });
  }

  // ---- The look: sharp pixels, or a CRT's scanlines and glow; remembered ----
  const scanlines = $("scanlines");
  // The lines over the picture, one for each of the screen's own (200, 400 or
  // 480), and the glow and the spots' roundness in proportion to them.
  const placeScanlines = () => {
    // The lines lie in the picture's own frame (#stage), over the canvas.
    Object.assign(scanlines.style, {
      left: canvas.offsetLeft + "px", top: canvas.offsetTop + "px",
      width: canvas.offsetWidth + "px", height: canvas.offsetHeight + "px",
    });
    scanlines.style.setProperty("--lines", canvas.height);
    const line = canvas.offsetHeight / canvas.height;
    $("spot").setAttribute("stdDeviation", (0.2 * line).toFixed(2));
    $("halo").setAttribute("stdDeviation", (0.8 * line).toFixed(2));
  };
  const showLook = () => {
    document.body.classList.toggle("crt", look === "crt");
    lookButton.textContent = text(look === "crt" ? "page.look_crt" : "page.look_sharp");
    placeScanlines();
  };
  lookButton.addEventListener("click", () => {
    look = look === "crt" ? "sharp" : "crt";
    remembered.set("look", look);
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
    paused: false,
    running: false,       // the game has its turn and runs in this tab
    stoppedWith: null,    // the exit status once the program has ended
    storageOk: true,
    storage: OstrelStorage,
    hadController: "serviceWorker" in navigator && !!navigator.serviceWorker.controller,
    language,                        // the page's choice, which the game speaks unless it replays a recording
    languageAsked: asked !== null,   // chosen by the address's lang=
    speaking(code) {                 // the game says which language it speaks
      if (code === language || !OSTREL_TEXTS[code]) return;
      language = code;
      showTexts();
    },
    wakeUp: null,
    show(heap, at, w, h, rects) {  // the machine's screen; the rectangles (x, y, width, height) have changed
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
        placeScanlines();  // another mode, another number of lines
      }
      const picture = new ImageData(new Uint8ClampedArray(heap.buffer, at, w * h * 4), w, h);
      for (let i = 0; i < rects.length; i += 4) context.putImageData(picture, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
      if (page.firstFrameMs === null) {
        page.firstFrameMs = performance.now();
        if (page.storageOk) say("page.sound_hint");
        else if (status.name !== "page.no_storage_why") say("page.no_storage");
        setTimeout(page.choosePictureRate, 0);
      }
    },
    tone: (startTick, endTick, freq, endS) => speaker.tone(startTick, endTick, freq, endS),
    cut: (now) => speaker.send({ cut: now }),
    clock(real, reached, forS) {
      speaker.clock = [real, reached, forS];
      // A resting device hears of the machine when it wakes: every message
      // wakes the audio thread.
      if (!speaker.resting) speaker.send({ clock: speaker.clock });
      speaker.told(real);
    },
    pausedNow(paused) { page.paused = paused !== 0; },
    keysTaken: 0,       // the player's keys taken for the machine, and the last of them
    lastKeys: [],
    taken(key) {
      ++page.keysTaken;
      page.lastKeys.push(key);
      if (page.lastKeys.length > 64) page.lastKeys.shift();
    },
    // Without a graphics card (no WebGL, or one drawn by the processor) every
    // picture costs the browser a few milliseconds: the page shows fewer.
    softwareDrawn: null,
    choosePictureRate() {
      const probe = document.createElement("canvas").getContext("webgl");
      let renderer = "";
      if (probe) {
        const info = probe.getExtension("WEBGL_debug_renderer_info");
        if (info) renderer = String(probe.getParameter(info.UNMASKED_RENDERER_WEBGL));
        const lose = probe.getExtension("WEBGL_lose_context");
        if (lose) lose.loseContext();
      }
      page.softwareDrawn = !probe || /swiftshader|llvmpipe|softpipe|software/i.test(renderer);
      Module._ostrel_web_pictures_per_second(page.softwareDrawn ? 12 : 30);
    },
    sleep(ms) {
      return new Promise((resolve) => {
        const done = () => { clearTimeout(timer); page.wakeUp = null; resolve(); };
        const timer = setTimeout(done, ms);
        page.wakeUp = done;
      });
    },
    wake() { if (page.wakeUp) page.wakeUp(); },
    controllers: () => pads.there.size,
    async openStorage(dir) {
      const kept = await OstrelStorage.open(Module.FS, dir, () => {
        notice.dataset.text = "page.elsewhere";
        notice.textContent = text("page.elsewhere");
        notice.hidden = false;
        say(null);
      });
      notice.hidden = true;
      page.running = true;
      $("forget").disabled = false;
      if (!kept) page.storageFailed(null);
      return kept;
    },
    async flushStorage() {
      try {
        await OstrelStorage.flush();
      } catch (e) {
        page.storageFailed(String(e));
      }
    },
    // The saved game and its flag go back to how the game ships them.
    async forgetSavedGame() {
      const FS = Module.FS, dir = OstrelStorage.dir;
      if (FS.analyzePath(dir + "/salva.dt").exists) FS.unlink(dir + "/salva.dt");
      FS.writeFile(dir + "/confil.dt", FS.readFile("/shipped/confil.dt"));
      OstrelStorage.changed.add(dir + "/confil.dt");
      await page.flushStorage();
    },
    storageFailed(why) {
      page.storageOk = false;
      if (why) say("page.no_storage_why", why);
      else say("page.no_storage");
    },
    stopped(code, message) {  // the exit status of the program, as the desktop game's
      page.stoppedWith = code;
      if (code === 0) say("page.ended");
      else if (code === 1) say("page.error_stop");
      else say("page.error", message);
    },
  };

  // The tests' hold on the machine: its time, whether it stands at a stop,
  // and going on to the next stop.
  window.ostrel = {
    page, speaker, touch, layout, pads,
    time: () => (page.running && Module._ostrel_web_time ? Module._ostrel_web_time() : 0),
    keysTaken: () => page.keysTaken,
    language: () => language,
    lastKeys: () => page.lastKeys.slice(),
    paused: () => page.paused,
    resume: (nextPauseS) => Module._ostrel_web_resume(nextPauseS === undefined ? -1 : nextPauseS),
    audio: () => ({
      state: speaker.context ? speaker.context.state : "none",
      played: speaker.node ? "worklet" : speaker.core ? "page" : "none",  // where the samples are played
      fed: speaker.fed, frames: speaker.frames,
    }),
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
