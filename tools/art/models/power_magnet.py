# The magnet power-up: a red horseshoe magnet with silver poles, standing to face the runner,
# inside the pick-up's sphere of radius 1.
#
#   blender --background --factory-startup --python tools/art/models/power_magnet.py -- OUT.glb
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _parts import box, detail_levels, export, join, reset_scene  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

RED = (0.92, 0.12, 0.16, 1)
SILVER = (0.88, 0.9, 0.95, 1)


def build():
    for y in (-0.38, 0.38):
        box("arm", (0, y, 0.08), (0.36, 0.3, 0.8), RED, 0.1, 3)
        box("pole", (0, y, 0.6), (0.38, 0.32, 0.26), SILVER, 0.08, 2)
    box("bow", (0, 0, -0.42), (0.36, 1.06, 0.34), RED, 0.16, 4)
    join("Magnet", 0.3, glow=(0.35, 0.05, 0.3))


reset_scene()
detail_levels(build)
export(OUT)
