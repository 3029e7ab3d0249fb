// The game folder in the browser's storage, and one tab at a time.
//
// The folder lives in memory while the game runs and in IndexedDB between
// visits, one record a file (the records IDBFS kept for earlier versions of
// the page, read and written the same way). A tab writes back only the files
// its game wrote, renamed or removed, never its whole copy of the folder. Only
// one tab of the game plays at a time: a second one waits for its turn, and
// says so, and reads the folder only once it has it (a lock through the Web
// Locks API, or a word on a BroadcastChannel where there are no locks).
"use strict";

const OstrelStorage = (() => {
  const DB_VERSION = 21;      // IDBFS's own, so earlier visits' saves stay readable
  const STORE = "FILE_DATA";  // one record a file: {timestamp, mode, contents}, keyed by its path

  const done = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
  const finished = (transaction) => new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = transaction.onabort = () => reject(transaction.error || new Error("aborted"));
  });

  function openDatabase(name) {
    const request = indexedDB.open(name, DB_VERSION);
    request.onupgradeneeded = () => {
      const store = request.result.objectStoreNames.contains(STORE)
        ? request.transaction.objectStore(STORE) : request.result.createObjectStore(STORE);
      if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
    };
    return done(request);
  }

  // Waits until no other tab plays the game; `waiting()` is called if this one has to.
  function takeTurn(waiting) {
    if (navigator.locks) {
      return new Promise((turn) => {
        const hold = () => { turn(); return new Promise(() => {}); };  // held while the page lives
        navigator.locks.request("ostrel-game", { ifAvailable: true }, (lock) => {
          if (lock) return hold();
          waiting();
          return navigator.locks.request("ostrel-game", hold);
        });
      });
    }
    if (typeof BroadcastChannel === "undefined") return Promise.resolve();
    // No locks (a page not served from a secure address): the tabs tell each
    // other. A tab asks; one that plays answers, and says so every second
    // while it plays; of two asking at once the earlier goes first. A waiting
    // tab asks again when the one that played lets go, or falls silent (a
    // tab closed or killed before it could say so).
    return new Promise((turn) => {
      const channel = new BroadcastChannel("ostrel-game");
      const me = { at: performance.timeOrigin + performance.now(), id: Math.random() };
      const before = (other) => other.at < me.at || (other.at === me.at && other.id < me.id);
      let state = "asking", timer = 0, heard = 0;
      const ask = () => {
        state = "asking";
        channel.postMessage({ ask: me });
        clearTimeout(timer);
        timer = setTimeout(() => {
          state = "playing";
          addEventListener("pagehide", () => channel.postMessage({ released: true }));
          setInterval(() => channel.postMessage({ playing: true }), 1000);
          turn();
        }, 200);
      };
      const wait = () => {
        if (state !== "waiting") waiting();
        clearTimeout(timer);
        state = "waiting";
        heard = performance.now();
      };
      setInterval(() => {
        if (state === "waiting" && performance.now() - heard > 3000) ask();
      }, 1000);
      channel.onmessage = (e) => {
        const m = e.data;
        if (m.ask && state === "playing") channel.postMessage({ playing: true });
        else if (m.ask && state === "asking" && before(m.ask)) wait();
        else if (m.playing && state !== "playing") wait();
        else if (m.released && state === "waiting") ask();
      };
      ask();
    });
  }

  return {
    dir: null,
    db: null,
    changed: new Set(),  // paths in the folder written, renamed or removed since the last flush

    // Takes this tab's turn, makes the folder `dir` in memory from what the
    // browser keeps, and from then on notes every file of it the game
    // changes. False when the browser keeps nothing for the page.
    async open(FS, dir, waiting) {
      await takeTurn(waiting);
      this.FS = FS;
      this.dir = dir;
      FS.mkdir(dir);
      let kept = false;
      try {
        this.db = await openDatabase(dir);
        const store = this.db.transaction(STORE, "readonly").objectStore(STORE);
        const [paths, records] = await Promise.all([done(store.getAllKeys()), done(store.getAll())]);
        paths.forEach((path, i) => this.restore(String(path), records[i]));
        kept = true;
      } catch (e) {
        this.db = null;
        console.warn("the browser keeps no storage for this page: " + e);
      }
      this.watch();
      return kept;
    },

    restore(path, record) {
      const FS = this.FS;
      if (!this.inside(path) || !record || record.mode === undefined) return;
      if (FS.isDir(record.mode)) {
        if (!FS.analyzePath(path).exists) FS.mkdirTree(path, record.mode);
        return;
      }
      FS.writeFile(path, record.contents);
      FS.chmod(path, record.mode);
      FS.utime(path, record.timestamp, record.timestamp);
    },

    inside(path) { return typeof path === "string" && path.startsWith(this.dir + "/"); },

    watch() {
      const FS = this.FS, changed = this.changed, inside = (p) => this.inside(p);
      for (const name of ["rename", "unlink", "rmdir", "mkdir", "symlink", "truncate"]) {
        const original = FS[name];
        FS[name] = function (a, b) {
          const result = original.apply(FS, arguments);
          if (inside(a)) changed.add(a);
          if (inside(b)) changed.add(b);
          return result;
        };
      }
      const close = FS.close;
      FS.close = function (stream) {
        if (stream && (stream.flags & 3) !== 0 && inside(stream.path)) changed.add(stream.path);
        return close.apply(FS, arguments);
      };
    },

    dirty() { return this.changed.size > 0; },

    // Writes back the files changed since the last time, and no other.
    async flush() {
      const paths = [...this.changed];
      this.changed.clear();
      if (!this.db || !paths.length) return;
      const FS = this.FS;
      const transaction = this.db.transaction(STORE, "readwrite");
      const store = transaction.objectStore(STORE);
      for (const path of paths) {
        const found = FS.analyzePath(path);
        if (found.exists && FS.isFile(found.object.mode)) {
          const stat = FS.stat(path);
          store.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
        } else if (found.exists && FS.isDir(found.object.mode)) {
          store.put({ timestamp: FS.stat(path).mtime, mode: found.object.mode }, path);
        } else {
          store.delete(path);
        }
      }
      await finished(transaction);
    },
  };
})();
