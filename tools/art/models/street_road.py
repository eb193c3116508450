# One road segment of the street, 24.92 long (the run's segment), in world units: kerbs of
# stone blocks with a light top edge, tiled pavements and street lamps leaning over the road, as
# one mesh with one material (the stone, iron and lamp parts take their colours from the
# vertices over a white patch of the pavement's picture). The asphalt itself is the segment's
# surface box, which takes the runner's shadow: this script also paints its picture,
# Game/Scene1/Textures/road.png, warm-grey asphalt with dashed lane lines, solid edge lines and
# wheel tracks, four dashes a segment so that segments join without a seam.
#
#   blender --background --factory-startup --python tools/art/models/street_road.py -- OUT.glb
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _street import block, export, shade, join_all, picture, post, reset_scene, save_picture, uv_all, value_noise  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]

LENGTH = 24.92
REPEAT = LENGTH / 4  # the picture's period along the road
ROAD = 1.2  # half the asphalt's width
KERB = (1.2, 1.32)
WALK = (1.32, 2.32)
KERB_TOP = 0.1

# The model's picture: 48 columns of pavement tiles, 16 of white; 128 rows along one period.
WIDTH, HEIGHT = 64, 128
WALK_U = (0, 48 / WIDTH)
WHITE_U = 56 / WIDTH
# The asphalt's picture, as the surface box's top face shows it: columns along the whole segment
# (the box's x), rows across the road.
ASPHALT_W, ASPHALT_H = 512, 96
ROAD_PICTURE = os.path.join(os.path.dirname(OUT), "..", "Scene1", "Textures", "road.png")

ASPHALT = (0.30, 0.285, 0.28)
LINE = (0.94, 0.93, 0.88)
SLAB = (0.86, 0.80, 0.71)
GROUT = (0.70, 0.64, 0.57)

KERB_STONE = (0.60, 0.58, 0.57, 1)
KERB_EDGE = (0.74, 0.72, 0.68, 1)
WHITE = (1, 1, 1, 1)
IRON = (0.20, 0.27, 0.40, 1)
LAMP = (1.0, 0.93, 0.70, 1)

fine = value_noise(7, HEIGHT, 32)
coarse = value_noise(11, HEIGHT, 6)


def asphalt(px, py):
    along = (px + 0.5) / ASPHALT_W * LENGTH
    z = -ROAD + 2 * ROAD * (py + 0.5) / ASPHALT_H
    n = fine[py % HEIGHT][(px * 2) % HEIGHT] * 0.6 + coarse[py % HEIGHT][(px // 4) % HEIGHT] * 0.4 - 0.5
    c = [channel * (1 + n * 0.18) for channel in ASPHALT]
    # Darker wheel tracks in each lane and a gutter at the kerbs.
    for lane in (-0.6, 0.0, 0.6):
        for track in (-0.15, 0.15):
            if abs(z - lane - track) < 0.05:
                c = [channel * 0.92 for channel in c]
    if abs(z) > ROAD - 0.06:
        c = [channel * 0.78 for channel in c]
    dash = along % REPEAT < REPEAT * 0.45
    line = (abs(abs(z) - 0.3) < 0.035 and dash) or abs(abs(z) - 1.04) < 0.03
    if line:
        wear = 0.93 + fine[(py * 3) % HEIGHT][(px * 5) % HEIGHT] * 0.07
        c = [channel * wear for channel in LINE]
    return tuple(c)


def paint(px, py):
    along = (py + 0.5) / HEIGHT * REPEAT
    n = fine[py][px % HEIGHT] * 0.6 + coarse[py][px % HEIGHT] * 0.4 - 0.5
    if px < 48:
        across = (px + 0.5) / 48 * (WALK[1] - WALK[0])
        grout = across % 0.25 < 0.016 or along % 0.26 < 0.016
        if grout:
            return GROUT
        # Each slab a little lighter or darker than the next.
        slab = value_noise_cell(int(across / 0.25), int(along / 0.26))
        return tuple(channel * (0.95 + 0.08 * slab + n * 0.04) for channel in SLAB)
    return (1.0, 1.0, 1.0)


def value_noise_cell(i, j):
    return ((i * 73856093) ^ (j * 19349663)) % 1000 / 1000


def mapping(x, y, z, normal):
    v = x / REPEAT
    if normal.z > 0.5 and abs(y) >= WALK[0] - 1e-4 and z > KERB_TOP - 0.01:
        across = (abs(y) - WALK[0]) / (WALK[1] - WALK[0])
        return (WALK_U[0] + (WALK_U[1] - WALK_U[0]) * across, v)
    return (WHITE_U, 0.5)


def lamp(x, side):
    """A lamp post on the pavement of `side` (+1: Blender +y), its arm reaching over the kerb."""
    y = side * 1.48
    block("lampFoot", (x, y, KERB_TOP + 0.04), (0.12, 0.12, 0.08), IRON, 0.02)
    post("lampPost", (x, y, KERB_TOP), 0.03, 1.55, IRON, 8)
    block("lampArm", (x, y - side * 0.16, KERB_TOP + 1.55), (0.05, 0.36, 0.05), IRON, 0.015)
    block("lampHead", (x, y - side * 0.32, KERB_TOP + 1.51), (0.16, 0.12, 0.07), IRON, 0.025)
    block("lampGlow", (x, y - side * 0.32, KERB_TOP + 1.47), (0.12, 0.09, 0.02), LAMP)


reset_scene()
for side in (1, -1):
    y_walk = side * (WALK[0] + WALK[1]) / 2
    block("pavement", (0, y_walk, KERB_TOP / 2), (LENGTH, WALK[1] - WALK[0], KERB_TOP), WHITE)
    # The kerb: one long bevelled stone with a light edge, its joints marked every 2.5 units.
    y = side * (KERB[0] + KERB[1]) / 2
    block("kerb", (0, y, KERB_TOP / 2 - 0.005), (LENGTH, KERB[1] - KERB[0], KERB_TOP - 0.01), KERB_STONE, 0.02)
    block("kerbEdge", (0, y - side * 0.035, KERB_TOP - 0.004), (LENGTH, 0.04, 0.012), KERB_EDGE)
    stones = 10
    for i in range(stones):
        x = -LENGTH / 2 + LENGTH / stones * i
        block("kerbJoint", (x, y - side * 0.061, KERB_TOP / 2), (0.03, 0.004, KERB_TOP - 0.03), shade(KERB_STONE, 0.7))
lamp(-9.3, 1)
lamp(3.16, 1)
lamp(-3.1, -1)
lamp(9.36, -1)
road = join_all("StreetRoad", 0.85, ground_shade=(1.0, 1.0), image=picture("pavement", WIDTH, HEIGHT, paint))
uv_all(road, mapping)
export(OUT, texcoords=True)
save_picture(picture("asphalt", ASPHALT_W, ASPHALT_H, asphalt), ROAD_PICTURE)
