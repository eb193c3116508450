#!/usr/bin/env python3
"""Generates the pictures of the distance-task window (package Game/UI/Frame_Giftchange).

Writes RGBA PNG files into assets/Game/UI/Frame_Giftchange/: the window panel, the row plate,
the coin and diamond reward icons, the claim and close buttons, the progress bar's track and fill. Drawing helpers are shared with
gen_poster_images.py. Same output on every run.

    python3 tools/gen_task_images.py [--out ASSETS_DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_poster_images import Canvas, button, write_pictures  # noqa: E402


def plate(w, h, radius, fill, edge):
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, radius, edge)
    c.rounded_rect(4, 4, w - 8, h - 8, radius - 3, fill)
    return c.png()


def coin():
    c = Canvas(64, 64)
    c.disc(32, 32, 30, (200, 130, 20))
    c.disc(32, 32, 25, (255, 200, 50))
    c.rounded_rect(27, 16, 10, 32, 4, (220, 150, 30))
    return c.png()


def diamond():
    c = Canvas(64, 64)
    c.triangle([(6, 24), (58, 24), (32, 60)], (60, 170, 240))
    c.triangle([(16, 8), (48, 8), (58, 24)], (140, 220, 255))
    c.triangle([(16, 8), (6, 24), (58, 24)], (110, 200, 250))
    c.triangle([(20, 24), (44, 24), (32, 52)], (170, 235, 255))
    return c.png()


def close():
    c = Canvas(64, 64)
    c.disc(32, 32, 30, (200, 70, 70))
    for t in range(-16, 17):
        for d in (-3, -2, -1, 0, 1, 2, 3):
            c.blend(32 + t + d, 32 + t, (255, 255, 255), 1.0)
            c.blend(32 + t + d, 32 - t, (255, 255, 255), 1.0)
    return c.png()


def bar(w, h, colour, highlight):
    """A progress bar's pill: the track, or the fill drawn as wide as the progress."""
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, h // 2, colour)
    c.rounded_rect(3, 2, w - 6, h // 2 - 2, h // 4, highlight, 0.55)
    return c.png()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "assets"))
    args = parser.parse_args()
    base = os.path.join("Game", "UI", "Frame_Giftchange")
    files = {
        "panel.png": plate(160, 220, 24, (255, 246, 228), (214, 150, 80)),
        "row.png": plate(150, 40, 12, (255, 255, 255), (236, 206, 160)),
        "coin.png": coin(),
        "diamond.png": diamond(),
        "btn_claim.png": button(140, 56, (255, 170, 60), (220, 110, 30)),
        "btn_close.png": close(),
        "bar_track.png": bar(270, 16, (226, 200, 160), (240, 224, 196)),
        "bar_fill.png": bar(270, 16, (255, 150, 30), (255, 214, 120)),
    }
    write_pictures(os.path.join(args.out, base), files)


if __name__ == "__main__":
    main()
