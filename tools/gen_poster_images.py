#!/usr/bin/env python3
"""Generates the poster pages and the buttons of the poster screen.

Writes RGBA PNG files (zlib + struct, no third-party modules):
  assets/Game/Bg/1.png, 2.png, 3.png   the three posters of the partner game (portrait)
  assets/Game/UI/AD/*.png              the back, previous, next and download buttons
Posters are drawn at half the design resolution and stretched by the package. The output is
the same on every run, so the committed files only change when this script does.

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


POSTERS = [
    # sky top, sky bottom, sun, hills
    ((40, 20, 90), (240, 110, 90), (255, 220, 120), (60, 30, 80)),
    ((10, 40, 90), (60, 170, 210), (230, 250, 255), (20, 70, 90)),
    ((20, 60, 40), (200, 220, 110), (255, 250, 200), (30, 90, 50)),
]


def skyline(c, w, base, colour, lit, seed, tall):
    """Blocks of buildings standing on `base`, with rows of windows, some lit."""
    x = -10
    k = seed
    while x < w:
        k = (k * 1103515245 + 12345) % 2147483648
        bw = 34 + k % 40
        bh = tall * (0.45 + (k >> 8) % 100 / 180.0)
        top = base - bh
        c.rounded_rect(x, top, bw, bh + 2, 3, colour)
        for wy in range(int(top + 10), int(base - 8), 14):
            for wx in range(int(x + 6), int(x + bw - 8), 11):
                k = (k * 1103515245 + 12345) % 2147483648
                if (k >> 16) % 3 == 0:
                    c.rounded_rect(wx, wy, 5, 7, 1, lit, 0.9)
        x += bw + 4


def runner(c, cx, base, colour):
    """A runner in mid-stride, seen from behind."""
    c.disc(cx, base - 86, 11, colour)
    c.rounded_rect(cx - 12, base - 74, 24, 34, 8, colour)
    c.triangle([(cx - 10, base - 44), (cx - 2, base - 42), (cx - 22, base - 4)], colour)
    c.triangle([(cx + 2, base - 42), (cx + 10, base - 44), (cx + 16, base - 12)], colour)
    c.triangle([(cx - 12, base - 70), (cx - 6, base - 64), (cx - 28, base - 50)], colour)
    c.triangle([(cx + 12, base - 70), (cx + 6, base - 64), (cx + 26, base - 84)], colour)


def poster(index):
    """A street at dusk, night or noon: skyline, a road running into it with coins and a runner.
    The headline and the call to action are texts of the package, laid over the upper third."""
    w, h = 360, 640
    sky_top, sky_bottom, sun, hills = POSTERS[index]
    c = Canvas(w, h)
    c.vertical_gradient(sky_top, sky_bottom)
    horizon = 400
    k = 7 + index
    for _ in range(40 if index == 1 else 12):
        k = (k * 1103515245 + 12345) % 2147483648
        c.disc(k % w, (k >> 10) % 260, 1.2, (255, 255, 240), 0.8)
    sun_x = w * (0.72 - 0.22 * index)
    c.disc(sun_x, 300, 110, sun, 0.12)
    c.disc(sun_x, 300, 58, sun, 0.95)
    far = tuple(v * 0.8 + t * 0.2 for v, t in zip(hills, sky_bottom))
    skyline(c, w, horizon, far, tuple(min(255, v + 60) for v in sun), 11 + index, 170)
    skyline(c, w, horizon + 12, hills, (255, 214, 120), 29 + index, 110)
    # The road: kerbs, asphalt, lane lines, coins and the runner.
    ground = tuple(v * 0.55 for v in hills)
    c.rounded_rect(0, horizon + 10, w, h - horizon - 10, 0, ground)
    vx = w / 2
    c.triangle([(vx - 10, horizon + 10), (vx + 10, horizon + 10), (w + 40, h)], (70, 72, 86))
    c.triangle([(vx - 10, horizon + 10), (-40, h), (w + 40, h)], (70, 72, 86))
    for side in (-1, 1):
        for t in range(12):
            y0 = horizon + 14 + (h - horizon) * (t / 12.0) ** 2
            y1 = horizon + 14 + (h - horizon) * ((t + 0.5) / 12.0) ** 2
            f0, f1 = (y0 - horizon) / (h - horizon), (y1 - horizon) / (h - horizon)
            x0, x1 = vx + side * 70 * f0, vx + side * 70 * f1
            c.triangle([(x0 - 1 - 2 * f0, y0), (x0 + 1 + 2 * f0, y0), (x1 + 2 * f1, y1)], (240, 240, 230))
            c.triangle([(x0 - 1 - 2 * f0, y0), (x1 - 2 * f1, y1), (x1 + 2 * f1, y1)], (240, 240, 230))
    for t in range(1, 8):
        f = (t / 8.0) ** 1.6
        y = horizon + 12 + (h - 140 - horizon) * f
        r = 3 + 9 * f
        c.disc(vx, y, r + 1.5, (190, 120, 10))
        c.disc(vx, y, r, (255, 205, 50))
    runner(c, vx + 6, h - 60, (25, 20, 40))
    # Darker top and bottom so that the package's words and buttons read on any poster.
    for y in range(h):
        shade = max(0.0, 1 - y / 220.0) * 0.45 + max(0.0, (y - (h - 120)) / 120.0) * 0.5
        if shade > 0:
            for x in range(w):
                c.blend(x, y, (0, 0, 0), shade)
    return c.png()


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
    for i in range(3):
        files[os.path.join("Game", "Bg", "%d.png" % (i + 1))] = poster(i)
    ad = os.path.join("Game", "UI", "AD")
    files[os.path.join(ad, "btn_back.png")] = button(120, 48, (120, 120, 140), (70, 70, 90))
    files[os.path.join(ad, "btn_prev.png")] = button(72, 72, (255, 170, 60), (220, 110, 30), "left")
    files[os.path.join(ad, "btn_next.png")] = button(72, 72, (255, 170, 60), (220, 110, 30), "right")
    files[os.path.join(ad, "btn_goto.png")] = button(200, 64, (90, 210, 110), (40, 150, 70))
    for rel, data in files.items():
        path = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print(path)


if __name__ == "__main__":
    main()
