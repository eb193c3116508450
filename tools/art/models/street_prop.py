# variants: tree1 tree2 bench hydrant bin planter sign bollards
# The pavement's props, a variant each: a round tree and a tall one (in a kerbed tree pit), a
# park bench facing the road, a fire hydrant, a litter bin, a flower planter, a round blue sign
# with a white arrow and a row of striped bollards. World units,
# standing on the pavement at z = 0 around the origin, their front towards +y (the road).
# Props are mostly seen small, down the street: each has two simpler versions (detail_levels),
# with fewer sides and rounds, then its main shapes only.
#
#   blender --background --factory-startup --python tools/art/models/street_prop.py -- OUT_<variant>.glb
import math
import os
import sys

import bmesh
import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _parts import finish, mesh_object, sides  # noqa: E402
from _street import ball, block, detail_levels, export, join_all, level, post, reset_scene, shade  # noqa: E402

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
    """The stone edge of a tree pit round its soil: a square ring (one slab on the first simpler
    version, nothing on the second)."""
    if level() == 2:
        return
    if level() == 1:
        block("pitEdge", (0, 0, 0.03), (0.68, 0.68, 0.06), STONE, keep="+z +x -x +y -y")
    else:
        outer, inner, top = 0.34, 0.26, 0.06
        corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
        verts = ([(outer * cx, outer * cy, 0) for cx, cy in corners] + [(outer * cx, outer * cy, top) for cx, cy in corners]
                 + [(inner * cx, inner * cy, top) for cx, cy in corners] + [(inner * cx, inner * cy, 0.03) for cx, cy in corners])
        faces = []
        for i in range(4):
            j = (i + 1) % 4
            faces += [(i, j, 4 + j, 4 + i), (4 + i, 4 + j, 8 + j, 8 + i), (8 + i, 8 + j, 12 + j, 12 + i)]
        obj = mesh_object("pitEdge", verts, faces)
        outward(obj)
        finish(obj, "pitEdge", STONE, False)
    block("soil", (0, 0, 0.031 if level() == 0 else 0.061), (0.52, 0.52, 0.0), SOIL, keep="+z")


def outward(obj):
    """Turns the faces of a ring round the z axis to face out of its wall: up on top, away from
    the axis outside, towards it inside (the inner faces lie nearer the axis)."""
    mesh = bmesh.new()
    mesh.from_mesh(obj.data)
    for face in mesh.faces:
        centre = face.calc_center_median()
        if abs(face.normal.z) > 0.9:
            wanted = (0, 0, 1)
        else:
            away = 1 if max(abs(centre.x), abs(centre.y)) > 0.3 else -1
            wanted = (centre.x * away, centre.y * away, 0)
        if face.normal.dot(wanted) < 0:
            face.normal_flip()
    mesh.to_mesh(obj.data)
    mesh.free()


def trunk(radius, height, vertices):
    # Its top is inside the crown; seen smallest, a square stem.
    if level() == 2:
        block("trunk", (0, 0, height / 2), (radius * 2, radius * 2, height), BARK, keep="+x -x +y")
    else:
        post("trunk", (0, 0, 0), radius, height, BARK, vertices, caps="none")


def tree_round():
    tree_pit()
    trunk(0.07, 1.1, 8)
    ball("crown", (0, 0, 1.35), 0.48, LEAF, 2, keep_round=True)
    if level() < 2:
        ball("crownSide", (0.22, 0.12, 1.15), 0.3, LEAF_LIGHT, 1)
        ball("crownTop", (-0.16, -0.1, 1.62), 0.28, LEAF_LIGHT, 1)


def tree_tall():
    tree_pit()
    trunk(0.06, 0.8, 6)
    crowns = ((0.95, 0.36, 2), (1.35, 0.32, 2), (1.72, 0.25, 2), (2.02, 0.16, 1))
    if level() == 2:
        # Two crowns over the same height.
        crowns = ((1.1, 0.36, 1), (1.78, 0.36 * 0.9, 1))
    for i, (z, r, subdivisions) in enumerate(crowns):
        top = 2.18 - z if level() == 2 and i == 1 else r
        ball("crown", (0, 0, z), r, LEAF if i % 2 == 0 else LEAF_LIGHT, subdivisions, top / r, keep_round=i == 0)


def bench():
    # Rounded slats on the bench itself, plain iron; plain boxes seen small; the simplest a seat,
    # a back and its two legs.
    slat = 0.012 if level() == 0 else 0.0
    for x in (-0.36, 0.36):
        block("leg", (x, 0.02, 0.12), (0.06, 0.3, 0.24), IRON)
        if level() < 2:
            block("back", (x, -0.12, 0.38), (0.06, 0.05, 0.34), IRON)
    if level() == 2:
        block("seat", (0, 0.0, 0.26), (0.9, 0.285, 0.04), WOOD)
        block("rest", (0, -0.14, 0.48), (0.9, 0.04, 0.2), WOOD)
        return
    for k in range(3):
        block("seat", (0, 0.1 - k * 0.1, 0.26), (0.9, 0.085, 0.04), WOOD, slat, 1)
    for k in range(2):
        block("rest", (0, -0.14, 0.42 + k * 0.12), (0.9, 0.04, 0.08), WOOD, slat, 1)


def hydrant():
    gold = (0.96, 0.84, 0.30, 1)
    if level() == 2:
        post("body", (0, 0, 0), 0.1, 0.43, RED, 12, caps="none")
        ball("cap", (0, 0, 0.43), 0.09, RED, 2, 0.8)
        block("outlet", (0, 0.0, 0.28), (0.32, 0.07, 0.07), shade(RED, 0.9), keep="+y +x -x +z -z")
        return
    post("foot", (0, 0, 0), 0.12, 0.06, shade(RED, 0.8), 12)
    post("body", (0, 0, 0.06), 0.085, 0.34, RED, 12, caps="none" if level() else "both")
    post("collar", (0, 0, 0.38), 0.11, 0.05, shade(RED, 0.85), 12)
    ball("cap", (0, 0, 0.43), 0.09, RED, 2, 0.8)
    if level() == 0:
        ball("nut", (0, 0, 0.51), 0.03, gold, 1)
    for angle in (0, math.pi):
        block("outlet", (0.12 * math.cos(angle), 0.0, 0.28), (0.08, 0.07, 0.07), shade(RED, 0.9))
    block("outletFront", (0, 0.11, 0.26), (0.08, 0.06, 0.08), gold)


def litter_bin():
    # The rim covers the bin's top.
    post("bin", (0, 0, 0), 0.15, 0.46, GREEN_BIN, 12, 0.02, caps="both" if level() == 0 else "none")
    post("rim", (0, 0, 0.46), 0.165, 0.05, shade(GREEN_BIN, 0.8), 12, caps="both" if level() == 0 else "top")
    if level() < 2:
        block("label", (0, 0.14, 0.28), (0.12, 0.04, 0.12), (0.96, 0.94, 0.88, 1), keep=None if level() == 0 else "+y")
    block("pole", (0, -0.18, 0.3), (0.04, 0.04, 0.6), IRON, keep=None if level() == 0 else "+y +x -x +z")


def planter():
    colours = ((0.96, 0.42, 0.52, 1), (0.98, 0.86, 0.32, 1), (0.72, 0.52, 0.92, 1))
    if level() == 2:
        block("box", (0, 0, 0.215), (0.94, 0.49, 0.43), (0.84, 0.60, 0.46, 1), keep="+z +x -x +y")
        block("leaves", (0, 0, 0.52), (0.82, 0.37, 0.2), LEAF, keep="+z +x -x +y -y")
        return
    block("box", (0, 0, 0.2), (0.9, 0.45, 0.4), (0.84, 0.60, 0.46, 1), 0.04 if level() == 0 else 0.0, 1)
    block("rimTop", (0, 0, 0.41), (0.94, 0.49, 0.04), (0.94, 0.86, 0.76, 1))
    block("soil", (0, 0, 0.43), (0.82, 0.37, 0.0), SOIL, keep="+z")
    # Seen small, each bloom is a smooth eight-sided blob in place of a ball.
    for i in range(6):
        x = -0.33 + i * 0.132
        ball("leaf", (x, 0.04 * (i % 2), 0.5), 0.09, LEAF, 1)
        (ball if level() == 0 else blob)("bloom", (x + 0.03, 0.05, 0.6), 0.055, colours[i % 3], 1)


def blob(name, centre, radius, colour, subdivisions=None):
    """An octahedron, smooth-shaded: a ball of eight faces."""
    x, y, z = centre
    verts = [(x + radius, y, z), (x - radius, y, z), (x, y + radius, z), (x, y - radius, z), (x, y, z + radius),
             (x, y, z - radius)]
    faces = [(0, 2, 4), (2, 1, 4), (1, 3, 4), (3, 0, 4), (2, 0, 5), (1, 2, 5), (3, 1, 5), (0, 3, 5)]
    return finish(mesh_object(name, verts, faces), name, colour, True)


def sign():
    post("pole", (0, 0, 0), 0.03, 1.25, IRON, 8, caps="both" if level() == 0 else "none")
    bpy.ops.mesh.primitive_cylinder_add(vertices=sides(16), radius=0.2, depth=0.04, location=(0, 0.04, 1.3),
                                        rotation=(math.pi / 2, 0, 0))
    finish(bpy.context.active_object, "plate", (0.20, 0.44, 0.82, 1), True)
    if level() < 2:
        bpy.ops.mesh.primitive_cylinder_add(vertices=sides(16), radius=0.225, depth=0.02, location=(0, 0.015, 1.3),
                                            rotation=(math.pi / 2, 0, 0))
        finish(bpy.context.active_object, "rim", (0.96, 0.96, 0.94, 1), True)
    # The arrow: a shaft and a head, white, on the plate's face (its face alone when seen small).
    arrow = None if level() == 0 else "+y"
    block("shaft", (0, 0.065, 1.26), (0.05, 0.012, 0.16), (0.97, 0.97, 0.95, 1), keep=arrow)
    for side in (-1, 1):
        block("head", (side * 0.045, 0.066, 1.36), (0.1, 0.012, 0.04), (0.97, 0.97, 0.95, 1), keep=arrow)


def bollards():
    for x in (-0.45, 0.0, 0.45):
        if level() == 0:
            post("bollard", (x, 0, 0), 0.05, 0.4, IRON, 10)
            post("band", (x, 0, 0.26), 0.055, 0.06, (0.98, 0.84, 0.24, 1), 10)
            ball("top", (x, 0, 0.4), 0.05, IRON, 1, 0.7)
            continue
        # Seen small: a flat top in place of the dome; the simplest without its band.
        post("bollard", (x, 0, 0), 0.05, 0.435, IRON, 10, caps="top")
        if level() == 1:
            post("band", (x, 0, 0.26), 0.055, 0.06, (0.98, 0.84, 0.24, 1), 10, caps="none")


def build():
    {"tree1": tree_round, "tree2": tree_tall, "bench": bench, "hydrant": hydrant, "bin": litter_bin,
     "planter": planter, "sign": sign, "bollards": bollards}[VARIANT]()
    # Every camera of the game stands on the road: the sides turned squarely away from it are
    # never seen.
    join_all("Prop", 0.75, ground_shade=(0.75, 0.6), unseen=(0, -1, 0), unseen_within=0.999)


reset_scene()
detail_levels(build)
export(OUT)
