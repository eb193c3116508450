# The acceleration power-up: a double chevron pointing up, orange into yellow, standing to face
# the runner, inside the pick-up's sphere of radius 1.
#
#   blender --background --factory-startup --python tools/art/models/power_boost.py -- OUT.glb
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _parts import box, detail_levels, export, join, reset_scene  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

ORANGE = (1.0, 0.45, 0.05, 1)
YELLOW = (1.0, 0.85, 0.15, 1)


def build():
    for z, colour in ((-0.35, ORANGE), (0.25, YELLOW)):
        for side in (-1, 1):
            bar = box("chevron", (0, side * 0.3, z), (0.3, 0.75, 0.26), colour, 0.1, 3)
            bar.rotation_euler = (-side * 0.7, 0, 0)
    join("Boost", 0.3, glow=(0.45, 0.2, 0.0))


reset_scene()
detail_levels(build)
export(OUT)
