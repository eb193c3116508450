# The city far away at the end of the street: a wide band of towers in hazy blues and lilacs,
# lighter towards the top as air thickens with distance, a few with stepped tops, spires and
# a grid of windows from a small repeating picture, standing on a base that reaches below the
# road so that no gap shows under it. World units; the band runs across the view along Blender
# y, its faces towards -x (the camera), 110 wide and up to 34 tall.
#
#   blender --background --factory-startup --python tools/art/models/street_skyline.py -- OUT.glb
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _street import block, drop_faces, export, join_all, mix, picture, reset_scene, uv_all  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

HAZE = (0.74, 0.82, 0.94, 1)
TONES = [(0.52, 0.60, 0.80, 1), (0.60, 0.58, 0.82, 1), (0.48, 0.66, 0.78, 1), (0.66, 0.66, 0.84, 1)]
# The picture repeats every FLOOR up and BAY across: four bays and four floors of windows, a few
# of them lit, on a white wall that the towers' vertex colours tint.
TILE = 64
BAY, FLOOR = 1.3, 1.6
LIT = {(1, 2), (3, 0), (0, 3), (2, 1)}
# Tops higher than this (the band stands 2.4 below the road) are above the eye even in a jump.
SEEN_TOPS = 9.0


def windows(px, py):
    bay, floor = px // 16, py // 16
    x, y = px % 16, py % 16
    if 4 <= x < 12 and 4 <= y < 13:
        return (1.0, 0.92, 0.78) if (bay, floor) in LIT else (0.80, 0.86, 0.98)
    return (0.97, 0.97, 0.97)


def mapping(x, y, z, normal):
    # Every face turned to the camera above the road shows the window grid; the others (tops,
    # sides, the base) a point of plain wall.
    if normal.x < -0.5 and z > 0.5:
        return (y / (4 * BAY), z / (4 * FLOOR))
    return (1 / TILE, 1 / TILE)



rng = random.Random(24)
reset_scene()
block("base", (0, 0, -6), (4, 116, 12), mix(TONES[0], HAZE, 0.45))
for row, (depth, haze, tall) in enumerate(((8.0, 0.55, 0.7), (0.0, 0.25, 1.0))):
    y = -56.0
    while y < 56.0:
        width = rng.uniform(3.0, 7.0)
        height = rng.uniform(6.0, 22.0) * tall
        if abs(y) < 14 and row == 1:
            height *= 1.35  # the middle, where the road points, stands tallest
        tone = mix(rng.choice(TONES), HAZE, haze)
        x = depth + rng.uniform(-1.0, 1.0)
        block("tower", (x, y + width / 2, height / 2), (3.0, width, height), tone)
        if rng.random() < 0.35:
            block("step", (x, y + width / 2, height + 1.5), (2.2, width * 0.6, 3.0), mix(tone, HAZE, 0.1))
            if rng.random() < 0.5:
                block("spire", (x, y + width / 2, height + 4.5), (0.3, 0.3, 3.0), mix(tone, HAZE, 0.15))
        if row == 1:
            rng.random()  # a front-row tower's draw for its lights: the layout stays as drawn
        y += width + rng.uniform(0.2, 1.2)
skyline = join_all("Skyline", 0.9, ground_shade=(1.0, 1.0), unseen=(1, 0, 0), image=picture("windows", TILE, TILE, windows))
# The road runs along the band's middle: a tower's side that faces away from it, and a top far
# above the eye, are never seen.
drop_faces(skyline, lambda n, c: (abs(n.y) > 0.7 and n.y * c.y > 1.5) or (n.z > 0.7 and c.z > SEEN_TOPS))
uv_all(skyline, mapping)
export(OUT, texcoords=True)
