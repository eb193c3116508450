#!/usr/bin/env python3
"""Generates the pictures of the role preview run screen and its two pop-ups.

Writes small RGBA PNG files (zlib + struct, no third-party modules) into
assets/Game/UI/Game/: the round arrow buttons that step through roles and skins, the green
start and ad button plate, and the plate behind the distance. The package stretches each
picture over its object, so they are drawn small with soft edges. The output is the same on
every run.

    python3 tools/gen_preview_images.py [--out ASSETS_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_image import clamp, mix, png_bytes  # noqa: E402


def coverage(distance_inside):
    """Anti-aliased coverage from a signed distance (positive inside), in pixels."""
    return max(0.0, min(1.0, distance_inside + 0.5))


def rounded_rect_inside(px, py, w, h, radius):
    cx = min(max(px, radius), w - radius)
    cy = min(max(py, radius), h - radius)
    return radius - math.hypot(px - cx, py - cy)


def plate(w, h, top, bottom, radius, border, border_width):
    """A button plate: vertical gradient, rounded corners, a darker rim and a soft gloss."""
    rows = []
    for y in range(h):
        base = mix(top, bottom, y / max(1, h - 1))
        row = []
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            outer = coverage(rounded_rect_inside(px, py, w, h, radius))
            inner = coverage(rounded_rect_inside(px - border_width, py - border_width, w - 2 * border_width,
                                                 h - 2 * border_width, max(1, radius - border_width)))
            colour = mix(border, base, inner)
            if y < h * 0.45:
                colour = mix(colour, (255, 255, 255, 255), 0.2 * (1 - y / (h * 0.45)))
            row.append(colour[:3] + (clamp(255 * outer),))
        rows.append(row)
    return rows


def triangle_inside(px, py, points):
    """Signed distance to a convex triangle (positive inside), counter-clockwise or clockwise."""
    best = None
    sign = None
    for i in range(3):
        ax, ay = points[i]
        bx, by = points[(i + 1) % 3]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        cross = (ex * (py - ay) - ey * (px - ax)) / length
        if sign is None:
            cx, cy = points[(i + 2) % 3]
            sign = 1 if (ex * (cy - ay) - ey * (cx - ax)) > 0 else -1
        d = cross * sign
        best = d if best is None else min(best, d)
    return best


def arrow_button(size, pointing_right):
    """A round orange button with a white arrow head."""
    c = size / 2
    radius = c - 2
    tip = size * 0.68 if pointing_right else size * 0.32
    back = size * 0.40 if pointing_right else size * 0.60
    points = [(tip, c), (back, c - size * 0.2), (back, c + size * 0.2)]
    top, bottom, rim = (255, 186, 74, 255), (240, 120, 30, 255), (170, 70, 10, 255)
    rows = []
    for y in range(size):
        base = mix(top, bottom, y / (size - 1))
        row = []
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            d = math.hypot(px - c, py - c)
            outer = coverage(radius - d)
            colour = mix(rim, base, coverage(radius - 4 - d))
            colour = mix(colour, (255, 255, 255, 255), coverage(triangle_inside(px, py, points)))
            row.append(colour[:3] + (clamp(255 * outer),))
        rows.append(row)
    return rows


def write(out_dir, name, w, h, pixels):
    path = os.path.join(out_dir, name + ".png")
    with open(path, "wb") as f:
        f.write(png_bytes(w, h, pixels))
    print(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets"), help="the assets folder")
    args = parser.parse_args()
    out_dir = os.path.join(args.out, "Game", "UI", "Game")
    os.makedirs(out_dir, exist_ok=True)

    write(out_dir, "arrow_left", 64, 64, arrow_button(64, False))
    write(out_dir, "arrow_right", 64, 64, arrow_button(64, True))
    write(out_dir, "btn_green", 130, 56,
          plate(130, 56, (120, 220, 110, 255), (40, 160, 60, 255), 22, (20, 110, 40, 255), 3))
    write(out_dir, "distance_plate", 120, 40,
          plate(120, 40, (40, 60, 90, 200), (20, 30, 50, 200), 18, (255, 255, 255, 160), 2))


if __name__ == "__main__":
    main()
