#!/usr/bin/env python3
"""Generates the pictures of the main screen and the run screen packages.

Writes small RGBA PNG files (zlib + struct, no third-party modules) into
assets/Game/UI/Main/ and assets/Game/UI/Parkour/. The packages stretch each picture over its
object, so plates are drawn small with soft edges and scale up cleanly. The output is the same
on every run, so the committed files only change when this script does.

    python3 tools/gen_screen_images.py [--out ASSETS_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_image import clamp, mix, png_bytes  # noqa: E402


def rounded_rect_coverage(x, y, w, h, radius):
    """Anti-aliased coverage (0..1) of pixel centre (x, y) by a rounded rectangle."""
    px, py = x + 0.5, y + 0.5
    cx = min(max(px, radius), w - radius)
    cy = min(max(py, radius), h - radius)
    d = math.hypot(px - cx, py - cy)
    return max(0.0, min(1.0, radius - d + 0.5))


def plate(w, h, top, bottom, radius, border=None, border_width=0, gloss=True):
    """A button or panel plate: vertical gradient, rounded corners, optional border and gloss."""
    rows = []
    for y in range(h):
        t = y / max(1, h - 1)
        base = mix(top, bottom, t)
        row = []
        for x in range(w):
            cover = rounded_rect_coverage(x, y, w, h, radius)
            colour = base
            if border and border_width:
                inner = rounded_rect_coverage(x - border_width, y - border_width, w - 2 * border_width,
                                              h - 2 * border_width, max(1, radius - border_width))
                colour = mix(border, base, inner)
            if gloss and y < h * 0.45:
                colour = mix(colour, (255, 255, 255, colour[3]), 0.18 * (1 - y / (h * 0.45)))
            row.append(colour[:3] + (clamp(colour[3] * cover),))
        rows.append(row)
    return rows


def soft_panel(w, h, top, bottom, radius, rim_top, rim_bottom, rim_width, shadow):
    """A panel with a soft drop shadow `shadow` pixels deep below it, a rim of its own gradient
    and a light inner edge inside the rim."""
    body_h = h - shadow
    rows = []
    for y in range(h):
        t = min(1.0, y / max(1, body_h - 1))
        rim = mix(rim_top, rim_bottom, t)
        base = mix(top, bottom, t)
        row = []
        for x in range(w):
            cover = rounded_rect_coverage(x, y, w, body_h, radius)
            # The shadow: the panel's shape, lower down, fading out at its edge.
            below = rounded_rect_coverage(x - 2, y - shadow, w - 4, body_h, radius) if y >= shadow else 0.0
            edge = min(1.0, (h - y) / max(1.0, shadow))
            shade = (20, 28, 60, clamp(110 * below * edge))
            inner = rounded_rect_coverage(x - rim_width, y - rim_width, w - 2 * rim_width, body_h - 2 * rim_width,
                                          max(1, radius - rim_width))
            light = rounded_rect_coverage(x - rim_width - 2, y - rim_width - 2, w - 2 * rim_width - 4,
                                          body_h - 2 * rim_width - 4, max(1, radius - rim_width - 2))
            colour = mix(rim, mix((255, 255, 255, 255), base, light), inner)
            # Source over: the panel on its shadow.
            a = cover
            out = mix(shade, colour[:3] + (255,), a)
            out = out[:3] + (clamp(max(shade[3] * (1 - a), 0) + 255 * a),)
            row.append(out)
        rows.append(row)
    return rows


def soft_ellipse(w, h, colour, alpha):
    """A shadow on the ground: an ellipse filling the picture, darkest in the middle and fading to
    nothing at its edge, so that no edge of the picture shows."""
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            r2 = ((x + 0.5 - w / 2) / (w / 2)) ** 2 + ((y + 0.5 - h / 2) / (h / 2)) ** 2
            row.append(colour + (clamp(alpha * max(0.0, 1.0 - r2)),))
        rows.append(row)
    return rows


def disc(size, inner, outer, rim=None, rim_width=0):
    rows = []
    c = size / 2
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            cover = max(0.0, min(1.0, c - d))
            colour = mix(inner, outer, min(1.0, d / c))
            if rim and d > c - rim_width:
                colour = rim
            row.append(colour[:3] + (clamp(colour[3] * cover),))
        rows.append(row)
    return rows


def coin(size):
    rows = disc(size, (255, 236, 120, 255), (230, 160, 20, 255), (170, 105, 10, 255), size * 0.09)
    c = size / 2
    # An embossed square hole, as on an old coin.
    half = size * 0.13
    for y in range(size):
        for x in range(size):
            if abs(x + 0.5 - c) < half and abs(y + 0.5 - c) < half:
                rows[y][x] = (170, 105, 10, 255)
    return rows


def sky(w, h):
    rows = []
    for y in range(h):
        t = y / (h - 1)
        if t < 0.55:
            colour = mix((88, 170, 238, 255), (190, 226, 250, 255), t / 0.55)
        else:
            colour = mix((128, 196, 96, 255), (70, 140, 60, 255), (t - 0.55) / 0.45)
        rows.append([colour] * w)
    return rows


def run_overlay_edge(w, h):
    """The top edge of a faint frame around the run, so the counters stay readable over a bright
    road: dark at the screen's edge, clear at the strip's inner end. Two strips, not one picture
    over the whole screen, so that the clear middle costs no drawing."""
    return [[(0, 0, 0, clamp(90 * (1 - y / (h - 1))))] * w for y in range(h)]


def pause_icon(size):
    rows = disc(size, (255, 255, 255, 235), (220, 228, 240, 235), (60, 70, 90, 255), size * 0.07)
    bar_w, bar_h = size * 0.12, size * 0.42
    c = size / 2
    for y in range(size):
        for x in range(size):
            dy = abs(y + 0.5 - c)
            for bx in (c - size * 0.12, c + size * 0.12):
                if abs(x + 0.5 - bx) < bar_w / 2 and dy < bar_h / 2:
                    rows[y][x] = (60, 70, 90, 255)
    return rows


def arrow(size, colour):
    """An arrow pointing down, for the shop hint."""
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    c = size / 2
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            in_stem = abs(px - c) < size * 0.14 and py < size * 0.55
            in_head = py >= size * 0.45 and abs(px - c) < (size - py) * 0.9
            if in_stem or in_head:
                rows[y][x] = colour
    return rows


def images():
    green = ((110, 215, 90, 255), (40, 150, 45, 255))
    orange = ((255, 190, 80, 255), (235, 120, 25, 255))
    blue = ((110, 180, 255, 255), (40, 105, 215, 255))
    grey = ((200, 200, 205, 255), (130, 130, 140, 255))
    red = ((255, 120, 110, 255), (205, 45, 45, 255))
    dark = ((20, 28, 45, 200), (20, 28, 45, 200))
    main = {
        "bg": (90, 160, sky(90, 160)),
        "btn_start": (120, 48, plate(120, 48, *green, 16, (25, 95, 30, 255), 2)),
        "btn_orange": (96, 96, plate(96, 96, *orange, 24, (150, 70, 10, 255), 3)),
        "btn_blue": (96, 96, plate(96, 96, *blue, 24, (20, 60, 140, 255), 3)),
        "btn_grey": (64, 40, plate(64, 40, *grey, 12, (80, 80, 90, 255), 2)),
        # Drawn at 250 x 68 (the coin counter): made at that shape, so that its ends stay round.
        "panel": (124, 34, plate(124, 34, *dark, 17, gloss=False)),
        "coin": (48, 48, coin(48)),
        "red_dot": (24, 24, disc(24, (255, 90, 80, 255), (210, 30, 30, 255), (255, 255, 255, 255), 2)),
        "hint": (40, 40, arrow(40, (255, 230, 60, 255))),
        "poster": (80, 80, plate(80, 80, *red, 20, (120, 20, 20, 255), 3)),
        "shadow": (64, 32, soft_ellipse(64, 32, (24, 22, 44), 210)),
    }
    parkour = {
        "overlay_top": (8, 16, run_overlay_edge(8, 16)),
        "overlay_bottom": (8, 16, run_overlay_edge(8, 16)[::-1]),
        # Drawn at 200 x 68 and 240 x 76 (the counters): made near that shape, ends round.
        "panel": (100, 34, plate(100, 34, *dark, 17, gloss=False)),
        "coin": (48, 48, coin(48)),
        "btn_pause": (64, 64, pause_icon(64)),
        "btn_small": (48, 48, plate(48, 48, *grey, 12, (80, 80, 90, 255), 2)),
        "mask": (4, 4, [[(0, 0, 0, 150)] * 4 for _ in range(4)]),
        "frame": (300, 396, soft_panel(300, 396, (255, 252, 242, 255), (253, 236, 204, 255), 34,
                                        (255, 178, 70, 255), (232, 112, 30, 255), 9, 6)),
        "title": (170, 42, soft_panel(170, 42, (255, 196, 84, 255), (244, 128, 28, 255), 19,
                                      (206, 88, 16, 255), (168, 62, 8, 255), 3, 4)),
        "btn_green": (120, 48, plate(120, 48, *green, 16, (25, 95, 30, 255), 2)),
        "btn_orange": (120, 48, plate(120, 48, *orange, 16, (150, 70, 10, 255), 2)),
        "btn_blue": (120, 48, plate(120, 48, *blue, 16, (20, 60, 140, 255), 2)),
        "btn_grey": (120, 48, plate(120, 48, *grey, 16, (80, 80, 90, 255), 2)),
        "distance": (190, 50, soft_panel(190, 50, (238, 246, 255, 255), (212, 230, 252, 255), 24,
                                         (176, 204, 242, 255), (150, 184, 234, 255), 2, 2)),
        "award": (260, 95, soft_panel(260, 95, (255, 249, 226, 255), (253, 234, 186, 255), 24,
                                      (250, 208, 120, 255), (236, 176, 80, 255), 3, 3)),
    }
    return {"Main": main, "Parkour": parkour}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets"))
    args = parser.parse_args()
    for package, pictures in images().items():
        folder = os.path.join(args.out, "Game", "UI", package)
        os.makedirs(folder, exist_ok=True)
        for name, (w, h, rows) in sorted(pictures.items()):
            assert len(rows) == h and all(len(r) == w for r in rows), name
            with open(os.path.join(folder, name + ".png"), "wb") as f:
                f.write(png_bytes(w, h, rows))


if __name__ == "__main__":
    main()
