#!/usr/bin/env python3
"""Generates the pictures of the start-up packages (Common, Game, Privacy) as PNG files under
assets/Game/UI/<package>/ (the splash's and the consent page's backgrounds are rendered from
the game's models by tools/art/pictures/key_art.py).

Standard library only: pixels are drawn into a byte buffer and written with zlib and struct.
Pictures are shapes and gradients without any lettering; the screens draw their texts on top.
The output is deterministic.

    python3 tools/gen_images.py [--out DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_image import png_bytes  # noqa: E402


class Canvas:
    """RGBA pixels, straight (not premultiplied) alpha, drawn with source-over blending."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(fill) * (width * height))

    def blend(self, x, y, color, coverage=1.0):
        if not (0 <= x < self.width and 0 <= y < self.height) or coverage <= 0:
            return
        r, g, b, a = color
        sa = (a / 255.0) * min(1.0, coverage)
        i = 4 * (y * self.width + x)
        dr, dg, db, da = self.pixels[i:i + 4]
        da /= 255.0
        out_a = sa + da * (1 - sa)
        if out_a <= 0:
            return
        for k, (s, d) in enumerate(((r, dr), (g, dg), (b, db))):
            self.pixels[i + k] = int(round((s * sa + d * da * (1 - sa)) / out_a))
        self.pixels[i + 3] = int(round(out_a * 255))

    def fill_shape(self, box, coverage_at, color_at):
        """Fills the pixels of `box` (x0, y0, x1, y1) by a coverage function and a colour function."""
        x0, y0, x1, y1 = (int(math.floor(v)) for v in box)
        for y in range(max(0, y0), min(self.height, y1 + 1)):
            for x in range(max(0, x0), min(self.width, x1 + 1)):
                c = coverage_at(x + 0.5, y + 0.5)
                if c > 0:
                    self.blend(x, y, color_at(x + 0.5, y + 0.5), c)

    def save(self, path):
        rows = [self.pixels[4 * self.width * y:4 * self.width * (y + 1)] for y in range(self.height)]
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(png_bytes(self.width, self.height, rows))


def solid(color):
    return lambda x, y: color


def lerp(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[k] + (b[k] - a[k]) * t)) for k in range(4))


def vertical(top, bottom, y0, y1):
    return lambda x, y: lerp(top, bottom, (y - y0) / max(1.0, y1 - y0))


def rounded_rect_coverage(x0, y0, x1, y1, radius):
    """Anti-aliased coverage of a rounded rectangle: one pixel of soft edge."""
    def coverage(x, y):
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        d = math.hypot(x - cx, y - cy) - radius
        return max(0.0, min(1.0, 0.5 - d))
    return coverage


def rounded_rect(canvas, box, radius, color_at):
    x0, y0, x1, y1 = box
    canvas.fill_shape(box, rounded_rect_coverage(x0, y0, x1, y1, radius), color_at)


def circle(canvas, cx, cy, r, color_at):
    canvas.fill_shape((cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1),
                      lambda x, y: max(0.0, min(1.0, r - math.hypot(x - cx, y - cy) + 0.5)), color_at)


def segment(canvas, ax, ay, bx, by, width, color):
    """A thick line with round caps."""
    half = width / 2

    def coverage(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        d = math.hypot(x - (ax + t * dx), y - (ay + t * dy)) - half
        return max(0.0, min(1.0, 0.5 - d))
    box = (min(ax, bx) - half - 1, min(ay, by) - half - 1, max(ax, bx) + half + 1, max(ay, by) + half + 1)
    canvas.fill_shape(box, coverage, solid(color))


def polygon(canvas, points, color_at):
    """A convex or concave polygon by the even-odd rule, four samples per pixel."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    def coverage(x, y):
        return sum(inside(x + ox, y + oy) for ox in (-0.25, 0.25) for oy in (-0.25, 0.25)) / 4.0
    canvas.fill_shape((min(xs), min(ys), max(xs), max(ys)), coverage, color_at)


# --- pictures ---------------------------------------------------------------------------------

def button(width, height, top, bottom, rim):
    """A pill button: a darker rim below, a gradient face and a soft highlight."""
    c = Canvas(width, height)
    r = height / 2 - 2
    rounded_rect(c, (1, 4, width - 1, height - 1), r, solid(rim))
    rounded_rect(c, (1, 1, width - 1, height - 6), r, vertical(top, bottom, 1, height - 6))
    rounded_rect(c, (r * 0.6, 5, width - r * 0.6, height * 0.38), height * 0.16, solid((255, 255, 255, 60)))
    return c


def close_icon(size, face, mark):
    c = Canvas(size, size)
    circle(c, size / 2, size / 2 + 1.5, size / 2 - 2, solid((0, 0, 0, 60)))
    circle(c, size / 2, size / 2, size / 2 - 3, solid(face))
    inset = size * 0.32
    segment(c, inset, inset, size - inset, size - inset, size * 0.11, mark)
    segment(c, size - inset, inset, inset, size - inset, size * 0.11, mark)
    return c


def panel(width, height, header_height, header_top, header_bottom):
    """A white dialog panel with a coloured header band and a faint drop shadow."""
    c = Canvas(width, height)
    rounded_rect(c, (4, 8, width - 4, height - 1), 34, solid((0, 0, 0, 50)))
    rounded_rect(c, (4, 2, width - 4, height - 8), 32, solid((255, 255, 255, 255)))
    band = rounded_rect_coverage(4, 2, width - 4, height - 8, 32)
    c.fill_shape((4, 2, width - 4, header_height),
                 lambda x, y: band(x, y) if y < header_height else 0.0,
                 vertical(header_top, header_bottom, 2, header_height))
    return c


def tip_background(width, height):
    c = Canvas(width, height)
    rounded_rect(c, (1, 1, width - 1, height - 1), height / 2 - 1, solid((20, 24, 36, 205)))
    rounded_rect(c, (height / 2, 6, width - height / 2, 9), 1.5, solid((255, 255, 255, 40)))
    return c


def text_box(width, height):
    """The pale, inset area behind a page of terms."""
    c = Canvas(width, height)
    rounded_rect(c, (1, 1, width - 1, height - 1), 18, solid((236, 242, 250, 255)))
    return c


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(root, "assets", "Game", "UI"))
    args = parser.parse_args()

    orange = ((255, 200, 60, 255), (250, 140, 30, 255), (196, 92, 16, 255))
    green = ((110, 214, 120, 255), (40, 168, 84, 255), (22, 116, 56, 255))
    grey = ((236, 238, 242, 255), (200, 204, 212, 255), (150, 154, 164, 255))
    pictures = {
        "Common/tip_bg": tip_background(560, 110),
        "Game/tips_panel": panel(600, 480, 96, (255, 190, 70, 255), (250, 146, 40, 255)),
        "Game/btn_yellow": button(260, 90, *orange),
        "Game/btn_close": close_icon(72, (240, 86, 70, 255), (255, 255, 255, 255)),
        "Privacy/panel": panel(640, 1000, 110, (96, 170, 250, 255), (60, 128, 230, 255)),
        "Privacy/text_box": text_box(560, 600),
        "Privacy/btn_agree": button(250, 88, *green),
        "Privacy/btn_decline": button(250, 88, *grey),
        "Privacy/btn_close": close_icon(72, (120, 132, 150, 255), (255, 255, 255, 255)),
    }
    for name, canvas in pictures.items():
        path = os.path.join(args.out, name + ".png")
        canvas.save(path)
        print(f"{path}: {canvas.width} x {canvas.height}")


if __name__ == "__main__":
    main()
