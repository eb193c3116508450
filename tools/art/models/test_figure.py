# A small skinned, animated figure for the model reader's and the animator's tests, and for
# screenshots of a lit, skinned, shadowed model before the real characters exist.
#
#   blender --background --factory-startup --python tools/art/models/test_figure.py -- OUT.glb
#
# A bevelled column of three blocks (legs, chest, head) in vertex colours, skinned to a chain of
# three bones: Hips -> Chest -> Head. Two clips:
#   "run"  (1.0 s, linear): Chest turns about its own x axis 0 -> 90 -> 0 degrees at 0, 0.5, 1.0 s,
#          Hips rises 0 -> 0.2 -> 0 along its own y axis.
#   "jump" (0.5 s, step): Hips holds 0, then 0.5 up from 0.25 s.
# The tests' expected poses follow from these numbers, so change them together.
import math
import os
import sys

import bpy
from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _skinned import export  # noqa: E402

FPS = 24
OUT = sys.argv[sys.argv.index("--") + 1]


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = FPS
    return scene


def block(name, size, centre):
    bpy.ops.mesh.primitive_cube_add(size=1, location=centre)
    obj = bpy.context.active_object
    obj.name = name
    obj.scale = size
    bpy.ops.object.transform_apply(location=True, scale=True)
    bevel = obj.modifiers.new("bevel", "BEVEL")
    bevel.width = 0.04
    bevel.segments = 2
    bpy.ops.object.modifier_apply(modifier=bevel.name)
    return obj


def paint(body):
    # A colour a block, told apart by height: legs, chest, head.
    layer = body.data.color_attributes.new("Col", "BYTE_COLOR", "POINT")
    for vertex in body.data.vertices:
        z = vertex.co.z
        layer.data[vertex.index].color = (0.20, 0.30, 0.75, 1) if z < 0.79 else (
            (0.90, 0.35, 0.20, 1) if z < 1.51 else (0.95, 0.78, 0.60, 1))


def build_mesh():
    parts = [
        block("legs", (0.5, 0.35, 0.8), (0, 0, 0.4)),
        block("chest", (0.6, 0.4, 0.7), (0, 0, 1.15)),
        block("head", (0.45, 0.45, 0.45), (0, 0, 1.75)),
    ]
    for part in parts:
        part.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    body = bpy.context.active_object
    body.name = "Body"
    body.data.name = "Body"
    bpy.ops.object.shade_smooth()
    paint(body)
    material = bpy.data.materials.new("Figure")
    material.use_nodes = True
    shader = material.node_tree.nodes["Principled BSDF"]
    shader.inputs["Base Color"].default_value = (1, 1, 1, 1)
    shader.inputs["Roughness"].default_value = 0.6
    attribute = material.node_tree.nodes.new("ShaderNodeVertexColor")
    attribute.layer_name = "Col"
    material.node_tree.links.new(attribute.outputs["Color"], shader.inputs["Base Color"])
    body.data.materials.append(material)
    return body


def build_armature():
    bpy.ops.object.armature_add(enter_editmode=True, location=(0, 0, 0))
    rig = bpy.context.active_object
    rig.name = "Figure"
    rig.data.name = "Skeleton"
    bones = rig.data.edit_bones
    hips = bones[0]
    hips.name = "Hips"
    hips.head, hips.tail = Vector((0, 0, 0)), Vector((0, 0, 0.8))
    chest = bones.new("Chest")
    chest.head, chest.tail = Vector((0, 0, 0.8)), Vector((0, 0, 1.5))
    chest.parent = hips
    chest.use_connect = True
    head = bones.new("Head")
    head.head, head.tail = Vector((0, 0, 1.5)), Vector((0, 0, 2.0))
    head.parent = chest
    head.use_connect = True
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def skin(body, rig):
    # Weights by height, blended across each joint so that bends stay smooth.
    groups = {name: body.vertex_groups.new(name=name) for name in ("Hips", "Chest", "Head")}
    for vertex in body.data.vertices:
        z = vertex.co.z
        weights = {"Hips": max(0.0, min(1.0, (0.9 - z) / 0.2))}
        weights["Head"] = max(0.0, min(1.0, (z - 1.45) / 0.1))
        weights["Chest"] = max(0.0, 1.0 - weights["Hips"] - weights["Head"])
        for name, weight in weights.items():
            if weight > 0:
                groups[name].add([vertex.index], weight, "REPLACE")
    body.parent = rig
    modifier = body.modifiers.new("skin", "ARMATURE")
    modifier.object = rig


def key_action(rig, name, keys, interpolation):
    action = bpy.data.actions.new(name)
    rig.animation_data_create()
    rig.animation_data.action = action
    for bone, path, frames in keys:
        pose_bone = rig.pose.bones[bone]
        pose_bone.rotation_mode = "XYZ"
        for frame, value in frames:
            if path == "rotation_euler":
                pose_bone.rotation_euler = (math.radians(value), 0, 0)
            else:
                pose_bone.location = (0, value, 0)
            pose_bone.keyframe_insert(path, frame=frame)
    for curve in action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = interpolation
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, action)
    rig.animation_data.action = None
    for bone in rig.pose.bones:
        bone.rotation_euler = (0, 0, 0)
        bone.location = (0, 0, 0)


def main():
    reset_scene()
    body = build_mesh()
    rig = build_armature()
    skin(body, rig)
    half, full = FPS // 2, FPS
    key_action(rig, "run", [
        ("Chest", "rotation_euler", [(0, 0), (half, 90), (full, 0)]),
        ("Hips", "location", [(0, 0), (half, 0.2), (full, 0)]),
    ], "LINEAR")
    key_action(rig, "jump", [
        ("Hips", "location", [(0, 0), (FPS // 4, 0.5), (half, 0.5)]),
    ], "CONSTANT")
    export(OUT, export_texcoords=True, export_force_sampling=False)


main()
