# A chunky toy saloon for the road's car hazard, fitting its 6 x 4.5 x 2 box collider.
#
#   blender --background --factory-startup --python tools/art/models/car_saloon.py -- OUT.glb
#
# Laid out along Blender's x, bonnet first at -x, then turned to face +x (in the game: down the
# road, the way the car drives, so that the runner closes in on its tail lights); wheels on the
# ground, 2 wide. Bevelled body and cabin, glass as dark blue panels, round wheels with hubs,
# head and tail lights.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _parts import box, cylinder, export, join, reset_scene  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

PAINT = (0.9, 0.13, 0.1, 1)
PAINT_DARK = (0.5, 0.07, 0.08, 1)
GLASS = (0.16, 0.26, 0.45, 1)
TYRE = (0.12, 0.12, 0.16, 1)
HUB = (0.82, 0.84, 0.88, 1)
CHROME = (0.86, 0.86, 0.84, 1)
HEAD = (1.0, 0.95, 0.75, 1)
TAIL = (1.0, 0.2, 0.15, 1)


def wheel(centre, radius, width):
    cylinder("wheel", centre, radius, width, TYRE, edge=radius * 0.25)
    side = 1 if centre[1] > 0 else -1
    cylinder("hub", (centre[0], centre[1] + side * width / 2, centre[2]), radius * 0.5, 0.06, HUB, 12,
             smooth=False)


def build():
    # Lower body with a darker skirt suggesting the wheel arches, then the cabin.
    box("skirt", (0, 0, 0.75), (5.9, 1.96, 0.5), PAINT_DARK, 0.2)
    box("body", (0, 0, 1.55), (6.0, 2.0, 1.3), PAINT, 0.42, 4)
    box("cabin", (0.35, 0, 2.95), (3.5, 1.8, 1.5), PAINT, 0.38, 4, taper=(0.55, 0.35, 0.1))
    # Windows: windscreen and rear screen, side windows.
    box("windscreen", (-1.13, 0, 2.95), (0.12, 1.5, 1.05), GLASS, 0.05, 2)
    box("rearscreen", (1.95, 0, 2.95), (0.12, 1.45, 0.95), GLASS, 0.05, 2)
    for y in (-0.86, 0.86):
        box("sideFront", (-0.25, y, 2.9), (1.25, 0.1, 0.9), GLASS, 0.04, 2)
        box("sideBack", (1.15, y, 2.9), (1.05, 0.1, 0.9), GLASS, 0.04, 2)
    # Lights, bumpers, grille.
    for y in (-0.62, 0.62):
        box("headlight", (-3.0, y, 1.75), (0.12, 0.5, 0.32), HEAD, 0.06, 2)
        box("taillight", (3.0, y, 1.75), (0.12, 0.45, 0.3), TAIL, 0.06, 2)
    box("grille", (-3.02, 0, 1.45), (0.1, 0.7, 0.3), PAINT_DARK, 0.05, 2)
    box("bumperFront", (-3.0, 0, 0.95), (0.3, 2.04, 0.3), CHROME, 0.12, 3)
    box("bumperBack", (3.0, 0, 0.95), (0.3, 2.04, 0.3), CHROME, 0.12, 3)
    for x in (-1.9, 1.9):
        for y in (-0.88, 0.88):
            wheel((x, y, 0.62), 0.62, 0.5)


reset_scene()
build()
join("Car", 0.35, turn=math.pi)
export(OUT)
