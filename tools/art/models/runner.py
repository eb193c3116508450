# variants: M1S0 M1S1 M1S2 M2S0 M2S1 M3S0 M3S1 M4S0 M4S1 M5S0 M5S1 M5S2
# The runners: chunky toy-city kids with big heads, all on one shared skeleton.
#
#   blender --background --factory-startup --python tools/art/models/runner.py -- OUT_M2S1.glb
#
# The output's name ends in the role and skin (M<role>S<skin>, as the role templates are named):
# the role gives the silhouette (hair, head wear, body width), the skin the outfit's colours.
# Built 2.2 units tall, feet on the ground, facing Blender's -Y (the game's forward); the role
# templates scale it by 0.25 to the 0.55 of the runner's capsule. Every part is one smooth,
# vertex-coloured primitive bound whole to one bone, so that joints stay round under any pose.
# Clips: "f_Idle" (2 s: breathing and a look around), "run" (0.6 s: bob, arm swing, lean),
# "pose" (1 s, ends held: a wave), "fail" (1.2 s, ends held: knocked onto the back), "jump"
# (0.5 s: tuck and stretch).
import math
import sys

import bpy
from mathutils import Vector

FPS = 20
OUT = sys.argv[sys.argv.index("--") + 1]

SKIN = (0.96, 0.74, 0.58, 1)

# Per role: hair colour, hair style, body width. Styles: "spiky" (swept fringe and a tuft),
# "cap" (a cap with its peak forward), "ponytail" (fringe and a long tail), "buzz" (short and
# round, for the broad one), "bolt" (tall swept crest and headphones).
ROLES = {
    1: ((0.22, 0.12, 0.08, 1), "spiky", 1.0),
    2: ((0.10, 0.09, 0.14, 1), "cap", 1.0),
    3: ((0.55, 0.25, 0.12, 1), "ponytail", 0.94),
    4: ((0.16, 0.10, 0.07, 1), "buzz", 1.3),
    5: ((0.95, 0.78, 0.25, 1), "bolt", 0.96),
}
# Per role and skin: shirt, trim, shorts, shoes (and the cap or headphones take the trim).
OUTFITS = {
    (1, 0): ((0.18, 0.52, 0.95, 1), (0.98, 0.82, 0.22, 1), (0.16, 0.20, 0.42, 1), (0.95, 0.34, 0.22, 1)),
    (1, 1): ((0.95, 0.30, 0.22, 1), (0.98, 0.96, 0.90, 1), (0.20, 0.22, 0.30, 1), (0.98, 0.96, 0.90, 1)),
    (1, 2): ((0.14, 0.16, 0.30, 1), (0.30, 0.95, 0.55, 1), (0.10, 0.12, 0.22, 1), (0.30, 0.95, 0.55, 1)),
    (2, 0): ((0.30, 0.70, 0.35, 1), (0.98, 0.96, 0.90, 1), (0.22, 0.26, 0.45, 1), (0.98, 0.96, 0.90, 1)),
    (2, 1): ((0.98, 0.62, 0.12, 1), (0.16, 0.16, 0.22, 1), (0.30, 0.36, 0.55, 1), (0.16, 0.16, 0.22, 1)),
    (3, 0): ((0.95, 0.45, 0.65, 1), (0.98, 0.96, 0.90, 1), (0.55, 0.35, 0.75, 1), (0.98, 0.96, 0.90, 1)),
    (3, 1): ((0.98, 0.85, 0.30, 1), (0.95, 0.40, 0.45, 1), (0.95, 0.55, 0.30, 1), (0.95, 0.40, 0.45, 1)),
    (4, 0): ((0.55, 0.35, 0.20, 1), (0.95, 0.80, 0.40, 1), (0.28, 0.30, 0.36, 1), (0.40, 0.26, 0.16, 1)),
    (4, 1): ((0.98, 0.60, 0.10, 1), (0.30, 0.32, 0.40, 1), (0.25, 0.40, 0.65, 1), (0.40, 0.26, 0.16, 1)),
    (5, 0): ((0.98, 0.85, 0.15, 1), (0.18, 0.20, 0.45, 1), (0.18, 0.20, 0.45, 1), (0.98, 0.30, 0.20, 1)),
    (5, 1): ((0.35, 0.85, 0.95, 1), (0.95, 0.30, 0.85, 1), (0.55, 0.30, 0.90, 1), (0.95, 0.30, 0.85, 1)),
    (5, 2): ((0.95, 0.72, 0.20, 1), (0.99, 0.92, 0.55, 1), (0.72, 0.50, 0.14, 1), (0.99, 0.92, 0.55, 1)),
}
_CODE = OUT.rsplit("_", 1)[-1].split(".")[0]
ROLE, OUTFIT = int(_CODE[1]), int(_CODE[3])
HAIR, HAIR_STYLE, WIDTH = ROLES[ROLE]
SHIRT, SHIRT_TRIM, SHORTS, SHOE = OUTFITS[(ROLE, OUTFIT)]
SOLE = (0.93, 0.91, 0.86, 1)
EYE = (0.08, 0.07, 0.16, 1)
MOUTH = (0.55, 0.18, 0.16, 1)

# Joint positions (x to the runner's left, z up).
HIP_L, KNEE_L, ANKLE_L = Vector((0.15, 0, 0.86)), Vector((0.15, 0, 0.48)), Vector((0.15, 0, 0.14))
SHOULDER_L, ELBOW_L, WRIST_L = Vector((0.40, 0, 1.44)), Vector((0.44, 0, 1.15)), Vector((0.46, 0, 0.88))
NECK, HEAD_TOP = Vector((0, 0, 1.52)), Vector((0, 0, 2.2))


def mirrored(v):
    return Vector((-v.x, v.y, v.z))


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = FPS * 2
    return scene


PARTS = []  # (object, bone)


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


def ball(name, centre, radii, colour, bone, segments=14, rings=10):
    # An ellipsoid built here rather than by Blender's UV sphere operator, whose vertices differ
    # in their last bits from run to run (the ico sphere's and the other primitives' do not).
    centre, radii = Vector(centre), Vector(radii)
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
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(obj)
    return finish(obj, name, colour, bone)


def limb(name, top, bottom, radius, colour, bone):
    # An ellipsoid from joint to joint, a little longer than the bone so that joints overlap.
    centre = (top + bottom) / 2
    half = (top - bottom).length / 2 + radius * 0.45
    return ball(name, centre, (radius, radius, half), colour, bone, segments=8, rings=6)


def box(name, centre, size, colour, bone, bevel=0.06, segments=2):
    bpy.ops.mesh.primitive_cube_add(size=1, location=centre)
    obj = bpy.context.active_object
    obj.scale = size
    bpy.ops.object.transform_apply(location=True, scale=True)
    modifier = obj.modifiers.new("bevel", "BEVEL")
    modifier.width = bevel
    modifier.segments = segments
    bpy.ops.object.modifier_apply(modifier=modifier.name)
    return finish(obj, name, colour, bone)


def build_body():
    # Legs, shoes.
    for side, hip, knee, ankle in (("L", HIP_L, KNEE_L, ANKLE_L), ("R", mirrored(HIP_L), mirrored(KNEE_L),
                                                                    mirrored(ANKLE_L))):
        limb("thigh" + side, hip, knee, 0.105, SHORTS if side == "L" else SHORTS, "UpperLeg." + side)
        limb("shin" + side, knee, ankle, 0.085, SKIN, "LowerLeg." + side)
        box("shoe" + side, ankle + Vector((0, -0.06, -0.07)), (0.2, 0.36, 0.15), SHOE, "LowerLeg." + side, 0.06)
        box("sole" + side, ankle + Vector((0, -0.06, -0.125)), (0.21, 0.37, 0.05), SOLE, "LowerLeg." + side, 0.02)
    # Shorts and shirt.
    w = WIDTH
    box("shorts", (0, 0, 0.9), (0.5 * w, 0.34 * w, 0.26), SHORTS, "Hips", 0.09)
    box("shirt", (0, 0, 1.24), (0.64 * w, 0.38 * w, 0.56), SHIRT, "Spine", 0.13 * w)
    box("hem", (0, 0, 0.985), (0.62 * w, 0.37 * w, 0.07), SHIRT_TRIM, "Spine", 0.03)
    box("stripe", (0, -0.19 * w, 1.28), (0.12, 0.03, 0.42), SHIRT_TRIM, "Spine", 0.015)
    # Arms: sleeves, forearms, big round hands (set out with the body's width).
    out = Vector(((WIDTH - 1) * 0.32, 0, 0))
    for side, shoulder, elbow, wrist in (("L", SHOULDER_L + out, ELBOW_L + out, WRIST_L + out),
                                         ("R", mirrored(SHOULDER_L + out), mirrored(ELBOW_L + out),
                                          mirrored(WRIST_L + out))):
        limb("sleeve" + side, shoulder, elbow, 0.095, SHIRT, "UpperArm." + side)
        limb("forearm" + side, elbow, wrist, 0.07, SKIN, "LowerArm." + side)
        ball("hand" + side, wrist + Vector((0, 0, -0.06)), (0.095, 0.095, 0.1), SKIN, "LowerArm." + side, 10, 8)
    # Head, face, hair.
    ball("neck", NECK + Vector((0, 0, 0.02)), (0.09, 0.09, 0.08), SKIN, "Head", 8, 6)
    centre = Vector((0, 0, 1.84))
    ball("head", centre, (0.36, 0.34, 0.34), SKIN, "Head", 16, 12)
    for x in (-0.13, 0.13):
        ball("eye", centre + Vector((x, -0.305, 0.02)), (0.05, 0.025, 0.07), EYE, "Head", 10, 6)
        ball("shine", centre + Vector((x + 0.015, -0.325, 0.045)), (0.016, 0.01, 0.018), SOLE, "Head", 6, 3)
        box("brow", centre + Vector((x, -0.31, 0.13)), (0.1, 0.03, 0.03), HAIR, "Head", 0.012)
        ball("ear", centre + Vector((x * 2.75, 0, 0)), (0.05, 0.07, 0.08), SKIN, "Head", 8, 6)
    box("mouth", centre + Vector((0, -0.325, -0.12)), (0.1, 0.02, 0.025), MOUTH, "Head", 0.01)
    ball("cheekL", centre + Vector((0.2, -0.26, -0.07)), (0.05, 0.02, 0.035), (0.98, 0.55, 0.5, 1), "Head", 8, 4)
    ball("cheekR", centre + Vector((-0.2, -0.26, -0.07)), (0.05, 0.02, 0.035), (0.98, 0.55, 0.5, 1), "Head", 8, 4)
    # Hair: a cap over the crown and back, then the role's own volumes.
    ball("hairCap", centre + Vector((0, 0.04, 0.08)), (0.385, 0.37, 0.33), HAIR, "Head", 14, 10)
    trim_face()
    HAIR_STYLES[HAIR_STYLE](centre)


def spiky(centre):
    ball("fringe", centre + Vector((0.06, -0.2, 0.22)), (0.3, 0.16, 0.12), HAIR, "Head", 12, 8)
    ball("tuft", centre + Vector((-0.08, 0.05, 0.38)), (0.12, 0.16, 0.1), HAIR, "Head", 10, 6)


def cap(centre):
    ball("crown", centre + Vector((0, 0.02, 0.2)), (0.39, 0.38, 0.2), SHIRT_TRIM, "Head", 14, 8)
    box("peak", centre + Vector((0, -0.36, 0.2)), (0.5, 0.3, 0.05), SHIRT_TRIM, "Head", 0.02)
    ball("button", centre + Vector((0, 0.02, 0.4)), (0.05, 0.05, 0.03), SHIRT, "Head", 6, 4)


def ponytail(centre):
    ball("fringe", centre + Vector((-0.04, -0.22, 0.2)), (0.34, 0.14, 0.12), HAIR, "Head", 12, 8)
    ball("band", centre + Vector((0, 0.33, 0.2)), (0.07, 0.06, 0.07), SHIRT_TRIM, "Head", 8, 6)
    ball("tail", centre + Vector((0, 0.42, -0.05)), (0.12, 0.11, 0.28), HAIR, "Head", 10, 8)
    ball("tip", centre + Vector((0, 0.46, -0.3)), (0.08, 0.08, 0.1), HAIR, "Head", 8, 6)


def buzz(centre):
    ball("fringe", centre + Vector((0, -0.16, 0.2)), (0.32, 0.16, 0.09), HAIR, "Head", 12, 6)


def bolt(centre):
    ball("crest", centre + Vector((0, -0.05, 0.3)), (0.14, 0.3, 0.13), HAIR, "Head", 10, 6)
    ball("crestTip", centre + Vector((0, -0.3, 0.3)), (0.1, 0.12, 0.09), HAIR, "Head", 8, 6)
    box("band", centre + Vector((0, 0.02, 0.3)), (0.8, 0.08, 0.06), SHIRT_TRIM, "Head", 0.025)
    for x in (-0.38, 0.38):
        ball("earcup", centre + Vector((x, 0.0, 0.0)), (0.07, 0.13, 0.14), SHIRT_TRIM, "Head", 10, 6)


HAIR_STYLES = {"spiky": spiky, "cap": cap, "ponytail": ponytail, "buzz": buzz, "bolt": bolt}


def trim_face():
    # The hair cap would cover the face: push its front vertices back behind the forehead line.
    cap = next(obj for obj, _ in PARTS if obj.name == "hairCap")
    for vertex in cap.data.vertices:
        if vertex.co.y < -0.12 and vertex.co.z < 1.98:
            vertex.co.y = max(vertex.co.y, -0.12 + (vertex.co.y + 0.12) * 0.15)
            vertex.co.z = max(vertex.co.z, 1.98 - (1.98 - vertex.co.z) * 0.3)


BONES = [
    # name, head, tail, parent
    ("Hips", Vector((0, 0, 0.86)), Vector((0, 0, 1.0)), None),
    ("Spine", Vector((0, 0, 1.0)), NECK, "Hips"),
    ("Head", NECK, HEAD_TOP, "Spine"),
]
for _side, _flip in (("L", lambda v: v), ("R", mirrored)):
    BONES += [
        ("UpperLeg." + _side, _flip(HIP_L), _flip(KNEE_L), "Hips"),
        ("LowerLeg." + _side, _flip(KNEE_L), _flip(ANKLE_L), "UpperLeg." + _side),
        ("UpperArm." + _side, _flip(SHOULDER_L), _flip(ELBOW_L), "Spine"),
        ("LowerArm." + _side, _flip(ELBOW_L), _flip(WRIST_L), "UpperArm." + _side),
    ]


def build_armature():
    bpy.ops.object.armature_add(enter_editmode=True, location=(0, 0, 0))
    rig = bpy.context.active_object
    rig.name = "Runner"
    rig.data.name = "Skeleton"
    bones = rig.data.edit_bones
    bones.remove(bones[0])
    for name, head, tail, parent in BONES:
        bone = bones.new(name)
        bone.head, bone.tail = head, tail
        bone.roll = 0
        if parent:
            bone.parent = bones[parent]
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


def join_and_skin(rig):
    for obj, bone in PARTS:
        group = obj.vertex_groups.new(name=bone)
        group.add(list(range(len(obj.data.vertices))), 1.0, "REPLACE")
    bpy.ops.object.select_all(action="DESELECT")
    for obj, _ in PARTS:
        obj.select_set(True)
    bpy.context.view_layer.objects.active = PARTS[0][0]
    bpy.ops.object.join()
    body = bpy.context.active_object
    body.name = "Body"
    body.data.name = "Body"
    fix_normals(body.data)
    material = bpy.data.materials.new("Runner")
    material.use_nodes = True
    shader = material.node_tree.nodes["Principled BSDF"]
    shader.inputs["Roughness"].default_value = 0.55
    attribute = material.node_tree.nodes.new("ShaderNodeVertexColor")
    attribute.layer_name = "Col"
    material.node_tree.links.new(attribute.outputs["Color"], shader.inputs["Base Color"])
    body.data.materials.append(material)
    body.parent = rig
    body.modifiers.new("skin", "ARMATURE").object = rig
    return body


# Rotations are Euler degrees in each bone's own axes. With the bones as built: for the legs and
# arms (pointing down) a negative x swings the limb forward; for the spine and head (pointing up)
# a positive x bends forward and y turns the head; z on an arm lifts it sideways (negative: left
# arm out, positive: right arm out). Hips location is (side, up, forward).
def pose_keys(rig, frame, pose):
    for bone in rig.pose.bones:
        rot, loc = pose.get(bone.name, ((0, 0, 0), None))
        bone.rotation_mode = "XYZ"
        bone.rotation_euler = tuple(math.radians(a) for a in rot)
        bone.keyframe_insert("rotation_euler", frame=frame)
        if bone.name == "Hips":
            bone.location = loc or (0, 0, 0)
            bone.keyframe_insert("location", frame=frame)


def key_action(rig, name, frames):
    action = bpy.data.actions.new(name)
    rig.animation_data_create()
    rig.animation_data.action = action
    for frame, pose in frames:
        pose_keys(rig, frame, pose)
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


def arms_down(pose, out=8, bend=-12):
    pose.setdefault("UpperArm.L", ((0, 0, -out), None))
    pose.setdefault("UpperArm.R", ((0, 0, out), None))
    pose.setdefault("LowerArm.L", ((bend, 0, 0), None))
    pose.setdefault("LowerArm.R", ((bend, 0, 0), None))
    return pose


def idle():
    def frame(breath, look):
        return arms_down({
            "Hips": ((0, 0, 0), (0, -0.015 * breath, 0)),
            "Spine": ((-3 * breath, 0, 0), None),
            "Head": ((2 * breath, look, 0), None),
            "UpperArm.L": ((0, 0, -8 - 3 * breath), None),
            "UpperArm.R": ((0, 0, 8 + 3 * breath), None),
            "UpperLeg.L": ((-2, 0, 0), None),
            "LowerLeg.L": ((4, 0, 0), None),
        })
    return [(0, frame(0, 0)), (10, frame(1, 20)), (20, frame(0, 0)), (30, frame(1, -20)), (40, frame(0, 0))]


def run():
    # Contact (left foot ahead) at 0, passing at 3, contact (right ahead) at 6, passing at 9.
    def contact(lead, trail):
        s = 1 if lead == "L" else -1
        return {
            "Hips": ((8, 10 * s, 0), (0, -0.06, 0)),
            "Spine": ((10, -14 * s, 0), None),
            "Head": ((-8, 6 * s, 0), None),
            "UpperLeg." + lead: ((-42, 0, 0), None),
            "LowerLeg." + lead: ((18, 0, 0), None),
            "UpperLeg." + trail: ((30, 0, 0), None),
            "LowerLeg." + trail: ((55, 0, 0), None),
            "UpperArm." + lead: ((45, 0, -10 * s), None),
            "LowerArm." + lead: ((-50, 0, 0), None),
            "UpperArm." + trail: ((-55, 0, 10 * s), None),
            "LowerArm." + trail: ((-85, 0, 0), None),
        }

    def passing(lift, stand):
        s = 1 if lift == "L" else -1
        return {
            "Hips": ((8, 0, 0), (0, 0.09, 0)),
            "Spine": ((12, 0, 0), None),
            "Head": ((-10, 0, 0), None),
            "UpperLeg." + lift: ((-30, 0, 0), None),
            "LowerLeg." + lift: ((100, 0, 0), None),
            "UpperLeg." + stand: ((10, 0, 0), None),
            "LowerLeg." + stand: ((20, 0, 0), None),
            "UpperArm." + lift: ((-5, 0, -10 * s), None),
            "LowerArm." + lift: ((-80, 0, 0), None),
            "UpperArm." + stand: ((5, 0, 10 * s), None),
            "LowerArm." + stand: ((-80, 0, 0), None),
        }
    # The right leg swings through while the left stands, and the other way round.
    return [(0, contact("L", "R")), (3, passing("R", "L")), (6, contact("R", "L")), (9, passing("L", "R")),
            (12, contact("L", "R"))]


def wave():
    up = arms_down({
        "Hips": ((0, -10, 0), (0, 0, 0)),
        "Spine": ((-6, -8, 4), None),
        "Head": ((-6, 12, -8), None),
        "UpperArm.R": ((-20, 0, 150), None),
        "LowerArm.R": ((-40, 0, 0), None),
        "UpperArm.L": ((10, 0, -30), None),
        "LowerArm.L": ((-95, 0, 0), None),
        "UpperLeg.L": ((-10, 0, -6), None),
        "LowerLeg.L": ((12, 0, 0), None),
    })
    waved = dict(up, **{"LowerArm.R": ((-10, 0, 0), None)})
    return [(0, arms_down({})), (6, up), (10, waved), (14, up), (20, up)]


def fail():
    hit = {
        "Hips": ((-25, 0, 0), (0, 0.1, -0.2)),
        "Spine": ((-20, 0, 0), None),
        "Head": ((-20, 0, 0), None),
        "UpperArm.L": ((-120, 0, -50), None), "UpperArm.R": ((-120, 0, 50), None),
        "LowerArm.L": ((-20, 0, 0), None), "LowerArm.R": ((-20, 0, 0), None),
        "UpperLeg.L": ((-40, 0, 0), None), "UpperLeg.R": ((-10, 0, 0), None),
        "LowerLeg.L": ((30, 0, 0), None), "LowerLeg.R": ((40, 0, 0), None),
    }
    down = {
        "Hips": ((-82, 0, 0), (0, -0.7, -0.75)),
        "Spine": ((-6, 0, 0), None),
        "Head": ((14, 0, 0), None),
        "UpperArm.L": ((-150, 0, -60), None), "UpperArm.R": ((-150, 0, 60), None),
        "LowerArm.L": ((-10, 0, 0), None), "LowerArm.R": ((-10, 0, 0), None),
        "UpperLeg.L": ((-70, 0, -12), None), "UpperLeg.R": ((-30, 0, 12), None),
        "LowerLeg.L": ((60, 0, 0), None), "LowerLeg.R": ((20, 0, 0), None),
    }
    bounce = dict(down, **{"Hips": ((-86, 0, 0), (0, -0.66, -0.78)),
                           "UpperLeg.L": ((-80, 0, -12), None)})
    return [(0, arms_down({})), (4, hit), (12, down), (17, bounce), (24, down)]


def jump():
    crouch = arms_down({
        "Hips": ((10, 0, 0), (0, -0.12, 0)),
        "Spine": ((15, 0, 0), None),
        "UpperLeg.L": ((-30, 0, 0), None), "UpperLeg.R": ((-30, 0, 0), None),
        "LowerLeg.L": ((50, 0, 0), None), "LowerLeg.R": ((50, 0, 0), None),
        "UpperArm.L": ((30, 0, -10), None), "UpperArm.R": ((30, 0, 10), None),
    })
    stretch = {
        "Hips": ((-4, 0, 0), (0, 0.05, 0)),
        "Spine": ((-6, 0, 0), None),
        "Head": ((-10, 0, 0), None),
        "UpperArm.L": ((-160, 0, -20), None), "UpperArm.R": ((-160, 0, 20), None),
        "LowerArm.L": ((-10, 0, 0), None), "LowerArm.R": ((-10, 0, 0), None),
        "UpperLeg.L": ((-10, 0, 0), None), "UpperLeg.R": ((15, 0, 0), None),
        "LowerLeg.L": ((10, 0, 0), None), "LowerLeg.R": ((30, 0, 0), None),
    }
    tuck = {
        "Hips": ((10, 0, 0), (0, 0.0, 0)),
        "Spine": ((18, 0, 0), None),
        "Head": ((-12, 0, 0), None),
        "UpperArm.L": ((-60, 0, -40), None), "UpperArm.R": ((-60, 0, 40), None),
        "LowerArm.L": ((-60, 0, 0), None), "LowerArm.R": ((-60, 0, 0), None),
        "UpperLeg.L": ((-85, 0, 0), None), "UpperLeg.R": ((-70, 0, 0), None),
        "LowerLeg.L": ((110, 0, 0), None), "LowerLeg.R": ((100, 0, 0), None),
    }
    return [(0, crouch), (3, stretch), (6, tuck), (10, crouch)]


def main():
    reset_scene()
    build_body()
    rig = build_armature()
    join_and_skin(rig)
    for name, frames in (("f_Idle", idle()), ("run", run()), ("pose", wave()), ("fail", fail()),
                         ("jump", jump())):
        key_action(rig, name, frames)
    bpy.ops.export_scene.gltf(
        filepath=OUT,
        export_format="GLB",
        export_yup=True,
        export_apply=False,
        export_texcoords=False,
        export_normals=True,
        export_colors=True,
        export_materials="EXPORT",
        export_skins=True,
        export_animations=True,
        export_nla_strips=True,
        export_force_sampling=True,
        export_frame_range=False,
        export_def_bones=False,
        export_extras=False,
        export_cameras=False,
        export_lights=False,
    )


main()
