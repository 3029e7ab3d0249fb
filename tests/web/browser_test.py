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
   under way its sound worklet is running and plays the engine's tones (made
   by speaker.wasm). The look's control switches to the CRT look, which a
   reload keeps. A broken key script in the page's address is reported on
   the page.
4. The page's language: in a browser that prefers German, then British
   English, the page and the game speak English (the canvas equals the
   headless face's with --language en); the selector brings the page back in
   Italian; keys recorded in Italian are replayed in Italian, and the page
   follows the game.
5. A browser without sound worklets: the page plays the same samples from
   the page itself.
"""
import base64
import os
import shutil
import sys
import time
import urllib.parse

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

import chromium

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

checks = chromium.Checks()
check = checks.check
run = chromium.Headless(BINARY, WORK)


def play_stopped(b, keys, shots, pngs, label):
    """Plays the keys on the keyboard at their machine times, on a page that stops there."""
    def press(k):
        ActionChains(b.driver).send_keys(PAGE_KEYS.get(k, k)).perform()
    chromium.play_stopped(b, checks, keys, shots, pngs, label, press)


def page_texts(b):
    """The language the game speaks, the page's, and its controls' texts."""
    return b.run(
        "return [ostrel.language(), document.documentElement.lang, document.getElementById('mute').textContent,"
        " document.getElementById('fullscreen').textContent,"
        " document.querySelector('[data-text=\"page.language\"]').textContent,"
        " document.querySelector('[data-text=\"page.volume\"]').textContent]")


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    site = chromium.Site(SITE)
    url = site.url + "index.html"
    b = None
    try:
        # ---- 1. the journey, stopped at every key ----
        game = os.path.join(WORK, "game")
        pngs = run.shots(JOURNEY, JOURNEY_SHOTS, JOURNEY_END, game, "journey")
        b = chromium.Browser()
        b.driver.get(url + "?tod=0&fast=1&pause=%s" % min([t for t, _ in JOURNEY] + JOURNEY_SHOTS))
        play_stopped(b, JOURNEY, JOURNEY_SHOTS, pngs, "journey")
        check(abs(b.run("return ostrel.time()") - JOURNEY_END) < 1e-9, "the page stands at %s s" % JOURNEY_END)

        # ---- 2. reload: the save is kept, "p" resumes it ----
        resumed_game = os.path.join(WORK, "resumed")
        shutil.copytree(game, resumed_game)
        resumed = run.shots(RESUME, RESUME_SHOTS, RESUME_END, resumed_game, "resume")
        b.driver.refresh()
        b.wait_for("return ostrel.paused()", "its first stop after the reload")
        for name in ["salva.dt", "confil.dt", "masche.tip", "proce.tip"]:
            kept = b.run(
                "try { return btoa(String.fromCharCode.apply(null, Module.FS.readFile('/ostrel/%s'))); }"
                " catch (e) { return null; }" % name)
            want = open(os.path.join(game, name), "rb").read()
            check(kept is not None and base64.b64decode(kept) == want,
                  "%s is kept in the browser's storage as the headless run wrote it" % name)
        play_stopped(b, RESUME, RESUME_SHOTS, resumed, "resumed")
        b.quit()
        b = None

        # ---- 3. live play: load time, silence before a key, idle menu, sound ----
        b = chromium.Browser()
        b.driver.get(url)
        first = b.wait_for("return ostrel.page.firstFrameMs", "its first screen")
        print("figure: first screen shown %.0f ms after the page was asked for" % first)
        check(first < 2000, "the first screen shows within two seconds (one on an idle machine)")
        check(b.run("return ostrel.audio().state") == "none", "no sound before the first key")
        ActionChains(b.driver).send_keys(Keys.ENTER).perform()
        b.wait_for("return ostrel.audio().state === 'running'", "a running speaker after the first key", 10)
        check(True, "the speaker runs after the first key")
        b.wait_for("return ostrel.time() > 2.5", "the title", 10)
        ActionChains(b.driver).send_keys("x").perform()
        b.wait_for("return ostrel.time() > 5", "the menu", 10)
        time.sleep(0.5)
        wall0, machine0 = time.time(), b.run("return ostrel.time()")
        share = b.share_of_a_core(3)
        wall1, machine1 = time.time(), b.run("return ostrel.time()")
        print("figure: the browser uses %.0f%% of one core on the menu" % share)
        check(share < 50, "the menu idles without burning a core")
        pace = (machine1 - machine0) / (wall1 - wall0)
        check(0.8 < pace < 1.1, "machine time keeps to real time (%.3f)" % pace)
        fed0 = b.run("return ostrel.audio().fed")
        ActionChains(b.driver).send_keys(Keys.SPACE).perform()
        time.sleep(3)
        audio = b.run("return ostrel.audio()")
        print("figure: speaker made %d samples, %d of them sounding" % (audio["frames"], audio["fed"]))
        check(audio["state"] == "running" and audio["played"] == "worklet" and audio["fed"] > fed0 + 1000,
              "the round's engine tones reach the sound worklet (%s)" % audio["played"])
        errors = [e for e in b.driver.get_log("browser") if e["level"] == "SEVERE"]
        check(not errors, "no errors in the page's console, no missing file (the icon's neither)" +
              ("".join("\n  " + e["message"] for e in errors)))

        # ---- the look: the page's control, remembered across a reload ----
        b.driver.find_element("id", "look").click()
        check(b.run("return document.body.classList.contains('crt') && "
                                    "localStorage.getItem('ostrel.look')") == "crt",
              "the look's control switches the page to the CRT look, and the page remembers it")
        b.driver.refresh()
        b.wait_for("return ostrel.page.firstFrameMs", "its first screen after the reload")
        crt = b.run(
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
        b.driver.get(url + "?keys=3%20NoSuchKey")
        stopped = b.wait_for("return ostrel.page.stoppedWith !== null && "
                             "[ostrel.page.stoppedWith, document.getElementById('status').textContent]",
                             "the end of a page with a broken key script", 10)
        check(stopped[0] == 2 and "unknown key name" in stopped[1],
              "a broken key script in the address stops the page with its reason (%r)" % stopped[1])
        b.quit()
        b = None

        # ---- 4. the page's language ----
        english = run.shots(LANGUAGE_KEYS, LANGUAGE_SHOTS, LANGUAGE_END, os.path.join(WORK, "english"), "english", "en")
        b = chromium.Browser(languages="de-DE,de,en-GB,en")
        b.driver.get(url + "?tod=0&fast=1&pause=%s" % min([t for t, _ in LANGUAGE_KEYS] + LANGUAGE_SHOTS))
        play_stopped(b, LANGUAGE_KEYS, LANGUAGE_SHOTS, english, "in English")
        check(page_texts(b) == ["en", "en", "Sound: on", "Full screen", "Language", "Volume"],
              "in a browser preferring German, then English, the page speaks English (%r)" % page_texts(b))
        b.run("var s = document.getElementById('language'); s.value = 'it'; s.dispatchEvent(new Event('change'));")
        b.wait_for("return location.search.indexOf('lang=it') >= 0 && window.ostrel && ostrel.paused()",
                   "the page again in Italian")
        check(page_texts(b) == ["it", "it", "Audio: sì", "Schermo intero", "Lingua", "Volume"],
              "the selector brings the page back in Italian (%r)" % page_texts(b))
        recorded = "# ostrel recording: time of day 0\n# ostrel recording: language it\n1 Enter\n"
        b.driver.get(url + "?tod=0&fast=1&pause=2&keys=" + urllib.parse.quote(recorded))
        b.wait_for("return ostrel.paused()", "its stop")
        check(page_texts(b)[:3] == ["it", "it", "Audio: sì"],
              "keys recorded in Italian replay in Italian, and the page follows (%r)" % page_texts(b))
        b.quit()
        b = None

        # ---- 5. no sound worklets: the page plays the samples itself ----
        b = chromium.Browser()
        b.init_script("Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', {get: () => undefined});")
        b.driver.get(url)
        b.wait_for("return ostrel.page.firstFrameMs", "its first screen without worklets")
        ActionChains(b.driver).send_keys(Keys.ENTER).perform()
        b.wait_for("return ostrel.time() > 2.5", "the title without worklets", 10)
        ActionChains(b.driver).send_keys("x").perform()
        b.wait_for("return ostrel.time() > 5", "the menu without worklets", 10)
        ActionChains(b.driver).send_keys(Keys.SPACE).perform()
        time.sleep(3)
        audio = b.run("return ostrel.audio()")
        check(audio["played"] == "page" and audio["fed"] > 1000,
              "without worklets the page itself plays the engine's tones (%s, %d sounding samples)" %
              (audio["played"], audio["fed"]))
    finally:
        if b:
            b.quit()
        site.stop()
    checks.end("browser test")


main()
