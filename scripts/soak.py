#!/usr/bin/python3
"""Soak: the headless game played with random keys, run after run, until the
machine time of all runs adds up to the hours asked for.

Each session plays several runs on one game folder, so that what one run
saves the next resumes: it starts fresh, or from one of the saved games of
fuzz/corpus/saved-game (5000 km out, in the clouds, near the Moon), and its
keys go through the processor screen, the title and the menu, then fly,
save, pause, discard, leave and answer the questions at random, in Italian
or, one session in three, in English. It fails
when a run hangs (more than --timeout seconds of wall time), ends with a
status other than 0 (the program ended) or 3 (the run's end time came
first), stops on an error, or leaves a file that the next run cannot read
back.

Then it kills runs while they save, again and again (--kills): after each
kill, the next start must have removed the temporary files the killed save
left (none older than that start may be there) and must resume the saved
game, whole. Everything it makes goes into one temporary folder, removed at
the end (--keep keeps it).

    /usr/bin/python3 scripts/soak.py build/ostrel --machine-hours 1
"""
import argparse
import concurrent.futures
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SAVES = os.path.join(HERE, "..", "fuzz", "corpus", "saved-game")

# Keys of the game, weighted by how often a player presses them.
KEYS = (["Up"] * 12 + ["Left", "Right"] * 10 + ["Down"] * 4 + ["Space"] * 5 + ["s"] * 5 + ["p"] * 3 +
        ["r"] * 2 + ["n"] * 3 + ["Esc"] * 2 + ["Enter"] * 3 + ["F1", "F2"] + ["x", "1", "S", "N", "y", "Y"])


def key_script(rng, length_s, resume=False):
    """The keys of one run: through the first screens (resuming the saved
    game at once when asked), then at random."""
    lines = ["0.5 %s" % rng.choice(["Enter", "Down\n+0.2 Enter", "Up\n+0.2 Enter"]), "1.5 x"]
    t = 1.5
    if resume:
        lines.append("3 p")
        t = 3 + rng.uniform(0, 15)
        if rng.random() < 0.4:
            # Resumed and left alone: the round runs to its end on its own
            # (a crash, the last life's question, the landing).
            return "\n".join(lines) + "\n", 3 + rng.uniform(20, 60)
        if rng.random() < 0.5:
            t = 3 + rng.uniform(2.5, 5)
            lines.append("%.3f s" % t)  # saved again, further out
    while t < length_s:
        # Mostly quick presses, now and then a long wait that lets the round run on.
        t += rng.choice([rng.uniform(0.05, 0.6)] * 6 + [rng.uniform(1, 8), rng.uniform(10, 60)])
        lines.append("%.3f %s" % (t, rng.choice(KEYS)))
    return "\n".join(lines) + "\n", t


class Failure(Exception):
    pass


def run(binary, game, work, keys, until, timeout, time_of_day=0, language="it"):
    keys_path = os.path.join(work, "keys.txt")
    dump = os.path.join(work, "end.txt")
    with open(keys_path, "w") as f:
        f.write(keys)
    cmd = [binary, "--headless", "--no-seed", "--dir", game, "--keys", keys_path, "--until", "%.3f" % until,
           "--time-of-day", "%d" % time_of_day, "--text-dump", "end:" + dump, "--language", language]
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise Failure("hang: no end after %s s of wall time\n%s" % (timeout, keys))
    m = re.search(r"run ended at ([0-9.]+) s with status (\d+)", p.stdout)
    machine_s = float(m.group(1)) if m else 0.0
    if p.returncode not in (0, 3):
        screen = open(dump, errors="replace").read() if os.path.exists(dump) else ""
        raise Failure("status %d\n%s%s\nscreen:\n%s\nkeys:\n%s" % (p.returncode, p.stdout, p.stderr,
                                                                  screen[:2400], keys))
    screen = open(dump, errors="replace").read() if os.path.exists(dump) else ""
    return machine_s, screen


# What the runs went through, seen on the last screen of a run (in either
# language) and in the files it left.
IN_FLIGHT = ("Distanza Terra", "Earth distance")
STAGES = {
    "a round in flight": lambda screen, files: any(t in screen for t in IN_FLIGHT),
    "a saved game written": lambda screen, files: files["saved"],
    "a saved game discarded": lambda screen, files: files["discarded"],
    "a round resumed": lambda screen, files: files["resumed"],
    "the game-over question": lambda screen, files: "Giochi Ancora?" in screen or "Play Again?" in screen,
    "the farewell": lambda screen, files: "Grazie per aver giocato" in screen or "Thanks for playing" in screen,
    "a run in English": lambda screen, files: files["english"],
}


def snapshot(game):
    def read(name):
        path = os.path.join(game, name)
        return open(path, "rb").read() if os.path.exists(path) else None
    return read("salva.dt"), read("confil.dt")


def check_files(game):
    flag = open(os.path.join(game, "confil.dt"), "rb").read()
    if flag not in (b"0\r\n", b"1\r\n"):
        raise Failure("confil.dt holds %r" % flag)


def session(args, index):
    rng = random.Random(args.seed * 1000003 + index)
    work = tempfile.mkdtemp(prefix="session-%d-" % index, dir=args.scratch)
    game = os.path.join(work, "game")
    try:
        subprocess.run([args.binary, "--headless", "--until", "0", "--dir", game], capture_output=True, check=False)
        saves = sorted(os.listdir(SAVES)) if os.path.isdir(SAVES) else []
        start = rng.choice(["fresh"] * 3 + saves + [name for name in saves if "crash" in name])
        language = rng.choice(["it", "it", "en"])
        if start != "fresh":
            shutil.copy(os.path.join(SAVES, start), os.path.join(game, "salva.dt"))
            with open(os.path.join(game, "confil.dt"), "w") as f:
                f.write("1\r\n")
        machine_s, runs, seen = 0.0, 0, {}
        for i in range(args.runs_per_session):
            keys, last = key_script(rng, rng.uniform(20, args.longest_run), resume=i == 0 and start != "fresh")
            save_before, flag_before = snapshot(game)
            # Now and then the keys stop long before the end: a round flies on
            # alone until it crashes, and the question after the last life waits.
            tail = rng.uniform(60, 240) if rng.random() < 0.3 else rng.uniform(0, 30)
            s, screen = run(args.binary, game, work, keys, last + tail, args.timeout, rng.randrange(86400), language)
            machine_s += s
            runs += 1
            check_files(game)
            save_after, flag_after = snapshot(game)
            files = {"saved": save_after != save_before, "discarded": flag_before == b"1\r\n" and flag_after == b"0\r\n",
                     "resumed": flag_before == b"1\r\n" and re.search(r"(?m)^[0-9.]+ p$", keys) is not None and
                     any(t in screen for t in IN_FLIGHT),
                     "english": language == "en"}
            for name, test in STAGES.items():
                if test(screen, files):
                    seen[name] = seen.get(name, 0) + 1
        # What the session left is read back: its settings, and its save resumed.
        s, screen = run(args.binary, game, work, "0.5 Enter\n1.5 x\n3 p\n+2 Up\n", 8, args.timeout, 0, language)
        machine_s += s
        runs += 1
        return machine_s, runs, seen, None
    except Failure as e:
        return 0.0, 0, {}, "session %d (%s): %s" % (index, work, e)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


def temporaries(game):
    """The temporary files of the game's writes in the folder: .NAME.tmp-PID-N."""
    return [n for n in os.listdir(game) if re.fullmatch(r"\..+\.tmp-\d+-\d+", n)]


def kill_during_saves(args):
    """Runs that save twice a second of machine time, each killed at a random
    moment; after each kill a start must have removed what the killed save
    left and must resume the saved game. Returns (kills, temporary files the
    kills left, failure or None)."""
    rng = random.Random(args.seed * 7919)
    work = tempfile.mkdtemp(prefix="kills-", dir=args.scratch)
    game = os.path.join(work, "game")
    saves = os.path.join(work, "saves.txt")
    with open(saves, "w") as f:
        f.write("0.5 Enter\n1 x\n2 p\n" + "+0.6 s\n" * 60)
    left = 0
    try:
        subprocess.run([args.binary, "--headless", "--until", "0", "--dir", game], capture_output=True, check=False)
        for kill in range(args.kills):
            # Every run starts from the same save, 5000 km out: far enough to save, far from the end of the round.
            shutil.copy(os.path.join(SAVES, "5000-km"), os.path.join(game, "salva.dt"))
            with open(os.path.join(game, "confil.dt"), "w") as f:
                f.write("1\r\n")
            p = subprocess.Popen([args.binary, "--headless", "--no-seed", "--dir", game, "--keys", saves],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.005, 0.15))
            p.kill()
            p.wait()
            left += len(temporaries(game))
            started = time.time()
            _, screen = run(args.binary, game, work, "0.5 Enter\n1 x\n2 p\n", 4, args.timeout)
            stale = [n for n in temporaries(game) if os.lstat(os.path.join(game, n)).st_mtime < started]
            if stale:
                raise Failure("kill %d: the start left the temporary files %s" % (kill, ", ".join(sorted(stale))))
            check_files(game)
            if "Distanza Terra" not in screen:
                raise Failure("kill %d: the saved game did not resume\n%s" % (kill, screen[:2400]))
        return args.kills, left, None
    except Failure as e:
        return args.kills, left, "kill during a save (%s): %s" % (work, e)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--machine-hours", type=float, default=1.0)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--runs-per-session", type=int, default=4)
    ap.add_argument("--longest-run", type=float, default=400, help="machine seconds of keys in one run, at most")
    ap.add_argument("--timeout", type=float, default=5, help="wall seconds after which a run counts as hung")
    ap.add_argument("--kills", type=int, default=80, help="runs killed while they save")
    ap.add_argument("--keep", action="store_true", help="keep the game folders of the sessions")
    ap.add_argument("--any-stages", action="store_true", help="pass even when some stage was never reached")
    args = ap.parse_args()
    args.binary = os.path.abspath(args.binary)
    args.scratch = tempfile.mkdtemp(prefix="ostrel-soak-")
    try:
        return soak(args)
    finally:
        if args.keep:
            print("soak: the game folders are kept in " + args.scratch)
        else:
            shutil.rmtree(args.scratch, ignore_errors=True)


def soak(args):
    started = time.monotonic()
    machine_s, runs, failures, next_session, seen = 0.0, 0, [], 0, {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        pending = set()
        while True:
            while len(pending) < args.jobs * 2 and machine_s < args.machine_hours * 3600 and not failures:
                pending.add(pool.submit(session, args, next_session))
                next_session += 1
            if not pending:
                break
            done, pending = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for f in done:
                s, n, stages, failure = f.result()
                for name, n_runs in stages.items():
                    seen[name] = seen.get(name, 0) + n_runs
                machine_s += s
                runs += n
                if failure:
                    failures.append(failure)
    wall = time.monotonic() - started
    peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    print("soak: %d sessions, %d runs, %.2f machine hours in %.1f s of wall time (%.0fx), peak memory of a run "
          "%.1f MB, %d failed" % (next_session, runs, machine_s / 3600, wall, machine_s / max(wall, 1e-9), peak_mb,
                                  len(failures)))
    print("runs through each stage: " + ", ".join("%s %d" % (name, seen.get(name, 0)) for name in STAGES))
    missed = [name for name in STAGES if name not in seen]
    if missed and not failures and not args.any_stages:
        failures.append("no run went through " + ", ".join(missed))
    if args.kills and not failures:
        kills, left, failure = kill_during_saves(args)
        if failure:
            failures.append(failure)
        else:
            print("kills during saves: %d runs killed, %d temporary files left by them, none after the next start"
                  % (kills, left))
    for f in failures:
        print("FAILED " + f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
