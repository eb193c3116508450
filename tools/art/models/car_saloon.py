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
from _car import saloon  # noqa: E402
from _parts import detail_levels, export, join, reset_scene  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

PAINT = (0.9, 0.13, 0.1, 1)
PAINT_DARK = (0.5, 0.07, 0.08, 1)



def build():
    saloon(PAINT, PAINT_DARK)
    join("Car", 0.35, turn=math.pi)


reset_scene()
detail_levels(build)
export(OUT)
