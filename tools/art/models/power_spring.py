# The spring power-up: a green coil on a dark base under a white and red bounce pad, inside the
# pick-up's sphere of radius 1.
#
#   blender --background --factory-startup --python tools/art/models/power_spring.py -- OUT.glb
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _parts import cylinder, detail_levels, export, join, reset_scene, torus  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

GREEN = (0.2, 0.9, 0.35, 1)
BASE = (0.2, 0.22, 0.32, 1)
PAD = (0.96, 0.94, 0.9, 1)
RED = (0.95, 0.2, 0.2, 1)


def build():
    cylinder("base", (0, 0, -0.62), 0.55, 0.16, BASE, 20, across=False, edge=0.05)
    for i in range(5):
        torus("coil", (0, 0, -0.45 + i * 0.2), 0.4, 0.08, GREEN)
    cylinder("pad", (0, 0, 0.58), 0.62, 0.14, PAD, 24, across=False, edge=0.05)
    cylinder("dot", (0, 0, 0.66), 0.3, 0.04, RED, 20, across=False, edge=0.015)
    join("Spring", 0.35, glow=(0.05, 0.35, 0.1))


reset_scene()
detail_levels(build)
export(OUT)
