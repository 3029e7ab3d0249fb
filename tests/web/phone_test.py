#!/usr/bin/python3
"""The page on phones and tablets, offline, in two tabs and with a game
controller, in a real headless Chromium, against the headless face.

usage: phone_test.py SITE_DIR OSTREL_BINARY WORK_DIR [SCREENS_DIR]
       (OSTREL_PHONE_PARTS=touch,layouts,fingers,tabs,controller,remembered,offline picks parts)

1. A phone in portrait, then in landscape, touch only (touch events sent
   through the DevTools protocol): from the processor screen to the farewell
   by the touch controls alone, every one of them pressed, the canvas equal
   to the headless face's screenshots at the same machine times. At every
   size from 320x480 up, in both orientations, nothing lies outside the
   viewport, the touch controls never cover the picture, and the picture is
   the largest 4:3 that fits. With SCREENS_DIR the phone's two layouts are
   written there as PNG (the README's pictures).
2. Several fingers at once: an arrow held repeats like a held key; a second
   finger's key comes and goes, and the held arrow repeats on.
3. The site served once, the server stopped, the page reloaded: it plays.
   A new version served replaces the old one whole: the page keeps every
   file of the old one until it is asked to update, then has every file of
   the new one.
4. Two tabs of the game: the second waits its turn and says so (with the
   Web Locks API, and without it); in every order of starting and saving,
   the browser's storage holds the files of the tab that wrote them last (a
   saved game is never lost to a tab that did not save), and a tab writes
   only the files it changed.
5. A game controller stubbed through navigator.getGamepads and its events
   plays the first screens: noticed at its first button pressed while the
   page listens (until then the page listens only part of the time), Start,
   A, the d-pad held (its repeat) and the stick; unplugged with a button
   held, its key stops repeating and the page listens part of the time again.
6. The volume, the mute and the language are remembered; "forget the
   saved game" asks first, keeps it on "no", and on "yes" clears it from the
   storage (the flag as the game ships it) and starts the game again.
"""
import base64
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

import chromium

SITE, BINARY, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
SCREENS = sys.argv[4] if len(sys.argv) > 4 else None
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

checks = chromium.Checks()
check = checks.check
run = chromium.Headless(BINARY, WORK)

# The touch key of each key script name.
TOUCH = {"Up": "ArrowUp", "Down": "ArrowDown", "Left": "ArrowLeft", "Right": "ArrowRight", "Enter": "Enter",
         "Space": "Space", "Esc": "Escape", "s": "KeyS", "n": "KeyN", "p": "KeyP", "F1": "F1", "F2": "F2"}
# Slow machine, the title, a step of the difficulty, a round: faster twice,
# steer both ways, the engine off and on, a pause and on again, Esc and "no",
# Esc and "yes" back to the menu, then "Esci al DOS.." and the farewell.
TOUCH_JOURNEY = [(1, "Enter"), (3, "Space"), (5, "Enter"), (6, "Space"), (19, "Up"), (19.5, "Up"), (20, "Left"),
                 (20.5, "Right"), (21, "F1"), (21.5, "F2"), (22, "p"), (23, "Space"), (24, "Esc"), (25, "n"),
                 (26, "Esc"), (27, "s"), (29, "Right"), (30, "Space")]
TOUCH_SHOTS = [0.5, 2, 5.5, 8, 20.75, 22.5, 24.5, 29.5]
PHONE = (360, 740)
SIZES = [(320, 480), (360, 740), (412, 915), (768, 1024), (1280, 800)]


def tab_url(site, keys, pause, extra=""):
    script = "".join("%s %s\n" % (t, k) for t, k in keys)
    return site.url + "index.html?tod=0&fast=1&pause=%s&keys=%s%s" % (pause, urllib.parse.quote(script), extra)


# ---------------------------------------------------------------- 1. touch

def touch_journey(site, size, label, end_png):
    pngs = run.shots(TOUCH_JOURNEY, TOUCH_SHOTS, 60, os.path.join(WORK, "touch-" + label), "touch-" + label)
    b = chromium.Browser(phone=size)
    try:
        b.driver.get(site.url + "index.html?tod=0&fast=1&pause=0.5")
        check(b.wait_for("return document.body.classList.contains('touch')", "the touch controls"),
              "%s: a touch screen shows the touch controls" % label)
        chromium.play_stopped(b, checks, TOUCH_JOURNEY, TOUCH_SHOTS, pngs, label,
                              lambda k: b.tap("[data-code=%s]" % TOUCH[k]))
        b.run("ostrel.resume()")
        status = b.wait_for("return ostrel.page.stoppedWith !== null && [ostrel.page.stoppedWith]", "the farewell")
        check(status == [0], "%s: the touch journey ends with the farewell (status %r)" % (label, status))
        chromium.same_screen(b, checks, end_png, "%s: the farewell" % label)
        if SCREENS:
            os.makedirs(SCREENS, exist_ok=True)
            layout_shot(b, size, os.path.join(SCREENS, "phone-%s.png" % label))
    finally:
        b.quit()


def layout_shot(b, size, path):
    """The phone's screen on the menu, as the README shows it."""
    b.driver.get(b.driver.current_url.split("?")[0] + "?tod=0&fast=1&pause=5.5&keys=" +
                 urllib.parse.quote("1 Enter\n3 Space\n"))
    b.wait_for("return ostrel.paused() && ostrel.time() >= 5.5", "the menu")
    b.driver.save_screenshot(path)


LAYOUT = """
const inside = (r) => r.left >= -1 && r.top >= -1 && r.right <= innerWidth + 1 && r.bottom <= innerHeight + 1;
const shown = [...document.body.querySelectorAll('*')].filter((e) => e.getClientRects().length &&
    getComputedStyle(e).visibility !== 'hidden' && e.tagName !== 'SCRIPT' && !e.closest('dialog'));
const outside = shown.filter((e) => !inside(e.getBoundingClientRect())).map((e) => e.id || e.tagName);
const c = document.getElementById('screen').getBoundingClientRect();
const over = [...document.querySelectorAll('.pad button')].filter((e) => {
  const r = e.getBoundingClientRect();
  return r.width && r.left < c.right && r.right > c.left && r.top < c.bottom && r.bottom > c.top;
}).map((e) => e.dataset.code);
const stage = document.getElementById('stage').getBoundingClientRect();
return {outside, over, ratio: c.width / c.height, fills: Math.abs(c.width - stage.width) <= 1.5 ||
        Math.abs(c.height - stage.height) <= 1.5, scroll: [document.documentElement.scrollWidth,
        document.documentElement.scrollHeight, innerWidth, innerHeight], touch: document.body.className};
"""


def layouts(site):
    for w, h in SIZES:
        for size in [(w, h), (h, w)]:
            b = chromium.Browser(phone=size)
            try:
                b.driver.get(site.url + "index.html?tod=0&fast=1&pause=5.5&keys=" +
                             urllib.parse.quote("1 Enter\n3 Space\n"))
                b.wait_for("return ostrel.paused() && ostrel.time() >= 5.5", "the menu")
                for options in (False, True):
                    if options:
                        b.run("document.getElementById('options-toggle').click()")
                    got = b.run(LAYOUT)
                    what = "%dx%d%s" % (size[0], size[1], " with its options open" if options else "")
                    check(not got["outside"] and got["scroll"][:2] == got["scroll"][2:],
                          "%s: nothing outside the viewport (%r)" % (what, got["outside"]))
                    check(not got["over"], "%s: no touch control over the picture (%r)" % (what, got["over"]))
                    check(abs(got["ratio"] - 4 / 3) < 0.02 and got["fills"],
                          "%s: the picture is the largest 4:3 that fits (%.3f)" % (what, got["ratio"]))
            finally:
                b.quit()


# ---------------------------------------------------------------- 2. fingers

def fingers(site):
    b = chromium.Browser(phone=PHONE)
    try:
        b.driver.get(site.url + "index.html?tod=0")
        b.wait_for("return ostrel.page.running && ostrel.page.firstFrameMs", "the processor screen")
        down, up = b.centre("[data-code=ArrowDown]"), b.centre("[data-code=ArrowUp]")
        taken = b.run("return ostrel.keysTaken()")
        b.touch("touchStart", [(1, down[0], down[1])])
        time.sleep(1.2)
        b.touch("touchStart", [(1, down[0], down[1]), (2, up[0], up[1])])
        time.sleep(0.2)
        b.touch("touchEnd", [(2, up[0], up[1])])  # the second finger lifts, the first stays
        time.sleep(0.8)
        b.touch("touchEnd", [])
        keys = b.run("return ostrel.lastKeys().slice(ostrel.lastKeys().length - (ostrel.keysTaken() - %d))" % taken)
        runs = []
        for k in keys:
            if runs and runs[-1][0] == k:
                runs[-1][1] += 1
            else:
                runs.append([k, 1])
        check(len(runs) == 3 and runs[0][0] == runs[2][0] and runs[1][1] == 1 and runs[0][1] >= 4 and runs[2][1] >= 4,
              "a held arrow repeats, a second finger's key comes once, and the held arrow repeats on (%r)" %
              [n for _, n in runs])
    finally:
        b.quit()


# ---------------------------------------------------------------- 3. offline, new version

def files_of(folder):
    return {name: hashlib.sha256(open(os.path.join(folder, name), "rb").read()).hexdigest()
            for name in sorted(os.listdir(folder)) if name != "sw.js"}


SERVED = """
const done = arguments[arguments.length - 1];
Promise.all(arguments[0].map((name) => fetch(name).then((r) => r.arrayBuffer()).then((bytes) =>
  crypto.subtle.digest('SHA-256', bytes)).then((d) =>
  [name, [...new Uint8Array(d)].map((x) => x.toString(16).padStart(2, '0')).join('')])))
  .then((all) => done(Object.fromEntries(all)), (e) => done(String(e)));
"""


def served(b, names):
    """What the page gets for each file of the site (through its service worker)."""
    return b.driver.execute_async_script(SERVED, names)


def offline_and_update():
    folder = os.path.join(WORK, "site-versions")
    shutil.copytree(SITE, folder)
    site = chromium.Site(folder)
    port = site.port
    b = chromium.Browser()
    try:
        b.driver.get(site.url)
        b.wait_for("return navigator.serviceWorker.controller && ostrel.page.firstFrameMs", "the page kept")
        b.driver.set_script_timeout(30)
        v1 = files_of(folder)
        check(served(b, list(v1)) == v1, "the service worker keeps every file of the site")
        site.stop()
        b.driver.refresh()
        t = b.wait_for("return ostrel.page.firstFrameMs && ostrel.time() > 1.5 && ostrel.time()", "play offline")
        errors = [e["message"] for e in b.driver.get_log("browser") if e["level"] == "SEVERE"]
        check(t > 1.5 and not errors, "with the server gone the page loads again and plays (%s)" % errors)

        # A new version on the same address.
        for name in ("page.js", "storage.js"):
            with open(os.path.join(folder, name), "a") as f:
                f.write("// another version of the page\n")
        subprocess.run(["cmake", "-DSITE=" + os.path.abspath(folder), "-DTEMPLATE=" + os.path.join(SOURCE, "faces/web/page/sw.js.in"),
                        "-P", os.path.join(SOURCE, "faces/web/seal_site.cmake")], check=True)
        v2 = files_of(folder)
        site = chromium.Site(folder, port)
        b.driver.refresh()
        b.wait_for("return !document.getElementById('update').hidden", "the word of a new version")
        check(served(b, list(v1)) == v1, "until asked, the page has every file of the old version, none of the new")
        b.run("document.getElementById('update-now').click()")
        b.wait_for("return window.ostrel && ostrel.page.firstFrameMs && document.getElementById('update').hidden &&"
                   " navigator.serviceWorker.controller", "the new version", 30)
        check(served(b, list(v2)) == v2, "asked, the page has every file of the new version")
        caches = b.driver.execute_async_script("caches.keys().then(arguments[arguments.length - 1])")
        check(len(caches) == 1, "and the old version is gone from the browser (%r)" % caches)
    finally:
        b.quit()
        site.stop()


# ---------------------------------------------------------------- 4. two tabs

STORED = """
const done = arguments[arguments.length - 1];
const open = indexedDB.open('/ostrel');
open.onerror = () => done(null);
open.onsuccess = () => {
  const db = open.result;
  if (!db.objectStoreNames.contains('FILE_DATA')) { done({}); return; }
  const all = {};
  const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
  cursor.onsuccess = () => {
    const c = cursor.result;
    if (!c) { db.close(); done(all); return; }
    if (c.value.contents) all[c.key] = btoa(String.fromCharCode.apply(null, c.value.contents));
    c.continue();
  };
};
"""


def stored(b):
    """The game folder's files as the browser's storage holds them: {name: bytes}."""
    files = b.driver.execute_async_script(STORED)
    return {k.split("/")[-1]: base64.b64decode(v) for k, v in (files or {}).items()}


def headless_files(runs, name):
    """The files the headless face leaves in one game folder for the runs
    [(keys, end), ...] one after the other, from the shipped ones."""
    game = os.path.join(WORK, name)
    for n, (keys, end) in enumerate(runs):
        subprocess.run([BINARY, "--headless", "--dir", game, "--time-of-day", "0", "--keys",
                        run.script(keys, "%s-%d" % (name, n)), "--until", str(end)],
                       check=False, stdout=subprocess.DEVNULL)
    return {n: open(os.path.join(game, n), "rb").read() for n in ("salva.dt", "confil.dt", "proce.tip", "masche.tip")
            if os.path.exists(os.path.join(game, n))}


# The save of the browser test's journey, at 39.3 s; another one, later and
# further out; the fast machine chosen and nothing more.
SAVER = [(1, "Enter"), (3, "x"), (6, "Space")] + [(6.5 + 0.5 * i, "Up") for i in range(30)] + [(38, "s")]
LATER_SAVER = [(1, "Enter"), (3, "x"), (6, "Space")] + [(6.5 + 0.5 * i, "Up") for i in range(34)] + [(43, "s")]
FAST_ONLY = [(1, "Down"), (1.2, "Enter")]


def open_tab(b, url, script=None):
    b.driver.switch_to.new_window("tab")
    if script:
        b.init_script(script)  # (each tab is told its own)
    b.driver.get(url)


NO_LOCKS = "Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});"


def two_tabs(site):
    # Each tab plays on the game folder as the other left it: the second
    # plays on from what the first one wrote (its processor choice, its save).
    orders = [
        ("A saves, then B starts and waits; A closes, B chooses the fast machine",
         [("A", SAVER, 39.4), ("B", FAST_ONLY, 2.5)]),
        ("the same in a browser without locks, the tabs telling each other",
         [("A", SAVER, 39.4), ("B", FAST_ONLY, 2.5)]),
        ("B, opened first, only chooses its machine; A waits, then saves once B closes",
         [("B", FAST_ONLY, 2.5), ("A", SAVER, 39.4)]),
        ("A saves; B waits, then saves too, later and further out",
         [("A", SAVER, 39.4), ("B", LATER_SAVER, 44.4)]),
    ]
    for n, (what, tabs) in enumerate(orders):
        (first, first_keys, first_end), (second, second_keys, second_end) = tabs
        after_first = headless_files([(first_keys, first_end)], "tabs-%d-first" % n)
        want = headless_files([(first_keys, first_end), (second_keys, second_end)], "tabs-%d" % n)
        b = chromium.Browser()
        try:
            script = NO_LOCKS if "without locks" in what else None
            if script:
                b.init_script(script)
            b.driver.get(tab_url(site, first_keys, first_end))
            a = b.driver.current_window_handle
            b.wait_for("return ostrel.paused() && ostrel.time() >= %r" % first_end, "tab %s's end" % first)
            before = stored(b)
            check(all(before.get(f) == after_first[f] for f in after_first),
                  "%s: tab %s's files are in the browser's storage" % (what, first))
            open_tab(b, tab_url(site, second_keys, second_end), script)
            said = b.wait_for("return !ostrel.page.running && !document.getElementById('notice').hidden &&"
                              " document.getElementById('notice').textContent", "tab %s waiting" % second)
            time.sleep(0.5)
            check(b.run("return ostrel.time()") == 0 and stored(b) == before,
                  "%s: tab %s waits its turn, writing nothing, and says so (%r)" % (what, second, said))
            second_tab = b.driver.current_window_handle
            b.driver.switch_to.window(a)
            b.driver.close()
            b.driver.switch_to.window(second_tab)
            b.wait_for("return ostrel.page.running && ostrel.paused() && ostrel.time() >= %r" % second_end,
                       "tab %s's end" % second)
            got = stored(b)
            differ = [f for f in want if got.get(f) != want[f]]
            check(not differ, "%s: the storage holds every file as the tab that wrote it last left it%s" %
                  (what, "" if not differ else " (NOT " + ", ".join(differ) + ")"))
        finally:
            b.quit()

    saved = headless_files([(SAVER, 39.4)], "tabs-saver")
    # A tab writes only the files it changed: a file put into the storage
    # meanwhile by someone else stays there when the tab next writes.
    b = chromium.Browser()
    try:
        b.driver.get(tab_url(site, SAVER, 2.5))
        b.wait_for("return ostrel.paused() && ostrel.time() >= 2.5", "the processor chosen")
        b.driver.execute_async_script("""
const done = arguments[arguments.length - 1];
const open = indexedDB.open('/ostrel');
open.onsuccess = () => {
  const t = open.result.transaction('FILE_DATA', 'readwrite');
  t.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33206, contents: new Uint8Array([1, 2, 3])},
                                 '/ostrel/elsewhere.dt');
  t.oncomplete = () => { open.result.close(); done(); };
};""")
        b.run("ostrel.resume(39.4)")
        b.wait_for("return ostrel.paused() && ostrel.time() >= 39.4", "the save")
        got = stored(b)
        check(got.get("elsewhere.dt") == bytes([1, 2, 3]) and got.get("salva.dt") == saved["salva.dt"],
              "a tab that saves writes its own files and leaves the others as they are")
    finally:
        b.quit()


# ---------------------------------------------------------------- 5. a controller

PAD = """
window.pad = {buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
              axes: [0, 0, 0, 0], announced: false, listening: 0};
const stub = {id: 'Stub controller (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
              get buttons() { return pad.buttons; }, get axes() { return pad.axes; },
              get timestamp() { return performance.now(); }};
navigator.getGamepads = () => [pad.announced ? stub : null, null, null, null];
// As the browser does: a controller is announced to a page listening for
// controllers at its first button pressed, and no sooner.
const listeners = new Set(), add = window.addEventListener, remove = window.removeEventListener;
window.addEventListener = function (type, f, ...rest) {
  if (type === 'gamepadconnected') { listeners.add(f); ++pad.listening; setTimeout(announce, 0); }
  return add.call(this, type, f, ...rest);
};
window.removeEventListener = function (type, f, ...rest) {
  if (type === 'gamepadconnected' && listeners.delete(f)) --pad.listening;
  return remove.call(this, type, f, ...rest);
};
const event = (type) => { const e = new Event(type); e.gamepad = stub; return e; };
const announce = () => {
  if (pad.announced || !listeners.size || !pad.buttons.some((b) => b.pressed)) return;
  pad.announced = true;
  dispatchEvent(event('gamepadconnected'));
};
window.press = (i, down) => { pad.buttons[i].pressed = down; pad.buttons[i].value = down ? 1 : 0; announce(); };
window.unplug = () => {
  pad.announced = false;
  for (const b of pad.buttons) { b.pressed = false; b.value = 0; }
  dispatchEvent(event('gamepaddisconnected'));
};
"""


def listening_share(b):
    """The share of 7 s (in %) the page listens for controllers."""
    seen = []
    for _ in range(70):
        seen.append(b.run("return pad.listening"))
        time.sleep(0.1)
    return 100 * sum(seen) // len(seen)


def controller(site):
    b = chromium.Browser()
    try:
        b.init_script(PAD)
        b.driver.get(site.url + "index.html?tod=0")
        b.wait_for("return ostrel.page.running && ostrel.page.firstFrameMs", "the processor screen")
        # Until a controller announces itself the page listens for one only
        # now and then (the browser polls its controllers while it does).
        share = listening_share(b)
        check(0 < share < 50 and not b.run("return ostrel.page.controllers()"),
              "before a controller announces itself the page listens for one part of the time (%d%% of 7 s)" % share)

        def tap(button, what, seconds=0.15):
            taken = b.run("return ostrel.keysTaken()")
            b.run("press(%d, true)" % button)
            time.sleep(seconds)
            b.run("press(%d, false)" % button)
            b.wait_for("return ostrel.keysTaken() > %d" % taken, what)
            return b.run("return ostrel.lastKeys().slice(%d - ostrel.keysTaken())" % taken)

        # The player holds Start until the page notices the controller.
        taken = b.run("return ostrel.keysTaken()")
        b.run("press(9, true)")
        b.wait_for("return pad.announced", "the controller announced", 10)
        time.sleep(0.15)
        b.run("press(9, false)")
        b.wait_for("return ostrel.keysTaken() > %d" % taken, "Start")
        check(b.run("return ostrel.lastKeys().slice(%d - ostrel.keysTaken())" % taken) == ["\r"],
              "Start is Enter: the processor chosen")
        b.wait_for("return ostrel.time() > 2.5", "the title")
        tap(0, "A")
        menu = b.wait_for("return ostrel.pixels().height === 480", "the menu by A", 10)
        check(menu, "A is Space: the title gives way to the menu")
        tap(0, "A")
        check(b.wait_for("return ostrel.pixels().height === 200", "a round by A", 10), "A starts a round")
        held = tap(12, "the d-pad held", 1.3)
        check(len(held) >= 6 and len(set(held)) == 1,
              "the d-pad held repeats like a held key (%d keys in 1.3 s)" % len(held))
        taken = b.run("return ostrel.keysTaken()")
        b.run("pad.axes[0] = -0.9")
        time.sleep(0.2)
        b.run("pad.axes[0] = 0.1")
        b.wait_for("return ostrel.keysTaken() > %d" % taken, "the stick")
        stick = b.run("return ostrel.lastKeys().slice(%d - ostrel.keysTaken())" % taken)
        check(len(stick) == 1 and stick != held[:1], "the stick leant left is the left arrow, once (%r)" % stick)
        # Unplugged with the d-pad held: its key stops repeating, and the
        # page goes back to listening now and then.
        b.run("press(12, true)")
        time.sleep(0.8)
        b.run("unplug()")
        time.sleep(0.2)
        taken = b.run("return ostrel.keysTaken()")
        time.sleep(1.0)
        check(b.run("return ostrel.keysTaken()") == taken and not b.run("return ostrel.page.controllers()"),
              "a controller unplugged with a button held: its key repeats no more")
        share = listening_share(b)
        check(0 < share < 50, "the last controller gone, the page listens for one part of the time again "
              "(%d%% of 7 s)" % share)
    finally:
        b.quit()


# ---------------------------------------------------------------- 6. remembered, forgotten

def remembered(site):
    shipped_flag = open(os.path.join(os.path.dirname(BINARY), "data", "confil.dt"), "rb").read()
    b = chromium.Browser()
    try:
        b.driver.get(tab_url(site, SAVER, 39.4))
        b.wait_for("return ostrel.paused() && ostrel.time() >= 39.4", "the save")
        check("salva.dt" in stored(b), "the journey saved its game")
        b.run("const v = document.getElementById('volume'); v.value = 60; v.dispatchEvent(new Event('input'));"
              "document.getElementById('mute').click();")
        sound = b.run("return document.getElementById('mute').textContent")
        b.driver.get(site.url + "index.html?tod=0&fast=1&pause=1")  # again, without the journey's keys
        b.wait_for("return ostrel.page.running && ostrel.paused()", "the page again")
        check(b.run("return [document.getElementById('volume').value, document.getElementById('mute').textContent]")
              == ["60", sound], "the volume and the mute are remembered across a reload")
        b.run("const s = document.getElementById('language'); s.value = 'en'; s.dispatchEvent(new Event('change'));")
        b.wait_for("return location.search.indexOf('lang=en') >= 0 && window.ostrel && ostrel.paused()", "English")
        b.driver.get(site.url + "index.html?tod=0&fast=1&pause=1")
        b.wait_for("return ostrel.page.running && ostrel.paused()", "the page again")
        check(b.run("return ostrel.language()") == "en", "and so is the language chosen, without lang= in the address")
        b.run("document.getElementById('forget').click()")
        check(b.run("return document.getElementById('forget-dialog').open"), "forgetting the saved game asks first")
        b.run("document.getElementById('forget-no').click()")
        time.sleep(0.3)
        check("salva.dt" in stored(b) and not b.run("return document.getElementById('forget-dialog').open"),
              "\"no\" keeps the saved game")
        b.run("window.beforeForget = true; document.getElementById('forget').click();"
              "document.getElementById('forget-yes').click()")
        b.wait_for("return !window.beforeForget && window.ostrel && ostrel.page.running", "the game again")
        got = stored(b)
        check("salva.dt" not in got and got.get("confil.dt") == shipped_flag,
              "\"yes\" clears the saved game from the storage, its flag as shipped, and the game starts again")
    finally:
        b.quit()


def main():
    parts = os.environ.get("OSTREL_PHONE_PARTS", "touch,layouts,fingers,tabs,controller,remembered,offline").split(",")
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    site = chromium.Site(SITE)
    try:
        if "touch" in parts:
            end_png = os.path.join(WORK, "farewell.png")
            subprocess.run([BINARY, "--headless", "--dir", os.path.join(WORK, "farewell"), "--time-of-day", "0",
                            "--keys", run.script(TOUCH_JOURNEY, "farewell"), "--until", "60",
                            "--screenshot", "end:" + end_png], check=False, stdout=subprocess.DEVNULL)
            touch_journey(site, PHONE, "portrait", end_png)
            touch_journey(site, PHONE[::-1], "landscape", end_png)
        if "layouts" in parts:
            layouts(site)
        if "fingers" in parts:
            fingers(site)
        if "tabs" in parts:
            two_tabs(site)
        if "controller" in parts:
            controller(site)
        if "remembered" in parts:
            remembered(site)
    finally:
        site.stop()
    if "offline" in parts:
        offline_and_update()
    checks.end("phone test")


main()
