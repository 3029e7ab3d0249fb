#!/usr/bin/env python3
"""Fails on an include that runs against the layers' arrows.

The arrows are the layer table of docs/architecture.md: each row names a layer,
its folder and the layers it may include. Every source file under a listed
folder (the deepest listed folder holding it) may include its own layer's
headers and those of the layers its row names; <SDL...> headers belong to the
SDL face alone. A source folder the table does not list is an error too.

usage: include_check.py PROJECT_ROOT
"""

import os
import re
import sys

SOURCE_EXTS = (".cpp", ".h", ".hpp", ".cc")
SOURCE_DIRS = ("pc", "host", "faces", "store", "ui", "game", "app", "main", "tools", "bench", "fuzz", "tests")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_table(root):
    path = os.path.join(root, "docs", "architecture.md")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.find("<!-- layer table")
    end = text.find("<!-- end of the layer table -->")
    if start < 0 or end < 0:
        sys.exit(f"{path}: no layer table between its markers")
    layers = {}  # folder -> (name, allowed names)
    for line in text[start:end].splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or cells[0] in ("layer", "") or set(cells[0]) <= set("-"):
            continue
        name, folder, allowed = cells
        layers[folder.rstrip("/")] = (name, {a.strip() for a in allowed.split(",") if a.strip()})
    return layers


def layer_of(layers, rel_path):
    best = None
    for folder in layers:
        if rel_path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    layers = read_table(root)
    names = {name for name, _ in layers.values()}
    faults = []
    for folder, (name, allowed) in layers.items():
        for a in allowed - names:
            faults.append(f"docs/architecture.md: layer '{name}' may include '{a}', which is no layer")
    checked = 0
    for top in SOURCE_DIRS:
        for dirpath, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d not in ("golden", "__pycache__")]
            for fname in sorted(files):
                if not fname.endswith(SOURCE_EXTS):
                    continue
                path = os.path.join(dirpath, fname)
                rel = os.path.relpath(path, root)
                mine = layer_of(layers, rel)
                if mine is None:
                    faults.append(f"{rel}: its folder is in no row of the layer table")
                    continue
                my_name, allowed = layers[mine]
                checked += 1
                with open(path, encoding="utf-8", errors="replace") as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        kind, target = m.groups()
                        if kind == "<":
                            if target.startswith("SDL") and my_name not in ("SDL face",):
                                faults.append(f"{rel}:{n}: <{target}> belongs to the SDL face alone")
                            if target.startswith(("libav", "libsw")) and my_name != "video face":
                                faults.append(f"{rel}:{n}: <{target}> belongs to the video face alone")
                            continue
                        found = None
                        for base in (os.path.dirname(path), root, os.path.join(root, "tests")):
                            candidate = os.path.normpath(os.path.join(base, target))
                            if os.path.isfile(candidate):
                                found = os.path.relpath(candidate, root)
                                break
                        if found is None:
                            continue  # made at build time (the fonts), or a system header
                        theirs = layer_of(layers, found)
                        if theirs is None:
                            faults.append(f"{rel}:{n}: includes {found}, in no layer")
                            continue
                        their_name = layers[theirs][0]
                        if their_name != my_name and their_name not in allowed:
                            faults.append(f"{rel}:{n}: {my_name} includes {found} ({their_name}): "
                                          f"no arrow from {my_name} to {their_name}")
    if checked == 0:
        faults.append("no source file found under the layers' folders")
    for fault in faults:
        print(fault)
    print(f"{checked} files checked against {len(layers)} layers: "
          f"{'no wrong include' if not faults else str(len(faults)) + ' faults'}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
