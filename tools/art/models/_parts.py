# Shared pieces of the static (unskinned) models: vertex-coloured, bevelled primitives joined
# into one mesh with one material, exported with fixed options. Not a model itself (build.py
# skips scripts whose names start with "_").
import math

import bpy

PARTS = []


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
    modifier = obj.modifiers.new("bevel", "BEVEL")
    modifier.width = width
    modifier.segments = segments
    modifier.limit_method = "ANGLE"
    bpy.ops.object.modifier_apply(modifier=modifier.name)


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
    bevel(obj, width, segments)
    return finish(obj, name, colour, True)


def cylinder(name, centre, radius, depth, colour, vertices=16, across=True, edge=0.0, smooth=True):
    """A cylinder lying across the y axis (a wheel) or standing up (across=False)."""
    rotation = (math.pi / 2, 0, 0) if across else (0, 0, 0)
    bpy.ops.mesh.primitive_cylinder_add(vertices=vertices, radius=radius, depth=depth, location=centre,
                                        rotation=rotation)
    obj = bpy.context.active_object
    if edge > 0:
        bevel(obj, edge, 2)
    return finish(obj, name, colour, smooth)


def join(name, roughness, turn=0.0):
    """Joins every part into one mesh NAME with one vertex-coloured material, turned about z."""
    bpy.ops.object.select_all(action="DESELECT")
    for obj in PARTS:
        obj.select_set(True)
    bpy.context.view_layer.objects.active = PARTS[0]
    bpy.ops.object.join()
    joined = bpy.context.active_object
    joined.name = name
    joined.data.name = name
    material = bpy.data.materials.new(name)
    material.use_nodes = True
    shader = material.node_tree.nodes["Principled BSDF"]
    shader.inputs["Roughness"].default_value = roughness
    attribute = material.node_tree.nodes.new("ShaderNodeVertexColor")
    attribute.layer_name = "Col"
    material.node_tree.links.new(attribute.outputs["Color"], shader.inputs["Base Color"])
    joined.data.materials.append(material)
    if turn:
        joined.rotation_euler = (0, 0, turn)
        bpy.ops.object.transform_apply(rotation=True)
    return joined


def export(path):
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_yup=True,
        export_apply=True,
        export_texcoords=False,
        export_normals=True,
        export_colors=True,
        export_materials="EXPORT",
        export_animations=False,
        export_extras=False,
        export_cameras=False,
        export_lights=False,
    )
