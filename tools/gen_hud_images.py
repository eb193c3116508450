#!/usr/bin/env python3
"""Generates the run screen's power-up pictures (package Game/UI/Parkour).

Writes RGBA PNG files into assets/Game/UI/Parkour/:
  power_plate.png                       the round plate behind a power-up icon
  power_invincible.png, power_magnet.png, power_accelerate.png, power_spring.png
  ring_00.png .. ring_24.png            the time ring, from empty to full in 24 steps, clockwise
                                        from the top
  power_*_safe.png, ring_safe_00.png .. the same for the colour-safe option: the Okabe-Ito
                                        palette (told apart under every common colour
                                        blindness), each icon edged in dark, the ring white
                                        on a dark track, so brightness alone tells it
  goal.png                              the plate of the next task's distance
and into assets/Game/UI/Common/ the pictures of the reward effects:
  sparkle.png                           a four-pointed sparkle
  glow.png                              a soft round glow
Drawing helpers are shared with gen_poster_images.py. Same output on every run.

    python3 tools/gen_hud_images.py [--out ASSETS_DIR]
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_poster_images import Canvas, write_pictures  # noqa: E402

RING_STEPS = 24
RING_SIZE = 96


# The colour-safe palette (Okabe and Ito) and the dark edge drawn around its icons.
SAFE_BLUE = (0, 114, 178)
SAFE_VERMILION = (213, 94, 0)
SAFE_YELLOW = (240, 228, 66)
SAFE_PURPLE = (204, 121, 167)
EDGE = (25, 25, 35)


def ring(step, safe=False):
    c = Canvas(RING_SIZE, RING_SIZE)
    centre = RING_SIZE / 2
    outer, inner = centre - 2, centre - 10
    share = step / RING_STEPS
    for y in range(RING_SIZE):
        for x in range(RING_SIZE):
            dx, dy = x + 0.5 - centre, y + 0.5 - centre
            d = math.hypot(dx, dy)
            cover = max(0.0, min(1.0, outer - d + 0.5)) * max(0.0, min(1.0, d - inner + 0.5))
            if cover <= 0:
                continue
            # Clockwise from twelve o'clock.
            angle = (math.atan2(dx, -dy) / (2 * math.pi)) % 1.0
            if angle < share:
                shade = 0.5 + 0.5 * (d - inner) / (outer - inner)
                c.blend(x, y, (255, 255, 255) if safe else (255, 200 + 40 * shade, 60), cover)
            else:
                c.blend(x, y, (10, 10, 20) if safe else (20, 30, 60), cover * (0.8 if safe else 0.55))
    return c.png()


def plate():
    c = Canvas(96, 96)
    c.disc(48, 48, 38, (18, 32, 72), 0.85)
    c.disc(48, 44, 30, (60, 90, 160), 0.35)
    return c.png()


def star(c, cx, cy, r_out, r_in, colour):
    points = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    for i in range(10):
        c.triangle([(cx, cy), points[i], points[(i + 1) % 10]], colour)


def invincible(safe=False):
    c = Canvas(64, 64)
    # A shield with a star on it.
    if safe:
        c.rounded_rect(7, 3, 50, 33, 10, EDGE)
        c.triangle([(6, 29), (58, 29), (32, 64)], EDGE)
    outer = SAFE_BLUE if safe else (70, 160, 255)
    inner = (40, 150, 215) if safe else (120, 200, 255)
    c.rounded_rect(10, 6, 44, 30, 8, outer)
    c.triangle([(10, 30), (54, 30), (32, 60)], outer)
    c.rounded_rect(14, 10, 36, 24, 6, inner)
    c.triangle([(14, 30), (50, 30), (32, 54)], inner)
    star(c, 32, 30, 15, 6, (255, 255, 255) if safe else (255, 240, 120))
    return c.png()


def magnet(safe=False):
    c = Canvas(64, 64)
    red, grey = (SAFE_VERMILION if safe else (235, 60, 60)), (220, 225, 235)
    # A horseshoe: a thick arc and two legs with silver tips; the safe one on a dark edge.
    layers = [(EDGE, 3), (red, 0)] if safe else [(red, 0)]
    for colour, grow in layers:
        for y in range(64):
            for x in range(64):
                d = math.hypot(x + 0.5 - 32, y + 0.5 - 28)
                if y + 0.5 <= 28:
                    cover = max(0.0, min(1.0, 22 + grow - d + 0.5)) * max(0.0, min(1.0, d - 10 + grow + 0.5))
                    c.blend(x, y, colour, cover)
        c.rounded_rect(10 - grow, 28, 12 + 2 * grow, 18, 2, colour)
        c.rounded_rect(42 - grow, 28, 12 + 2 * grow, 18, 2, colour)
        if grow:
            c.rounded_rect(10 - grow, 44, 12 + 2 * grow, 12 + grow, 3, colour)
            c.rounded_rect(42 - grow, 44, 12 + 2 * grow, 12 + grow, 3, colour)
    c.rounded_rect(10, 44, 12, 12, 3, grey)
    c.rounded_rect(42, 44, 12, 12, 3, grey)
    return c.png()


def accelerate(safe=False):
    c = Canvas(64, 64)
    # A lightning bolt with a darker edge.
    layers = ((EDGE, 3), (SAFE_YELLOW, 0)) if safe else (((200, 120, 0), 2), ((255, 210, 40), 0))
    for colour, grow in layers:
        c.triangle([(38 + grow, 2 - grow), (12 - grow, 36 + grow), (34 + grow, 34)], colour)
        c.triangle([(30 - grow, 28), (52 + grow, 28 - grow), (24 - grow, 62 + grow)], colour)
    return c.png()


def spring(safe=False):
    c = Canvas(64, 64)
    # A coil on a base plate.
    coil, shine = (SAFE_PURPLE, (240, 200, 225)) if safe else ((70, 200, 110), (170, 250, 190))
    if safe:
        c.rounded_rect(11, 9, 42, 44, 5, EDGE)
        c.rounded_rect(5, 49, 54, 14, 5, EDGE)
    for i in range(4):
        y = 12 + i * 10
        c.rounded_rect(14, y, 36, 7, 3, coil)
        c.rounded_rect(16, y + 1, 32, 3, 1, shine, 0.8)
    c.rounded_rect(8, 52, 48, 8, 3, (120, 130, 150))
    return c.png()


def goal():
    c = Canvas(120, 40)
    c.rounded_rect(0, 0, 120, 40, 20, (255, 150, 30), 0.95)
    c.rounded_rect(3, 3, 114, 16, 8, (255, 214, 120), 0.5)
    return c.png()


def sparkle():
    c = Canvas(64, 64)
    for (a, b, w) in (((32, 2), (32, 62), 7), ((2, 32), (62, 32), 7)):
        c.triangle([a, (32 - w, 32), (32 + w, 32)] if a[0] == 32 else [a, (32, 32 - w), (32, 32 + w)], (255, 214, 80))
        c.triangle([b, (32 - w, 32), (32 + w, 32)] if b[0] == 32 else [b, (32, 32 - w), (32, 32 + w)], (255, 214, 80))
    c.disc(32, 32, 9, (255, 255, 255))
    return c.png()


def glow():
    c = Canvas(128, 128)
    for y in range(128):
        for x in range(128):
            d = math.hypot(x + 0.5 - 64, y + 0.5 - 64) / 64
            if d < 1:
                c.blend(x, y, (255, 230, 140), (1 - d) ** 2)
    return c.png()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "assets"))
    args = parser.parse_args()
    base = os.path.join(args.out, "Game", "UI", "Parkour")
    files = {
        "power_plate.png": plate(),
        "power_invincible.png": invincible(),
        "power_magnet.png": magnet(),
        "power_accelerate.png": accelerate(),
        "power_spring.png": spring(),
        "goal.png": goal(),
    }
    for kind, draw in (("invincible", invincible), ("magnet", magnet), ("accelerate", accelerate), ("spring", spring)):
        files["power_%s_safe.png" % kind] = draw(safe=True)
    for step in range(RING_STEPS + 1):
        files["ring_%02d.png" % step] = ring(step)
        files["ring_safe_%02d.png" % step] = ring(step, safe=True)
    common = os.path.join(args.out, "Game", "UI", "Common")
    files[os.path.join(common, "sparkle.png")] = sparkle()
    files[os.path.join(common, "glow.png")] = glow()
    write_pictures(base, files)


if __name__ == "__main__":
    main()
