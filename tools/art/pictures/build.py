#!/usr/bin/env python3
"""Renders the pictures made from the game's models into the assets.

    python3 tools/art/pictures/build.py [NAME ...]      (./dev art runs it)

legend.py renders the map editor's legend, assets/Game/UI/Editer/legend_0.png to legend_9.png
(one a cell type), with Cycles on one CPU thread, a fixed seed and sample count, no denoiser and
its text chunks (render times) dropped, so that the same sources give the same bytes. Blender's output goes to
build/art/pictures/legend.log.
"""

import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
OUT = os.path.join(ROOT, "assets", "Game", "UI", "Editer")
WORK = os.path.join(ROOT, "build", "art", "pictures")


def strip_text(path):
    """Drops the PNG's text chunks: Cycles writes its render times there."""
    with open(path, "rb") as f:
        data = f.read()
    out, at = [data[:8]], 8
    while at < len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        chunk = data[at:at + 12 + length]
        if chunk[4:8] not in (b"tEXt", b"zTXt", b"iTXt"):
            out.append(chunk)
        at += 12 + length
    with open(path, "wb") as f:
        f.write(b"".join(out))


def main(names):
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(WORK, exist_ok=True)
    log = os.path.join(WORK, "legend.log")
    with open(log, "w") as out:
        done = subprocess.run(["blender", "--background", "--factory-startup", "--threads", "1",
                               "--python-exit-code", "1", "--python", os.path.join(HERE, "legend.py"),
                               "--", OUT, *names], stdout=out, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        sys.exit(f"legend.py failed: see {log}")
    for name in sorted(os.listdir(OUT)):
        if name.startswith("legend_") and (not names or name[:-4] in names):
            path = os.path.join(OUT, name)
            strip_text(path)
            print(f"{os.path.relpath(path, ROOT)}: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main(sys.argv[1:])
