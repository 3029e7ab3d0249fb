"""What the browser tests and the bench share: a folder served over http on
loopback, a headless Chromium without a graphics card on a profile of its
own (whose player prefers the languages given), waits on a page, and the
processor time the browser takes (all its processes)."""
import functools
import http.server
import os
import shutil
import socket
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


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

    def __init__(self, profile=None, width=1024, height=800, extra=(), languages="it-IT,it"):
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
        before, t0 = self.cpu_seconds(), time.perf_counter()
        time.sleep(seconds)
        after = self.cpu_seconds()
        used = sum(c - before.get(pid, 0.0) for pid, c in after.items())
        return 100.0 * used / (time.perf_counter() - t0)

    def quit(self):
        self.driver.quit()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]
