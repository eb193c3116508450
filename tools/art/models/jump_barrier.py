# The striped road barrier the runner jumps, fitting its 1.2 x 1.2 x 2 box collider.
#
#   blender --background --factory-startup --python tools/art/models/jump_barrier.py -- OUT.glb
#
# Two chunky feet at the lane's edges carry two boards across it, each striped red and white in
# five bevelled blocks, with an amber lamp on each post: a hazard that reads at a glance.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _parts  # noqa: E402
from _parts import box, cylinder, detail_levels, drop_faces, export, join, reset_scene  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

RED = (0.92, 0.16, 0.12, 1)
WHITE = (0.96, 0.94, 0.90, 1)
POST = (0.22, 0.24, 0.32, 1)
FOOT = (0.95, 0.62, 0.12, 1)
LAMP = (1.0, 0.78, 0.15, 1)
WIDTH = 1.9  # across the lane (Blender y)


def striped_board(z, height):
    stripes = 5
    step = WIDTH / stripes
    for i in range(stripes):
        y = -WIDTH / 2 + step * (i + 0.5)
        stripe = box(f"stripe{i}", (0, y, z), (0.22, step * 0.98, height), RED if i % 2 == 0 else WHITE, 0.05, 2)
        # The camera is always above the boards; seen smaller, the ends that a neighbour hides
        # go too (the gap between two is under a pixel).
        inner = _parts.LEVEL > 0
        drop_faces(stripe, lambda normal, centre: normal.z < -0.9 or
                   (inner and abs(normal.y) > 0.9 and abs(centre.y) < WIDTH / 2 - 0.03))


def build():
    for y in (-0.86, 0.86):
        foot = box("foot", (0, y, 0.07), (1.1, 0.3, 0.14), FOOT, 0.05, 2)
        drop_faces(foot, lambda normal, _: normal.z < -0.9)  # on the road
        box("post", (0, y, 0.55), (0.16, 0.16, 0.95), POST, 0.05, 2)
        cylinder("lamp", (0, y, 1.1), 0.1, 0.14, LAMP, 12, across=False, edge=0.04)
    striped_board(0.88, 0.3)
    striped_board(0.42, 0.2)
    join("Barrier", 0.5)


reset_scene()
detail_levels(build)
export(OUT)
