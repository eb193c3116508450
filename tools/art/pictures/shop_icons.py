# The shop's role and skin icons: the very runner model the shop's preview shows, head and
# shoulders turned a little towards the player, in front of a round plate of the role's colour
# (lighter for skins). The head rises a little out of the plate's circle.
#
#   blender --background --factory-startup --python tools/art/pictures/shop_icons.py -- ASSETS [NAME ...]
#
# Writes Game/Icon/Role/<id>.png for every row of GameActorConfig (the role's first skin) and
# Game/Icon/Skin/<id>.png for every row of GameActorSkinConfig; NAME may be "roles" or "skins".
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _stage as st  # noqa: E402

import bpy  # noqa: E402

SIZE = 128
# Plates per role, top and bottom (sRGB), as the role's colour on the shop's tiles.
PLATES = [((255, 214, 102), (240, 140, 40)), ((120, 200, 255), (50, 110, 220)),
          ((255, 160, 200), (220, 70, 130)), ((170, 230, 140), (60, 160, 80)),
          ((210, 170, 255), (120, 70, 220))]


def linear(srgb):
    def one(c):
        c /= 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return tuple(one(c) for c in srgb)


def lighter(colour, amount):
    return tuple(c + (255 - c) * amount for c in colour)


def plate_material(top, bottom):
    """An unlit vertical gradient (object z from -1 to 1), so the plate keeps its exact colours."""
    mat = bpy.data.materials.new("plate")
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    nodes.remove(nodes["Principled BSDF"])
    coords = nodes.new("ShaderNodeTexCoord")
    split = nodes.new("ShaderNodeSeparateXYZ")
    span = nodes.new("ShaderNodeMapRange")
    span.inputs["From Min"].default_value = -1.0
    span.inputs["From Max"].default_value = 1.0
    mix = nodes.new("ShaderNodeMixRGB")
    mix.inputs["Color1"].default_value = (*linear(bottom), 1)
    mix.inputs["Color2"].default_value = (*linear(top), 1)
    glow = nodes.new("ShaderNodeEmission")
    links.new(coords.outputs["Object"], split.inputs[0])
    links.new(split.outputs["Z"], span.inputs["Value"])
    links.new(span.outputs["Result"], mix.inputs["Fac"])
    links.new(mix.outputs[0], glow.inputs["Color"])
    links.new(glow.outputs[0], nodes["Material Output"].inputs["Surface"])
    return mat


def disc(centre, radius, mat):
    bpy.ops.mesh.primitive_circle_add(vertices=96, radius=1.0, fill_type="NGON", location=centre,
                                      rotation=(math.pi / 2, 0, 0))
    obj = bpy.context.active_object
    obj.scale = (radius, radius, radius)
    obj.data.materials.append(mat)
    return obj


def icon(model, top, bottom, path):
    st.reset()
    # As built, every runner stands 2.2 units tall, so the broad role looks broad beside the rest.
    st.model(model, (0, 0, 0), turn=-22, clip="f_Idle", frame=0)
    centre = (0, 1.2, 1.62)
    disc(centre, 0.66, plate_material(top, bottom))
    disc((0, 1.25, centre[2]), 0.71, plate_material((255, 250, 240), (255, 236, 210)))
    world = bpy.data.worlds.new("fill")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.75, 0.85, 1.0, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.5
    bpy.context.scene.world = world
    st.sun(elevation=35, azimuth=-30, strength=4.0)
    st.rim((0, 0, 1.8), offset=(1.5, 2.5, 1.5), strength=120, size=1.5)
    cam = st.camera((0, -10, 1.77), (0, 0, 1.77))
    cam.data.type = "ORTHO"
    cam.data.ortho_scale = 1.5
    st.render(path, SIZE, SIZE, samples=96, transparent=True)


def table(assets, name):
    with open(os.path.join(assets, "Game", "JsonConfig", name + ".json"), encoding="utf-8") as f:
        return json.load(f)["enity"]


def main():
    assets, names = st.arguments()
    roles = table(assets, "GameActorConfig")
    skins = table(assets, "GameActorSkinConfig")
    role_index = {row["id"]: i for i, row in enumerate(roles)}
    if not names or "roles" in names:
        for i, row in enumerate(roles):
            top, bottom = PLATES[i % len(PLATES)]
            icon("runner_M%dS0" % row["id"], top, bottom,
                 os.path.join(assets, "Game", "Icon", "Role", "%d.png" % row["id"]))
    if not names or "skins" in names:
        for row in skins:
            top, bottom = PLATES[role_index.get(row["actor_id"], 0) % len(PLATES)]
            # A lighter plate tells skins from roles at a glance.
            icon("runner_M%dS%d" % (row["actor_id"], row["skin_id"]), lighter(top, 0.45), lighter(bottom, 0.3),
                 os.path.join(assets, "Game", "Icon", "Skin", "%d.png" % row["id"]))


main()
