# Shared pieces of the static (unskinned) models: vertex-coloured, bevelled primitives joined
# into one mesh with one material, exported with fixed options. Not a model itself (build.py
# skips scripts whose names start with "_").
import math

import bmesh
import bpy

PARTS = []

# The detail level being built: 0 the model itself, 1 and 2 simpler versions of it that the game
# shows instead while the model is seen small (see detail_levels).
LEVEL = 0
# Where a kind of model is seen at sizes of its own: the share of the view's height below which
# the game draws level 1, and level 2 (see detail_levels); None keeps the game's own shares.
SHOWN_BELOW = None


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    PARTS.clear()


def finish(obj, name, colour, smooth):
    obj.name = name
    layer = obj.data.color_attributes.new("Col", "BYTE_COLOR", "POINT")
    for vertex in obj.data.vertices:
        layer.data[vertex.index].color = colour
    for poly in obj.data.polygons:
        poly.use_smooth = smooth
    PARTS.append(obj)
    return obj


def bevel(obj, width, segments):
    """Rounds the edges of `obj`; a simpler level (LEVEL) rounds with fewer segments and leaves
    out bevels too narrow to see at its size (False)."""
    if LEVEL > 0:
        segments = max(1, segments // (2 * LEVEL))
        if width < (0.04 if LEVEL == 1 else 0.1):
            return False
    modifier = obj.modifiers.new("bevel", "BEVEL")
    modifier.width = width
    modifier.segments = segments
    modifier.limit_method = "ANGLE"
    bpy.ops.object.modifier_apply(modifier=modifier.name)
    return True


def box(name, centre, size, colour, width, segments=3, taper=None):
    """A bevelled box; taper = (front, back, sides) insets of its top face (a leaning cabin)."""
    bpy.ops.mesh.primitive_cube_add(size=1, location=(0, 0, 0))
    obj = bpy.context.active_object
    obj.scale = size
    bpy.ops.object.transform_apply(scale=True)
    if taper:
        front, back, sides = taper
        for vertex in obj.data.vertices:
            if vertex.co.z > 0:
                vertex.co.x += front if vertex.co.x < 0 else -back
                vertex.co.y *= 1 - sides
    obj.location = centre
    bpy.ops.object.transform_apply(location=True)
    rounded = bevel(obj, width, segments)
    return finish(obj, name, colour, rounded)


def cylinder(name, centre, radius, depth, colour, vertices=16, across=True, edge=0.0, smooth=True):
    """A cylinder lying across the y axis (a wheel) or standing up (across=False)."""
    rotation = (math.pi / 2, 0, 0) if across else (0, 0, 0)
    vertices = sides(vertices)
    bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=depth, location=centre,
                                        rotation=rotation)
    obj = bpy.context.active_object
    if edge > 0:
        bevel(obj, edge, 2)
    return finish(obj, name, colour, smooth)


def drop_faces(obj, hidden):
    """Deletes the faces of `obj` for which hidden(normal, centre) holds, both in the scene's
    axes (a part may still carry its rotation, as a cylinder lying across does)."""
    turn, place = obj.matrix_world.to_3x3(), obj.matrix_world
    mesh = bmesh.new()
    mesh.from_mesh(obj.data)
    gone = [face for face in mesh.faces
            if hidden((turn @ face.normal).normalized(), place @ face.calc_center_median())]
    bmesh.ops.delete(mesh, geom=gone, context="FACES")
    mesh.to_mesh(obj.data)
    mesh.free()


def drop_faces_within(obj, hidden):
    """Deletes the faces of `obj` whose corners all lie where hidden(point) holds (inside
    another part; points in the scene's axes)."""
    place = obj.matrix_world
    mesh = bmesh.new()
    mesh.from_mesh(obj.data)
    gone = [face for face in mesh.faces if all(hidden(place @ vertex.co) for vertex in face.verts)]
    bmesh.ops.delete(mesh, geom=gone, context="FACES")
    mesh.to_mesh(obj.data)
    mesh.free()


def mesh_object(name, verts, faces, active=False):
    """A new object NAME of a mesh made from `verts` and `faces`, linked into the scene; with
    `active`, also the only object selected and the active one, for the operators that follow."""
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(obj)
    if active:
        bpy.ops.object.select_all(action="DESELECT")
        obj.select_set(True)
        bpy.context.view_layer.objects.active = obj
    return obj


def star(name, centre, outer, inner, depth, colour, points=5):
    """A star standing in the y-z plane (facing the runner), extruded along x, bevelled."""
    ring = []
    for i in range(points * 2):
        angle = math.pi / 2 + i * math.pi / points
        radius = outer if i % 2 == 0 else inner
        ring.append((0.0, radius * math.cos(angle), radius * math.sin(angle)))
    verts = [(-depth / 2, y, z) for _, y, z in ring] + [(depth / 2, y, z) for _, y, z in ring]
    n = len(ring)
    faces = [list(range(n))[::-1], list(range(n, 2 * n))]
    faces += [[i, (i + 1) % n, n + (i + 1) % n, n + i] for i in range(n)]
    obj = mesh_object(name, verts, faces, active=True)
    obj.location = centre
    bpy.ops.object.transform_apply(location=True)
    bevel(obj, depth * 0.3, 2)
    return finish(obj, name, colour, False)


def torus(name, centre, major, minor, colour):
    bpy.ops.mesh.primitive_torus_add(major_segments=sides(20), minor_segments=sides(8), major_radius=major, minor_radius=minor,
                                     location=centre)
    return finish(bpy.context.active_object, name, colour, True)


def sides(count):
    """How many sides a round part of `count` sides has at the level being built."""
    if LEVEL == 0:
        return count
    return max(6, (count * 2 // 3 if LEVEL == 1 else count * 2 // 5) // 2 * 2)


def detail_levels(build, shown_below=None):
    """Runs build(), which makes the parts and joins them, once for the model itself and once
    for each simpler version: NAME_lod1 (half the bevel segments, two thirds of the sides, for
    the model seen at less than a sixth of the screen's height) and NAME_lod2 (chamfers on the
    larger parts only, two fifths of the sides, below a twentieth). They lie where the model lies
    and share its material. `shown_below` = (level 1's share, level 2's) of the view's height
    where the model's kind needs other sizes than those (SHOWN_BELOW)."""
    global LEVEL, SHOWN_BELOW
    SHOWN_BELOW = shown_below
    for LEVEL in range(3):
        build()
    LEVEL = 0
    SHOWN_BELOW = None


def mark_level(obj):
    """Writes on a simpler level's object the share of the view's height below which the game
    draws it (the node's extras "shownBelow"), where the model's kind has shares of its own."""
    if LEVEL > 0 and SHOWN_BELOW:
        obj["shownBelow"] = SHOWN_BELOW[LEVEL - 1]


def vertex_colour_material(name, roughness, glow=None):
    """A one-sided material NAME whose base colour is the mesh's vertex colours ("Col"); `glow`
    (an RGB colour) adds a faint, even emission."""
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    # Every part is closed: its inside is never seen, and a one-sided mesh is drawn at half the cost.
    material.use_backface_culling = True
    shader = material.node_tree.nodes["Principled BSDF"]
    shader.inputs["Roughness"].default_value = roughness
    attribute = material.node_tree.nodes.new("ShaderNodeVertexColor")
    attribute.layer_name = "Col"
    material.node_tree.links.new(attribute.outputs["Color"], shader.inputs["Base Color"])
    if glow:
        shader.inputs["Emission"].default_value = (*glow, 1)
        shader.inputs["Emission Strength"].default_value = 1.0
    return material


def join_objects(objects):
    """Joins `objects` into the first of them and returns it; the list is emptied."""
    bpy.ops.object.select_all(action="DESELECT")
    for obj in objects:
        obj.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]
    bpy.ops.object.join()
    objects.clear()
    return bpy.context.active_object


def join(name, roughness, turn=0.0, glow=None):
    """Joins every part into one mesh NAME with one vertex-coloured material, turned about z;
    `glow` (an RGB colour) is added as a faint, even emission. A simpler level (detail_levels)
    is NAME_lodN and takes NAME's material."""
    joined = join_objects(PARTS)
    if LEVEL > 0:
        name = f"{name}_lod{LEVEL}"
        joined.name = name
        joined.data.name = name
        joined.data.materials.append(bpy.data.materials[name.rsplit("_lod", 1)[0]])
        # Edges left sharp by fewer segments stay sharp; the sides of round parts stay smooth.
        joined.data.use_auto_smooth = True
        joined.data.auto_smooth_angle = math.radians(50)
        mark_level(joined)
        if turn:
            joined.rotation_euler = (0, 0, turn)
            bpy.ops.object.transform_apply(rotation=True)
        return joined
    joined.name = name
    joined.data.name = name
    joined.data.materials.append(vertex_colour_material(name, roughness, glow))
    if turn:
        joined.rotation_euler = (0, 0, turn)
        bpy.ops.object.transform_apply(rotation=True)
    return joined


# How every model is written: a binary glTF, y up, vertex colours and the materials, no cameras,
# lights or extras. A static mesh applies its modifiers and carries no animation; the skinned and
# textured models override what differs.
GLTF_OPTIONS = dict(
    export_format="GLB",
    export_yup=True,
    export_apply=True,
    export_texcoords=False,
    export_normals=True,
    export_colors=True,
    export_materials="EXPORT",
    export_animations=False,
    export_extras=True,  # a simpler level's "shownBelow" (mark_level); nothing else sets any
    export_cameras=False,
    export_lights=False,
)


def export_glb(path, **overrides):
    """Writes the scene to `path` with GLTF_OPTIONS, changed by `overrides`."""
    bpy.ops.export_scene.gltf(filepath=path, **{**GLTF_OPTIONS, **overrides})


def export(path):
    """Writes the scene as a static model."""
    export_glb(path)
