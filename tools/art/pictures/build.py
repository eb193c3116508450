#!/usr/bin/env python3
"""Renders the game's pictures from its own models into assets/ (key art, shop icons).

    python3 tools/art/pictures/build.py [NAME ...]      (./dev art runs it)

Each other script of this folder is run by Blender in background mode as

    blender --background --factory-startup --python SCRIPT -- ASSETS_DIR [NAME ...]

renders every picture it makes (or only the NAMEs it knows) into ASSETS_DIR and prints a line
"picture: PATH" for each. This builder then packs each into a palette PNG (pngquant, then
optipng), so that a picture of the street weighs a few hundred kilobytes rather than a megabyte.
Cycles renders with a fixed seed and sample count, and both packers are deterministic (one
thread), so the same sources give the same bytes. Blender's output goes to
build/art/pictures/SCRIPT.log.
"""

import glob
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
WORK = os.path.join(ROOT, "build", "art", "pictures")


def main(names):
    scripts = sorted(p for p in glob.glob(os.path.join(HERE, "*.py"))
                     if os.path.basename(p) != "build.py" and not os.path.basename(p).startswith("_"))
    os.makedirs(WORK, exist_ok=True)
    for script in scripts:
        for path in render(script, names):
            pack(path)
            print(f"{os.path.relpath(path, ROOT)}: {os.path.getsize(path)} bytes")


def render(script, names):
    name = os.path.splitext(os.path.basename(script))[0]
    log = os.path.join(WORK, name + ".log")
    with open(log, "w") as out:
        done = subprocess.run(["blender", "--background", "--factory-startup", "--python-exit-code", "1",
                               "--python", script, "--", ASSETS, *names],
                              stdout=out, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        sys.exit(f"{script} failed: see {log}")
    with open(log) as out:
        return [line.split(":", 1)[1].strip() for line in out if line.startswith("picture:")]


def pack(path):
    env = dict(os.environ, OMP_NUM_THREADS="1")
    subprocess.run(["pngquant", "--force", "--strip", "--speed", "1", "--output", path, "256", path],
                   check=True, env=env)
    subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", path], check=True)


if __name__ == "__main__":
    main(sys.argv[1:])
