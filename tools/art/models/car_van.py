# The delivery van: a short cab and a tall cargo box, orange below and cream above, with rear
# doors and their windows facing the runner; inside the car's 6 x 4.5 x 2 box collider.
#
#   blender --background --factory-startup --python tools/art/models/car_van.py -- OUT.glb
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _car import GLASS, far, fine, lights_and_bumpers, panel, wheels  # noqa: E402
from _parts import box, cylinder, detail_levels, export, join, reset_scene  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

PAINT = (0.98, 0.48, 0.1, 1)
PAINT_DARK = (0.55, 0.22, 0.06, 1)
CARGO = (0.96, 0.92, 0.84, 1)
SEAM = (0.5, 0.45, 0.42, 1)


def build():
    box("skirt", (0, 0, 0.75), (5.9, 1.96, 0.5), PAINT_DARK, 0 if far() else 0.2)
    box("body", (0, 0, 1.5), (6.0, 2.0, 1.2), PAINT, 0.36, 4)
    box("cargo", (0.75, 0, 3.15), (4.5, 1.98, 2.3), CARGO, 0.3, 4)
    box("stripe", (0.75, 0, 2.55), (4.52, 2.0, 0.22), PAINT, 0.08, 2)
    box("cab", (-2.05, 0, 2.75), (1.8, 1.9, 1.5), PAINT, 0.34, 4, taper=(0.45, 0.0, 0.06))
    panel("windscreen", (-2.62, 0, 2.9), (0.3, 1.5, 0.85), GLASS, 0.05, (-1, 0, 0), taper=(0.3, 0.0, 0.0))
    for y in (-0.93, 0.93):
        panel("cabWindow", (-2.0, y, 2.95), (0.95, 0.1, 0.75), GLASS, 0.04, (0, y, 0))
    # The back, which the runner sees: two doors, a seam, windows, handles.
    box("seam", (3.01, 0, 3.1), (0.04, 0.05, 1.9), SEAM, 0.01, 1)
    for y in (-0.45, 0.45):
        panel("rearWindow", (3.01, y, 3.75), (0.05, 0.6, 0.5), GLASS, 0.04, (1, 0, 0))
        if not far():
            cylinder("handle", (3.03, y * 0.3, 2.85), 0.06, 0.08, SEAM, 8, across=False)
    box("roofLight", (-1.6, 0, 3.58), (0.25, 0.9, 0.12), (1.0, 0.75, 0.2, 1), fine(0.04), 2)
    lights_and_bumpers(1.6, PAINT_DARK)
    wheels((-1.9, 1.9))
    join("Van", 0.4, turn=math.pi)


reset_scene()
detail_levels(build)
export(OUT)
