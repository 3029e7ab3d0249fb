#!/usr/bin/python3
"""Speed figures of the real game: real screens, real files, real key presses.

    bench/bench.py [--build DIR] [--ostrel BINARY] [--site DIR] [--runs N] [--only PART...] [--write FILE]

PART is headless, window, anchors, sound, pace, render or page (all seven by default).
Without a display the script starts itself again under xvfb-run. It prints
one table per part, each figure as min / median / max over all its runs (a
run that gave no figure is counted and named, never dropped unseen), and with --write puts the
tables, with the machine they were measured on, into FILE (the project keeps
them in docs/performance.md between the markers it finds there).

  headless  replays of real runs from key scripts, each at a fixed time of day
            so that every run plays the same game: the launch, a round from a
            saved game 30000 km out with three obstacles at top speed all the
            way to the Moon, slowed at the last moment and landed (the bench
            checks that it landed), the title and the menu for 60 s of machine
            time each
  window    the window on each screen the player meets (processor, title, menu,
            launch, flight at rest, flight at top speed) under Xvfb: the share
            of one core the program takes (all its threads, and its main thread
            alone, from the kernel's count of each thread's running time), its
            peak memory and the time from start to its first picture; with the
            renderer SDL picks, with SDL's software renderer, and in the CRT
            look (--look crt) with the renderer SDL picks
  anchors   beside the window, measured the same way on the same display:
            an emulator of the PC idling at its own prompt (dosbox) and a
            source port of a DOS shooter on its demo loop (chocolate-doom with
            freedoom), each where it is installed; and a program that only
            sleeps and wakes at the display's rate and at the sound device's,
            the floor under any program that wakes as often on this machine
  sound     key press to sound: Enter in the menu sounds its tone; the time
            from the key press, as the X server dates it in the event it
            delivers, to the tone's first sample handed to the sound device
            (SDL's disk driver); and the engine's shortest tones at top speed
  pace      machine time against real time over 60 s in the menu: two key
            presses dated by the X server, and the machine times the window's
            recording gives them
  render    real runs rendered headless as videos (WebM, MP4, 1280x960) and as
            WAV files: the machine seconds rendered in a second, and the files'
            sizes (its own block in FILE, so that it can be measured alone)
  page      the web page (the site built by scripts/web.sh, served on
            loopback) in headless Chromium without a graphics card, on the
            same screens as the window, played by key presses: the share of
            one core the browser takes (all its processes, the sound's
            included; each screen after its first 3 s, in which the browser
            compiles its code again), beside an empty page's, the same time
            thread by thread (the page's main thread, the display
            compositor, the sound, the controllers' polling, the rest), and
            the time from the request to the first screen, on a first visit
            and on a second (its own block in FILE, as render's)
"""

import argparse
import datetime
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)

# ---------------------------------------------------------------- the runs

# A saved round 30000 km out at top speed with three obstacles, fuel enough to
# reach the Moon and lives enough to survive every collision on the way.
SAVED_NAMES = ("ZTER ZLUN FU JA TK HI JL Z1 ZEL HJ BJ TJ COCAR MICAR KL ZUC EXTRA JH MAX MAG YU QQ Z E "
               "PIU UG J YY LU COJ LL U CARB KUN MM NN JI").split()
SAVED_VALUES = dict(ZTER="30000", ZLUN="310000", FU="0", JA="1", TK="0", HI="0", JL="1", Z1=".95", ZEL="25000",
                    HJ="3", BJ="46", TJ="2", COCAR="0", MICAR="0", KL="1092", ZUC=".1", EXTRA="32000", JH="1",
                    MAX="3", MAG="95", YU="0", QQ="0", Z="0", E="0", PIU="2", UG="0", J="0", YY="0", LU="0",
                    COJ="0", LL="0", U="7", CARB="0", KUN="0", MM="140", NN="-992", JI="0")


def saved_round():
    text = ",".join(SAVED_VALUES[n] for n in SAVED_NAMES) + "\r\n"
    tables = [("FA", 0), ("RINU", None), ("CONU", 5), ("AM", 0), ("AX", 0), ("AR", 0), ("UP", 0), ("ROF", 20),
              ("LUG", 3)]
    for _, default in tables:
        for i in range(1, 4):
            text += str(default if default is not None else 40 + 100 * (i - 1)) + "\r\n"
    return text


def up_presses(start, end, every):
    keys, t = "", start
    while t < end:
        keys += "%.2f Up\n" % t
        t += every
    return keys


def to_the_moon():
    """Top speed until the Moon comes into view (past 339900 km, at 472.4 s of
    machine time at the bench's time of day), then every press of Down at once: the rocket stops, the Moon comes down to it and it
    lands; "n" to "Giochi Ancora?" ends the program."""
    keys = "0.5 Enter\n1 x\n2 p\n" + up_presses(3, 472.4, 0.5)
    t = 472.4
    for _ in range(23):
        keys += "%.2f Down\n" % t
        t += 0.05
    return keys + "477 n\n"


TIME_OF_DAY = "10:00:00"  # the round's obstacles, and so the moment the Moon comes into view
LANDED = "sei arrivato sulla luna"

# name, key script, machine time the run ends at (None: the program ends by
# itself), files put in the game folder first, (machine time, text) the screen
# must show then
HEADLESS_RUNS = [
    ("launch (ramp to the clouds)", "0.5 Enter\n1 x\n2 Space\n", 20.0, {}, None),
    ("round to the Moon at top speed, 3 obstacles, landed", to_the_moon(), None,
     {"salva.dt": saved_round(), "confil.dt": "1\r\n"}, (476.0, LANDED)),
    ("title, 60 s", "0.5 Enter\n", 60.5, {}, None),
    ("menu, 60 s", "0.5 Enter\n1 x\n", 61.0, {}, None),
]


def spread(values, fmt):
    if not values:
        return "-"
    values = sorted(values)
    return " / ".join(fmt % v for v in (values[0], statistics.median(values), values[-1]))


def fresh_game_dir(base, files):
    d = tempfile.mkdtemp(dir=base)
    for name, text in files.items():
        with open(os.path.join(d, name), "w", newline="") as f:
            f.write(text)
    return d


def prepare_dir(ostrel, base, files):
    """A game folder that has lain a while, as a player's does: the shipped
    files put in by a first start, then left alone for a moment."""
    d = fresh_game_dir(base, files)
    subprocess.run([ostrel, "--headless", "--dir", d, "--until", "0"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return d


def key_script(work, keys):
    script = os.path.join(work, "run.keys")
    with open(script, "w") as f:
        f.write(keys)
    return script


def timed(args):
    """Runs a program to its end: (real seconds, CPU seconds of it)."""
    t0 = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(p.pid, 0)
    return time.perf_counter() - t0, usage.ru_utime + usage.ru_stime


def dump_time(path):
    """The machine time a text dump was written at, from its first line."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            m = re.search(r"time ([0-9.]+) s", f.readline())
        return float(m.group(1)) if m else None
    except OSError:
        return None


def run_headless(ostrel, runs, work):
    rows = []
    for name, keys, until, files, shows in HEADLESS_RUNS:
        script = key_script(work, keys)
        real, cpu, ends, wrong = [], [], [], 0
        for _ in range(runs):
            d = prepare_dir(ostrel, work, files)
            end_dump, check_dump = os.path.join(work, "end.txt"), os.path.join(work, "check.txt")
            for old in (end_dump, check_dump):
                if os.path.exists(old):
                    os.remove(old)
            cmd = [ostrel, "--headless", "--dir", d, "--keys", script, "--time-of-day", TIME_OF_DAY,
                   "--text-dump", "end:" + end_dump]
            if until is not None:
                cmd += ["--until", str(until)]
            if shows:
                cmd += ["--text-dump", "%g:%s" % (shows[0], check_dump)]
            time.sleep(0.1)
            r, c = timed(cmd)
            real.append(r)
            cpu.append(c)
            ends.append(dump_time(end_dump) or 0.0)
            if shows:
                try:
                    with open(check_dump, encoding="utf-8", errors="replace") as f:
                        wrong += shows[1] not in f.read()
                except OSError:
                    wrong += 1
            shutil.rmtree(d, ignore_errors=True)
        med = statistics.median(real)
        machine = statistics.median(ends)
        label = name if not wrong else "%s (NOT AS MEANT in %d of %d runs)" % (name, wrong, runs)
        rows.append((label, "%.0f" % machine, spread(real, "%.3f"), spread(cpu, "%.3f"), "%.0f" % (machine / med)))
    return ("Headless replays (%d runs each)" % runs, ["run", "machine s", "real s", "CPU s", "times real time"],
            rows)


# ---------------------------------------------------------------- renderings

# name, key script, machine time the run ends at, files put in the game folder first
RENDER_RUNS = [
    ("launch (ramp to the clouds)", "0.5 Enter\n1 x\n2 Space\n", 20.0, {}),
    ("a round at top speed, 3 obstacles, first 60 s", "0.5 Enter\n1 x\n2 p\n" + up_presses(3, 60, 0.5), 60.0,
     {"salva.dt": saved_round(), "confil.dt": "1\r\n"}),
]
RENDER_OUTPUTS = [("WebM video (VP9, Opus)", ["--video", "run.webm"]), ("MP4 video (H.264, AAC)", ["--video", "run.mp4"]),
                  ("WAV file", ["--wav", "run.wav"])]


def run_render(ostrel, runs, work):
    rows = []
    for name, keys, until, files in RENDER_RUNS:
        script = key_script(work, keys)
        for output, options in RENDER_OUTPUTS:
            real, cpu, size = [], [], []
            for _ in range(runs):
                d = prepare_dir(ostrel, work, files)
                out = os.path.join(work, options[1])
                r, c = timed([ostrel, "--headless", "--dir", d, "--keys", script, "--until", str(until), options[0],
                              out])
                real.append(r)
                cpu.append(c)
                size.append(os.path.getsize(out) / 1e6 if os.path.exists(out) else 0)
                shutil.rmtree(d, ignore_errors=True)
            rows.append((name, output, "%.0f" % until, spread(real, "%.2f"), spread(cpu, "%.2f"),
                         "%.1f" % (until / statistics.median(real)), "%.1f" % statistics.median(size)))
    return ("Rendering a run (the video 1280 x 960, 60 pictures a second)",
            ["run", "output", "machine s", "real s", "CPU s", "machine s a second", "MB"], rows)


# ---------------------------------------------------------------- the window

def thread_times(pid):
    """Running time (ns) of each thread of the process, by thread id, from the
    kernel's own count (schedstat), not its 10 ms clock ticks."""
    out = {}
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return out
    for tid in tids:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                out[tid] = int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            continue
    return out


def peak_memory_mb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def key(window, name):
    subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", name], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def find_window():
    for _ in range(100):
        out = subprocess.run(["xdotool", "search", "--name", "^Ostrel$"], capture_output=True, text=True).stdout
        if out.split():
            return out.split()[0]
        time.sleep(0.05)
    return None


WINDOW_SCREENS = ["processor", "title", "menu", "launch", "flight at rest", "flight at top speed"]


def measure(pid, seconds):
    """Share of one core of the whole process, and of its main thread, over `seconds`."""
    before = thread_times(pid)
    t0 = time.perf_counter()
    time.sleep(seconds)
    after = thread_times(pid)
    real = time.perf_counter() - t0
    total = sum(after[k] - before.get(k, 0) for k in after)
    main = after.get(str(pid), 0) - before.get(str(pid), 0)
    to_share = lambda ns: 100.0 * ns / 1e9 / real
    return to_share(total), to_share(main)


def window_run(ostrel, first_picture, work, renderer, seconds, look="sharp"):
    env = dict(os.environ)
    env["SDL_AUDIODRIVER"] = "disk"
    env["SDL_DISKAUDIOFILE"] = os.path.join(work, "audio.raw")
    env["XDG_CONFIG_HOME"] = tempfile.mkdtemp(dir=work)  # the window's settings of this run alone
    if renderer:
        env["SDL_RENDER_DRIVER"] = renderer
    d = prepare_dir(ostrel, work, {})
    out = subprocess.run([first_picture, ostrel, "--dir", d, "--window-width", "960", "--look", look],
                         capture_output=True, text=True, env=env).stdout.split()
    pid, start_ms = int(out[0]), float(out[1])
    cpu = {}
    try:
        window = find_window()
        if not window:
            return None
        time.sleep(1.0)
        cpu["processor"] = measure(pid, seconds)
        key(window, "Return")  # slow machine
        time.sleep(0.5)
        cpu["title"] = measure(pid, seconds)
        key(window, "x")
        time.sleep(0.5)
        cpu["menu"] = measure(pid, seconds)
        key(window, "space")  # a new round: the launch
        t_launch = time.perf_counter()
        time.sleep(0.5)
        cpu["launch"] = measure(pid, seconds)
        time.sleep(max(0.0, 18.5 - (time.perf_counter() - t_launch)))
        key(window, "Down")  # in the clouds: down to a standstill
        time.sleep(1.0)
        cpu["flight at rest"] = measure(pid, seconds)
        for _ in range(25):
            key(window, "Up")
            time.sleep(0.05)
        time.sleep(1.0)
        cpu["flight at top speed"] = measure(pid, seconds)
        memory = peak_memory_mb(pid)
    finally:
        try:
            os.kill(pid, 15)
        except OSError:
            pass
        for _ in range(50):
            if not os.path.exists("/proc/%d" % pid):
                break
            time.sleep(0.1)
        shutil.rmtree(d, ignore_errors=True)
    return cpu, memory, start_ms


def run_window(ostrel, first_picture, runs, work, seconds):
    # Under Xvfb SDL's choice is the window's own pixels, drawn by the
    # processor: the path the CRT look is measured on too.
    columns = [("SDL's choice", None, "sharp"), ("software renderer", "software", "sharp"),
               ("CRT look", None, "crt")]
    results, lost = {}, []
    for label, renderer, look in columns:
        results[label] = [window_run(ostrel, first_picture, work, renderer, seconds, look) for _ in range(runs)]
        if any(r is None for r in results[label]):
            lost.append("%s: %d of %d runs showed no window" % (label, results[label].count(None), runs))
        results[label] = [r for r in results[label] if r]
    rows = []
    for screen in WINDOW_SCREENS:
        row = [screen]
        for label, _, _ in columns:
            row.append(spread([r[0][screen][0] for r in results[label]], "%.2f"))
            row.append(spread([r[0][screen][1] for r in results[label]], "%.2f"))
        rows.append(tuple(row))
    mem = ["peak memory, MB"]
    start = ["start to first picture, ms"]
    for label, _, _ in columns:
        mem += [spread([r[1] for r in results[label] if r[1]], "%.0f"), ""]
        start += [spread([r[2] for r in results[label] if r[2] >= 0], "%.0f"), ""]
    rows += [tuple(mem), tuple(start)]
    header = ["screen"]
    for label, _, _ in columns:
        header += ["%s: %% of a core" % label, "main thread %"]
    title = "The window (960 x 720 under Xvfb; %g s on each screen; %d runs)" % (seconds, runs)
    if lost:
        title += " (" + "; ".join(lost) + ")"
    return (title, header, rows)


# ---------------------------------------------------------------- the anchors

ANCHORS = [
    ("an emulator of the PC idling at its own prompt (Debian's dosbox)",
     ["dosbox"], "dosbox"),
    ("a faithful source port of a DOS shooter on its demo loop, drawing with the processor into the "
     "window's own pixels as this window does (Debian's chocolate-doom and freedoom, 960 x 720)",
     ["/usr/games/chocolate-doom", "-iwad", "/usr/share/games/doom/freedoom1.wad", "-window",
      "-geometry", "960x720", "-nomusic"], "chocolate-doom and freedoom"),
]


def anchor_run(cmd, work, seconds):
    """Share of one core (all threads, and the main thread) of another program
    after its first 4 s, measured as the window is: its sound to SDL's disk
    driver, its own settings in a home of its own."""
    home = tempfile.mkdtemp(dir=work)
    env = dict(os.environ, HOME=home, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=os.path.join(home, "audio.raw"),
               SDL_FRAMEBUFFER_ACCELERATION="0", SDL_RENDER_DRIVER="software")
    p = subprocess.Popen(cmd, env=env, cwd=home, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(4.0)
        if p.poll() is not None:
            return None
        return measure(p.pid, seconds)
    finally:
        p.terminate()
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
        shutil.rmtree(home, ignore_errors=True)


def run_anchors(wake_floor, runs, work, seconds):
    """What other programs players use take on the same display, measured the
    same way, and what waking alone costs on this machine."""
    rows = []
    for label, cmd, packages in ANCHORS:
        if not shutil.which(cmd[0]) or not all(os.path.exists(a) for a in cmd if a.startswith("/")):
            rows.append((label, "not installed (%s)" % packages, ""))
            continue
        got = [anchor_run(cmd, work, seconds) for _ in range(runs)]
        shares = [g for g in got if g]
        name = label if len(shares) == runs else "%s (%d of %d runs gave no figure)" % (
            label, runs - len(shares), runs)
        rows.append((name, spread([g[0] for g in shares], "%.2f"), spread([g[1] for g in shares], "%.2f")))
    for rate, what in ((60, "the display's rate"), (188, "the sound device's buffers of 256 samples")):
        floor = []
        for _ in range(runs):
            out = subprocess.run([wake_floor, str(rate), str(seconds)], capture_output=True, text=True).stdout
            try:
                floor.append(float(out))
            except ValueError:
                pass
        share = spread(floor, "%.2f")
        rows.append(("a program that does nothing but sleep and wake %d times a second (%s)" % (rate, what),
                     share, share))
    return ("Beside the window: other programs on the same display, and the cost of waking (%g s each; %d runs)"
            % (seconds, runs), ["program", "% of a core", "main thread %"], rows)


# ---------------------------------------------------------------- the sound

def monotonic():
    """The steady clock the X server dates its events with (CLOCK_MONOTONIC), in seconds."""
    return time.clock_gettime(time.CLOCK_MONOTONIC)


class KeyTimes:
    """Key presses to the window, dated by the X server: the time stamp of the
    event it delivers (bench/key_time.cpp, a second client watching the window)."""

    def __init__(self, helper, window):
        self.p = subprocess.Popen([helper, window], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.p.stdout.readline()  # ready

    def wait(self, timeout=2.0):
        """The server's time of the next key press (s, CLOCK_MONOTONIC), or None."""
        import select
        if not select.select([self.p.stdout], [], [], timeout)[0]:
            return None
        words = self.p.stdout.readline().split()
        if len(words) != 3:
            return None
        server_ms, now_ms = int(words[1]), float(words[2])
        # The stamps are the steady clock in milliseconds, 32 bits wide.
        server_ms += (int(now_ms) - server_ms + (1 << 31)) // (1 << 32) * (1 << 32)
        return server_ms / 1000.0 if 0 <= now_ms - server_ms < 1000 else None

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def run_sound(ostrel, first_picture, key_time, runs, work):
    """Enter in the menu sounds the level tone: from the key press, as the X
    server dates it, to the tone's first sample handed to the sound device.
    SDL's disk driver takes the samples in real time and writes them to a file
    in steps of 4 KiB; the moments each step lands date every sample within a
    fraction of a buffer."""
    import select
    import struct
    delays, failed = [], 0
    for _ in range(runs):
        audio = os.path.join(work, "latency.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
        d = prepare_dir(ostrel, work, {})
        out = subprocess.run([first_picture, ostrel, "--dir", d, "--window-width", "640"], capture_output=True,
                             text=True, env=env).stdout.split()
        pid = int(out[0])
        growth, pressed = [], None
        try:
            window = find_window()
            time.sleep(0.5)
            key(window, "Return")  # slow machine
            time.sleep(0.5)
            key(window, "x")  # the menu
            time.sleep(1.5)
            keys = KeyTimes(key_time, window)
            t_end = monotonic() + 1.2
            last, sent = -1, None
            while monotonic() < t_end:
                now = monotonic()
                size = os.path.getsize(audio)
                if size != last:
                    growth.append((now, size))
                    last = size
                if sent is None and now > t_end - 1.0:
                    sent = subprocess.Popen(["xdotool", "keydown", "--delay", "0", "Return"])
                if sent is not None and pressed is None and select.select([keys.p.stdout], [], [], 0)[0]:
                    pressed = keys.wait(0) or -1
                time.sleep(0.0003)
            subprocess.run(["xdotool", "keyup", "Return"])
            keys.close()
        finally:
            os.kill(pid, 15)
            time.sleep(0.5)
        with open(audio, "rb") as f:
            data = f.read()
        shutil.rmtree(d, ignore_errors=True)
        samples = struct.unpack("<%df" % (len(data) // 4), data)
        before = [b for t, b in growth if pressed and t <= pressed]
        first = None
        if before:
            first = next((i for i in range(before[-1] // 4, len(samples)) if abs(samples[i]) > 0.02), None)
        delay = None
        if first is not None:
            # The moment the sample was handed over, between the two steps
            # around it. The device rests in silence, so a step may span a
            # rest: the samples after the rest came at the device's rate up to
            # the step's end (the rate of the steps that span none).
            steps = list(zip(growth, growth[1:]))
            rates = [(b2 - b1) / (t2 - t1) for (t1, b1), (t2, b2) in steps if t2 > t1]
            rate_bytes = statistics.median(rates) if rates else 4 * 48000
            for (t1, b1), (t2, b2) in steps:
                if b1 < first * 4 + 4 <= b2:
                    if t2 - t1 > 1.5 * (b2 - b1) / rate_bytes:
                        handed = t2 - (b2 - first * 4 - 4) / rate_bytes
                    else:
                        handed = t1 + (t2 - t1) * (first * 4 + 4 - b1) / (b2 - b1)
                    delay = (handed - pressed) * 1000.0
                    break
        if delay is None:
            failed += 1
        else:
            delays.append(delay)
    period = 1000.0 * 256 / 48000
    rows = [("Enter in the menu (the X server's event) to the first sample of its tone handed to the device",
             spread(delays, "%.0f")),
            ("... and on a real device, which plays a sample one or two of its periods later (assumed, not measured)",
             spread([x + period for x in delays] + [x + 2 * period for x in delays], "%.0f"))]
    if failed:
        rows.append(("runs that gave no figure (no key event seen, or no tone)", "%d of %d" % (failed, runs)))
    per_run, every, lost = [], [], 0
    for _ in range(runs):
        bursts = top_speed_bursts(ostrel, first_picture, work)
        if not bursts:
            lost += 1
            continue
        med = statistics.median(bursts)
        cut = [b for b in bursts if b < 0.9 * med]
        per_run.append((bursts[0], med, 100.0 * len(cut) / len(bursts)))
        every.append((len(cut), len(bursts)))
    cut_all = sum(c for c, _ in every)
    all_bursts = sum(n for _, n in every)
    rows += [("top speed: the engine's two 5.5 ms tones of a frame, shortest burst of a run (2.5 s)",
              spread([r[0] for r in per_run], "%.1f")),
             ("top speed: median burst of a run", spread([r[1] for r in per_run], "%.1f")),
             ("top speed: bursts cut short (under 90% of the run's median), % of a run",
              spread([r[2] for r in per_run], "%.0f")),
             ("top speed: bursts cut short over all runs", "%d of %d" % (cut_all, all_bursts))]
    if lost:
        rows.append(("top speed: runs that gave no bursts", "%d of %d" % (lost, runs)))
    return ("Key press to sound, and the shortest tones (ms; %d runs each; the program asks the device for "
            "buffers of 256 samples, 5.3 ms)" % runs, ["", "ms"], rows)


def run_pace(ostrel, first_picture, key_time, runs, work, seconds=60.0):
    """Machine time against real time: in the menu, Right at the start and at
    the end of `seconds`; the X server dates each press, the window's recording
    gives the machine time the game took it at. The menu looks at the keyboard
    every 15 ms of machine time and the window takes a key in at the next look:
    each key's machine time is late by that much at most, at both ends alike."""
    drifts, failed = [], 0
    for _ in range(runs):
        record = os.path.join(work, "pace.keys")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        d = prepare_dir(ostrel, work, {})
        out = subprocess.run([first_picture, ostrel, "--dir", d, "--window-width", "640", "--record", record],
                             capture_output=True, text=True, env=env).stdout.split()
        pid = int(out[0])
        real = []
        try:
            window = find_window()
            time.sleep(0.5)
            key(window, "Return")
            time.sleep(0.5)
            key(window, "x")
            time.sleep(1.0)
            keys = KeyTimes(key_time, window)
            key(window, "Right")
            real.append(keys.wait())
            time.sleep(seconds)
            key(window, "Right")
            real.append(keys.wait())
            keys.close()
        finally:
            os.kill(pid, 15)
            for _ in range(50):
                if not os.path.exists("/proc/%d" % pid):
                    break
                time.sleep(0.1)
        machine = []
        try:
            with open(record) as f:
                machine = [float(l.split()[0]) for l in f if not l.startswith("#") and l.split()[1:] == ["Right"]]
        except (OSError, ValueError, IndexError):
            pass
        shutil.rmtree(d, ignore_errors=True)
        if len(machine) != 2 or None in real:
            failed += 1
            continue
        drifts.append(((machine[1] - machine[0]) - (real[1] - real[0])) * 1000.0)
    span = seconds
    rows = [("machine time less real time over %g s, ms" % span, spread(drifts, "%+.1f")),
            ("... as a share of the time, %", spread([x / span / 10.0 for x in drifts], "%+.4f"))]
    if failed:
        rows.append(("runs that gave no figure", "%d of %d" % (failed, runs)))
    return ("The pace of the window (the menu, %d runs)" % runs, ["", ""], rows)


def top_speed_bursts(ostrel, first_picture, work):
    """The lengths (ms) of the bursts of sound in 2.5 s of flight at top speed
    in the window: each frame sounds the engine's two shortest tones back to
    back, so a burst shorter than the others is a tone cut."""
    import struct
    audio = os.path.join(work, "engine.raw")
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=audio)
    d = prepare_dir(ostrel, work, {"salva.dt": saved_round(), "confil.dt": "1\r\n"})
    out = subprocess.run([first_picture, ostrel, "--dir", d, "--window-width", "640"], capture_output=True,
                         text=True, env=env).stdout.split()
    pid = int(out[0])
    try:
        window = find_window()
        time.sleep(1.0)
        for name, pause in (("Return", 0.7), ("x", 0.7), ("p", 1.0)):
            key(window, name)
            time.sleep(pause)
        for _ in range(22):  # each press shortens the engine's tones, to their shortest
            key(window, "Up")
            time.sleep(0.1)
        time.sleep(3.0)
    finally:
        os.kill(pid, 15)
        time.sleep(0.5)
        shutil.rmtree(d, ignore_errors=True)
    with open(audio, "rb") as f:
        data = f.read()
    rate = 48000
    samples = struct.unpack("<%df" % (len(data) // 4), data)[-int(2.5 * rate):]
    loud = [i for i, v in enumerate(samples) if abs(v) > 0.03]
    if not loud:
        return []
    bursts, start, prev = [], loud[0], loud[0]
    for i in loud[1:]:
        if i - prev > int(0.0015 * rate):
            bursts.append((prev - start) * 1000.0 / rate)
            start = i
        prev = i
    bursts.append((prev - start) * 1000.0 / rate)
    return sorted(bursts[1:-1])  # the first and last may lie across the ends


# ---------------------------------------------------------------- the page

def chromium():
    """The browser tests' own rig: the served site, the browser (selenium)."""
    sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
    import chromium as rig
    return rig


def page_run(site_url, seconds):
    """One visit of the page, screen by screen as in the window; returns
    ({screen: % of a core}, first screen ms, again ms, {screen: {part of
    the browser's work: % of a core}})."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    browser = chromium().Browser()
    try:
        cpu, parts = {}, {}

        def measure(screen):
            cpu[screen], parts[screen] = browser.shares_by_part(seconds)

        browser.driver.get("about:blank")  # the browser's own floor, before the page
        time.sleep(2.0)
        measure("an empty page")
        browser.driver.get(site_url)
        first = browser.wait_for("return ostrel.page.firstFrameMs", "its first screen")
        press = lambda *keys: ActionChains(browser.driver).send_keys(*keys).perform()
        # The browser compiles each screen's code a second time, better, in the
        # background over its first seconds: a cost of coming to a screen, not
        # of staying on it. Each screen is measured after it.
        settle = 3.0
        time.sleep(settle)
        measure("processor")
        press(Keys.ENTER)  # slow machine; the sound starts with this first key
        time.sleep(settle)
        measure("title")
        press("x")
        time.sleep(settle)
        measure("menu")
        press(Keys.SPACE)  # a new round: the launch
        t_launch = time.perf_counter()
        time.sleep(settle)
        measure("launch")
        time.sleep(max(0.0, 18.5 - (time.perf_counter() - t_launch)))
        press(Keys.ARROW_DOWN)  # in the clouds: down to a standstill
        time.sleep(settle)
        measure("flight at rest")
        for _ in range(25):
            press(Keys.ARROW_UP)
            time.sleep(0.05)
        time.sleep(settle)
        measure("flight at top speed")
        browser.driver.get(site_url)  # a second visit, from what the browser kept
        again = browser.wait_for("return ostrel.page.firstFrameMs", "its first screen again")
    finally:
        browser.quit()
    return cpu, first, again, parts


def run_page(site, runs, seconds):
    served = chromium().Site(site)
    try:
        results = [page_run(served.url, seconds) for _ in range(runs)]
    finally:
        served.stop()
    rows = [(screen, spread([r[0][screen] for r in results], "%.1f"))
            for screen in WINDOW_SCREENS + ["an empty page"]]
    rows += [("first screen from the request, ms: first visit", spread([r[1] for r in results], "%.0f")),
             ("first screen from the request, ms: second visit", spread([r[2] for r in results], "%.0f"))]
    parts = chromium().THREAD_PARTS
    by_part = [[screen] + [spread([r[3][screen][part] for r in results], "%.1f") for part in parts]
               for screen in WINDOW_SCREENS + ["an empty page"]]
    return [("The page (headless Chromium without a graphics card, 1024 x 800; %g s on each screen)" % seconds,
             ["screen", "browser: % of a core"], rows),
            ("Where the page's time goes (% of a core, by the browser's threads)", ["screen"] + list(parts), by_part)]


# ---------------------------------------------------------------- output

def table_text(title, header, rows):
    lines = ["### " + title, "", "| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for row in rows:
        lines.append("| " + " | ".join(str(c) for c in row) + " |")
    return "\n".join(lines) + "\n"


def version_of(cmd):
    """What a command says of its version; "" when it is not there."""
    try:
        return subprocess.run(cmd, capture_output=True, text=True).stdout.strip()
    except OSError:
        return ""


def machine_text(ostrel):
    cpu = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            names = [l.split(":", 1)[1].strip() for l in f if l.startswith("model name")]
        cpu = "%s, %d cores" % (names[0], len(names))
    except (OSError, IndexError):
        pass
    commit = version_of(["git", "-C", SOURCE, "rev-parse", "--short", "HEAD"])
    sdl = version_of(["sdl2-config", "--version"])
    mesa = version_of(["dpkg-query", "-W", "-f", "${Version}", "libgl1-mesa-dri"])
    ffmpeg = version_of(["pkg-config", "--modversion", "libavcodec"])
    chromium = version_of(["/usr/bin/chromium", "--version"])
    return ("Measured %s UTC on %s; %s %s; SDL %s, Mesa %s (llvmpipe under Xvfb), libavcodec %s; %s; commit %s."
            % (datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M"), cpu, platform.system(), platform.release(),
               sdl or "?", mesa or "?", ffmpeg or "?", chromium or "no Chromium", commit or "?"))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(SOURCE, "build"))
    ap.add_argument("--ostrel", help="the program to measure (default: BUILD/ostrel)")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=4.0, help="time spent on each screen of the window")
    ap.add_argument("--site", default=os.path.join(SOURCE, "build-web", "site"), help="the page's built site")
    ap.add_argument("--only", nargs="+", choices=["headless", "window", "anchors", "sound", "pace", "render", "page"])
    ap.add_argument("--write", help="put the tables into this file")
    args = ap.parse_args()
    parts = args.only or ["headless", "window", "anchors", "sound", "pace", "render", "page"]
    ostrel = os.path.abspath(args.ostrel or os.path.join(args.build, "ostrel"))
    first_picture = os.path.join(args.build, "bench", "ostrel_first_picture")
    key_time = os.path.join(args.build, "bench", "ostrel_key_time")
    wake_floor = os.path.join(args.build, "bench", "ostrel_wake_floor")
    if not os.path.exists(ostrel):
        sys.exit(f"bench.py: no program at {ostrel}: build it first (cmake --build {args.build})")
    on_display = bool({"window", "anchors", "sound", "pace"} & set(parts))
    if on_display:
        missing = [p for p in (first_picture, key_time, wake_floor) if not os.path.exists(p)]
        if missing:
            sys.exit("bench.py: the window's parts need the bench's own helpers, not built yet ({}): "
                     "cmake --build {} --target ostrel_first_picture ostrel_key_time ostrel_wake_floor".format(
                         ", ".join(missing), args.build))
    if on_display and not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable] + sys.argv)
    work = tempfile.mkdtemp(prefix="ostrel-bench-")
    tables = []
    try:
        if "headless" in parts:
            tables.append(run_headless(ostrel, args.runs, work))
            print(table_text(*tables[-1]), flush=True)
        if "window" in parts:
            tables.append(run_window(ostrel, first_picture, args.runs, work, args.seconds))
            print(table_text(*tables[-1]), flush=True)
        if "anchors" in parts:
            tables.append(run_anchors(wake_floor, args.runs, work, args.seconds))
            print(table_text(*tables[-1]), flush=True)
        if "sound" in parts:
            tables.append(run_sound(ostrel, first_picture, key_time, args.runs, work))
            print(table_text(*tables[-1]), flush=True)
        if "pace" in parts:
            tables.append(run_pace(ostrel, first_picture, key_time, max(1, args.runs // 2), work))
            print(table_text(*tables[-1]), flush=True)
        if "render" in parts:
            rendered = run_render(ostrel, max(1, args.runs // 2 + 1), work)
            print(table_text(*rendered), flush=True)
        if "page" in parts:
            paged = run_page(os.path.abspath(args.site), max(1, args.runs // 2 + 1), args.seconds)
            for t in paged:
                print(table_text(*t), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    machine = machine_text(ostrel)
    print(machine)
    if args.write:
        blocks = [("bench", tables)]
        if "render" in parts:
            blocks.append(("bench render", [rendered]))
        if "page" in parts:
            blocks.append(("bench page", paged))
        for block, block_tables in blocks:
            if block_tables:
                write_block(args.write, block, "\n".join(table_text(*t) for t in block_tables) + "\n" + machine + "\n")


def write_block(path, block, text):
    """Puts `text` between the file's markers of `block`, or at its end."""
    begin, end = "<!-- %s: begin -->" % block, "<!-- %s: end -->" % block
    old = open(path).read() if os.path.exists(path) else ""
    if begin in old and end in old:
        new = old[:old.index(begin) + len(begin)] + "\n" + text + old[old.index(end):]
    else:
        new = old + "\n" + begin + "\n" + text + end + "\n"
    with open(path, "w") as f:
        f.write(new)


if __name__ == "__main__":
    main()
