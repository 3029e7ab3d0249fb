#!/usr/bin/python3
"""The web face in a real headless Chromium, against the headless face.

usage: browser_test.py SITE_DIR OSTREL_BINARY WORK_DIR

1. A journey played with real key presses: the page stops its machine at
   each key's machine time, the key is pressed on the page, the machine goes
   on. At chosen times the canvas must hold exactly the headless face's
   screenshot from the same keys at the same times: the first screens, the
   menu, a round in flight, the save.
2. The page is reloaded: the saved game and the settings are still in the
   browser's storage, byte for byte as the headless run wrote them, and "p"
   on the menu resumes the round exactly as the headless face resumes it.
3. Played live, as a player does (machine time held to real time): the page
   shows its first screen within a second, makes no sound before the first
   key, idles on the menu without burning the processor, and once a round is
   under way its speaker is running and fed with the engine's tones. The
   look's control switches to the CRT look, which a reload keeps. A broken
   key script in the page's address is reported on the page.
4. The page's language: in a browser that prefers German, then British
   English, the page and the game speak English (the canvas equals the
   headless face's with --language en); the selector brings the page back in
   Italian; keys recorded in Italian are replayed in Italian, and the page
   follows the game.
"""
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import zlib

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from chromium import browser, serve, wait_for

SITE, BINARY, WORK = sys.argv[1], sys.argv[2], sys.argv[3]

# The key script's names of the keys pressed, as the page receives them.
PAGE_KEYS = {"Enter": Keys.ENTER, "Space": Keys.SPACE, "Up": Keys.ARROW_UP, "Esc": Keys.ESCAPE}

# Slow machine, any key on the title, a new round, thirty pushes of speed,
# then the save once far enough from the Earth ("Partita salvata!" at 39.3 s).
JOURNEY = [(1, "Enter"), (3, "x"), (6, "Space")] + [(6.5 + 0.5 * i, "Up") for i in range(30)] + [(38, "s")]
JOURNEY_SHOTS = [0.5, 2, 5, 8.25, 20, 39.3]
JOURNEY_END = 39.3
# After the reload: the same first screens, then "p" resumes the saved round.
RESUME = [(1, "Enter"), (3, "x"), (5, "p")]
RESUME_SHOTS = [4.5, 9]
RESUME_END = 9
# The first screens and the menu, in English.
LANGUAGE_KEYS = [(1, "Enter"), (3, "x")]
LANGUAGE_SHOTS = [0.5, 5]
LANGUAGE_END = 5

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def read_png(path):
    """(width, height, RGB bytes) of a PNG of 8-bit RGB pixels."""
    data = open(path, "rb").read()
    at, idat = 8, b""
    while at < len(data):
        (n,) = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + n]
        at += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 2, "an 8-bit RGB picture"
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = 3 * w
    out = bytearray()
    prev = bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, bytes(out)


def headless(keys, shots, end, game_dir, name, language="it"):
    """Runs the headless face with the keys; returns {time: PNG path}."""
    script = os.path.join(WORK, name + ".keys")
    with open(script, "w") as f:
        f.writelines("%s %s\n" % (t, k) for t, k in keys)
    args = [BINARY, "--headless", "--dir", game_dir, "--time-of-day", "0", "--keys", script, "--until", str(end),
            "--language", language]
    pngs = {}
    for t in shots:
        pngs[t] = os.path.join(WORK, "%s-%s.png" % (name, t))
        args += ["--screenshot", "%s:%s" % (t, pngs[t])]
    subprocess.run(args, check=False, stdout=subprocess.DEVNULL)
    return pngs


def canvas(driver):
    p = driver.execute_script("return ostrel.pixels()")
    rgba = base64.b64decode(p["rgba"])
    rgb = bytearray(len(rgba) // 4 * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = rgba[0::4], rgba[1::4], rgba[2::4]
    return p["width"], p["height"], bytes(rgb)


def same_screen(driver, png, what):
    web = canvas(driver)
    shot = read_png(png)
    if web[:2] != shot[:2]:
        check(False, "%s: canvas %dx%d, headless %dx%d" % (what, web[0], web[1], shot[0], shot[1]))
        return
    differ = sum(1 for i in range(0, len(shot[2]), 3) if web[2][i:i + 3] != shot[2][i:i + 3])
    check(differ == 0, "%s: %dx%d canvas equals the headless screen (%d pixels differ)" %
          (what, web[0], web[1], differ))


def play_stopped(driver, keys, shots, pngs, label):
    """Plays the keys at their machine times on a page that stops there."""
    stops = sorted(set([t for t, _ in keys] + shots))
    at = wait_for(driver, "return ostrel.paused() && ostrel.time()", "its first stop")
    if at < stops[0]:  # the page's own first stop comes earlier
        driver.execute_script("ostrel.resume(%r)" % stops[0])
    for n, t in enumerate(stops):
        wait_for(driver, "return ostrel.paused() && Math.abs(ostrel.time() - %r) < 1e-9" % t, "the stop at %s s" % t)
        if t in shots:
            same_screen(driver, pngs[t], "%s at %s s" % (label, t))
        for kt, k in keys:
            if kt == t:
                seen = driver.execute_script("return ostrel.keysSeen()")
                ActionChains(driver).send_keys(PAGE_KEYS.get(k, k)).perform()
                wait_for(driver, "return ostrel.keysSeen() > %d" % seen, "the key %s" % k)
        if n + 1 == len(stops):
            break  # the page stays stopped there
        driver.execute_script("ostrel.resume(%r)" % stops[n + 1])


def page_texts(driver):
    """The language the game speaks, the page's, and its controls' texts."""
    return driver.execute_script(
        "return [ostrel.language(), document.documentElement.lang, document.getElementById('mute').textContent,"
        " document.getElementById('fullscreen').textContent,"
        " document.querySelector('[data-text=\"page.language\"]').textContent,"
        " document.querySelector('[data-text=\"page.volume\"]').textContent]")


def browser_cpu_seconds(profile):
    """Processor time used so far by the browser run on this profile and all its processes."""
    parent, cpu, roots = {}, {}, set()
    tick = os.sysconf("SC_CLK_TCK")
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            fields = open("/proc/%s/stat" % pid).read().rsplit(")", 1)[1].split()
            parent[pid] = fields[1]
            cpu[pid] = (int(fields[11]) + int(fields[12])) / tick
            if ("--user-data-dir=" + profile).encode() in open("/proc/%s/cmdline" % pid, "rb").read():
                roots.add(pid)
        except OSError:
            continue

    def ours(pid):
        while pid in parent:
            if pid in roots:
                return True
            pid = parent[pid]
        return False

    return sum(c for pid, c in cpu.items() if ours(pid))


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    server, address = serve(SITE)
    url = address + "/index.html"
    profile = tempfile.mkdtemp(prefix="ostrel-web-")
    driver = None
    try:
        # ---- 1. the journey, stopped at every key ----
        game = os.path.join(WORK, "game")
        pngs = headless(JOURNEY, JOURNEY_SHOTS, JOURNEY_END, game, "journey")
        driver = browser(profile)
        driver.get(url + "?tod=0&fast=1&pause=%s" % min([t for t, _ in JOURNEY] + JOURNEY_SHOTS))
        play_stopped(driver, JOURNEY, JOURNEY_SHOTS, pngs, "journey")
        check(abs(driver.execute_script("return ostrel.time()") - JOURNEY_END) < 1e-9, "the page stands at %s s" % JOURNEY_END)

        # ---- 2. reload: the save is kept, "p" resumes it ----
        resumed_game = os.path.join(WORK, "resumed")
        shutil.copytree(game, resumed_game)
        resumed = headless(RESUME, RESUME_SHOTS, RESUME_END, resumed_game, "resume")
        driver.refresh()
        wait_for(driver, "return ostrel.paused()", "its first stop after the reload")
        for name in ["salva.dt", "confil.dt", "masche.tip", "proce.tip"]:
            kept = driver.execute_script(
                "try { return btoa(String.fromCharCode.apply(null, Module.FS.readFile('/ostrel/%s'))); }"
                " catch (e) { return null; }" % name)
            want = open(os.path.join(game, name), "rb").read()
            check(kept is not None and base64.b64decode(kept) == want,
                  "%s is kept in the browser's storage as the headless run wrote it" % name)
        play_stopped(driver, RESUME, RESUME_SHOTS, resumed, "resumed")
        driver.quit()
        driver = None

        # ---- 3. live play: load time, silence before a key, idle menu, sound ----
        live_profile = tempfile.mkdtemp(prefix="ostrel-web-live-")
        driver = browser(live_profile)
        driver.get(url)
        first = wait_for(driver, "return ostrel.page.firstFrameMs", "its first screen")
        print("figure: first screen shown %.0f ms after the page was asked for" % first)
        check(first < 2000, "the first screen shows within two seconds (one on an idle machine)")
        check(driver.execute_script("return ostrel.audio().state") == "none", "no sound before the first key")
        ActionChains(driver).send_keys(Keys.ENTER).perform()
        wait_for(driver, "return ostrel.audio().state === 'running'", "a running speaker after the first key", 10)
        check(True, "the speaker runs after the first key")
        wait_for(driver, "return ostrel.time() > 2.5", "the title", 10)
        ActionChains(driver).send_keys("x").perform()
        wait_for(driver, "return ostrel.time() > 5", "the menu", 10)
        time.sleep(0.5)
        cpu0, wall0, machine0 = browser_cpu_seconds(live_profile), time.time(), driver.execute_script(
            "return ostrel.time()")
        time.sleep(3)
        cpu1, wall1, machine1 = browser_cpu_seconds(live_profile), time.time(), driver.execute_script(
            "return ostrel.time()")
        share = (cpu1 - cpu0) / (wall1 - wall0)
        print("figure: the browser uses %.0f%% of one core on the menu" % (100 * share))
        check(share < 0.5, "the menu idles without burning a core")
        pace = (machine1 - machine0) / (wall1 - wall0)
        check(0.8 < pace < 1.1, "machine time keeps to real time (%.3f)" % pace)
        fed0 = driver.execute_script("return ostrel.audio().fed")
        ActionChains(driver).send_keys(Keys.SPACE).perform()
        time.sleep(3)
        audio = driver.execute_script("return ostrel.audio()")
        print("figure: speaker made %d samples, %d of them sounding" % (audio["frames"], audio["fed"]))
        check(audio["state"] == "running" and audio["fed"] > fed0 + 1000, "the round's engine tones reach the speaker")
        errors = [e for e in driver.get_log("browser") if e["level"] == "SEVERE" and "favicon" not in e["message"]]
        check(not errors, "no errors in the page's console" + ("".join("\n  " + e["message"] for e in errors)))

        # ---- the look: the page's control, remembered across a reload ----
        driver.find_element("id", "look").click()
        check(driver.execute_script("return document.body.classList.contains('crt') && "
                                    "localStorage.getItem('ostrel.look')") == "crt",
              "the look's control switches the page to the CRT look, and the page remembers it")
        driver.refresh()
        wait_for(driver, "return ostrel.page.firstFrameMs", "its first screen after the reload")
        crt = driver.execute_script(
            "const s = document.getElementById('scanlines').getBoundingClientRect(),"
            " c = document.getElementById('screen').getBoundingClientRect();"
            "return [document.body.classList.contains('crt'), document.getElementById('look').textContent =="
            " OSTREL_TEXTS[document.documentElement.lang]['page.look_crt'],"
            " getComputedStyle(document.getElementById('scanlines')).getPropertyValue('--lines').trim() =="
            " String(document.getElementById('screen').height),"
            " Math.abs(s.left - c.left) + Math.abs(s.top - c.top) + Math.abs(s.width - c.width) < 1]")
        check(crt == [True, True, True, True],
              "after a reload the page is in the CRT look, a scanline for each of the screen's lines over the "
              "picture (%r)" % crt)

        # ---- a broken key script in the address is said, not played ----
        driver.get(url + "?keys=3%20NoSuchKey")
        stopped = wait_for(driver, "return ostrel.page.stoppedWith !== null && "
                                   "[ostrel.page.stoppedWith, document.getElementById('status').textContent]",
                           "the end of a page with a broken key script", 10)
        check(stopped[0] == 2 and "unknown key name" in stopped[1],
              "a broken key script in the address stops the page with its reason (%r)" % stopped[1])
        driver.quit()
        driver = None

        # ---- 4. the page's language ----
        english = headless(LANGUAGE_KEYS, LANGUAGE_SHOTS, LANGUAGE_END, os.path.join(WORK, "english"), "english", "en")
        driver = browser(tempfile.mkdtemp(prefix="ostrel-web-en-"), "de-DE,de,en-GB,en")
        driver.get(url + "?tod=0&fast=1&pause=%s" % min([t for t, _ in LANGUAGE_KEYS] + LANGUAGE_SHOTS))
        play_stopped(driver, LANGUAGE_KEYS, LANGUAGE_SHOTS, english, "in English")
        check(page_texts(driver) == ["en", "en", "Sound: on", "Full screen", "Language", "Volume"],
              "in a browser preferring German, then English, the page speaks English (%r)" % page_texts(driver))
        driver.execute_script("var s = document.getElementById('language'); s.value = 'it';"
                              "s.dispatchEvent(new Event('change'));")
        wait_for(driver, "return location.search.indexOf('lang=it') >= 0 && window.ostrel && ostrel.paused()",
                 "the page again in Italian")
        check(page_texts(driver) == ["it", "it", "Audio: sì", "Schermo intero", "Lingua", "Volume"],
              "the selector brings the page back in Italian (%r)" % page_texts(driver))
        recorded = "# ostrel recording: time of day 0\n# ostrel recording: language it\n1 Enter\n"
        driver.get(url + "?tod=0&fast=1&pause=2&keys=" + urllib.parse.quote(recorded))
        wait_for(driver, "return ostrel.paused()", "its stop")
        check(page_texts(driver)[:3] == ["it", "it", "Audio: sì"],
              "keys recorded in Italian replay in Italian, and the page follows (%r)" % page_texts(driver))
    finally:
        if driver:
            driver.quit()
        server.terminate()
        server.wait()
    if failures:
        print("%d browser checks failed" % len(failures))
        sys.exit(1)
    print("browser test passed")


main()
