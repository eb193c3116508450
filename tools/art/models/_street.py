# Shared pieces of the street's models (road, buildings, props, skyline): plain and bevelled
# vertex-coloured boxes, baked shade towards the ground, a picture packed into the model, one
# material per model, and the simpler versions the game draws while a model is seen small
# (detail_levels of _parts; `level()` tells a script which one it is building). Not a model
# itself (build.py skips scripts whose names start with "_").
#
# Blender's axes here: x runs along the road, z is up, and a facade faces +y. The exporter turns
# Blender's y into the game's -z.
import math
import os
import random

import bmesh
import bpy

import _parts
from _parts import PARTS, bevel, detail_levels, drop_faces, export_glb, finish, mesh_object, reset_scene, sides  # noqa: F401,E501  (re-exported)

# The sides of a box, for `keep`: a box keeps only the faces turned these ways.
SIDES = {"+x": (1, 0, 0), "-x": (-1, 0, 0), "+y": (0, 1, 0), "-y": (0, -1, 0), "+z": (0, 0, 1), "-z": (0, 0, -1)}


def level():
    """The detail level being built: 0 the model itself, 1 and 2 its simpler versions."""
    return _parts.LEVEL


def block(name, centre, size, colour, edge=0.0, segments=1, smooth=False, keep=None):
    """A box; bevelled when `edge` is above 0 (chunky parts), plain for small details. `keep`
    names the sides it keeps ("+y -z": the front and the underside), for a part whose other
    sides are hidden or too small to see."""
    bpy.ops.mesh.primitive_cube_add(size=1, location=(0, 0, 0))
    obj = bpy.context.active_object
    obj.scale = size
    bpy.ops.object.transform_apply(scale=True)
    obj.location = centre
    bpy.ops.object.transform_apply(location=True)
    if keep is not None:
        keep_sides(obj, keep.split())
    if edge > 0:
        bevel(obj, edge, segments)
    return finish(obj, name, colour, smooth)


def keep_sides(obj, names):
    mesh = bmesh.new()
    mesh.from_mesh(obj.data)
    turned = [SIDES[n] for n in names]
    gone = [face for face in mesh.faces
            if not any(face.normal.dot(d) > 0.9 for d in turned)]
    bmesh.ops.delete(mesh, geom=gone, context="FACES")
    mesh.to_mesh(obj.data)
    mesh.free()


def panel(name, centre, size, colour):
    """A flat quad facing +y (a window pane on a facade): size = (width, height)."""
    bpy.ops.mesh.primitive_plane_add(size=1, location=(0, 0, 0), rotation=(-math.pi / 2, 0, 0))
    obj = bpy.context.active_object
    obj.scale = (size[0], size[1], 1)
    bpy.ops.object.transform_apply(rotation=True, scale=True)
    obj.location = centre
    bpy.ops.object.transform_apply(location=True)
    return finish(obj, name, colour, False)


def post(name, centre, radius, height, colour, vertices=10, edge=0.0, caps="both"):
    """An upright cylinder standing on `centre` (its foot), smooth-shaded, with fewer sides at a
    simpler level; `caps` "top", "bottom" or "none" leaves out the ends that are never seen."""
    x, y, z = centre
    fill = "NGON" if caps != "none" else "NOTHING"
    bpy.ops.mesh.primitive_cylinder_add(vertices=sides(vertices), radius=radius, depth=height,
                                        location=(x, y, z + height / 2), end_fill_type=fill)
    obj = bpy.context.active_object
    if caps in ("top", "bottom"):
        mesh = bmesh.new()
        mesh.from_mesh(obj.data)
        drop = -1 if caps == "top" else 1
        gone = [face for face in mesh.faces if face.normal.z * drop > 0.9]
        bmesh.ops.delete(mesh, geom=gone, context="FACES")
        mesh.to_mesh(obj.data)
        mesh.free()
    if edge > 0:
        bevel(obj, edge, 1)
    return finish(obj, name, colour, True)


def ball(name, centre, radius, colour, subdivisions=2, squash=1.0, keep_round=False):
    """An ico sphere (its vertices are the same on every run, unlike the UV sphere's); a
    simpler level takes one subdivision fewer where one is left, the first one not with
    `keep_round` (a large round part, still seen fairly near there)."""
    if level() > (1 if keep_round else 0) and subdivisions > 1:
        subdivisions -= 1
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=subdivisions, radius=radius, location=(0, 0, 0))
    obj = bpy.context.active_object
    obj.scale = (1, 1, squash)
    bpy.ops.object.transform_apply(scale=True)
    obj.location = centre
    bpy.ops.object.transform_apply(location=True)
    return finish(obj, name, colour, True)


def prism_roof(name, x0, x1, y0, y1, z, rise, colour, overhang=0.08):
    """A gable roof along x over the rectangle, ridge in the middle of y, with eaves."""
    xa, xb = x0 - overhang, x1 + overhang
    ya, yb = y0 - overhang, y1 + overhang
    ym = (y0 + y1) / 2
    t = 0.06  # thickness of the roof slab at the eaves
    verts = [(xa, ya, z), (xb, ya, z), (xb, yb, z), (xa, yb, z),
             (xa, ya, z + t), (xb, ya, z + t), (xb, yb, z + t), (xa, yb, z + t),
             (xa, ym, z + rise + t), (xb, ym, z + rise + t)]
    faces = [(0, 3, 2, 1), (0, 1, 5, 4), (2, 3, 7, 6), (4, 5, 9, 8), (6, 7, 8, 9),
             (0, 4, 8, 7, 3), (1, 2, 6, 9, 5)]
    obj = mesh_object(name, verts, faces, active=True)
    bevel(obj, 0.02, 1)
    return finish(obj, name, colour, False)


def shade(colour, factor):
    return (colour[0] * factor, colour[1] * factor, colour[2] * factor, colour[3])


def mix(a, b, t):
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(3)) + (1.0,)


def join_all(name, roughness=0.7, ground_shade=(0.72, 1.2), image=None, unseen=None, unseen_within=0.7):
    """Joins every part into one mesh with one material; darkens the vertex colours towards the
    ground (`ground_shade`: the factor at z = 0 and the height where it reaches 1), a baked
    stand-in for the light that a street's walls lose near the pavement. `image` is a packed
    picture the material shows (its texture coordinates come from the parts). Faces that no
    camera of the game can see are dropped: those facing down at the ground, and those whose
    normal points along `unseen` (a direction, such as away from the road), within the cosine
    `unseen_within` (1 keeps every face that leans at all, as a round part's seen from afar
    must). A simpler level
    (detail_levels) is NAME_lodN and takes NAME's material."""
    joined = _parts.join_objects(PARTS)
    # Every version's vertices in the model's own space, whichever part came first.
    bpy.ops.object.transform_apply(location=True)
    material_name = name
    if level() > 0:
        name = f"{name}_lod{level()}"
    joined.name = name
    joined.data.name = name
    drop_unseen(joined, unseen, unseen_within)
    low, height = ground_shade
    layer = joined.data.color_attributes["Col"]
    for vertex in joined.data.vertices:
        z = max(0.0, vertex.co.z)
        f = low + (1 - low) * min(1.0, z / height)
        c = layer.data[vertex.index].color
        layer.data[vertex.index].color = (c[0] * f, c[1] * f, c[2] * f, c[3])
    if level() > 0:
        joined.data.materials.append(bpy.data.materials[material_name])
        _parts.mark_level(joined)
        return joined
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    # Closed shapes seen from outside only: the back faces need not be drawn.
    material.use_backface_culling = True
    shader = material.node_tree.nodes["Principled BSDF"]
    shader.inputs["Roughness"].default_value = roughness
    if image is not None:
        node = material.node_tree.nodes.new("ShaderNodeTexImage")
        node.image = image
        node.interpolation = "Linear"
        material.node_tree.links.new(node.outputs["Color"], shader.inputs["Base Color"])
    else:
        attribute = material.node_tree.nodes.new("ShaderNodeVertexColor")
        attribute.layer_name = "Col"
        material.node_tree.links.new(attribute.outputs["Color"], shader.inputs["Base Color"])
    joined.data.materials.append(material)
    return joined


def drop_unseen(obj, unseen, within=0.7):
    def hidden(n, centre):
        if n.z < -0.9 and centre.z < 0.02:
            return True
        return unseen is not None and n.x * unseen[0] + n.y * unseen[1] + n.z * unseen[2] > within

    drop_faces(obj, hidden)


def uv_all(obj, mapping):
    """Gives every face corner texture coordinates: `mapping(x, y, z, normal)` -> (u, v)."""
    mesh = obj.data
    while mesh.uv_layers:
        mesh.uv_layers.remove(mesh.uv_layers[0])
    uv = mesh.uv_layers.new(name="UVMap")
    for poly in mesh.polygons:
        for loop_index in poly.loop_indices:
            co = mesh.vertices[mesh.loops[loop_index].vertex_index].co
            uv.data[loop_index].uv = mapping(co.x, co.y, co.z, poly.normal)


def picture(name, width, height, paint):
    """A packed picture of `width` x `height` pixels; `paint(x, y)` -> (r, g, b) in 0..1, with
    y = 0 the bottom row. Stored in the model as PNG."""
    image = bpy.data.images.new(name, width=width, height=height, alpha=False)
    pixels = [0.0] * (width * height * 4)
    for y in range(height):
        for x in range(width):
            r, g, b = paint(x, y)
            i = (y * width + x) * 4
            pixels[i:i + 4] = (r, g, b, 1.0)
    image.pixels = pixels
    image.file_format = "PNG"
    image.pack()
    return image


def save_picture(image, path):
    """Writes a picture as an 8-bit RGB PNG file of its own."""
    scene = bpy.context.scene
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "None"
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGB"
    scene.render.image_settings.color_depth = "8"
    scene.render.image_settings.compression = 90
    image.save_render(os.path.abspath(path), scene=scene)


def value_noise(seed, size, cells):
    """A tiling value-noise field of `size` x `size` samples from a `cells` x `cells` lattice."""
    return value_noise_rect(seed, size, size, cells, cells)


def value_noise_rect(seed, width, height, cells_x, cells_y):
    """A tiling value-noise field of `height` rows of `width` samples, from a lattice of
    `cells_x` x `cells_y` cells (rows of the field: field[y][x])."""
    rng = random.Random(seed)
    lattice = [[rng.random() for _ in range(cells_x)] for _ in range(cells_y)]

    def smooth(t):
        return t * t * (3 - 2 * t)

    field = []
    for y in range(height):
        row = []
        for x in range(width):
            fx, fy = x * cells_x / width, y * cells_y / height
            ix, iy = int(fx), int(fy)
            tx, ty = smooth(fx - ix), smooth(fy - iy)
            a = lattice[iy % cells_y][ix % cells_x]
            b = lattice[iy % cells_y][(ix + 1) % cells_x]
            c = lattice[(iy + 1) % cells_y][ix % cells_x]
            d = lattice[(iy + 1) % cells_y][(ix + 1) % cells_x]
            row.append((a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty)
        field.append(row)
    return field


def export(path, texcoords=False):
    """Writes the scene as a static model, with texture coordinates where a picture needs them."""
    export_glb(path, export_texcoords=texcoords, export_image_format="AUTO")


def rotate_z(degrees):
    return math.radians(degrees)
