#!/usr/bin/env python3
"""Generates the glyphs of the main screen's daily-run and race buttons (package Game/UI/Main).

Writes RGBA PNG files into assets/Game/UI/Main/:
  glyph_daily.png  a calendar page: today's run
  glyph_race.png   a little ghost: race your best run's ghost
  glyph_watch.png  a play mark in a ring of arrows: watch the run again (the result pop-up)
white glyphs with a soft dark edge, drawn over the coloured buttons like the other side buttons'.
Same output on every run.

    python3 tools/gen_replay_icons.py [--out ASSETS_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_main_icons import twice  # noqa: E402
from gen_poster_images import write_pictures  # noqa: E402

BUTTON_BLUE = (60, 110, 220)


def daily(c, colour, grow, alpha):
    c.rounded_rect(9 - grow, 14 + grow, 46 + 2 * grow, 42 + grow, 6, colour, alpha)
    for x in (20, 44):
        c.rounded_rect(x - 3 - grow, 7 + grow, 6 + 2 * grow, 14 + grow, 3, colour, alpha)
    if grow == 0:
        c.rounded_rect(9, 14, 46, 9, 4, (255, 140, 30), 1.0)
        for row in range(2):
            for column in range(3):
                c.rounded_rect(15 + 12 * column, 29 + 11 * row, 8, 7, 2, BUTTON_BLUE, 1.0)


def race(c, colour, grow, alpha):
    c.disc(32, 26 + grow, 18 + grow, colour, alpha)
    c.rounded_rect(14 - grow, 26 + grow, 36 + 2 * grow, 22 + grow, 2, colour, alpha)
    for x in (20, 32, 44):
        c.disc(x, 48 + grow, 6 + grow, colour, alpha)
    if grow == 0:
        c.disc(25, 24, 4, BUTTON_BLUE, 1.0)
        c.disc(39, 24, 4, BUTTON_BLUE, 1.0)


def watch(c, colour, grow, alpha):
    # A ring broken at the top right, its end an arrow head, around a play mark.
    for i in range(15):
        a = math.pi * (0.5 + 1.7 * i / 14)
        c.disc(32 + 21 * math.cos(a), 32 + grow + 21 * math.sin(a), 4 + grow, colour, alpha)
    c.triangle([(40, 2 + grow), (52 + grow, 14 + grow), (36, 20 + grow)], colour)
    c.triangle([(26 - grow, 21 + grow), (44 + grow, 32 + grow), (26 - grow, 43 + 2 * grow)], colour)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "assets"))
    args = parser.parse_args()
    base = os.path.join(args.out, "Game", "UI", "Main")
    write_pictures(base, {name: twice(draw) for name, draw in
                          (("glyph_daily.png", daily), ("glyph_race.png", race), ("glyph_watch.png", watch))})


if __name__ == "__main__":
    main()
