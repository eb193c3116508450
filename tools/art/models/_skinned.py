# Shared pieces of the skinned models (the runners, the monster): smooth vertex-coloured
# primitives each bound whole to one bone, an armature from a bone list, clips keyed as NLA
# strips, and the fixed export options. Not a model itself (build.py skips "_" scripts).
import math

import bpy
from mathutils import Vector

import _parts
from _parts import export_glb

FPS = 20

PARTS = []  # (object, bone)


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    PARTS.clear()
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = FPS * 2
    return scene


def finish(obj, name, colour, bone, smooth=True):
    obj.name = name
    layer = obj.data.color_attributes.new("Col", "BYTE_COLOR", "POINT")
    for vertex in obj.data.vertices:
        layer.data[vertex.index].color = colour
    if smooth:
        for poly in obj.data.polygons:
            poly.use_smooth = True
    PARTS.append((obj, bone))
    return obj


def fewer(count, least):
    """How many of `count` segments a part has at the detail level being built (_parts.LEVEL):
    all, two thirds, two fifths; at least `least`."""
    if _parts.LEVEL == 0:
        return count
    return max(least, count * 2 // (3 if _parts.LEVEL == 1 else 5))


def ball(name, centre, radii, colour, bone, segments=14, rings=10):
    # An ellipsoid built here rather than by Blender's UV sphere operator, whose vertices differ
    # in their last bits from run to run (the ico sphere's and the other primitives' do not).
    centre, radii = Vector(centre), Vector(radii)
    segments, rings = fewer(segments, 6), fewer(rings, 4)
    verts = [(centre.x, centre.y, centre.z + radii.z)]
    for ring in range(1, rings):
        polar = math.pi * ring / rings
        for seg in range(segments):
            azimuth = 2 * math.pi * seg / segments
            verts.append((centre.x + radii.x * math.sin(polar) * math.cos(azimuth),
                          centre.y + radii.y * math.sin(polar) * math.sin(azimuth),
                          centre.z + radii.z * math.cos(polar)))
    verts.append((centre.x, centre.y, centre.z - radii.z))
    last = len(verts) - 1

    def at(ring, seg):
        return 1 + (ring - 1) * segments + seg % segments
    faces = [(0, at(1, s), at(1, s + 1)) for s in range(segments)]
    faces += [(at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)) for r in range(1, rings - 1)
              for s in range(segments)]
    faces += [(last, at(rings - 1, s + 1), at(rings - 1, s)) for s in range(segments)]
    return finish(_parts.mesh_object(name, verts, faces), name, colour, bone)


def limb(name, top, bottom, radius, colour, bone, segments=8, rings=6):
    # An ellipsoid from joint to joint, a little longer than the bone so that joints overlap.
    centre = (top + bottom) / 2
    half = (top - bottom).length / 2 + radius * 0.45
    return ball(name, centre, (radius, radius, half), colour, bone, segments=segments, rings=rings)


def box(name, centre, size, colour, bone, bevel=0.06, segments=2, tilt=None):
    """A bevelled box; `tilt` = Euler degrees (a slanted brow)."""
    bpy.ops.mesh.primitive_cube_add(size=1, location=centre)
    obj = bpy.context.active_object
    obj.scale = size
    if tilt:
        obj.rotation_euler = tuple(math.radians(a) for a in tilt)
    bpy.ops.object.transform_apply(location=True, scale=True)
    _parts.bevel(obj, bevel, segments)
    return finish(obj, name, colour, bone)


def cone(name, base, tip, radius, colour, bone, vertices=10):
    """A round-tipped cone from `base` to `tip` (a horn, a claw, a tooth)."""
    base, tip = Vector(base), Vector(tip)
    axis = tip - base
    bpy.ops.mesh.primitive_cone_add(vertices=fewer(vertices, 5), radius1=radius, radius2=radius * 0.18, depth=axis.length,
                                    location=(base + tip) / 2)
    obj = bpy.context.active_object
    obj.rotation_mode = "QUATERNION"
    obj.rotation_quaternion = Vector((0, 0, 1)).rotation_difference(axis.normalized())
    bpy.ops.object.transform_apply(location=True, rotation=True)
    return finish(obj, name, colour, bone)


def build_armature(bones, rig_name, skeleton_name="Skeleton"):
    """`bones`: (name, head, tail, parent name or None), parents before children."""
    bpy.ops.object.armature_add(enter_editmode=True, location=(0, 0, 0))
    rig = bpy.context.active_object
    rig.name = rig_name
    rig.data.name = skeleton_name
    edit = rig.data.edit_bones
    edit.remove(edit[0])
    for name, head, tail, parent in bones:
        bone = edit.new(name)
        bone.head, bone.tail = head, tail
        bone.roll = 0
        if parent:
            bone.parent = edit[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def fix_normals(mesh):
    # Blender sums vertex normals in parallel, so their last bits vary from run to run and the
    # exporter then orders vertices differently. Summed here in a fixed order and rounded, they
    # give the same file every time.
    sums = [Vector((0, 0, 0)) for _ in mesh.vertices]
    for poly in mesh.polygons:
        for index in poly.vertices:
            sums[index] += poly.normal * poly.area
    normals = []
    for total in sums:
        n = total.normalized() if total.length > 0 else Vector((0, 0, 1))
        normals.append(tuple(round(c, 4) for c in n))
    mesh.use_auto_smooth = True
    mesh.auto_smooth_angle = math.pi
    mesh.normals_split_custom_set_from_vertices(normals)


def simpler_bodies(build, rig, material_name, body_name="Body", shown_below=None):
    """Builds and skins the simpler versions of a body made by build() and skinned already:
    NAME_lod1 and NAME_lod2 on the same rig, with its material (see _parts.detail_levels, also
    for `shown_below`)."""
    _parts.SHOWN_BELOW = shown_below
    for level in (1, 2):
        _parts.LEVEL = level
        build()
        _parts.mark_level(join_and_skin(rig, material_name, body_name=f"{body_name}_lod{level}"))
    _parts.LEVEL = 0
    _parts.SHOWN_BELOW = None


def join_and_skin(rig, material_name, roughness=0.55, body_name="Body"):
    for obj, bone in PARTS:
        group = obj.vertex_groups.new(name=bone)
        group.add(list(range(len(obj.data.vertices))), 1.0, "REPLACE")
    body = _parts.join_objects([obj for obj, _ in PARTS])
    PARTS.clear()
    body.name = body_name
    body.data.name = body_name
    fix_normals(body.data)
    if _parts.LEVEL > 0:
        body.data.materials.append(bpy.data.materials[material_name])
        body.parent = rig
        body.modifiers.new("skin", "ARMATURE").object = rig
        return body
    body.data.materials.append(_parts.vertex_colour_material(material_name, roughness))
    body.parent = rig
    body.modifiers.new("skin", "ARMATURE").object = rig
    return body


def pose_keys(rig, frame, pose, root="Hips"):
    """`pose`: bone name -> (Euler degrees in the bone's own axes, root location or None)."""
    for bone in rig.pose.bones:
        rot, loc = pose.get(bone.name, ((0, 0, 0), None))
        bone.rotation_mode = "XYZ"
        bone.rotation_euler = tuple(math.radians(a) for a in rot)
        bone.keyframe_insert("rotation_euler", frame=frame)
        if bone.name == root:
            bone.location = loc or (0, 0, 0)
            bone.keyframe_insert("location", frame=frame)


def key_action(rig, name, frames, root="Hips"):
    """One clip NAME from (frame, pose) keys, kept as an NLA strip so that every clip exports."""
    action = bpy.data.actions.new(name)
    rig.animation_data_create()
    rig.animation_data.action = action
    for frame, pose in frames:
        pose_keys(rig, frame, pose, root)
    for curve in action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = "BEZIER"
            point.handle_left_type = point.handle_right_type = "AUTO_CLAMPED"
        curve.update()
    track = rig.animation_data.nla_tracks.new()
    track.name = name
    track.strips.new(name, 0, action)
    rig.animation_data.action = None
    for bone in rig.pose.bones:
        bone.rotation_euler = (0, 0, 0)
        bone.location = (0, 0, 0)


# A skinned model: its armature and every clip as NLA strips, sampled; modifiers left alone.
SKINNED_OPTIONS = dict(
    export_apply=False,
    export_skins=True,
    export_animations=True,
    export_nla_strips=True,
    export_force_sampling=True,
    export_frame_range=False,
    export_def_bones=False,
)


def export(path, **overrides):
    """Writes the scene as a skinned, animated model."""
    export_glb(path, **{**SKINNED_OPTIONS, **overrides})
