# variants: tree1 tree2 bench hydrant bin planter sign bollards
# The pavement's props, a variant each: a round tree and a tall one (in a kerbed tree pit), a
# park bench facing the road, a fire hydrant, a litter bin, a flower planter, a round blue sign
# with a white arrow and a row of striped bollards. World units,
# standing on the pavement at z = 0 around the origin, their front towards +y (the road).
#
#   blender --background --factory-startup --python tools/art/models/street_prop.py -- OUT_<variant>.glb
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _parts import finish  # noqa: E402
from _street import ball, block, export, join_all, post, reset_scene, shade  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1]
VARIANT = os.path.splitext(os.path.basename(OUT))[0].split("_")[-1]

BARK = (0.50, 0.34, 0.24, 1)
LEAF = (0.42, 0.72, 0.36, 1)
LEAF_LIGHT = (0.58, 0.82, 0.42, 1)
SOIL = (0.42, 0.30, 0.22, 1)
STONE = (0.78, 0.76, 0.72, 1)
IRON = (0.20, 0.27, 0.40, 1)
WOOD = (0.86, 0.58, 0.34, 1)
RED = (0.90, 0.22, 0.18, 1)
GREEN_BIN = (0.28, 0.56, 0.44, 1)


def tree_pit():
    for dx, dy, sx, sy in ((0, 0.3, 0.68, 0.08), (0, -0.3, 0.68, 0.08), (0.3, 0, 0.08, 0.52), (-0.3, 0, 0.08, 0.52)):
        block("pitEdge", (dx, dy, 0.03), (sx, sy, 0.06), STONE, 0.015, 1)
    block("soil", (0, 0, 0.015), (0.52, 0.52, 0.03), SOIL)


def tree_round():
    tree_pit()
    post("trunk", (0, 0, 0), 0.07, 1.1, BARK, 8)
    ball("crown", (0, 0, 1.35), 0.48, LEAF, 2)
    ball("crownSide", (0.22, 0.12, 1.15), 0.3, LEAF_LIGHT, 1)
    ball("crownTop", (-0.16, -0.1, 1.62), 0.28, LEAF_LIGHT, 1)


def tree_tall():
    tree_pit()
    post("trunk", (0, 0, 0), 0.06, 0.8, BARK, 8)
    for i, (z, r) in enumerate(((0.95, 0.36), (1.35, 0.32), (1.72, 0.25), (2.02, 0.16))):
        ball("crown", (0, 0, z), r, LEAF if i % 2 == 0 else LEAF_LIGHT, 2, 1.0)


def bench():
    for x in (-0.36, 0.36):
        block("leg", (x, 0.02, 0.12), (0.06, 0.3, 0.24), IRON, 0.015, 1)
        block("back", (x, -0.12, 0.38), (0.06, 0.05, 0.34), IRON, 0.015, 1)
    for k in range(3):
        block("seat", (0, 0.1 - k * 0.1, 0.26), (0.9, 0.085, 0.04), WOOD, 0.012, 1)
    for k in range(2):
        block("rest", (0, -0.14, 0.42 + k * 0.12), (0.9, 0.04, 0.08), WOOD, 0.012, 1)


def hydrant():
    post("foot", (0, 0, 0), 0.12, 0.06, shade(RED, 0.8), 12)
    post("body", (0, 0, 0.06), 0.085, 0.34, RED, 12)
    post("collar", (0, 0, 0.38), 0.11, 0.05, shade(RED, 0.85), 12)
    ball("cap", (0, 0, 0.43), 0.09, RED, 2, 0.8)
    ball("nut", (0, 0, 0.51), 0.03, (0.96, 0.84, 0.30, 1), 1)
    for angle in (0, math.pi):
        block("outlet", (0.12 * math.cos(angle), 0.0, 0.28), (0.08, 0.07, 0.07), shade(RED, 0.9))
    block("outletFront", (0, 0.11, 0.26), (0.08, 0.06, 0.08), (0.96, 0.84, 0.30, 1))


def litter_bin():
    post("bin", (0, 0, 0), 0.15, 0.46, GREEN_BIN, 12, 0.02)
    post("rim", (0, 0, 0.46), 0.165, 0.05, shade(GREEN_BIN, 0.8), 12)
    block("label", (0, 0.14, 0.28), (0.12, 0.04, 0.12), (0.96, 0.94, 0.88, 1))
    block("pole", (0, -0.18, 0.3), (0.04, 0.04, 0.6), IRON)


def planter():
    block("box", (0, 0, 0.2), (0.9, 0.45, 0.4), (0.84, 0.60, 0.46, 1), 0.04, 2)
    block("rimTop", (0, 0, 0.41), (0.94, 0.49, 0.04), (0.94, 0.86, 0.76, 1), 0.015, 1)
    block("soil", (0, 0, 0.42), (0.82, 0.37, 0.02), SOIL)
    colours = ((0.96, 0.42, 0.52, 1), (0.98, 0.86, 0.32, 1), (0.72, 0.52, 0.92, 1))
    for i in range(6):
        x = -0.33 + i * 0.132
        ball("leaf", (x, 0.04 * (i % 2), 0.5), 0.09, LEAF, 1)
        ball("bloom", (x + 0.03, 0.05, 0.6), 0.055, colours[i % 3], 1)


def sign():
    post("pole", (0, 0, 0), 0.03, 1.25, IRON, 8)
    bpy.ops.mesh.primitive_cylinder_add(vertices=16, radius=0.2, depth=0.04, location=(0, 0.04, 1.3),
                                        rotation=(math.pi / 2, 0, 0))
    finish(bpy.context.active_object, "plate", (0.20, 0.44, 0.82, 1), True)
    bpy.ops.mesh.primitive_cylinder_add(vertices=16, radius=0.225, depth=0.02, location=(0, 0.015, 1.3),
                                        rotation=(math.pi / 2, 0, 0))
    finish(bpy.context.active_object, "rim", (0.96, 0.96, 0.94, 1), True)
    # The arrow: a shaft and a head, white, on the plate's face.
    block("shaft", (0, 0.065, 1.26), (0.05, 0.012, 0.16), (0.97, 0.97, 0.95, 1))
    for side in (-1, 1):
        block("head", (side * 0.045, 0.066, 1.36), (0.1, 0.012, 0.04), (0.97, 0.97, 0.95, 1))


def bollards():
    for x in (-0.45, 0.0, 0.45):
        post("bollard", (x, 0, 0), 0.05, 0.4, IRON, 10)
        post("band", (x, 0, 0.26), 0.055, 0.06, (0.98, 0.84, 0.24, 1), 10)
        ball("top", (x, 0, 0.4), 0.05, IRON, 1, 0.7)


reset_scene()
{"tree1": tree_round, "tree2": tree_tall, "bench": bench, "hydrant": hydrant, "bin": litter_bin,
 "planter": planter, "sign": sign, "bollards": bollards}[VARIANT]()
join_all("Prop", 0.75, ground_shade=(0.75, 0.6))
export(OUT)
