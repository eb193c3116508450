# The coin: a thick, bevelled gold piece with a raised face, a square boss in the middle, as on
# the coin counter's icon, and a star-shaped glint on each face. 1.2 across and 0.3 thick, its
# faces looking along Blender's y (the game's lanes axis: the coin spins about the vertical and
# flashes its face at the runner).
#
#   blender --background --factory-startup --python tools/art/models/coin.py -- OUT.glb
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _parts import box, cylinder, detail_levels, drop_faces, export, finish, join, mesh_object, reset_scene  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

# Colours are linear, as the game lights them: a deep, warm gold that stays gold in the shade
# (a paler yellow turns olive under the sky's blue fill), an orange rim that outlines the coin
# against the road, a bright boss and a near-white glint.
GOLD = (1.0, 0.65, 0.07, 1)
RIM = (0.8, 0.36, 0.02, 1)
BOSS = (1.0, 0.8, 0.24, 1)
GLINT = (1.0, 0.96, 0.78, 1)
# A faint warm glow of its own lifts the shaded side, so that the coin reads as polished metal.
GLOW = (0.2, 0.09, 0.0)
FACE_HALF_DEPTH = 0.15


def glint(facing):
    """A flat four-pointed star just off the face on the side `facing` (-1 or 1 along y), up and
    to one side of the boss, as a highlight painted on a toy coin."""
    x0, z0, y = -0.24, 0.22, facing * (FACE_HALF_DEPTH + 0.004)
    ring = []
    for i in range(8):
        angle = math.pi / 2 + i * math.pi / 4
        radius = 0.13 if i % 2 == 0 else 0.035
        ring.append((x0 + radius * math.cos(angle), y, z0 + radius * math.sin(angle)))
    # Counter-clockwise in x-z seen from -y: the fan faces -y; the other side's is turned over.
    faces = [(0, 1 + i, 1 + (i + 1) % 8) for i in range(8)]
    if facing > 0:
        faces = [tuple(reversed(f)) for f in faces]
    obj = mesh_object("glint", [(x0, y, z0)] + ring, faces)
    return finish(obj, "glint", GLINT, False)


def build():
    # A coin is seen at most a tenth of the screen wide, mostly far less: 26 sides keep its
    # outline round at that size, and the simpler versions (16 and 10 sides) below it.
    cylinder("rim", (0, 0, 0), 0.6, 0.24, RIM, 26, edge=0.08)
    face = cylinder("face", (0, 0, 0), 0.46, 2 * FACE_HALF_DEPTH, GOLD, 20, edge=0.06)
    # The face stands out of the rim by less than its rounded edge: the band round its middle
    # lies inside the rim (on the farthest version, which has no rounded edge, all but a sliver
    # under a pixel).
    drop_faces(face, lambda normal, centre: abs(normal.y) < 0.2)
    box("boss", (0, 0, 0), (0.26, 0.36, 0.26), BOSS, 0.06, 2)
    glint(-1)
    glint(1)
    join("Coin", 0.25, glow=GLOW)


reset_scene()
detail_levels(build)
export(OUT)
