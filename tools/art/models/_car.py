# Shared pieces of the road's cars: wheels, lights, bumpers and the saloon's body, laid out along
# Blender's x with the bonnet at -x, wheels on the ground, 2 wide, inside the car's 6 x 4.5 x 2
# box collider. Not a model itself (build.py skips "_" scripts).
from mathutils import Vector

import _parts
from _parts import box, cylinder, drop_faces

GLASS = (0.16, 0.26, 0.45, 1)
TYRE = (0.12, 0.12, 0.16, 1)
HUB = (0.82, 0.84, 0.88, 1)
CHROME = (0.86, 0.86, 0.84, 1)
HEAD = (1.0, 0.95, 0.75, 1)
TAIL = (1.0, 0.2, 0.15, 1)


def fine(width):
    """A rounding of a small part (glass, a lamp), under two pixels wide wherever a simpler
    version is drawn: left out there."""
    return 0 if _parts.LEVEL > 0 else width


def panel(name, centre, size, colour, width, outward, taper=None):
    """A pane of glass or a lamp standing out of the body, facing `outward`: on a simpler
    version plain and without the face inside the body."""
    obj = box(name, centre, size, colour, fine(width), 2, taper=taper)
    if _parts.LEVEL > 0:
        drop_faces(obj, lambda normal, _: normal.dot(Vector(outward)) < -0.9)
    return obj


def far():
    """Whether the version being built is the one seen farthest (level 2): a few dozen pixels
    long (far down the road, or the editor's grid seen from above), where only the big parts
    keep their rounded edges."""
    return _parts.LEVEL == 2


def wheel(centre, radius, width):
    side = 1 if centre[1] > 0 else -1
    tyre = cylinder("wheel", centre, radius, width, TYRE, edge=0 if far() else radius * 0.25)
    # The inner side lies inside the skirt.
    drop_faces(tyre, lambda normal, _: normal.y * side < -0.3)
    hub = cylinder("hub", (centre[0], centre[1] + side * width / 2, centre[2]), radius * 0.5, 0.06, HUB, 12,
                   smooth=False)
    drop_faces(hub, lambda normal, _: normal.y * side < -0.5)


def wheels(xs, radius=0.62, width=0.5):
    for x in xs:
        for y in (-0.88, 0.88):
            wheel((x, y, radius), radius, width)


def lights_and_bumpers(height, trim, front=-3.0, back=3.0):
    """Head and tail lights at `height`, a grille of colour `trim` below them, chrome bumpers."""
    for y in (-0.62, 0.62):
        panel("headlight", (front, y, height), (0.12, 0.5, 0.32), HEAD, 0.06, (-1, 0, 0))
        panel("taillight", (back, y, height), (0.12, 0.45, 0.3), TAIL, 0.06, (1, 0, 0))
    panel("grille", (front - 0.02, 0, height - 0.3), (0.1, 0.7, 0.3), trim, 0.05, (-1, 0, 0))
    for name, x in (("bumperFront", front), ("bumperBack", back)):
        box(name, (x, 0, 0.95), (0.3, 2.04, 0.3), CHROME, 0 if far() else 0.12, 3)


def saloon(paint, paint_dark):
    """The saloon's body: a darker skirt over the wheel arches, a rounded body, a tapered cabin
    with its windows, lights, bumpers and four wheels."""
    box("skirt", (0, 0, 0.75), (5.9, 1.96, 0.5), paint_dark, 0 if far() else 0.2)
    box("body", (0, 0, 1.55), (6.0, 2.0, 1.3), paint, 0.42, 4)
    box("cabin", (0.35, 0, 2.95), (3.5, 1.8, 1.5), paint, 0.38, 4, taper=(0.55, 0.35, 0.1))
    panel("windscreen", (-1.13, 0, 2.95), (0.12, 1.5, 1.05), GLASS, 0.05, (-1, 0, 0))
    panel("rearscreen", (1.95, 0, 2.95), (0.12, 1.45, 0.95), GLASS, 0.05, (1, 0, 0))
    for y in (-0.86, 0.86):
        panel("sideFront", (-0.25, y, 2.9), (1.25, 0.1, 0.9), GLASS, 0.04, (0, y, 0))
        panel("sideBack", (1.15, y, 2.9), (1.05, 0.1, 0.9), GLASS, 0.04, (0, y, 0))
    lights_and_bumpers(1.75, paint_dark)
    wheels((-1.9, 1.9))
