#!/usr/bin/env python3
"""Generates the pictures of the role and skin shop and of the daily gift.

Writes small RGBA PNG files (zlib + struct, no third-party modules) into
assets/Game/UI/Suit/ and assets/Game/UI/Frame_Giftpack/: plates, buttons and marks of the two
packages, which stretch each picture over its object; and assets/Game/UI/Settings/panel.png, the
settings pop-up's panel in the shop panel's colours. The role and skin icons are rendered from
the runner models by tools/art/pictures/shop_icons.py.

The output is the same on every run, so the committed files only change when this script does.

    python3 tools/gen_shop_images.py [--assets ASSETS_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_image import clamp, mix, png_bytes  # noqa: E402


def write_png(path, pixels):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png_bytes(len(pixels[0]), len(pixels), pixels))


def over(dst, src):
    """src drawn over dst, both (r, g, b, a)."""
    sa = src[3] / 255.0
    da = dst[3] / 255.0
    out_a = sa + da * (1 - sa)
    if out_a <= 0:
        return (0, 0, 0, 0)
    rgb = tuple(clamp((src[i] * sa + dst[i] * da * (1 - sa)) / out_a) for i in range(3))
    return rgb + (clamp(out_a * 255),)


def canvas(w, h, colour=(0, 0, 0, 0)):
    return [[colour for _ in range(w)] for _ in range(h)]


def rounded_cover(x, y, w, h, radius):
    """Anti-aliased coverage (0..1) of pixel (x, y) by a w x h rounded rectangle at the origin."""
    px, py = x + 0.5, y + 0.5
    if px < 0 or py < 0 or px > w or py > h:
        return 0.0
    cx = min(max(px, radius), w - radius)
    cy = min(max(py, radius), h - radius)
    return max(0.0, min(1.0, radius - math.hypot(px - cx, py - cy) + 0.5))


def plate(w, h, top, bottom, radius, border=None, border_width=0, gloss=True):
    """A button or panel plate: vertical gradient, rounded corners, optional border and gloss."""
    rows = []
    for y in range(h):
        base = mix(top, bottom, y / max(1, h - 1))
        row = []
        for x in range(w):
            cover = rounded_cover(x, y, w, h, radius)
            colour = base
            if border and border_width:
                inner = rounded_cover(x - border_width, y - border_width, w - 2 * border_width,
                                      h - 2 * border_width, max(1, radius - border_width))
                colour = mix(border, base, inner)
            if gloss and y < h * 0.45:
                colour = mix(colour, (255, 255, 255, colour[3]), 0.2 * (1 - y / (h * 0.45)))
            row.append(colour[:3] + (clamp(colour[3] * cover),))
        rows.append(row)
    return rows


def disc_cover(x, y, cx, cy, r):
    return max(0.0, min(1.0, r - math.hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5))


def fill_rect(pixels, x0, y0, x1, y1, colour):
    """Anti-aliased axis-aligned rectangle in pixel units (floats)."""
    h, w = len(pixels), len(pixels[0])
    for y in range(max(0, int(y0)), min(h, int(math.ceil(y1)))):
        cy = max(0.0, min(y + 1, y1) - max(y, y0))
        for x in range(max(0, int(x0)), min(w, int(math.ceil(x1)))):
            cx = max(0.0, min(x + 1, x1) - max(x, x0))
            a = colour[3] * cx * cy
            if a > 0:
                pixels[y][x] = over(pixels[y][x], colour[:3] + (clamp(a),))


def fill_ellipse(pixels, cx, cy, rx, ry, colour):
    h, w = len(pixels), len(pixels[0])
    for y in range(max(0, int(cy - ry - 1)), min(h, int(cy + ry + 2))):
        for x in range(max(0, int(cx - rx - 1)), min(w, int(cx + rx + 2))):
            dx = (x + 0.5 - cx) / max(rx, 0.01)
            dy = (y + 0.5 - cy) / max(ry, 0.01)
            edge = (1 - math.hypot(dx, dy)) * min(rx, ry) + 0.5
            a = colour[3] * max(0.0, min(1.0, edge))
            if a > 0:
                pixels[y][x] = over(pixels[y][x], colour[:3] + (clamp(a),))


def rgba(colour):
    c = list(colour) + [1.0] * (4 - len(colour))
    return tuple(clamp(v * 255) for v in c[:4])


def turntable(w, h):
    pixels = canvas(w, h)
    fill_ellipse(pixels, w / 2, h / 2 + 4, w / 2 - 2, h / 2 - 6, (20, 30, 70, 160))
    fill_ellipse(pixels, w / 2, h / 2, w / 2 - 4, h / 2 - 8, (235, 240, 255, 255))
    fill_ellipse(pixels, w / 2, h / 2, w / 2 - 14, h / 2 - 16, (150, 185, 245, 255))
    return pixels


def lock(size):
    pixels = canvas(size, size)
    s = size / 32.0
    # Shackle: a ring with its lower half hidden by the body.
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - 16 * s, y + 0.5 - 13 * s)
            a = max(0.0, min(1.0, 7.5 * s - d + 0.5)) - max(0.0, min(1.0, 4.5 * s - d + 0.5))
            if a > 0:
                pixels[y][x] = over(pixels[y][x], (70, 70, 80, clamp(255 * a)))
    body = plate(int(20 * s), int(15 * s), (120, 120, 135, 255), (70, 70, 85, 255), 3 * s, gloss=False)
    for y, row in enumerate(body):
        for x, c in enumerate(row):
            pixels[int(14 * s) + y][int(6 * s) + x] = over(pixels[int(14 * s) + y][int(6 * s) + x], c)
    fill_ellipse(pixels, 16 * s, 20.5 * s, 2 * s, 2 * s, (30, 30, 35, 255))
    return pixels


def selection_frame(w, h):
    outer = plate(w, h, (255, 236, 120, 255), (255, 190, 40, 255), 14, gloss=False)
    for y in range(h):
        for x in range(w):
            inner = rounded_cover(x - 6, y - 6, w - 12, h - 12, 9)
            r, g, b, a = outer[y][x]
            outer[y][x] = (r, g, b, clamp(a * (1 - inner)))
    return outer


def coin(size):
    pixels = canvas(size, size)
    c = size / 2
    fill_ellipse(pixels, c, c, c - 1, c - 1, (200, 130, 20, 255))
    fill_ellipse(pixels, c, c, c - 4, c - 4, (255, 210, 60, 255))
    fill_ellipse(pixels, c - size * 0.1, c - size * 0.12, size * 0.16, size * 0.1, (255, 245, 190, 200))
    return pixels


def play_mark(size):
    pixels = canvas(size, size)
    fill_ellipse(pixels, size / 2, size / 2, size / 2 - 1, size / 2 - 1, (255, 255, 255, 235))
    for y in range(size):
        for x in range(size):
            # A triangle pointing right.
            px, py = (x + 0.5) / size, (y + 0.5) / size
            if 0.38 <= px <= 0.72 and abs(py - 0.5) <= (0.72 - px) * 0.62:
                pixels[y][x] = over(pixels[y][x], (40, 150, 70, 255))
    return pixels


def close_mark(size):
    pixels = canvas(size, size)
    fill_ellipse(pixels, size / 2, size / 2, size / 2 - 1, size / 2 - 1, (220, 70, 60, 255))
    fill_ellipse(pixels, size / 2, size / 2, size / 2 - 4, size / 2 - 4, (245, 105, 90, 255))
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5 - size / 2, y + 0.5 - size / 2
            d = min(abs(px - py), abs(px + py)) / math.sqrt(2)
            if max(abs(px), abs(py)) < size * 0.24:
                a = max(0.0, min(1.0, size * 0.06 - d + 0.5))
                if a > 0:
                    pixels[y][x] = over(pixels[y][x], (255, 255, 255, clamp(255 * a)))
    return pixels


def gift_box(size):
    pixels = canvas(size, size)
    s = size / 64.0
    body = plate(int(48 * s), int(34 * s), (255, 110, 110, 255), (210, 50, 60, 255), 5 * s)
    lid = plate(int(54 * s), int(12 * s), (255, 140, 130, 255), (230, 70, 80, 255), 4 * s)
    for src, ox, oy in ((body, 8 * s, 26 * s), (lid, 5 * s, 18 * s)):
        for y, row in enumerate(src):
            for x, c in enumerate(row):
                pixels[int(oy) + y][int(ox) + x] = over(pixels[int(oy) + y][int(ox) + x], c)
    fill_rect(pixels, 28 * s, 18 * s, 36 * s, 60 * s, (255, 215, 70, 255))
    fill_ellipse(pixels, 24 * s, 13 * s, 8 * s, 5 * s, (255, 215, 70, 255))
    fill_ellipse(pixels, 40 * s, 13 * s, 8 * s, 5 * s, (255, 215, 70, 255))
    return pixels


def top_bar(w, h, top, bottom):
    """A bar across the whole window's top: square at its sides, so that the copies mirrored
    beside the design area join it without a notch, with a soft lower edge."""
    rows = []
    for y in range(h):
        colour = mix(top, bottom, y / max(1, h - 1))
        fade = min(1.0, (h - y) / 4.0)
        rows.append([colour[:3] + (clamp(colour[3] * fade),)] * w)
    return rows


def write_packages(assets):
    suit = os.path.join(assets, "Game", "UI", "Suit")
    write_png(os.path.join(suit, "bar.png"), top_bar(96, 32, (20, 40, 100, 200), (10, 25, 70, 200)))
    # Under the chosen role's name, so that its white letters read over the street behind.
    write_png(os.path.join(suit, "name_plate.png"),
              plate(96, 32, (24, 44, 104, 150), (12, 26, 72, 150), 16, (255, 255, 255, 60), 1, gloss=False))
    write_png(os.path.join(suit, "column.png"),
              plate(64, 128, (255, 255, 255, 70), (255, 255, 255, 40), 16, (255, 255, 255, 120), 2, gloss=False))
    write_png(os.path.join(suit, "row_owned.png"),
              plate(64, 64, (255, 255, 255, 255), (220, 232, 250, 255), 12, (120, 160, 230, 255), 3))
    write_png(os.path.join(suit, "row_locked.png"),
              plate(64, 64, (200, 212, 240, 255), (150, 166, 214, 255), 12, (92, 112, 176, 255), 3))
    write_png(os.path.join(suit, "selected.png"), selection_frame(150, 170))
    write_png(os.path.join(suit, "lock.png"), lock(32))
    write_png(os.path.join(suit, "coin.png"), coin(48))
    write_png(os.path.join(suit, "turntable.png"), turntable(180, 60))
    write_png(os.path.join(suit, "btn_back.png"), plate(96, 40, (255, 255, 255, 255), (205, 215, 235, 255), 16))
    write_png(os.path.join(suit, "btn_ad.png"), plate(128, 40, (110, 220, 120, 255), (40, 160, 70, 255), 18))
    write_png(os.path.join(suit, "btn_coin.png"), plate(128, 40, (255, 206, 70, 255), (240, 140, 30, 255), 18))
    write_png(os.path.join(suit, "btn_use.png"), plate(128, 40, (110, 180, 255, 255), (40, 100, 230, 255), 18))
    # A state rather than an action: a calm slate plate, dark enough for its white words.
    write_png(os.path.join(suit, "btn_in_use.png"),
              plate(128, 40, (124, 138, 176, 255), (86, 100, 142, 255), 18, (200, 212, 240, 255), 2, gloss=False))
    write_png(os.path.join(suit, "play.png"), play_mark(40))
    write_png(os.path.join(suit, "panel.png"),
              plate(96, 80, (255, 250, 235, 255), (250, 230, 190, 255), 20, (240, 160, 60, 255), 4, gloss=False))
    write_png(os.path.join(suit, "close.png"), close_mark(48))

    # The settings pop-up's tall panel, in the shop panel's colours, drawn near its shown size so
    # that its corners and border keep their shape.
    settings = os.path.join(assets, "Game", "UI", "Settings")
    write_png(os.path.join(settings, "panel.png"),
              plate(320, 540, (255, 250, 235, 255), (250, 230, 190, 255), 24, (240, 160, 60, 255), 5, gloss=False))

    gift = os.path.join(assets, "Game", "UI", "Frame_Giftpack")
    write_png(os.path.join(gift, "panel.png"),
              plate(96, 96, (255, 246, 225, 255), (252, 220, 170, 255), 20, (235, 120, 60, 255), 4, gloss=False))
    write_png(os.path.join(gift, "ribbon.png"), plate(128, 32, (255, 120, 90, 255), (225, 60, 60, 255), 14))
    write_png(os.path.join(gift, "gift.png"), gift_box(128))
    write_png(os.path.join(gift, "coin.png"), coin(48))
    write_png(os.path.join(gift, "btn_claim.png"), plate(128, 40, (110, 220, 120, 255), (40, 160, 70, 255), 18))
    write_png(os.path.join(gift, "play.png"), play_mark(40))
    write_png(os.path.join(gift, "used_up.png"),
              plate(128, 40, (200, 200, 210, 255), (160, 160, 175, 255), 18, gloss=False))
    write_png(os.path.join(gift, "close.png"), close_mark(48))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    args = parser.parse_args()
    write_packages(args.assets)


if __name__ == "__main__":
    main()
