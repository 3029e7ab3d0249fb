"""What the browser tests and the bench share: a folder served over http on
loopback, a headless Chromium without a graphics card on a profile of its
own (whose player prefers the languages given; a phone's screen and touch
when asked), waits on a page, the processor time the browser takes (all its
processes), and the comparison of the page's canvas with the headless face's
screenshots."""
import base64
import functools
import http.server
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden"))
from golden import png_pixels  # noqa: E402  (the golden runs' reading of a screenshot)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".webmanifest": "application/manifest+json"})

    def log_message(self, *args):
        pass


class Site:
    """The site served from `folder` at http://127.0.0.1:PORT/ until stop()."""

    def __init__(self, folder, port=0):
        handler = functools.partial(_QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        self.url = "http://127.0.0.1:%d/" % self.port
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """A headless Chromium without a graphics card, on a fresh profile (or the
    one given, to come back to a site's storage), whose player prefers
    `languages`."""

    def __init__(self, profile=None, width=1024, height=800, extra=(), languages="it-IT,it", phone=None):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="ostrel-web-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for a in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--window-size=%d,%d" % (width, height),
                  "--user-data-dir=" + self.profile, "--lang=" + languages.split(",")[0], *extra]:
            options.add_argument(a)
        options.add_experimental_option("prefs", {"intl.accept_languages": languages})
        if os.getuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        if phone:
            self.phone(*phone)

    def phone(self, width, height):
        """A phone's screen of `width` x `height` CSS pixels, touch only."""
        d = self.driver
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
        d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def touch(self, kind, points):
        """A touch event through the DevTools protocol, of the fingers
        `points`, as (id, x, y): touchStart gives every finger on the screen,
        the new ones put down; touchEnd the fingers that lift (none: all)."""
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for i, x, y in points]})

    def centre(self, selector):
        """The centre of the element, in CSS pixels of the viewport."""
        r = self.run("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                     "return [r.left + r.width / 2, r.top + r.height / 2];", selector)
        return r[0], r[1]

    def tap(self, selector, finger=1):
        x, y = self.centre(selector)
        self.touch("touchStart", [(finger, x, y)])
        self.touch("touchEnd", [])

    def init_script(self, source):
        """Script run in every page before its own."""
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def run(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait_for(self, script, what, seconds=30):
        deadline = time.time() + seconds
        while time.time() < deadline:
            value = self.driver.execute_script(script)
            if value:
                return value
            time.sleep(0.02)
        raise RuntimeError("the page never got to: " + what)

    def cpu_seconds(self):
        """Processor time used so far by each process of this browser, by pid."""
        parent, cpu, roots = {}, {}, set()
        tick = os.sysconf("SC_CLK_TCK")
        mark = ("--user-data-dir=" + self.profile).encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/stat" % pid) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                parent[pid] = fields[1]
                cpu[pid] = (int(fields[11]) + int(fields[12])) / tick
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    if mark in f.read():
                        roots.add(pid)
            except OSError:
                continue

        def ours(pid):
            while pid in parent:
                if pid in roots:
                    return True
                pid = parent[pid]
            return False

        return {pid: c for pid, c in cpu.items() if ours(pid)}

    def share_of_a_core(self, seconds):
        """The share of one core (in %) the browser takes over `seconds`: the
        processes there at the end, each from the start or from its own."""
        return self.shares_by_part(seconds)[0]

    def thread_seconds(self):
        """Processor time used so far by each thread of this browser, by
        (pid, tid): (the part of the browser's work it does, seconds)."""
        times = {}
        for pid in self.cpu_seconds():
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    args = f.read().replace(b"\0", b" ").split()  # the browser rewrites its processes' titles
                tids = os.listdir("/proc/%s/task" % pid)
            except OSError:
                continue
            for tid in tids:
                try:
                    with open("/proc/%s/task/%s/schedstat" % (pid, tid)) as f:
                        ns = int(f.read().split()[0])
                    with open("/proc/%s/task/%s/comm" % (pid, tid)) as f:
                        name = f.read().strip()
                except (OSError, IndexError, ValueError):
                    continue
                times[(pid, tid)] = (_thread_part(args, pid == tid, name), ns / 1e9)
        return times

    def shares_by_part(self, seconds):
        """As share_of_a_core, and the shares (in %) of the parts of the
        browser's work (THREAD_PARTS) over the same time."""
        threads0, before, t0 = self.thread_seconds(), self.cpu_seconds(), time.perf_counter()
        time.sleep(seconds)
        after, threads1 = self.cpu_seconds(), self.thread_seconds()
        took = time.perf_counter() - t0
        parts = dict.fromkeys(THREAD_PARTS, 0.0)
        for key, (part, s) in threads1.items():
            parts[part] += 100.0 * (s - threads0.get(key, (part, 0.0))[1]) / took
        return 100.0 * sum(c - before.get(pid, 0.0) for pid, c in after.items()) / took, parts

    def quit(self):
        self.driver.quit()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


# The parts of the browser's work, by the threads that do them: the page's
# own main thread (the game, its timers, its pictures drawn into the
# canvas), the display compositor (which enlarges and draws every picture
# shown), the sound (the worklet's thread, the audio service, the output
# device's thread), the polling of game controllers, and all the rest.
THREAD_PARTS = ("the page", "compositing", "sound", "controllers", "the rest")


def _thread_part(args, main, name):
    if b"--type=renderer" in args and main:
        return "the page"
    if name.startswith("VizCompositor"):
        return "compositing"
    if name.startswith(("Realtime AudioW", "AudioOutputDevi", "AudioWorkerThre")) or \
            any(a.startswith(b"--utility-sub-type=audio.") for a in args):
        return "sound"
    if name == "Gamepad polling":
        return "controllers"
    return "the rest"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Checks:
    """Named checks, printed as they pass or fail; end() exits 1 on a failure."""

    def __init__(self):
        self.failures = []

    def check(self, ok, what):
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            self.failures.append(what)
        return ok

    def end(self, name):
        if self.failures:
            print("%d checks of the %s failed" % (len(self.failures), name))
            sys.exit(1)
        print(name + " passed")


class Headless:
    """The headless face, for what the page must match."""

    def __init__(self, binary, work):
        self.binary, self.work = binary, work

    def script(self, keys, name):
        path = os.path.join(self.work, name + ".keys")
        with open(path, "w") as f:
            f.writelines("%s %s\n" % (t, k) for t, k in keys)
        return path

    def shots(self, keys, shots, end, game_dir, name, language="it"):
        """Runs the keys from the time of day 0; returns {time: PNG path}."""
        args = [self.binary, "--headless", "--dir", game_dir, "--time-of-day", "0", "--keys", self.script(keys, name),
                "--until", str(end), "--language", language]
        pngs = {}
        for t in shots:
            pngs[t] = os.path.join(self.work, "%s-%s.png" % (name, t))
            args += ["--screenshot", "%s:%s" % (t, pngs[t])]
        subprocess.run(args, check=False, stdout=subprocess.DEVNULL)
        return pngs


def canvas(b):
    """The page's canvas as (width, height, RGB bytes)."""
    p = b.run("return ostrel.pixels()")
    rgba = base64.b64decode(p["rgba"])
    rgb = bytearray(len(rgba) // 4 * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = rgba[0::4], rgba[1::4], rgba[2::4]
    return p["width"], p["height"], bytes(rgb)


def same_screen(b, checks, png, what):
    web = canvas(b)
    shot = png_pixels(png)
    if web[:2] != shot[:2]:
        return checks.check(False, "%s: canvas %dx%d, headless %dx%d" % (what, web[0], web[1], shot[0], shot[1]))
    differ = sum(1 for i in range(0, len(shot[2]), 3) if web[2][i:i + 3] != shot[2][i:i + 3])
    return checks.check(differ == 0, "%s: %dx%d canvas equals the headless screen (%d pixels differ)" %
                        (what, web[0], web[1], differ))


def play_stopped(b, checks, keys, shots, pngs, label, press):
    """Plays the keys at their machine times on a page that stops there
    (the page's address asks for its first stop): at each stop the canvas is
    compared with the headless screen of that time, and `press(key)` presses
    the key on the page."""
    stops = sorted(set([t for t, _ in keys] + shots))
    at = b.wait_for("return ostrel.paused() && ostrel.time()", "its first stop")
    if at < stops[0]:  # the page's own first stop comes earlier
        b.run("ostrel.resume(%r)" % stops[0])
    for n, t in enumerate(stops):
        b.wait_for("return ostrel.paused() && Math.abs(ostrel.time() - %r) < 1e-9" % t, "the stop at %s s" % t)
        if t in shots:
            same_screen(b, checks, pngs[t], "%s at %s s" % (label, t))
        for kt, k in keys:
            if kt == t:
                seen = b.run("return ostrel.keysTaken()")
                press(k)
                b.wait_for("return ostrel.keysTaken() > %d" % seen, "the key %s" % k)
        if n + 1 == len(stops):
            break  # the page stays stopped there
        b.run("ostrel.resume(%r)" % stops[n + 1])
