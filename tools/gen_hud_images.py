#!/usr/bin/env python3
"""Generates the run screen's power-up pictures (package Game/UI/Parkour).

Writes RGBA PNG files into assets/Game/UI/Parkour/:
  power_plate.png                       the round plate behind a power-up icon
  power_invincible.png, power_magnet.png, power_accelerate.png, power_spring.png
  ring_00.png .. ring_24.png            the time ring, from empty to full in 24 steps, clockwise
                                        from the top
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
from gen_poster_images import Canvas  # noqa: E402

RING_STEPS = 24
RING_SIZE = 96


def ring(step):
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
                c.blend(x, y, (255, 200 + 40 * shade, 60), cover)
            else:
                c.blend(x, y, (20, 30, 60), cover * 0.55)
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


def invincible():
    c = Canvas(64, 64)
    # A shield with a star on it.
    c.rounded_rect(10, 6, 44, 30, 8, (70, 160, 255))
    c.triangle([(10, 30), (54, 30), (32, 60)], (70, 160, 255))
    c.rounded_rect(14, 10, 36, 24, 6, (120, 200, 255))
    c.triangle([(14, 30), (50, 30), (32, 54)], (120, 200, 255))
    star(c, 32, 30, 15, 6, (255, 240, 120))
    return c.png()


def magnet():
    c = Canvas(64, 64)
    red, grey = (235, 60, 60), (220, 225, 235)
    # A horseshoe: a thick arc and two legs with silver tips.
    for y in range(64):
        for x in range(64):
            d = math.hypot(x + 0.5 - 32, y + 0.5 - 28)
            if y + 0.5 <= 28:
                cover = max(0.0, min(1.0, 22 - d + 0.5)) * max(0.0, min(1.0, d - 10 + 0.5))
                c.blend(x, y, red, cover)
    c.rounded_rect(10, 28, 12, 18, 2, red)
    c.rounded_rect(42, 28, 12, 18, 2, red)
    c.rounded_rect(10, 44, 12, 12, 3, grey)
    c.rounded_rect(42, 44, 12, 12, 3, grey)
    return c.png()


def accelerate():
    c = Canvas(64, 64)
    # A lightning bolt with a darker edge.
    for colour, grow in (((200, 120, 0), 2), ((255, 210, 40), 0)):
        c.triangle([(38 + grow, 2 - grow), (12 - grow, 36 + grow), (34 + grow, 34)], colour)
        c.triangle([(30 - grow, 28), (52 + grow, 28 - grow), (24 - grow, 62 + grow)], colour)
    return c.png()


def spring():
    c = Canvas(64, 64)
    # A coil on a base plate.
    for i in range(4):
        y = 12 + i * 10
        c.rounded_rect(14, y, 36, 7, 3, (70, 200, 110))
        c.rounded_rect(16, y + 1, 32, 3, 1, (170, 250, 190), 0.8)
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
    for step in range(RING_STEPS + 1):
        files["ring_%02d.png" % step] = ring(step)
    common = os.path.join(args.out, "Game", "UI", "Common")
    files[os.path.join(common, "sparkle.png")] = sparkle()
    files[os.path.join(common, "glow.png")] = glow()
    os.makedirs(base, exist_ok=True)
    for name, data in files.items():
        path = os.path.join(base, name)
        with open(path, "wb") as f:
            f.write(data)
        print(path)


if __name__ == "__main__":
    main()
