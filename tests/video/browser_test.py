#!/usr/bin/python3
"""Rendered videos played in a real headless Chromium (the page's test browser).

usage: browser_test.py OSTREL_BINARY WORK_DIR

A recorded journey is rendered as WebM and as MP4 at 640x480, where the
menu's screen is the headless screenshot pixel for pixel. Each video is
loaded in a <video> element served over http: its duration is the run's
machine time (within a picture, and what ffprobe reads), it plays with its
sound track decoded, and the picture at a chosen moment, drawn to a canvas,
is the headless screenshot of that moment (its brightness pixel by pixel,
its colour block by block of 2 x 2 pixels, as a video keeps colours).
"""
import base64
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import chromium  # noqa: E402

BINARY, WORK = sys.argv[1], sys.argv[2]

# The fast processor, the title, two steps of the level in the menu, a new
# round's countdown; the window was closed at 4.5 s.
JOURNEY = ("# ostrel recording: time of day 52000\n"
           "0.3 Down\n0.5 Enter\n1 x\n1.6 Enter\n1.8 Enter\n2.2 Space\n"
           "# ostrel recording: window closed at 4.5 s\n")
END = 4.5
MENU = 1.5  # the menu, 640x480: one pixel of the screen is one of the video
WIDTH, HEIGHT = 640, 480

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def rgb24(path):
    """The pixels of a picture file as ffmpeg decodes them, RGB bytes."""
    return subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                          check=True, stdout=subprocess.PIPE).stdout


def difference(got, want, w, h):
    """Mean difference (of 255) of the brightness of each pixel and the colour of each 2 x 2 block."""
    def luma(p, i):
        return 0.2126 * p[i] + 0.7152 * p[i + 1] + 0.0722 * p[i + 2]

    total = sum(abs(luma(got, i) - luma(want, i)) for i in range(0, w * h * 3, 3))
    for y in range(0, h, 2):
        for x in range(0, w, 2):
            at = [3 * (y * w + x), 3 * (y * w + x + 1), 3 * ((y + 1) * w + x), 3 * ((y + 1) * w + x + 1)]
            for c in range(3):
                total += abs(sum(got[i + c] for i in at) - sum(want[i + c] for i in at)) / 4
    return total / (w * h + 3 * (w // 2) * (h // 2))


def render(name):
    """The journey as a video in WORK; the headless screenshot of the menu; ffprobe's duration."""
    game = os.path.join(WORK, name + ".game")
    keys = os.path.join(WORK, "run.keys")
    with open(keys, "w") as f:
        f.write(JOURNEY)
    shot = os.path.join(WORK, name + ".png")
    out = subprocess.run([BINARY, "--headless", "--dir", game, "--keys", keys, "--video", os.path.join(WORK, name),
                          "--video-size", "%dx%d" % (WIDTH, HEIGHT), "--screenshot", "%s:%s" % (MENU, shot)],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True).stdout
    check("run ended at 4.500000 s with status 0" in out, "%s: the run rendered (%s)" % (name, out.strip()))
    probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                            os.path.join(WORK, name)], stdout=subprocess.PIPE, text=True).stdout
    return shot, float(probe or "nan")


PAGE = """<!doctype html><meta charset="utf-8"><title>rendered run</title>
<video id="v" muted preload="auto"></video><canvas id="c"></canvas>
<script>
const v = document.getElementById("v");
window.state = {};
v.onerror = () => { state.error = v.error.code + " " + v.error.message; };
v.onloadedmetadata = () => { state.meta = [v.duration, v.videoWidth, v.videoHeight]; };
v.onseeked = () => { state.seeked = v.currentTime; };
// A picture is drawn once the browser has it on the screen.
const shown = () => v.requestVideoFrameCallback((now, frame) => { state.shown = frame.mediaTime; });
window.picture = () => {
  const c = document.getElementById("c");
  c.width = v.videoWidth; c.height = v.videoHeight;
  const g = c.getContext("2d");
  g.drawImage(v, 0, 0);
  const d = g.getImageData(0, 0, c.width, c.height).data;
  let s = "";
  for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
  return btoa(s);
};
</script>
"""


def play(b, url, name, shot, probed):
    b.driver.get(url + "page.html")
    # Whole in the browser's memory, so that it can go to any moment (the
    # test's server does not serve parts of a file).
    b.run("fetch(arguments[0]).then(r => r.blob()).then(b => { v.src = URL.createObjectURL(b); })", name)
    meta = b.wait_for("return state.error || state.meta", name + "'s length")
    if isinstance(meta, str):
        check(False, "%s does not load: %s" % (name, meta))
        return
    duration, w, h = meta
    check((w, h) == (WIDTH, HEIGHT), "%s: %dx%d in the browser" % (name, w, h))
    check(abs(duration - END) <= 1 / 60 + 0.02 and abs(duration - probed) < 0.03,
          "%s: the browser's length %.3f s is the run's %.1f s (ffprobe: %.3f s)" % (name, duration, END, probed))
    # The middle of the menu's picture.
    b.run("shown(); v.currentTime = %r" % (MENU + 0.5 / 60))
    b.wait_for("return state.seeked !== undefined && state.shown !== undefined", name + " at %s s" % MENU)
    got = base64.b64decode(b.run("return picture()"))
    want = rgb24(shot)
    d = difference(got, want, WIDTH, HEIGHT) if len(got) == len(want) else 1e9
    print("figure: %s at %s s in the browser: mean difference %.2f of 255" % (name, MENU, d))
    check(d < 2.0, "%s: the picture at %s s drawn to a canvas is the headless screenshot" % (name, MENU))
    far = difference(got, rgb24(os.path.join(WORK, "other.png")), WIDTH, HEIGHT)
    check(far > 10, "%s: ... and not another screen's (%.1f)" % (name, far))
    # It plays, and its sound track is decoded.
    b.run("v.currentTime = 2; v.play()")
    b.wait_for("return v.currentTime > 2.3", name + " playing")
    decoded = b.run("return v.webkitAudioDecodedByteCount")
    check(decoded > 0, "%s plays, its sound track decoded (%d bytes)" % (name, decoded))


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(WORK)
    with open(os.path.join(WORK, "page.html"), "w") as f:
        f.write(PAGE)
    videos = [(name,) + render(name) for name in ["run.webm", "run.mp4"]]
    # Another screen of the same run, to show the measure tells screens apart.
    subprocess.run([BINARY, "--headless", "--dir", os.path.join(WORK, "other.game"), "--keys",
                    os.path.join(WORK, "run.keys"), "--screenshot", "3:" + os.path.join(WORK, "launch.png")],
                   stdout=subprocess.DEVNULL, check=False)
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", os.path.join(WORK, "launch.png"), "-vf",
                    "scale=%d:%d:flags=neighbor" % (WIDTH, HEIGHT), os.path.join(WORK, "other.png")], check=True)

    site = chromium.Site(WORK)
    b = None
    try:
        b = chromium.Browser()
        for name, shot, probed in videos:
            play(b, site.url, name, shot, probed)
    finally:
        if b:
            b.quit()
        site.stop()
    if failures:
        print("%d video browser checks failed" % len(failures))
        sys.exit(1)
    print("video browser test passed")


main()
