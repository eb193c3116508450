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
# (0.5 s: tuck and stretch), "bigJump" (1.6 s: the spring's somersault), "leanL" and "leanR"
# (0.4 s: a lane change's roll into the turn), "getUp" (1.2 s: back on the feet after a revival).
import os
import sys

from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _parts  # noqa: E402
from _skinned import (PARTS, ball, box, build_armature, cone, export, finish, join_and_skin, key_action, limb,  # noqa: E402
                      reset_scene, simpler_bodies)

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
TREAD = (0.16, 0.12, 0.16, 1)
EYE = (0.08, 0.07, 0.16, 1)
MOUTH = (0.55, 0.18, 0.16, 1)

# Joint positions (x to the runner's left, z up).
HIP_L, KNEE_L, ANKLE_L = Vector((0.15, 0, 0.86)), Vector((0.15, 0, 0.48)), Vector((0.15, 0, 0.14))
SHOULDER_L, ELBOW_L, WRIST_L = Vector((0.40, 0, 1.44)), Vector((0.44, 0, 1.15)), Vector((0.46, 0, 0.88))
NECK, HEAD_TOP = Vector((0, 0, 1.52)), Vector((0, 0, 2.2))


def mirrored(v):
    return Vector((-v.x, v.y, v.z))


def build_body():
    # Legs, shoes.
    for side, hip, knee, ankle in (("L", HIP_L, KNEE_L, ANKLE_L), ("R", mirrored(HIP_L), mirrored(KNEE_L),
                                                                    mirrored(ANKLE_L))):
        limb("thigh" + side, hip, knee, 0.105, SHORTS if side == "L" else SHORTS, "UpperLeg." + side)
        limb("shin" + side, knee, ankle, 0.085, SKIN, "LowerLeg." + side)
        foot = ankle + Vector((0, -0.06, 0))
        # A trainer: a rounded upper with a fuller toe, a white midsole showing at the sides and
        # a dark rubber tread underneath, which is what shows when a foot kicks back in the run.
        box("shoe" + side, foot + Vector((0, 0.02, -0.06)), (0.19, 0.3, 0.16), SHOE, "LowerLeg." + side, 0.07)
        ball("toe" + side, foot + Vector((0, -0.1, -0.06)), (0.1, 0.11, 0.075), SHOE, "LowerLeg." + side, 8, 4)
        box("heelTab" + side, foot + Vector((0, 0.165, -0.03)), (0.08, 0.03, 0.1), SHIRT_TRIM, "LowerLeg." + side,
            0.012, segments=1)
        box("midsole" + side, foot + Vector((0, -0.005, -0.11)), (0.215, 0.39, 0.045), SOLE, "LowerLeg." + side,
            0.02, segments=1)
        box("tread" + side, foot + Vector((0, -0.005, -0.135)), (0.175, 0.34, 0.03), TREAD, "LowerLeg." + side, 0.012,
            segments=1)
        grip(side, foot + Vector((0, -0.005, -0.1505)))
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
        ball("hand" + side, wrist + Vector((0, 0, -0.06)), (0.095, 0.095, 0.1), SKIN, "LowerArm." + side, 8, 6)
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
    cap_centre, cap_radii = centre + Vector((0, 0.04, 0.08)), Vector((0.385, 0.37, 0.33))
    ball("hairCap", cap_centre, cap_radii, HAIR, "Head", 14, 10)
    trim_face()
    HAIR_STYLES[HAIR_STYLE](centre)
    hide_inside(centre, cap_centre, cap_radii)


def inside(centre, radii):
    """Whether a point lies inside the ellipsoid, a little shrunk so that it stays inside the
    faceted ball built on it."""
    return lambda point: sum(((point[i] - centre[i]) / (radii[i] * 0.96)) ** 2 for i in range(3)) < 1


def hide_inside(head, cap_centre, cap_radii):
    """Leaves out the faces that no camera sees: those of the parts on the head sunk into it
    (eyes, ears, hair), and the head's own under the back of the hair cap (the cap's front is
    pushed back off the face, so only the head behind the forehead counts)."""
    in_head = inside(head, Vector((0.36, 0.34, 0.34)))
    in_cap = inside(cap_centre, cap_radii)
    for obj, bone in PARTS:
        if obj.name == "head":
            _parts.drop_faces_within(obj, lambda point: in_cap(point) and point.y > -0.1)
        elif bone == "Head":
            _parts.drop_faces_within(obj, in_head)


def grip(side, centre):
    """Bars across the tread's underside in the shoe's colour, darkened: a sole's pattern, which
    the camera behind the runner sees each time a foot kicks back. Flat strips facing down."""
    colour = tuple(a * 0.55 + b * 0.45 for a, b in zip(SHOE, TREAD))
    verts, faces = [], []
    for y in (-0.12, -0.04, 0.04, 0.12):
        x0, x1, y0, y1 = centre.x - 0.07, centre.x + 0.07, centre.y + y - 0.018, centre.y + y + 0.018
        n = len(verts)
        verts += [(x0, y0, centre.z), (x0, y1, centre.z), (x1, y1, centre.z), (x1, y0, centre.z)]
        faces.append((n, n + 1, n + 2, n + 3))
    finish(_parts.mesh_object("grip" + side, verts, faces), "grip" + side, colour, "LowerLeg." + side, smooth=False)


def spiky(centre):
    ball("fringe", centre + Vector((0.06, -0.2, 0.22)), (0.3, 0.16, 0.12), HAIR, "Head", 12, 8)
    ball("tuft", centre + Vector((-0.08, 0.05, 0.38)), (0.12, 0.16, 0.1), HAIR, "Head", 10, 6)
    # Points of hair over the nape, lying on the head: the run's camera sees the back of it.
    for x in (-0.2, -0.07, 0.07, 0.2):
        cone("nape", centre + Vector((x, 0.3, 0.12)), centre + Vector((x * 1.1, 0.4, -0.2)), 0.11, HAIR, "Head", 8)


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


# Rotations are Euler degrees in each bone's own axes. With the bones as built: for the legs and
# arms (pointing down) a negative x swings the limb forward; for the spine and head (pointing up)
# a positive x bends forward and y turns the head; z on an arm lifts it sideways (negative: left
# arm out, positive: right arm out). Hips location is (side, up, forward).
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


def run():
    # Contact (left foot ahead) at 0, passing at 3, contact (right ahead) at 6, passing at 9; the
    # right leg swings through while the left stands, and the other way round.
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


def lying():
    # Knocked onto the back, arms and legs up: where "fail" ends and "getUp" starts.
    return {
        "Hips": ((-82, 0, 0), (0, -0.7, -0.75)),
        "Spine": ((-6, 0, 0), None),
        "Head": ((14, 0, 0), None),
        "UpperArm.L": ((-150, 0, -60), None), "UpperArm.R": ((-150, 0, 60), None),
        "LowerArm.L": ((-10, 0, 0), None), "LowerArm.R": ((-10, 0, 0), None),
        "UpperLeg.L": ((-70, 0, -12), None), "UpperLeg.R": ((-30, 0, 12), None),
        "LowerLeg.L": ((60, 0, 0), None), "LowerLeg.R": ((20, 0, 0), None),
    }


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
    down = lying()
    bounce = dict(down, **{"Hips": ((-86, 0, 0), (0, -0.66, -0.78)),
                           "UpperLeg.L": ((-80, 0, -12), None)})
    return [(0, arms_down({})), (4, hit), (12, down), (17, bounce), (24, down)]


def get_up():
    # After a revival: sits up, shakes the head, springs to its feet with a stretch, ready to run.
    sit = {
        "Hips": ((-30, 0, 0), (0, -0.55, -0.2)),
        "Spine": ((35, 0, 0), None),
        "Head": ((10, 0, 0), None),
        "UpperArm.L": ((-20, 0, -25), None), "UpperArm.R": ((-20, 0, 25), None),
        "LowerArm.L": ((-30, 0, 0), None), "LowerArm.R": ((-30, 0, 0), None),
        "UpperLeg.L": ((-75, 0, -10), None), "UpperLeg.R": ((-75, 0, 10), None),
        "LowerLeg.L": ((70, 0, 0), None), "LowerLeg.R": ((70, 0, 0), None),
    }
    shake = dict(sit, **{"Head": ((10, 25, 8), None)})
    shake_back = dict(sit, **{"Head": ((10, -25, -8), None)})
    crouch = arms_down({
        "Hips": ((20, 0, 0), (0, -0.3, 0.05)),
        "Spine": ((25, 0, 0), None),
        "Head": ((-15, 0, 0), None),
        "UpperLeg.L": ((-70, 0, 0), None), "UpperLeg.R": ((-70, 0, 0), None),
        "LowerLeg.L": ((95, 0, 0), None), "LowerLeg.R": ((95, 0, 0), None),
        "UpperArm.L": ((40, 0, -15), None), "UpperArm.R": ((40, 0, 15), None),
    })
    stretch = {
        "Hips": ((-3, 0, 0), (0, 0.06, 0)),
        "Spine": ((-8, 0, 0), None),
        "Head": ((-12, 0, 0), None),
        "UpperArm.L": ((-20, 0, -150), None), "UpperArm.R": ((-20, 0, 150), None),
        "LowerArm.L": ((-15, 0, 0), None), "LowerArm.R": ((-15, 0, 0), None),
    }
    ready = {
        "Hips": ((10, 0, 0), (0, -0.05, 0)),
        "Spine": ((12, 0, 0), None),
        "Head": ((-10, 0, 0), None),
        "UpperLeg.L": ((-25, 0, 0), None), "UpperLeg.R": ((15, 0, 0), None),
        "LowerLeg.L": ((30, 0, 0), None), "LowerLeg.R": ((45, 0, 0), None),
        "UpperArm.L": ((30, 0, -10), None), "UpperArm.R": ((-35, 0, 10), None),
        "LowerArm.L": ((-70, 0, 0), None), "LowerArm.R": ((-80, 0, 0), None),
    }
    return [(0, lying()), (5, sit), (8, shake), (11, shake_back), (13, sit), (17, crouch), (21, stretch),
            (24, ready)]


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


def lean(side):
    # A lane change: the body rolls into the turn over a stride, the outer arm swings out for
    # balance. "L" leans towards the runner's left (+x).
    s = 1 if side == "L" else -1

    def leaning(base, amount):
        pose = dict(base)
        hips_rot, hips_loc = pose["Hips"]
        pose["Hips"] = ((hips_rot[0], hips_rot[1], -10 * s * amount), hips_loc)
        pose["Spine"] = ((pose["Spine"][0][0], pose["Spine"][0][1], -14 * s * amount), None)
        pose["Head"] = ((pose["Head"][0][0], pose["Head"][0][1], 12 * s * amount), None)
        outer = "R" if side == "L" else "L"
        arm_rot = pose["UpperArm." + outer][0]
        pose["UpperArm." + outer] = ((arm_rot[0] * (1 - amount), 0, arm_rot[2] + 55 * s * amount), None)
        return pose
    return [(0, leaning(contact("L", "R"), 0.3)), (3, leaning(passing("R", "L"), 1.0)),
            (6, leaning(contact("R", "L"), 0.8)), (8, leaning(passing("L", "R"), 0.3))]


def big_jump():
    # The spring's launch: a deep crouch, a stretch off the pad, a tucked forward somersault
    # about the hips high in the air, then legs reaching down for the landing.
    crouch = arms_down({
        "Hips": ((15, 0, 0), (0, -0.2, 0)),
        "Spine": ((20, 0, 0), None),
        "UpperLeg.L": ((-45, 0, 0), None), "UpperLeg.R": ((-45, 0, 0), None),
        "LowerLeg.L": ((75, 0, 0), None), "LowerLeg.R": ((75, 0, 0), None),
        "UpperArm.L": ((45, 0, -10), None), "UpperArm.R": ((45, 0, 10), None),
    })
    launch = {
        "Hips": ((-6, 0, 0), (0, 0.1, 0)),
        "Spine": ((-8, 0, 0), None),
        "Head": ((-14, 0, 0), None),
        "UpperArm.L": ((-20, 0, -165), None), "UpperArm.R": ((-20, 0, 165), None),
        "LowerArm.L": ((-5, 0, 0), None), "LowerArm.R": ((-5, 0, 0), None),
        "UpperLeg.L": ((5, 0, 0), None), "UpperLeg.R": ((12, 0, 0), None),
        "LowerLeg.L": ((10, 0, 0), None), "LowerLeg.R": ((20, 0, 0), None),
    }

    def tuck(turn):
        return {
            "Hips": ((turn, 0, 0), (0, 0.15, 0)),
            "Spine": ((30, 0, 0), None),
            "Head": ((20, 0, 0), None),
            "UpperArm.L": ((-70, 0, -25), None), "UpperArm.R": ((-70, 0, 25), None),
            "LowerArm.L": ((-110, 0, 0), None), "LowerArm.R": ((-110, 0, 0), None),
            "UpperLeg.L": ((-115, 0, -8), None), "UpperLeg.R": ((-115, 0, 8), None),
            "LowerLeg.L": ((130, 0, 0), None), "LowerLeg.R": ((130, 0, 0), None),
        }
    open_up = {
        "Hips": ((360, 0, 0), (0, 0.05, 0)),
        "Spine": ((-4, 0, 0), None),
        "Head": ((-10, 0, 0), None),
        "UpperArm.L": ((-10, 0, -120), None), "UpperArm.R": ((-10, 0, 120), None),
        "LowerArm.L": ((-20, 0, 0), None), "LowerArm.R": ((-20, 0, 0), None),
        "UpperLeg.L": ((-35, 0, 0), None), "UpperLeg.R": ((10, 0, 0), None),
        "LowerLeg.L": ((25, 0, 0), None), "LowerLeg.R": ((35, 0, 0), None),
    }
    land = dict(crouch, **{"Hips": ((375, 0, 0), (0, -0.12, 0))})
    return [(0, crouch), (3, launch), (7, tuck(40)), (11, tuck(150)), (15, tuck(260)), (19, tuck(345)),
            (23, open_up), (29, open_up), (32, land)]


def main():
    reset_scene()
    build_body()
    rig = build_armature(BONES, "Runner")
    join_and_skin(rig, "Runner")
    # The runner is the hero and always near: the view draws it in full. Its simpler versions are
    # for what draws it one level simpler, the sun's shadow pass, and for a view far off.
    simpler_bodies(build_body, rig, "Runner", shown_below=(0.04, 0.02))
    for name, frames in (("f_Idle", idle()), ("run", run()), ("pose", wave()), ("fail", fail()),
                         ("jump", jump()), ("bigJump", big_jump()), ("leanL", lean("L")),
                         ("leanR", lean("R")), ("getUp", get_up())):
        key_action(rig, name, frames)
    export(OUT)


main()
