"""What the browser tests share: a folder served over http on a free port of
this machine, a headless Chromium driven by chromedriver, and a wait for a
script of the page to give a value."""
import os
import socket
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def serve(folder):
    """An http server of `folder` on 127.0.0.1, ready; returns (process, its address)."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    server = subprocess.Popen([sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1",
                               "--directory", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 10
    while True:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return server, "http://127.0.0.1:%d" % port
        except OSError:
            if time.time() > deadline:
                server.terminate()
                raise
            time.sleep(0.05)


def browser(profile, languages="it-IT,it"):
    """A headless Chromium whose player prefers `languages`."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for a in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
              "--disable-component-update", "--disable-sync", "--window-size=1024,800",
              "--user-data-dir=" + profile, "--lang=" + languages.split(",")[0]]:
        options.add_argument(a)
    options.add_experimental_option("prefs", {"intl.accept_languages": languages})
    if os.getuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_for(driver, script, what, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.02)
    raise RuntimeError("the page never got to: " + what)
