#!/usr/bin/env python3
"""Golden runs: whole journeys through the game, replayed and compared byte for byte.

Each journey is a folder here. Its runs are the key scripts 1.keys, 2.keys, ...,
played one after the other on one game folder (so a game saved in one run is
there for the next). Lines of a key script that start with "#=" say how the run
is made (the game itself reads them as comments):

    #= time-of-day 10:00:00     the clock's time of day at start
    #= language en              the language the game speaks (default: Italian)
    #= until 40                 end the run at machine time 40 s
    #= text 1.5 12 end          text dumps at these machine times
    #= screen 12 end            the screen's pixels at these times, as a digest

The folder given/, when there, is copied into the game folder before the first
run, and N.given/ before run N. What each run N gives is written to expected/ (on update) or compared with
it (on check):

    N.status          the program's last line and its exit status
    N.text-T.txt      the text dump at T
    N.screens.txt     one line per screen time: size and SHA-256 of its RGB pixels
    N.sound.log       the sound log
    N.files/NAME      the game folder's settings and saved game (.dt, .tip) after the
                      run, and any other file there that differs from the file the game
                      ships with; a shipped file missing from the folder is named in
                      N.status

usage: golden.py check|update --ostrel BINARY [--out DIR] [JOURNEY...]
(no JOURNEY: every journey folder beside this script)
"""

import argparse
import difflib
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png_pixels(path):
    """Width, height and the RGB bytes of a PNG of 8-bit RGB (any filter, any compression)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 2 or interlace != 0:
                raise ValueError(f"{path}: not 8-bit RGB without interlace")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    bpp, stride = 3, width * 3
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        ftype, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                row[i] = (row[i] + a) & 255
            elif ftype == 2:
                row[i] = (row[i] + b) & 255
            elif ftype == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[i] = (row[i] + pred) & 255
        out += row
        prev = row
    return width, height, bytes(out)


def read_directives(keys_path):
    opts = {"time-of-day": None, "language": None, "until": None, "text": [], "screen": []}
    with open(keys_path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#="):
                continue
            words = line[2:].split()
            if not words:
                continue
            name, values = words[0], words[1:]
            if name not in opts:
                raise ValueError(f"{keys_path}: unknown directive '{name}'")
            if isinstance(opts[name], list):
                opts[name] += values
            else:
                opts[name] = values[0]
    return opts


def runs_of(journey):
    n, runs = 1, []
    while os.path.exists(os.path.join(journey, f"{n}.keys")):
        runs.append(n)
        n += 1
    if not runs:
        raise ValueError(f"{journey}: no 1.keys")
    return runs


def shipped_dir(ostrel):
    env = os.environ.get("OSTREL_DATA_DIR")
    if env:
        return env
    return os.path.join(os.path.dirname(os.path.abspath(ostrel)), "data")


def play(ostrel, journey, out):
    """Plays every run of a journey; writes what it gives into out/."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    shipped = shipped_dir(ostrel)
    with tempfile.TemporaryDirectory(prefix="ostrel-golden-") as tmp:
        game = os.path.join(tmp, "game")
        shots = os.path.join(out, "screens")
        os.makedirs(shots)
        given = os.path.join(journey, "given")
        if os.path.isdir(given):
            shutil.copytree(given, game)
        for n in runs_of(journey):
            run_given = os.path.join(journey, f"{n}.given")
            if os.path.isdir(run_given):
                shutil.copytree(run_given, game, dirs_exist_ok=True)
            keys = os.path.join(journey, f"{n}.keys")
            o = read_directives(keys)
            cmd = [ostrel, "--headless", "--dir", game, "--keys", keys]
            if o["time-of-day"] is not None:
                cmd += ["--time-of-day", o["time-of-day"]]
            if o["language"] is not None:
                cmd += ["--language", o["language"]]
            if o["until"] is not None:
                cmd += ["--until", o["until"]]
            for t in o["text"]:
                cmd += ["--text-dump", f"{t}:{os.path.join(out, f'{n}.text-{t}.txt')}"]
            for t in o["screen"]:
                cmd += ["--screenshot", f"{t}:{os.path.join(shots, f'{n}.screen-{t}.png')}"]
            cmd += ["--sound-log", os.path.join(out, f"{n}.sound.log")]
            env = dict(os.environ, HOME=tmp, XDG_DATA_HOME=os.path.join(tmp, "data"))
            env.pop("DISPLAY", None)
            p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                               stdin=subprocess.DEVNULL, timeout=600)
            status = p.stdout.decode("utf-8", "replace")
            status += f"exit {p.returncode}\n"
            for name in sorted(os.listdir(shipped)):
                if not os.path.exists(os.path.join(game, name)):
                    status += f"missing {name}\n"
            with open(os.path.join(out, f"{n}.status"), "w", encoding="utf-8") as f:
                f.write(status)
            if o["screen"]:
                with open(os.path.join(out, f"{n}.screens.txt"), "w", encoding="utf-8") as f:
                    for t in o["screen"]:
                        png = os.path.join(shots, f"{n}.screen-{t}.png")
                        if os.path.exists(png):
                            w, h, px = png_pixels(png)
                            f.write(f"{t} {w}x{h} {hashlib.sha256(px).hexdigest()}\n")
                        else:
                            f.write(f"{t} none\n")
            files = os.path.join(out, f"{n}.files")
            for name in sorted(os.listdir(game)):
                mine = os.path.join(game, name)
                theirs = os.path.join(shipped, name)
                if not os.path.isfile(mine):
                    continue
                player_data = name.endswith(".dt") or name.endswith(".tip")
                if os.path.isfile(theirs) and not player_data:
                    with open(mine, "rb") as a, open(theirs, "rb") as b:
                        if a.read() == b.read():
                            continue
                os.makedirs(files, exist_ok=True)
                shutil.copyfile(mine, os.path.join(files, name))


def outputs(folder):
    found = []
    for root, dirs, names in os.walk(folder):
        dirs[:] = [d for d in dirs if d != "screens"]
        for name in names:
            found.append(os.path.relpath(os.path.join(root, name), folder))
    return sorted(found)


def compare(expected, actual):
    """Lines that tell how the actual outputs differ from the expected ones (none: the same)."""
    report = []
    want, got = outputs(expected) if os.path.isdir(expected) else [], outputs(actual)
    for name in sorted(set(want) | set(got)):
        if name not in got:
            report.append(f"missing output {name}")
            continue
        if name not in want:
            report.append(f"unexpected output {name}")
            continue
        with open(os.path.join(expected, name), "rb") as a, open(os.path.join(actual, name), "rb") as b:
            x, y = a.read(), b.read()
        if x == y:
            continue
        report.append(f"differs: {name}")
        diff = difflib.unified_diff(x.decode("utf-8", "replace").splitlines(),
                                    y.decode("utf-8", "replace").splitlines(),
                                    "expected/" + name, "actual/" + name, lineterm="", n=1)
        report += list(diff)[:40]
    return report


def main():
    ap = argparse.ArgumentParser(description="Replay the golden journeys and compare, or record them anew.")
    ap.add_argument("mode", choices=["check", "update"])
    ap.add_argument("--ostrel", required=True, help="the program to run")
    ap.add_argument("--out", help="where the runs' outputs go (default: a temporary folder)")
    ap.add_argument("journeys", nargs="*")
    a = ap.parse_intermixed_args()
    journeys = a.journeys or sorted(
        d for d in os.listdir(HERE) if os.path.exists(os.path.join(HERE, d, "1.keys")))
    out_root = a.out or tempfile.mkdtemp(prefix="ostrel-golden-out-")
    failed = False
    for j in journeys:
        journey = j if os.path.isabs(j) else os.path.join(HERE, j)
        name = os.path.basename(os.path.normpath(journey))
        actual = os.path.join(out_root, name)
        play(a.ostrel, journey, actual)
        expected = os.path.join(journey, "expected")
        if a.mode == "update":
            shutil.rmtree(expected, ignore_errors=True)
            shutil.copytree(actual, expected, ignore=shutil.ignore_patterns("screens"))
            print(f"{name}: recorded")
            continue
        report = compare(expected, actual)
        if report:
            failed = True
            print(f"{name}: DIFFERS from its expected outputs (actual outputs in {actual})")
            print("\n".join(report))
        else:
            print(f"{name}: same")
    if failed:
        print("To record the new outputs on purpose: cmake --build build --target golden_update")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
