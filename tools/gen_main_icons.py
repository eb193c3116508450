#!/usr/bin/env python3
"""Generates the main screen's button glyphs and its title plate (package Game/UI/Main).

Writes RGBA PNG files into assets/Game/UI/Main/:
  glyph_role.png, glyph_gift.png, glyph_tasks.png, glyph_settings.png, glyph_back.png,
  glyph_promo.png
                   white glyphs with a soft dark edge, drawn over the coloured buttons
  logo_plate.png   the plate behind the title words (the words themselves are package texts)
Drawing helpers are shared with gen_poster_images.py. Same output on every run.

    python3 tools/gen_main_icons.py [--out ASSETS_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_poster_images import Canvas, write_pictures  # noqa: E402

WHITE = (255, 255, 255)
EDGE = (20, 30, 70)


def twice(draw):
    """The glyph once as a dark edge a little larger and lower, then in white."""
    c = Canvas(64, 64)
    draw(c, EDGE, 2, 0.45)
    draw(c, WHITE, 0, 1.0)
    return c.png()


def role(c, colour, grow, alpha):
    c.disc(32, 20 + grow, 11 + grow, colour, alpha)
    c.rounded_rect(14 - grow, 34 + grow, 36 + 2 * grow, 24 + grow, 11, colour, alpha)


def gift(c, colour, grow, alpha):
    c.rounded_rect(10 - grow, 26 + grow, 44 + 2 * grow, 30 + grow, 4, colour, alpha)
    c.rounded_rect(7 - grow, 18 + grow, 50 + 2 * grow, 11 + grow, 3, colour, alpha)
    c.disc(24, 14 + grow, 7 + grow, colour, alpha)
    c.disc(40, 14 + grow, 7 + grow, colour, alpha)
    if grow == 0:
        c.rounded_rect(29, 18, 6, 38, 1, (255, 120, 120), 1.0)


def tasks(c, colour, grow, alpha):
    # A flag on a pole.
    c.rounded_rect(14 - grow, 8 + grow, 6 + 2 * grow, 50 + grow, 2, colour, alpha)
    c.triangle([(20, 10 + grow), (54 + grow, 20 + grow), (20, 32 + grow)], colour)


def settings(c, colour, grow, alpha):
    for i in range(8):
        a = i * math.pi / 4
        x, y = 32 + 18 * math.cos(a), 32 + grow + 18 * math.sin(a)
        c.disc(x, y, 6 + grow, colour, alpha)
    c.disc(32, 32 + grow, 18 + grow, colour, alpha)
    if grow == 0:
        c.disc(32, 32, 8, (60, 110, 220), 1.0)


def back(c, colour, grow, alpha):
    c.triangle([(8 - grow, 32 + grow), (30 + grow, 12 - grow + grow), (30 + grow, 52 + 2 * grow)], colour)
    c.rounded_rect(26, 25 + grow, 30 + grow, 14 + grow, 5, colour, alpha)


def promo(c, colour, grow, alpha):
    # A megaphone calling out to the right, with two sound arcs.
    c.rounded_rect(8 - grow, 24 + grow, 12 + 2 * grow, 16 + grow, 3, colour, alpha)
    c.triangle([(18 - grow, 26 + grow), (42 + grow, 10 + grow), (42 + grow, 54 + 2 * grow)], colour)
    c.triangle([(18 - grow, 26 + grow), (42 + grow, 54 + 2 * grow), (18 - grow, 38 + 2 * grow)], colour)
    c.rounded_rect(40 - grow, 9 + grow, 6 + 2 * grow, 46 + grow, 3, colour, alpha)
    c.rounded_rect(20 - grow, 38 + grow, 7 + 2 * grow, 16 + grow, 3, colour, alpha)
    for radius in (7, 13):
        for i in range(7):
            a = (i - 3) * 0.22
            c.disc(45 + radius * math.cos(a), 32 + grow + radius * math.sin(a), 2.2 + grow * 0.6, colour, alpha)


def logo_plate():
    c = Canvas(260, 80)
    c.rounded_rect(0, 4, 260, 76, 30, (150, 50, 10))
    c.rounded_rect(0, 0, 260, 72, 30, (255, 255, 255))
    c.rounded_rect(4, 4, 252, 64, 27, (255, 140, 30))
    c.rounded_rect(10, 7, 240, 26, 13, (255, 200, 90), 0.6)
    return c.png()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "assets"))
    args = parser.parse_args()
    base = os.path.join(args.out, "Game", "UI", "Main")
    files = {
        "glyph_role.png": twice(role),
        "glyph_gift.png": twice(gift),
        "glyph_tasks.png": twice(tasks),
        "glyph_settings.png": twice(settings),
        "glyph_back.png": twice(back),
        "glyph_promo.png": twice(promo),
        "logo_plate.png": logo_plate(),
    }
    write_pictures(base, files)


if __name__ == "__main__":
    main()
