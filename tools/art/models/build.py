#!/usr/bin/env python3
"""Builds every model of the game into assets/Game/Models/ as binary glTF.

    python3 tools/art/models/build.py [NAME ...]      (./dev art runs it)

Each other script of this folder is a model, run by Blender in background mode and writing the
.glb of its own name; a script whose first line reads "# variants: A B ..." is run once a
variant, writing NAME_A.glb, NAME_B.glb and so on. The scripts fix their export options and write no dates, so the same
sources give the same bytes on every run. Blender's output goes to build/art/models/NAME.log.
"""

import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
OUT = os.path.join(ROOT, "assets", "Game", "Models")
WORK = os.path.join(ROOT, "build", "art", "models")


def main(names):
    # build.py itself and the shared helpers (_name.py) are not models.
    scripts = sorted(p for p in glob.glob(os.path.join(HERE, "*.py"))
                     if os.path.basename(p) != "build.py" and not os.path.basename(p).startswith("_"))
    if names:
        wanted = set(names)
        scripts = [p for p in scripts if os.path.splitext(os.path.basename(p))[0] in wanted]
        missing = wanted - {os.path.splitext(os.path.basename(p))[0] for p in scripts}
        if missing:
            sys.exit("no model script for: " + ", ".join(sorted(missing)))
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(WORK, exist_ok=True)
    for script in scripts:
        for name in outputs(script):
            build(script, name)


def outputs(script):
    name = os.path.splitext(os.path.basename(script))[0]
    with open(script) as source:
        first = source.readline()
    found = re.match(r"#\s*variants:(.*)", first)
    return [f"{name}_{variant}" for variant in found.group(1).split()] if found else [name]


def build(script, name):
    target = os.path.join(OUT, name + ".glb")
    log = os.path.join(WORK, name + ".log")
    with open(log, "w") as out:
        # One thread keeps Blender's parallel mesh sums in one order (see the closing remark on
        # the runners in runner.py).
        done = subprocess.run(["blender", "--background", "--factory-startup", "--threads", "1",
                               "--python-exit-code", "1",
                               "--python", script, "--", target], stdout=out, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        sys.exit(f"{script} failed: see {log}")
    print(f"{os.path.relpath(target, ROOT)}: {os.path.getsize(target)} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
