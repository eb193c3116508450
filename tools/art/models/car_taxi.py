# The taxi: the saloon's body in yellow, with a checked band round its waist and a lit sign on
# the roof (the sign stays inside the car's 4.5 high collider).
#
#   blender --background --factory-startup --python tools/art/models/car_taxi.py -- OUT.glb
import math
import os
import sys

from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _parts  # noqa: E402
from _car import fine, saloon  # noqa: E402
from _parts import box, detail_levels, drop_faces, export, join, reset_scene  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

PAINT = (0.99, 0.76, 0.1, 1)
PAINT_DARK = (0.62, 0.4, 0.05, 1)
CHECK = (0.16, 0.14, 0.2, 1)
SIGN = (0.99, 0.96, 0.82, 1)


def check(centre, size, outward):
    square = box("check", centre, size, CHECK, 0.02, 1)
    if _parts.LEVEL > 0:
        # Seen smaller, a square is its outer face: its thin edges are under a pixel.
        drop_faces(square, lambda normal, _: normal.dot(outward) < 0.9)


def checks():
    # Alternate dark squares along both sides and across the back, just under the windows.
    size = 0.44
    for i in range(12):
        x = -2.6 + i * size
        for y in (-1.0, 1.0):
            check((x, y, 2.12 if i % 2 else 1.84), (size, 0.04, 0.3), Vector((0, y, 0)))
    for j in range(4):
        y = -0.66 + j * size
        check((3.0, y, 2.12 if j % 2 else 1.84), (0.04, size, 0.3), Vector((1, 0, 0)))


def build():
    saloon(PAINT, PAINT_DARK)
    checks()
    box("signBase", (0.55, 0, 3.76), (0.5, 0.7, 0.1), CHECK, fine(0.03), 2)
    box("sign", (0.55, 0, 3.98), (0.42, 0.9, 0.36), SIGN, 0.1, 3)
    box("signStripe", (0.55, 0, 4.04), (0.44, 0.92, 0.08), PAINT_DARK, fine(0.03), 2)
    join("Taxi", 0.35, turn=math.pi)


reset_scene()
detail_levels(build)
export(OUT)
