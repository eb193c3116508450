# The invincibility power-up: a blue shield with a gold star, standing to face the runner,
# inside the pick-up's sphere of radius 1.
#
#   blender --background --factory-startup --python tools/art/models/power_shield.py -- OUT.glb
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _parts import box, detail_levels, export, join, reset_scene, star  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

BLUE = (0.15, 0.55, 1.0, 1)
EDGE = (0.85, 0.95, 1.0, 1)
GOLD = (1.0, 0.8, 0.2, 1)


def build():
    box("rim", (0, 0, 0.2), (0.22, 1.3, 0.95), EDGE, 0.1, 3)
    box("body", (0, 0, 0.2), (0.3, 1.12, 0.8), BLUE, 0.1, 3)
    # The point below: a diamond turned into the lower edge.
    point = box("point", (0, 0, -0.3), (0.28, 0.8, 0.8), BLUE, 0.1, 3)
    point.rotation_euler = (0.785398, 0, 0)
    star("star", (-0.2, 0, 0.15), 0.42, 0.18, 0.12, GOLD)
    join("Shield", 0.3, glow=(0.05, 0.25, 0.45))


reset_scene()
detail_levels(build)
export(OUT)
