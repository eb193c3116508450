#!/usr/bin/env python3
"""Generates the buttons of the poster screen (the posters themselves are rendered from the
game's models by tools/art/pictures/key_art.py).

Writes RGBA PNG files (zlib + struct, no third-party modules):
  assets/Game/UI/AD/*.png              the back, previous, next and download buttons
The output is the same on every run, so the committed files only change when this script does.

    python3 tools/gen_poster_images.py [--out ASSETS_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_image import clamp, png_bytes  # noqa: E402


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def over(dst, src, alpha):
    return tuple(dst[i] + (src[i] - dst[i]) * alpha for i in range(3))


def write_pictures(base, files):
    """Writes each picture of `files` (a name under `base`, or a path of its own, to PNG bytes)."""
    for name, data in files.items():
        path = os.path.join(base, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print(path)


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[list(fill) for _ in range(w)] for _ in range(h)]

    def vertical_gradient(self, top, bottom):
        for y in range(self.h):
            c = mix(top, bottom, y / max(1, self.h - 1))
            for x in range(self.w):
                self.px[y][x] = [c[0], c[1], c[2], 255]

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.w and 0 <= y < self.h and alpha > 0:
            p = self.px[y][x]
            rgb = over(p, colour, alpha)
            p[0], p[1], p[2] = rgb
            p[3] = p[3] + (255 - p[3]) * alpha

    def disc(self, cx, cy, r, colour, alpha=1.0):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, alpha * max(0.0, min(1.0, r - d + 0.5)))

    def rounded_rect(self, x0, y0, w, h, radius, colour, alpha=1.0):
        for y in range(int(y0), int(y0 + h)):
            for x in range(int(x0), int(x0 + w)):
                px, py = x + 0.5 - x0, y + 0.5 - y0
                cx = min(max(px, radius), w - radius)
                cy = min(max(py, radius), h - radius)
                cover = max(0.0, min(1.0, radius - math.hypot(px - cx, py - cy) + 0.5))
                self.blend(x, y, colour, alpha * cover)

    def triangle(self, pts, colour):
        (x1, y1), (x2, y2), (x3, y3) = pts
        for y in range(int(min(y1, y2, y3)), int(max(y1, y2, y3)) + 1):
            for x in range(int(min(x1, x2, x3)), int(max(x1, x2, x3)) + 1):
                px, py = x + 0.5, y + 0.5
                d1 = (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2)
                d2 = (px - x3) * (y2 - y3) - (x2 - x3) * (py - y3)
                d3 = (px - x1) * (y3 - y1) - (x3 - x1) * (py - y1)
                neg = d1 < 0 or d2 < 0 or d3 < 0
                pos = d1 > 0 or d2 > 0 or d3 > 0
                if not (neg and pos):
                    self.blend(x, y, colour, 1.0)

    def png(self):
        rows = []
        for row in self.px:
            out = bytearray()
            for r, g, b, a in row:
                out += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))
            rows.append(out)
        return png_bytes(self.w, self.h, rows)


def button(w, h, top, bottom, arrow=None):
    c = Canvas(w, h)
    for y in range(h):
        col = mix(top, bottom, y / max(1, h - 1))
        for x in range(w):
            px, py = x + 0.5, y + 0.5
            r = h / 2
            cx = min(max(px, r), w - r)
            cover = max(0.0, min(1.0, r - math.hypot(px - cx, py - r) + 0.5))
            c.px[y][x] = [col[0], col[1], col[2], 255 * cover]
    if arrow == "left":
        c.triangle([(w * 0.62, h * 0.25), (w * 0.62, h * 0.75), (w * 0.34, h * 0.5)], (255, 255, 255))
    elif arrow == "right":
        c.triangle([(w * 0.38, h * 0.25), (w * 0.38, h * 0.75), (w * 0.66, h * 0.5)], (255, 255, 255))
    return c.png()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "assets"))
    args = parser.parse_args()
    files = {}
    ad = os.path.join("Game", "UI", "AD")
    files[os.path.join(ad, "btn_back.png")] = button(120, 48, (120, 120, 140), (70, 70, 90))
    files[os.path.join(ad, "btn_prev.png")] = button(72, 72, (255, 170, 60), (220, 110, 30), "left")
    files[os.path.join(ad, "btn_next.png")] = button(72, 72, (255, 170, 60), (220, 110, 30), "right")
    files[os.path.join(ad, "btn_goto.png")] = button(200, 64, (90, 210, 110), (40, 150, 70))
    write_pictures(args.out, files)


if __name__ == "__main__":
    main()
