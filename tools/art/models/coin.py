# The coin: a thick, bevelled gold piece with a raised face and a square boss in the middle,
# as on the coin counter's icon. 1.2 across and 0.3 thick, its faces looking along Blender's y
# (the game's lanes axis: the coin spins about the vertical and flashes its face at the runner).
#
#   blender --background --factory-startup --python tools/art/models/coin.py -- OUT.glb
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _parts import box, cylinder, detail_levels, export, join, reset_scene  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

GOLD = (1.0, 0.78, 0.16, 1)
RIM = (0.86, 0.52, 0.06, 1)
BOSS = (1.0, 0.9, 0.45, 1)



def build():
    cylinder("rim", (0, 0, 0), 0.6, 0.22, RIM, 28, edge=0.07)
    cylinder("face", (0, 0, 0), 0.47, 0.3, GOLD, 28, edge=0.05)
    box("boss", (0, 0, 0), (0.26, 0.36, 0.26), BOSS, 0.06, 2)
    join("Coin", 0.25)


reset_scene()
detail_levels(build)
export(OUT)
