# The road's monster: a round, furry, horned creature with big eyes and a wide toothy mouth,
# asleep on the road until the runner comes near, then awake and waddling at it.
#
#   blender --background --factory-startup --python tools/art/models/monster.py -- OUT.glb
#
# Built inside its 1.8 wide x 2.2 tall x 1.6 deep trigger box, feet on the ground, facing
# Blender's -Y (the template turns it to run up the road). Every part is one smooth,
# vertex-coloured primitive bound whole to one bone. The eyelids are domes on a hinge through
# both eyes: at rest they cover the upper half of the eyes, turned forward they close them,
# turned back they open them wide.
# Clips: "sleep" (2 s: slumped, eyes shut, slow breaths), "wake" (0.7 s, ends held: eyes snap
# open, a jolt and a roar), "run" (0.5 s: a bouncing waddle, arms reaching, jaw chomping),
# "knocked" (1 s, ends held: flung backwards, limbs flailing).
import os
import sys

from mathutils import Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from _skinned import (ball, box, build_armature, cone, export, join_and_skin, key_action, limb,  # noqa: E402
                      reset_scene, simpler_bodies)

OUT = sys.argv[sys.argv.index("--") + 1]

FUR = (0.95, 0.40, 0.12, 1)
FUR_DARK = (0.72, 0.20, 0.10, 1)
BELLY = (0.99, 0.80, 0.32, 1)
HORN = (0.97, 0.90, 0.68, 1)
EYE = (0.97, 0.95, 0.88, 1)
PUPIL = (0.10, 0.08, 0.22, 1)
MOUTH = (0.36, 0.07, 0.12, 1)
TOOTH = (0.97, 0.95, 0.86, 1)
CLAW = (0.30, 0.16, 0.22, 1)

HIP_L, ANKLE_L = Vector((0.3, 0, 0.52)), Vector((0.32, 0, 0.14))
SHOULDER_L, ELBOW_L, WRIST_L = Vector((0.56, -0.05, 1.3)), Vector((0.74, -0.14, 0.98)), Vector((0.78, -0.28, 0.68))
EYES = Vector((0, -0.5, 1.48))  # the lids' hinge line, through both eyes' centres
JAW = Vector((0, -0.22, 1.1))


def mirrored(v):
    return Vector((-v.x, v.y, v.z))


BONES = [
    ("Hips", Vector((0, 0, 0.52)), Vector((0, 0, 0.9)), None),
    ("Body", Vector((0, 0, 0.9)), Vector((0, 0, 1.9)), "Hips"),
    ("Lids", EYES, EYES + Vector((0, 0, 0.3)), "Body"),
    ("Jaw", JAW, JAW + Vector((0, 0, 0.25)), "Body"),
]
for _side, _flip in (("L", lambda v: v), ("R", mirrored)):
    BONES += [
        ("Leg." + _side, _flip(HIP_L), _flip(ANKLE_L), "Hips"),
        ("Arm." + _side, _flip(SHOULDER_L), _flip(ELBOW_L), "Body"),
        ("Hand." + _side, _flip(ELBOW_L), _flip(WRIST_L), "Arm." + _side),
    ]


def build_body():
    # The round body that is also the head, a belly patch, tufts on the crown, horns.
    ball("body", (0, 0, 1.16), (0.64, 0.6, 0.8), FUR, "Body", 16, 12)
    ball("belly", (0, -0.34, 0.9), (0.44, 0.3, 0.46), BELLY, "Body", 12, 8)
    for x, z, r in ((0.0, 1.92, 0.16), (0.2, 1.86, 0.13), (-0.2, 1.87, 0.12)):
        ball("tuft", (x, 0.05, z), (r, r * 1.2, r * 0.9), FUR_DARK, "Body", 10, 6)
    for x, y, z in ((0.45, 0.3, 1.3), (-0.5, 0.25, 1.0), (0.3, 0.45, 0.8)):
        ball("spot", (x, y, z), (0.12, 0.1, 0.12), FUR_DARK, "Body", 8, 6)
    for side in (1, -1):
        cone("horn", (0.36 * side, -0.05, 1.78), (0.62 * side, -0.1, 2.17), 0.11, HORN, "Body")
        # Eyes: big, a little apart, with pupils looking forward and a shine; the lids above.
        eye = Vector((0.24 * side, -0.5, 1.48))
        ball("eye", eye, (0.2, 0.17, 0.21), EYE, "Body", 12, 8)
        ball("pupil", eye + Vector((-0.03 * side, -0.14, -0.02)), (0.11, 0.06, 0.12), PUPIL, "Body", 10, 6)
        ball("shine", eye + Vector((0.01 * side, -0.19, 0.05)), (0.03, 0.012, 0.035), TOOTH, "Body", 6, 3)
        lid = ball("lid", eye, (0.215, 0.185, 0.225), FUR, "Lids", 12, 8)
        for vertex in lid.data.vertices:  # only the upper dome
            vertex.co.z = max(vertex.co.z, eye.z)
        box("brow", eye + Vector((0.02 * side, -0.12, 0.25)), (0.24, 0.08, 0.07), FUR_DARK, "Body", 0.03,
            tilt=(0, -18 * side, 0))
    # The mouth: a dark inside, a row of upper teeth, and the jaw with two tusks under it.
    ball("mouth", (0, -0.42, 1.06), (0.38, 0.2, 0.16), MOUTH, "Body", 14, 8)
    for x in (-0.2, -0.07, 0.07, 0.2):
        cone("tooth", (x, -0.56, 1.14), (x, -0.58, 1.03), 0.045, TOOTH, "Body", 6)
    ball("jaw", (0, -0.42, 0.96), (0.42, 0.22, 0.13), FUR, "Jaw", 14, 8)
    for x in (-0.26, 0.26):
        cone("tusk", (x, -0.56, 0.98), (x * 0.92, -0.6, 1.1), 0.055, TOOTH, "Jaw", 6)
    # Arms with big hands and three claws, stubby legs on wide feet.
    for side, flip in (("L", lambda v: v), ("R", mirrored)):
        s = 1 if side == "L" else -1
        limb("arm" + side, flip(SHOULDER_L), flip(ELBOW_L), 0.14, FUR, "Arm." + side)
        limb("forearm" + side, flip(ELBOW_L), flip(WRIST_L), 0.12, FUR, "Hand." + side)
        hand = flip(WRIST_L) + Vector((0, -0.02, -0.06))
        ball("hand" + side, hand, (0.14, 0.14, 0.13), FUR_DARK, "Hand." + side, 10, 8)
        for dx in (-0.07, 0.0, 0.07):
            cone("claw" + side, hand + Vector((dx * s, -0.1, -0.06)), hand + Vector((dx * s * 1.2, -0.2, -0.14)),
                 0.035, CLAW, "Hand." + side, 6)
        limb("leg" + side, flip(HIP_L), flip(ANKLE_L), 0.17, FUR, "Leg." + side)
        foot = flip(ANKLE_L) + Vector((0, -0.12, -0.06))
        ball("foot" + side, foot, (0.2, 0.27, 0.09), FUR_DARK, "Leg." + side, 10, 6)
        for dx in (-0.09, 0.0, 0.09):
            cone("toe" + side, foot + Vector((dx, -0.22, -0.02)), foot + Vector((dx, -0.32, -0.03)), 0.035, CLAW,
                 "Leg." + side, 6)


# Euler degrees in each bone's own axes: for bones pointing up (Hips, Body, Lids, Jaw) a positive
# x bends forward (the lids close, the jaw opens), y twists, z rolls; for the limbs (pointing
# down) a negative x swings them forward and z lifts them sideways (negative: the left one out).
# Hips location is (side, up, forward).
def arms(pose, reach=0, out=12, bend=-20):
    pose.setdefault("Arm.L", ((-reach, 0, -out), None))
    pose.setdefault("Arm.R", ((-reach, 0, out), None))
    pose.setdefault("Hand.L", ((bend, 0, 0), None))
    pose.setdefault("Hand.R", ((bend, 0, 0), None))
    return pose


OPEN, SHUT = -65, 100


def sleep():
    def breath(depth):
        return arms({
            "Hips": ((0, 0, 0), (0, -0.06 + 0.03 * depth, 0)),
            "Body": ((14 - 4 * depth, 0, 3 * depth), None),
            "Lids": ((SHUT, 0, 0), None),
            "Jaw": ((4 + 6 * depth, 0, 0), None),
            "Leg.L": ((-4, 0, -6), None), "Leg.R": ((-4, 0, 6), None),
        }, reach=-5, out=6 + 4 * depth, bend=-5)
    return [(0, breath(0)), (20, breath(1)), (40, breath(0))]


def wake():
    startled = arms({
        "Hips": ((0, 0, 0), (0, 0.12, 0)),
        "Body": ((-12, 0, 0), None),
        "Lids": ((OPEN, 0, 0), None),
        "Jaw": ((8, 0, 0), None),
        "Leg.L": ((-10, 0, -12), None), "Leg.R": ((-10, 0, 12), None),
    }, reach=20, out=50, bend=-30)
    roar = arms({
        "Hips": ((0, 0, 0), (0, 0.02, 0)),
        "Body": ((8, 0, 0), None),
        "Lids": ((OPEN + 15, 0, 0), None),
        "Jaw": ((32, 0, 0), None),
        "Leg.L": ((0, 0, -14), None), "Leg.R": ((0, 0, 14), None),
    }, reach=70, out=70, bend=-50)
    shake_l = dict(roar, **{"Body": ((8, 10, 4), None)})
    shake_r = dict(roar, **{"Body": ((8, -10, -4), None)})
    ready = arms({
        "Hips": ((0, 0, 0), (0, -0.04, 0)),
        "Body": ((10, 0, 0), None),
        "Lids": ((OPEN + 20, 0, 0), None),
        "Jaw": ((12, 0, 0), None),
    }, reach=45, out=25, bend=-40)
    return [(0, sleep()[0][1]), (2, startled), (5, roar), (7, shake_l), (9, shake_r), (11, roar), (14, ready)]


def run():
    # Two strides a loop; the body rolls over the standing leg, the arms reach out by turns.
    def stride(lead, up):
        s = 1 if lead == "L" else -1
        other = "R" if lead == "L" else "L"
        return {
            "Hips": ((6, 0, 7 * s), (0, 0.16 if up else -0.04, 0)),
            "Body": ((12, 8 * s, -8 * s), None),
            "Lids": ((OPEN, 0, 0), None),
            "Jaw": ((28 if up else 6, 0, 0), None),
            "Leg." + lead: ((-35 if not up else -15, 0, 0), None),
            "Leg." + other: ((25 if not up else 5, 0, 0), None),
            "Arm." + lead: ((35, 0, -15 * s), None),
            "Arm." + other: ((-65, 0, 25 * s), None),
            "Hand." + lead: ((-20, 0, 0), None),
            "Hand." + other: ((-35, 0, 0), None),
        }
    return [(0, stride("L", False)), (2.5, stride("L", True)), (5, stride("R", False)), (7.5, stride("R", True)),
            (10, stride("L", False))]


def knocked():
    hit = arms({
        "Hips": ((-30, 0, 10), (0, 0.2, 0)),
        "Body": ((-25, 0, 0), None),
        "Lids": ((SHUT, 0, 0), None),
        "Jaw": ((30, 0, 0), None),
        "Leg.L": ((-50, 0, -20), None), "Leg.R": ((-20, 0, 20), None),
    }, reach=-40, out=100, bend=-10)
    flail = dict(hit, **{"Hips": ((-70, 0, -15), (0, 0.3, 0)),
                         "Arm.L": ((-150, 0, -60), None), "Arm.R": ((60, 0, 60), None),
                         "Leg.L": ((-10, 0, -30), None), "Leg.R": ((-70, 0, 30), None)})
    spun = dict(hit, **{"Hips": ((-110, 0, 20), (0, 0.3, 0)),
                        "Arm.L": ((40, 0, -90), None), "Arm.R": ((-160, 0, 80), None)})
    return [(0, run()[0][1]), (4, hit), (10, flail), (15, spun), (20, flail)]


def main():
    reset_scene()
    build_body()
    rig = build_armature(BONES, "Monster")
    join_and_skin(rig, "Monster", roughness=0.7)
    simpler_bodies(build_body, rig, "Monster")
    for name, frames in (("sleep", sleep()), ("wake", wake()), ("run", run()), ("knocked", knocked())):
        key_action(rig, name, frames)
    export(OUT)


main()
