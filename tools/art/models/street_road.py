# One road segment of the street, 24.92 long (the run's segment), in world units: kerbs of
# stone blocks with a light top edge, tiled pavements and street lamps leaning over the road, as
# one mesh with one material (the stone, iron and lamp parts take their colours from the
# vertices over a white patch of the pavement's picture). The asphalt itself is the segment's
# surface box, which takes the runner's shadow: this script also paints its picture,
# Game/Scene1/Textures/road.png, warm-grey asphalt with dashed lane lines, solid edge lines and
# wheel tracks, four dashes a segment so that segments join without a seam.
#
#   blender --background --factory-startup --python tools/art/models/street_road.py -- OUT.glb
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _street import (block, detail_levels, export, join_all, level, picture, post, reset_scene, save_picture, shade,  # noqa: E402
                     uv_all, value_noise, value_noise_rect)

OUT = sys.argv[sys.argv.index("--") + 1]

LENGTH = 24.92
REPEAT = LENGTH / 4  # the picture's period along the road
ROAD = 1.2  # half the asphalt's width
KERB = (1.2, 1.32)
WALK = (1.32, 2.32)
KERB_TOP = 0.1

# The model's picture: 96 columns of pavement slabs, 32 of white; 256 rows along one period.
WIDTH, HEIGHT = 128, 256
WALK_U = (0, 96 / WIDTH)
WHITE_U = 112 / WIDTH
# The asphalt's picture, as the surface box's top face shows it: columns along the whole segment
# (the box's x), rows across the road.
ASPHALT_W, ASPHALT_H = 1024, 256
ROAD_PICTURE = os.path.join(os.path.dirname(OUT), "..", "Scene1", "Textures", "road.png")

ASPHALT = (0.47, 0.45, 0.42)
LINE = (0.96, 0.95, 0.90)
SLAB = (0.87, 0.81, 0.72)
GROUT = (0.66, 0.61, 0.55)
SETT = (0.72, 0.70, 0.68)

KERB_STONE = (0.60, 0.58, 0.57, 1)
KERB_EDGE = (0.74, 0.72, 0.68, 1)
WHITE = (1, 1, 1, 1)
IRON = (0.20, 0.27, 0.40, 1)
LAMP = (1.0, 0.93, 0.70, 1)

fine = value_noise(7, HEIGHT, 64)
coarse = value_noise(11, HEIGHT, 6)
blotches = value_noise_rect(13, ASPHALT_W, ASPHALT_H, 16, 4)
mottle = value_noise_rect(17, ASPHALT_W, ASPHALT_H, 128, 32)
ALONG_PIXEL = LENGTH / ASPHALT_W
ACROSS_PIXEL = 2 * ROAD / ASPHALT_H


def grain(x, y, seed):
    """A repeatable random number in 0..1 for one pixel."""
    n = (x * 374761393 + y * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) / 4294967296.0


def cover(distance, half_width, pixel):
    """How much of a pixel a stripe of `half_width` covers at `distance` from its middle."""
    return max(0.0, min(1.0, (half_width - abs(distance)) / pixel + 0.5))


# Sealed cracks across the asphalt (start along, its drift across the road, how far it reaches)
# and a patched repair: what makes a road look driven on.
CRACKS = ((3.1, 0.35, (-1.2, -0.1)), (11.7, -0.5, (-0.4, 1.2)), (19.4, 0.25, (-1.2, 0.5)))
PATCH = (14.6, 16.1, -0.86, -0.36)
GRATES = ((5.0, 1), (17.4, 1), (11.2, -1), (23.1, -1))
IRON_GRATE = (0.26, 0.26, 0.27)


def asphalt(px, py):
    along = (px + 0.5) * ALONG_PIXEL
    z = -ROAD + (py + 0.5) * ACROSS_PIXEL
    g = grain(px, py, 1)
    n = (blotches[py][px] - 0.5) * 0.10 + (mottle[py][px] - 0.5) * 0.10 + (g - 0.5) * 0.10
    if g > 0.965:
        n += 0.10  # a light chip of stone
    elif g < 0.03:
        n -= 0.10
    # Polished wheel tracks in each lane, and the darker gutters by the kerbs.
    for lane in (-0.6, 0.0, 0.6):
        for track in (-0.16, 0.16):
            n -= 0.05 * cover(z - lane - track, 0.05, 0.04)
    n -= 0.16 * cover(abs(z) - ROAD, 0.09, 0.03)
    x0, x1, z0, z1 = PATCH
    # The patch's outline wanders a little, as a repair's does.
    wobble = (blotches[(py * 7) % ASPHALT_H][(px * 5) % ASPHALT_W] - 0.5) * 0.12
    if x0 + wobble < along < x1 - wobble and z0 - wobble < z < z1 + wobble:
        edge = min(along - x0 - wobble, x1 - wobble - along, z - z0 + wobble, z1 + wobble - z)
        n -= 0.03 + (0.06 if edge < 0.015 else 0.0)
    for start, drift, (lo, hi) in CRACKS:
        if lo < z < hi:
            middle = start + drift * z + 0.05 * math.sin(z * 23.0 + start)
            n -= 0.22 * cover(along - middle, 0.012, ALONG_PIXEL)
    c = [channel * (1 + n) for channel in ASPHALT]
    for at, side in GRATES:
        a, b = along - at, side * z - 1.135
        if abs(a) < 0.16 and abs(b) < 0.05:
            # A drain grate in the gutter: an iron frame round slots across the flow.
            inside = abs(a) < 0.14 and abs(b) < 0.035
            slot = inside and (a + 0.14) % 0.04 < 0.022
            c = list(IRON_GRATE if not slot else (0.10, 0.10, 0.11))
            if not inside:
                c = [channel * 1.35 for channel in IRON_GRATE]
    dash = along % REPEAT
    lane_line = cover(abs(z) - 0.3, 0.036, ACROSS_PIXEL) * min(cover(dash - REPEAT * 0.225, REPEAT * 0.225,
                                                                     ALONG_PIXEL), 1.0)
    edge_line = cover(abs(z) - 1.04, 0.03, ACROSS_PIXEL)
    paint = max(lane_line, edge_line)
    if paint > 0:
        wear = 0.92 + 0.08 * grain(px, py, 2) - (0.06 if g < 0.08 else 0.0)
        c = [a * (1 - paint) + b * wear * paint for a, b in zip(c, LINE)]
    return tuple(c)


def paint(px, py):
    along = (py + 0.5) / HEIGHT * REPEAT
    if px >= 96:
        return (1.0, 1.0, 1.0)
    across = (px + 0.5) / 96 * (WALK[1] - WALK[0])
    g = grain(px, py, 3)
    n = fine[py][px % HEIGHT] * 0.6 + coarse[py][px % HEIGHT] * 0.4 - 0.5
    if across < 0.14:
        # A band of small granite setts along the kerb.
        cell_a, cell_b = across % 0.14, along % (REPEAT / 52)
        if cell_a < 0.014 or cell_b < 0.012:
            return tuple(channel * 0.85 for channel in GROUT)
        tone = 0.92 + 0.12 * value_noise_cell(int(along / (REPEAT / 52)), 7) + (g - 0.5) * 0.08
        return tuple(channel * tone for channel in SETT)
    # Slabs three across and half a unit long, every other column shifted by half a slab.
    across -= 0.14
    column = int(across / 0.2867)
    length = REPEAT / 12
    shifted = along + (length / 2 if column % 2 else 0.0)
    a, b = across % 0.2867, shifted % length
    if a < 0.012 or b < 0.012:
        return GROUT
    slab = value_noise_cell(column, int(shifted / length) % 12)
    tone = 0.94 + 0.09 * slab + n * 0.05 + (g - 0.5) * 0.05
    # A softly rounded slab: its edges a shade lighter on one side and darker on the other.
    if a < 0.024 or b < 0.024:
        tone += 0.04
    elif a > 0.2867 - 0.012 or b > length - 0.012:
        tone -= 0.05
    return tuple(channel * tone for channel in SLAB)


def value_noise_cell(i, j):
    return ((i * 73856093) ^ (j * 19349663)) % 1000 / 1000


def mapping(x, y, z, normal):
    v = x / REPEAT
    if normal.z > 0.5 and abs(y) >= WALK[0] - 1e-4 and z > KERB_TOP - 0.01:
        across = (abs(y) - WALK[0]) / (WALK[1] - WALK[0])
        return (WALK_U[0] + (WALK_U[1] - WALK_U[0]) * across, v)
    return (WHITE_U, 0.5)


def lamp(x, side):
    """A lamp post on the pavement of `side` (+1: Blender +y), its arm reaching over the kerb.
    The post's ends are inside its foot and its arm, the arm's inside the post and the head, the
    glow's top under the head (and its side away from the road behind the post)."""
    y = side * 1.48
    block("lampFoot", (x, y, KERB_TOP + 0.04), (0.12, 0.12, 0.08), IRON, 0.02, keep="+x -x +y -y +z")
    post("lampPost", (x, y, KERB_TOP), 0.03, 1.55, IRON, 8, caps="none")
    block("lampArm", (x, y - side * 0.16, KERB_TOP + 1.55), (0.05, 0.36, 0.05), IRON, 0.015, keep="+x -x +z -z")
    block("lampHead", (x, y - side * 0.32, KERB_TOP + 1.51), (0.16, 0.12, 0.07), IRON, 0.025)
    block("lampGlow", (x, y - side * 0.32, KERB_TOP + 1.47), (0.12, 0.09, 0.02), LAMP, keep="+x -x -z " + ("-y" if side > 0 else "+y"))


def build():
    for side in (1, -1):
        # Sides turned to the road (towards the lanes) and away from it (the buildings).
        inward, outward = ("-y", "+y") if side > 0 else ("+y", "-y")
        y_walk = side * (WALK[0] + WALK[1]) / 2
        # Segments meet end to end and the kerb hides the pavement's edge: its top and back show.
        block("pavement", (0, y_walk, KERB_TOP / 2), (LENGTH, WALK[1] - WALK[0], KERB_TOP), WHITE, keep="+z " + outward)
        # The kerb: one long bevelled stone with a light edge, its joints marked every 2.5 units.
        y = side * (KERB[0] + KERB[1]) / 2
        block("kerb", (0, y, KERB_TOP / 2 - 0.005), (LENGTH, KERB[1] - KERB[0], KERB_TOP - 0.01), KERB_STONE, 0.02)
        block("kerbEdge", (0, y - side * 0.035, KERB_TOP - 0.004), (LENGTH, 0.04, 0.012), KERB_EDGE, keep="+z " + inward)
        stones = 10
        for i in range(stones if level() < 2 else 0):
            x = -LENGTH / 2 + LENGTH / stones * i
            block("kerbJoint", (x, y - side * 0.061, KERB_TOP / 2), (0.03, 0.004, KERB_TOP - 0.03),
                  shade(KERB_STONE, 0.7), keep=inward)
    lamp(-9.3, 1)
    lamp(3.16, 1)
    lamp(-3.1, -1)
    lamp(9.36, -1)
    image = picture("pavement", WIDTH, HEIGHT, paint) if level() == 0 else None
    uv_all(join_all("StreetRoad", 0.85, ground_shade=(1.0, 1.0), image=image), mapping)


reset_scene()
# The segments ahead are seen smaller and smaller: from the second one on, the lamps' and the
# kerb's rounded edges are under a pixel, and they are left out; far down the road, the joints.
detail_levels(build, shown_below=(1 / 2, 1 / 4))
export(OUT, texcoords=True)
save_picture(picture("asphalt", ASPHALT_W, ASPHALT_H, asphalt), ROAD_PICTURE)
