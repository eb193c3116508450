# variants: shop1 shop2 shop3 house1 house2 flats1 flats2 tower1 tower2 office1
# One building of the street's kit, a variant per look: toy-city shops with striped awnings,
# pictogram signs and lit shop windows, gabled houses with shutters and tiled roofs, flats with
# balconies, towers with water tanks, an office with glass bands. World units (a storey is about
# 1), the facade on the pavement's edge at y = 0 facing +y (the road), the body behind it.
# The painted detail (windows with their recesses, doors, shop interiors, glass, tiles) comes
# from the picture all buildings share (_facades.py); what must read edge-on as the runner
# passes (sills, hoods, string courses, cornices, balconies, awnings, piers) is modelled. The
# vertex colours give the walls their colour and darken towards the ground. The street places
# the buildings side by side, no two neighbours alike.
#
# Most buildings of a street are seen far down it, small: two simpler versions are drawn there
# (detail_levels). The first keeps every window, door and sign as flat faces and the parts that
# stand out as their front faces; the second keeps the box, its roof line and the windows.
#
#   blender --background --factory-startup --python tools/art/models/street_building.py -- OUT_<variant>.glb
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _facades as atlas  # noqa: E402
from _parts import PARTS, finish, mesh_object  # noqa: E402
from _street import (ball, block, detail_levels, export, join_all, level, panel, post, prism_roof,  # noqa: E402
                     reset_scene, shade)

OUT = sys.argv[sys.argv.index("--") + 1]
VARIANT = os.path.splitext(os.path.basename(OUT))[0].split("_")[-1]

DEPTH = 2.0
PAINTED = (1, 1, 1, 1)  # a part that shows its picture's own colours
FRAME = (0.96, 0.94, 0.88, 1)
METAL = (0.70, 0.73, 0.78, 1)
DARK = (0.26, 0.30, 0.40, 1)

# Window kinds are indices into atlas.KINDS: curtains, blinds, plain, lit, green curtains, plant,
# plain with a transom, blinds over a lit room.
LOOKS = {
    "shop1": dict(kind="shop", width=4.3, floors=1, wall=(0.95, 0.74, 0.60, 1), trim=(0.86, 0.52, 0.42, 1),
                  awning=((0.90, 0.30, 0.28, 1), (0.97, 0.95, 0.90, 1)), sign=(0.22, 0.36, 0.62, 1), mark="cup",
                  shop=0, door=1, windows=(0, 2, 6)),
    "shop2": dict(kind="shop", width=3.9, floors=2, wall=(0.66, 0.84, 0.74, 1), trim=(0.44, 0.66, 0.56, 1),
                  awning=((0.98, 0.78, 0.26, 1), (0.97, 0.95, 0.90, 1)), sign=(0.80, 0.38, 0.26, 1), mark="bread",
                  shop=1, door=0, windows=(1, 5, 2, 6)),
    "shop3": dict(kind="shop", width=4.5, floors=2, wall=(0.80, 0.50, 0.42, 1), trim=(0.62, 0.36, 0.30, 1),
                  awning=((0.34, 0.62, 0.48, 1), (0.97, 0.95, 0.90, 1)), sign=(0.96, 0.90, 0.74, 1), mark="flower",
                  shop=2, door=2, windows=(4, 6, 3, 2)),
    "house1": dict(kind="house", width=3.7, floors=3, wall=(0.97, 0.88, 0.62, 1), trim=(0.96, 0.95, 0.90, 1),
                   roof=(0.82, 0.36, 0.30, 1), shutter=(0.36, 0.58, 0.50, 1), door=1, windows=(0, 6, 5, 2)),
    "house2": dict(kind="house", width=4.1, floors=2, wall=(0.66, 0.78, 0.92, 1), trim=(0.96, 0.95, 0.90, 1),
                   roof=(0.40, 0.44, 0.60, 1), shutter=(0.92, 0.92, 0.88, 1), door=0, windows=(4, 1, 6)),
    "flats1": dict(kind="flats", width=4.5, floors=4, wall=(0.93, 0.64, 0.58, 1), trim=(0.98, 0.92, 0.84, 1),
                   balcony=1, windows=(2, 0, 6, 1, 3, 2, 7),
                   corner_shop=dict(shop=2, awning=((0.36, 0.56, 0.80, 1), (0.97, 0.95, 0.90, 1)))),
    "flats2": dict(kind="flats", width=4.2, floors=5, wall=(0.80, 0.74, 0.90, 1), trim=(0.96, 0.94, 0.98, 1),
                   balcony=0, windows=(6, 4, 2, 7, 1, 2, 5)),
    "tower1": dict(kind="tower", width=4.4, floors=7, wall=(0.95, 0.91, 0.82, 1), trim=(0.72, 0.66, 0.58, 1),
                   windows=(2, 6, 1, 2, 3, 6, 0, 2, 7)),
    "tower2": dict(kind="tower", width=4.0, floors=6, wall=(0.72, 0.84, 0.86, 1), trim=(0.50, 0.62, 0.68, 1),
                   windows=(6, 2, 7, 6, 1, 2, 3),
                   corner_shop=dict(shop=0, awning=((0.94, 0.54, 0.30, 1), (0.97, 0.95, 0.90, 1)))),
    "office1": dict(kind="office", width=4.6, floors=5, wall=(0.78, 0.80, 0.86, 1), trim=(0.58, 0.62, 0.72, 1)),
}

look = LOOKS[VARIANT]
W = look["width"]
WALL = look["wall"]
TRIM = look["trim"]
GROUND = 1.15  # ground floor height
STOREY = 0.95
_next_window = [0]
TEXTURED = []


def detail(name, centre, size, colour, edge=0.0, far=("+y", None)):
    """A box that stands out of the building: whole (bevelled by `edge`) on the model itself;
    on the simpler versions only the sides far[0] and far[1] name ("+y -z": front and
    underside), left out where that is None."""
    if level() == 0:
        return block(name, centre, size, colour, edge, 1)
    keep = far[level() - 1]
    return None if keep is None else block(name, centre, size, colour, keep=keep)


def on_atlas(obj, cell, facing=lambda n: n.y > 0.9, mirrored=False):
    """Lays the atlas cell over the faces of `obj` that `facing` picks, stretched over their
    extent across (x) and up (z); the part's other faces take the white patch."""
    if obj is None:
        return None
    mesh = obj.data
    uv = mesh.uv_layers[0] if mesh.uv_layers else mesh.uv_layers.new(name="UVMap")
    picked = [poly for poly in mesh.polygons if facing(poly.normal)]
    chosen_faces = {poly.index for poly in picked}
    zs = [mesh.vertices[v].co.z for poly in picked for v in poly.vertices]
    # Across the picture runs the viewer's right as they face the part: -x on a facade.
    normal = picked[0].normal
    right = (-normal.y, normal.x)
    length = math.hypot(*right) or 1.0
    right = (right[0] / length, right[1] / length)
    xs = [mesh.vertices[v].co.x * right[0] + mesh.vertices[v].co.y * right[1] for poly in picked for v in poly.vertices]
    x, y, w, h = cell
    size = atlas.SIZE
    u0, u1 = (x + 0.5) / size, (x + w - 0.5) / size
    v0, v1 = (y + 0.5) / size, (y + h - 0.5) / size
    white = white_uv()
    for poly in mesh.polygons:
        chosen = poly.index in chosen_faces
        for loop_index in poly.loop_indices:
            if chosen:
                co = mesh.vertices[mesh.loops[loop_index].vertex_index].co
                across = co.x * right[0] + co.y * right[1]
                tx = (across - min(xs)) / max(1e-6, max(xs) - min(xs))
                if mirrored:
                    tx = 1 - tx
                tz = (co.z - min(zs)) / max(1e-6, max(zs) - min(zs))
                uv.data[loop_index].uv = (u0 + (u1 - u0) * tx, v0 + (v1 - v0) * tz)
            else:
                uv.data[loop_index].uv = white
    TEXTURED.append(obj)
    return obj


def white_uv():
    x, y, w, h = atlas.WHITE
    return ((x + w / 2) / atlas.SIZE, (y + h / 2) / atlas.SIZE)


def plain_parts_on_white():
    for obj in PARTS:
        if obj in TEXTURED:
            continue
        mesh = obj.data
        uv = mesh.uv_layers[0] if mesh.uv_layers else mesh.uv_layers.new(name="UVMap")
        for loop in uv.data:
            loop.uv = white_uv()


def tilted(name, centre, size, colour, angle, keep=None):
    """A plain box turned about x by `angle` radians (an awning's stripe), of the sides `keep`
    names (all by default)."""
    obj = block(name, (0, 0, 0), size, colour, keep=keep)
    obj.rotation_euler = (angle, 0, 0)
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.transform_apply(rotation=True)
    obj.location = centre
    bpy.ops.object.transform_apply(location=True)
    return obj


def next_window_kind():
    kinds = look.get("windows", (2,))
    kind = kinds[_next_window[0] % len(kinds)]
    _next_window[0] += 1
    return kind


def window(x, z, w, h, sill=True, hood=False, shutters=None):
    # The painted window (surround, recess, sash and panes) on the wall; a sill and a hood that
    # stand out from it; painted shutters beside it, tinted by `shutters`.
    on_atlas(panel("window", (x, 0.012, z), (w + 0.1, h + 0.1), PAINTED), atlas.WINDOWS[next_window_kind()])
    if sill:
        sill_under(x, z - h / 2 - 0.095, w + 0.2)
    if hood:
        detail("hood", (x, 0.05, z + h / 2 + 0.09), (w + 0.22, 0.1, 0.06), shade(TRIM, 0.95))
    if shutters is not None:
        for side in (-1, 1):
            on_atlas(panel("shutter", (x + side * (w / 2 + 0.05 + w * 0.22), 0.02, z), (w * 0.42, h + 0.1), shutters),
                     atlas.SHUTTER)


def sill_under(x, z, width, reach=0.14, thick=0.05):
    """A stone sill whose top slopes from the wall down to its front edge at `z`, as sills shed
    rain: its slope, underside and ends (the slope alone on the first simpler version, nothing
    on the second)."""
    if level() == 2:
        return
    a = width / 2
    verts = [(x - a, 0, z), (x + a, 0, z), (x + a, 0, z + thick), (x - a, 0, z + thick), (x - a, reach, z), (x + a, reach, z)]
    faces = [(3, 2, 5, 4)] if level() == 1 else [(3, 2, 5, 4), (0, 4, 5, 1), (0, 3, 4), (1, 5, 2)]
    finish(mesh_object("sill", verts, faces), "sill", shade(TRIM, 1.0), False)


def end_windows(floors, w=0.42, h=0.5):
    """Windows on both ends of the body, two a floor above the ground floor: the ends show
    between neighbours that stand back or lower (too small to see on the simplest version)."""
    if level() == 2:
        return
    for side in (-1, 1):
        x = side * (W / 2 + 0.012)
        for f in range(1, floors):
            z = GROUND + STOREY * (f - 0.5)
            for y in (-0.5, -1.4):
                y0, y1 = (y - w / 2, y + w / 2) if side > 0 else (y + w / 2, y - w / 2)
                corners = [(x, y0, z - h / 2), (x, y1, z - h / 2), (x, y1, z + h / 2), (x, y0, z + h / 2)]
                obj = mesh_object("endWindow", corners, [(0, 1, 2, 3)])
                finish(obj, "endWindow", PAINTED, False)
                on_atlas(obj, atlas.WINDOWS[next_window_kind()], facing=lambda n: abs(n.x) > 0.9)


def window_row(z, count, w, h, margin=0.45, sill=True, hood=False, shutters=None):
    span = W - 2 * margin
    for i in range(count):
        x = -span / 2 + span * (i + 0.5) / count
        window(x, z, w, h, sill, hood, shutters)


def body(height, colour=WALL):
    # The walls: a box with rounded edges, a plain one on the simpler versions; its back and
    # floor are never seen.
    block("body", (0, -DEPTH / 2, height / 2), (W, DEPTH, height), colour, 0.05 if level() == 0 else 0.0, 1,
          keep="+y +z +x -x")
    on_atlas(detail("plinth", (0, 0.0, 0.12), (W + 0.04, 0.06, 0.24), shade(TRIM, 0.85)), atlas.STONE)


def course(z, colour=None, reach=0.06):
    """A string course: a band along the facade at a floor line, standing out by `reach`."""
    detail("course", (0, reach / 2, z), (W + 0.04, reach, 0.07), colour or shade(TRIM, 0.95))


def cornice(height, colour=TRIM):
    # The roof edge: a parapet over a moulding that steps out, whose underside stays in shade.
    if level() == 0:
        block("parapet", (0, -DEPTH / 2, height + 0.06), (W + 0.12, DEPTH + 0.12, 0.14), colour, 0.04, 1)
    else:
        block("parapet", (0, -DEPTH / 2, height + 0.06), (W + 0.12, DEPTH + 0.12, 0.14), colour,
              keep="+y +z +x -x" + (" -z" if level() == 1 else ""))
    detail("cornice", (0, 0.09, height - 0.06), (W + 0.2, 0.18, 0.1), shade(colour, 0.92), far=("+y -z", "+y"))
    detail("frieze", (0, 0.03, height - 0.16), (W + 0.04, 0.06, 0.1), shade(colour, 0.8))


def ac_unit(x, y, z):
    # Seen from the street below: its bevels never catch the eye.
    on_atlas(detail("ac", (x, y, z + 0.15), (0.42, 0.32, 0.3), METAL, far=("+y +z +x -x", None)), atlas.GRILLE)


def water_tank(x, y, z):
    tank = (0.62, 0.50, 0.40, 1)
    if level() == 2:
        return
    if level() == 0:
        for dx in (-0.18, 0.18):
            for dy in (-0.18, 0.18):
                block("leg", (x + dx, y + dy, z + 0.2), (0.05, 0.05, 0.4), DARK, keep="+y +x -x")
    # Seen far off, the legs are under a pixel wide; the drum and its lid stay as they are on
    # the full model, so that they shade alike when one is drawn for the other.
    # The lid covers the tank's top.
    post("tank", (x, y, z + 0.4), 0.32, 0.55, tank, 10, caps="bottom")
    post("tankLid", (x, y, z + 0.95), 0.34, 0.06, shade(tank, 0.8), 10)


def door(x, width=0.55, height=0.85, kind=0):
    on_atlas(panel("door", (x, 0.014, 0.24 + height / 2), (width + 0.12, height + 0.08), PAINTED), atlas.DOORS[kind])
    detail("step", (x, 0.12, 0.05), (width + 0.3, 0.24, 0.1), shade(TRIM, 0.9), far=("+y +z", None))


def awning(z, width, colours, stripes=7, centre=0.0):
    reach = 0.55
    angle = math.radians(28)
    if level() == 2:
        # One slab in the first colour, its drop in front.
        tilted("stripe", (centre, reach / 2 * math.cos(angle), z - reach / 2 * math.sin(angle)),
               (width, reach, 0.03), colours[0], -angle, keep="+z -z")
        block("valance", (centre, reach * math.cos(angle), z - reach * math.sin(angle) - 0.07), (width, 0.03, 0.14),
              colours[0], keep="+y")
        return
    step = width / stripes
    for i in range(stripes):
        x = centre - width / 2 + step * (i + 0.5)
        # Neighbouring stripes hide each other's ends: only the outer two show theirs.
        ends = (" -x" if i == 0 else "") + (" +x" if i == stripes - 1 else "") if level() == 0 else ""
        tilted("stripe", (x, reach / 2 * math.cos(angle), z - reach / 2 * math.sin(angle)),
               (step * 1.001, reach, 0.03), colours[i % 2], -angle, keep=("+z -z +y" if level() == 0 else "+z -z") + ends)
        # The scalloped edge: a short drop at each stripe's front.
        block("valance", (x, reach * math.cos(angle), z - reach * math.sin(angle) - 0.07), (step * 1.001, 0.03, 0.14),
              colours[i % 2], keep=("+y -z" if level() == 0 else "+y") + ends)


def pictogram(kind, x, y, z, colour):
    if level() == 2:
        return
    if level() == 1:
        # Flat marks of the same shapes, in front of the sign.
        marks = {"cup": [((x, z - 0.01), (0.2, 0.22)), ((x + 0.14, z - 0.01), (0.06, 0.1)), ((x, z - 0.14), (0.34, 0.03))],
                 "bread": [((x, z), (0.32, 0.18))]}.get(kind)
        if marks is None:
            marks = [((x + 0.1 * math.cos(i * 2 * math.pi / 5), z + 0.1 * math.sin(i * 2 * math.pi / 5)), (0.12, 0.12))
                     for i in range(5)]
        for (mx, mz), (w, h) in marks:
            panel("mark", (mx, y, mz), (w, h), colour)
        if kind == "flower":
            panel("heart", (x, y + 0.005, z), (0.1, 0.1), (0.98, 0.82, 0.30, 1))
        return
    if kind == "cup":
        post("cup", (x, y, z - 0.12), 0.1, 0.22, colour, 12)
        block("handle", (x + 0.14, y, z - 0.01), (0.06, 0.04, 0.1), colour)
        block("saucer", (x, y, z - 0.14), (0.34, 0.05, 0.03), colour)
    elif kind == "bread":
        ball("loaf", (x, y, z), 0.16, colour, 2, 0.55)
        for dx in (-0.07, 0.0, 0.07):
            block("cut", (x + dx, y + 0.12, z + 0.03), (0.02, 0.04, 0.07), shade(colour, 0.7))
    else:
        for i in range(5):
            a = i * 2 * math.pi / 5
            ball("petal", (x + 0.1 * math.cos(a), y, z + 0.1 * math.sin(a)), 0.07, colour, 1)
        ball("heart", (x, y + 0.03, z), 0.06, (0.98, 0.82, 0.30, 1), 1)


def corner_shop(x, width):
    """A small shop in the ground floor beside the entrance, under an awning of its own."""
    corner = look["corner_shop"]
    detail("shopFrame", (x, 0.02, 0.66), (width + 0.2, 0.06, 0.86), shade(TRIM, 0.75), far=("+y", "+y"))
    on_atlas(panel("display", (x, 0.052, 0.7), (width, 0.6), PAINTED), atlas.SHOPS[corner["shop"]])
    on_atlas(detail("riser", (x, 0.07, 0.32), (width + 0.06, 0.04, 0.13), shade(TRIM, 0.9)), atlas.STONE)
    awning(GROUND + 0.02, width + 0.4, corner["awning"], 5, x)


def shop():
    floors = look["floors"]
    height = GROUND + 0.35 + STOREY * (floors - 1)
    body(height)
    # The shop front: a frame round a lit window and a door, the awning over both and the sign
    # over that; a stone stall riser under the window.
    detail("frontFrame", (0, 0.02, 0.72), (W - 0.5, 0.06, 0.98), TRIM, far=("+y", "+y"))
    on_atlas(panel("display", (-0.45, 0.052, 0.74), (W - 1.7, 0.66), PAINTED), atlas.SHOPS[look["shop"]])
    on_atlas(detail("riser", (-0.45, 0.07, 0.33), (W - 1.6, 0.04, 0.14), shade(TRIM, 1.1)), atlas.STONE)
    door(W / 2 - 0.75, 0.5, 0.8, look["door"])
    awning(GROUND + 0.12, W - 0.4, look["awning"])
    detail("sign", (0, 0.04, GROUND + 0.3), (W * 0.55, 0.08, 0.3), look["sign"], 0.03, far=("+y +z -z +x -x", "+y"))
    pictogram(look["mark"], -W * 0.18, 0.1, GROUND + 0.3, FRAME)
    for i in range(3):
        if level() == 0:
            ball("dot", (W * 0.02 + i * 0.22, 0.09, GROUND + 0.3), 0.05, FRAME, 1)
        elif level() == 1:
            panel("dot", (W * 0.02 + i * 0.22, 0.09, GROUND + 0.3), (0.08, 0.08), FRAME)
    for f in range(1, floors):
        window_row(GROUND + 0.35 + STOREY * (f - 0.5) + 0.05, 3, 0.5, 0.5, hood=True)
    course(GROUND + 0.5)
    cornice(height)
    end_windows(floors)
    ac_unit(W * 0.25, -DEPTH * 0.5, height + 0.13)


def house():
    floors = look["floors"]
    height = GROUND + STOREY * (floors - 1)
    body(height)
    door(-W * 0.25, kind=look["door"])
    detail("doorHood", (-W * 0.25, 0.14, 1.2), (0.9, 0.28, 0.05), shade(look["roof"], 1.0), 0.02, far=("+y +z -z", "+y"))
    window(W * 0.2, 0.68, 0.6, 0.5, shutters=look["shutter"])
    # A flower box under the ground-floor window.
    detail("flowerBox", (W * 0.2, 0.12, 0.34), (0.7, 0.16, 0.12), (0.52, 0.34, 0.26, 1))
    for i in range(4):
        colour = ((0.95, 0.40, 0.45, 1), (0.98, 0.85, 0.3, 1))[i % 2]
        if level() == 0:
            ball("flower", (W * 0.2 - 0.24 + i * 0.16, 0.12, 0.44), 0.06, colour, 1)
        elif level() == 1:
            panel("flower", (W * 0.2 - 0.24 + i * 0.16, 0.21, 0.44), (0.12, 0.1), colour)
    for f in range(1, floors):
        window_row(GROUND + STOREY * (f - 0.5), 2, 0.5, 0.52, 0.7, shutters=look["shutter"])
    course(GROUND, TRIM)
    end_windows(floors)
    # The eaves: a fascia board along the front under the tiled roof.
    detail("fascia", (0, 0.1, height + 0.02), (W + 0.3, 0.06, 0.1), TRIM, far=("+y", "+y"))
    roof = prism_roof("roof", -W / 2, W / 2, -DEPTH, 0, height, 0.9, look["roof"], 0.14)
    on_atlas(roof, atlas.TILES, facing=lambda n: n.z > 0.3)
    detail("chimney", (W * 0.3, -DEPTH * 0.7, height + 0.75), (0.3, 0.3, 0.7), shade(WALL, 0.85), 0.03,
           far=("+y +z +x -x", "+y +x -x"))
    detail("chimneyCap", (W * 0.3, -DEPTH * 0.7, height + 1.12), (0.38, 0.38, 0.06), shade(TRIM, 0.8), far=("+y +z", "+y +z"))


def flats():
    floors = look["floors"]
    height = GROUND + STOREY * (floors - 1)
    body(height)
    door(0, 0.7, 0.85, 2)
    detail("canopy", (0, 0.2, 1.15), (1.1, 0.4, 0.06), TRIM, 0.02, far=("+y +z -z", "+y"))
    if look.get("corner_shop"):
        corner_shop(-W * 0.29, 1.3)
    else:
        window(-W * 0.3, 0.68, 0.55, 0.45)
    window(W * 0.3, 0.68, 0.55, 0.45)
    course(GROUND + 0.02)
    for f in range(1, floors):
        z = GROUND + STOREY * (f - 0.5)
        window_row(z + 0.05, 3, 0.45, 0.55, 0.55)
        # A balcony under the middle window of every other floor, the outer ones on the rest:
        # a slab and a painted front (glass or railings).
        xs = (0.0,) if f % 2 else (-(W - 1.1) / 3, (W - 1.1) / 3)
        for x in xs:
            detail("balcony", (x, 0.2, z - 0.33), (0.95, 0.4, 0.06), TRIM, far=("+y -z +z", None))
            on_atlas(detail("balconyFront", (x, 0.39, z - 0.2), (0.95, 0.03, 0.22), PAINTED, far=("+y", "+y")),
                     atlas.BALCONIES[look["balcony"]])
    cornice(height)
    end_windows(floors)
    ac_unit(-W * 0.2, -DEPTH * 0.4, height + 0.13)
    ac_unit(W * 0.25, -DEPTH * 0.6, height + 0.13)


def tower():
    floors = look["floors"]
    height = GROUND + STOREY * (floors - 1)
    body(height)
    detail("entrance", (0, 0.02, 0.6), (1.4, 0.06, 0.95), TRIM)
    on_atlas(panel("entranceGlass", (0, 0.052, 0.58), (1.2, 0.8), PAINTED), atlas.ENTRANCE)
    detail("entranceCanopy", (0, 0.16, 1.1), (1.6, 0.32, 0.06), shade(TRIM, 0.9), far=("+y -z", None))
    if look.get("corner_shop"):
        corner_shop(-W * 0.3, 1.0)
    else:
        window(-W * 0.34, 0.68, 0.45, 0.45)
    window(W * 0.34, 0.68, 0.45, 0.45)
    for f in range(1, floors):
        window_row(GROUND + STOREY * (f - 0.5), 4, 0.42, 0.55, 0.42)
        if f % 2 == 1:
            course(GROUND + STOREY * (f - 1) + 0.03, reach=0.05)
    # Corner piers give the tall box an edge of its own.
    for x in (-W / 2 + 0.1, W / 2 - 0.1):
        detail("pier", (x, 0.04, height / 2), (0.2, 0.1, height), TRIM, far=("+y", None))
    cornice(height)
    end_windows(floors)
    water_tank(-W * 0.2, -DEPTH * 0.5, height + 0.13)
    ac_unit(W * 0.25, -DEPTH * 0.35, height + 0.13)


def office():
    floors = look["floors"]
    height = GROUND + STOREY * (floors - 1)
    body(height)
    on_atlas(detail("lobby", (0, 0.03, 0.6), (W - 0.6, 0.06, 0.95), PAINTED, far=("+y", "+y")), atlas.LOBBY)
    detail("lobbyFrame", (0, 0.06, 1.12), (W - 0.4, 0.12, 0.1), TRIM, far=("+y -z", "+y"))
    for f in range(1, floors):
        z = GROUND + STOREY * (f - 0.5)
        on_atlas(detail("band", (0, 0.03, z), (W - 0.4, 0.06, 0.6), PAINTED, far=("+y", "+y")), atlas.OFFICE,
                 mirrored=f % 2 == 0)
        # A ledge at each floor's foot: a sun shade that reads edge-on.
        detail("ledge", (0, 0.08, z - 0.34), (W - 0.3, 0.16, 0.05), TRIM, far=("+y -z", "+y"))
    cornice(height)
    end_windows(floors)
    detail("roofBox", (0, -DEPTH * 0.5, height + 0.4), (1.2, 0.9, 0.55), shade(WALL, 0.9), 0.04, far=("+y +z +x -x", "+y +z +x -x"))
    if level() < 2:
        post("antenna", (W * 0.3, -DEPTH * 0.5, height + 0.13), 0.025, 1.1, DARK, 6, caps="none" if level() else "both")
    if level() == 0:
        ball("antennaTip", (W * 0.3, -DEPTH * 0.5, height + 1.25), 0.05, (0.95, 0.32, 0.28, 1), 1)


def build():
    # Each version picks the same window looks in the same order.
    _next_window[0] = 0
    TEXTURED.clear()
    {"shop": shop, "house": house, "flats": flats, "tower": tower, "office": office}[look["kind"]]()
    plain_parts_on_white()
    join_all("Building", 0.8, ground_shade=(0.68, 1.6), unseen=(0, -1, 0), image=atlas.image() if level() == 0 else None)


reset_scene()
# A building is seen large: its bounding sphere spans a sixth of the view's height until far past
# the near blocks. Its first simpler version, which keeps every window, is drawn below a quarter
# of it, the second (the box, its roof line and windows) below a tenth, far down the street.
detail_levels(build, shown_below=(1 / 4, 1 / 10))
export(OUT, texcoords=True)
