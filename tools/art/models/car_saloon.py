# A chunky toy saloon for the road's car hazard, fitting its 6 x 4.5 x 2 box collider.
#
#   blender --background --factory-startup --python tools/art/models/car_saloon.py -- OUT.glb
#
# Built along Blender's x with the bonnet at +x (in the game: down the road, the way the car
# drives, so that the runner closes in on its tail lights), wheels on the ground, 2 wide. Bevelled body and cabin, glass
# as dark blue panels, round wheels with hubs, head and tail lights that glow a little.
import math
import sys

import bpy

OUT = sys.argv[sys.argv.index("--") + 1]

PAINT = (0.9, 0.13, 0.1, 1)
PAINT_DARK = (0.5, 0.07, 0.08, 1)
GLASS = (0.16, 0.26, 0.45, 1)
TYRE = (0.12, 0.12, 0.16, 1)
HUB = (0.82, 0.84, 0.88, 1)
CHROME = (0.86, 0.86, 0.84, 1)
HEAD = (1.0, 0.95, 0.75, 1)
TAIL = (1.0, 0.2, 0.15, 1)

PARTS = []


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def finish(obj, name, colour, smooth):
    obj.name = name
    layer = obj.data.color_attributes.new("Col", "BYTE_COLOR", "POINT")
    for vertex in obj.data.vertices:
        layer.data[vertex.index].color = colour
    for poly in obj.data.polygons:
        poly.use_smooth = smooth
    PARTS.append(obj)
    return obj


def box(name, centre, size, colour, bevel, segments=3, taper=None):
    bpy.ops.mesh.primitive_cube_add(size=1, location=(0, 0, 0))
    obj = bpy.context.active_object
    obj.scale = size
    bpy.ops.object.transform_apply(scale=True)
    if taper:
        # Narrow the top face (a cabin leaning in): taper = (front, back, sides) insets.
        front, back, sides = taper
        for vertex in obj.data.vertices:
            if vertex.co.z > 0:
                vertex.co.x += front if vertex.co.x < 0 else -back
                vertex.co.y *= 1 - sides
    obj.location = centre
    bpy.ops.object.transform_apply(location=True)
    modifier = obj.modifiers.new("bevel", "BEVEL")
    modifier.width = bevel
    modifier.segments = segments
    modifier.limit_method = "ANGLE"
    bpy.ops.object.modifier_apply(modifier=modifier.name)
    return finish(obj, name, colour, True)


def wheel(name, centre, radius, width):
    bpy.ops.mesh.primitive_cylinder_add(vertices=16, radius=radius, depth=width, location=centre,
                                        rotation=(math.pi / 2, 0, 0))
    tyre = bpy.context.active_object
    modifier = tyre.modifiers.new("bevel", "BEVEL")
    modifier.width = radius * 0.25
    modifier.segments = 2
    bpy.ops.object.modifier_apply(modifier=modifier.name)
    finish(tyre, name, TYRE, True)
    side = 1 if centre[1] > 0 else -1
    bpy.ops.mesh.primitive_cylinder_add(vertices=12, radius=radius * 0.5, depth=0.06,
                                        location=(centre[0], centre[1] + side * width / 2, centre[2]),
                                        rotation=(math.pi / 2, 0, 0))
    finish(bpy.context.active_object, name + "Hub", HUB, False)


def build():
    # Lower body with wheel arches suggested by a darker skirt, then the cabin.
    box("skirt", (0, 0, 0.75), (5.9, 1.96, 0.5), PAINT_DARK, 0.2)
    box("body", (0, 0, 1.55), (6.0, 2.0, 1.3), PAINT, 0.42, 4)
    box("cabin", (0.35, 0, 2.95), (3.5, 1.8, 1.5), PAINT, 0.38, 4, taper=(0.55, 0.35, 0.1))
    # Windows: windscreen and rear screen leaning with the cabin, side windows.
    box("windscreen", (-1.13, 0, 2.95), (0.12, 1.5, 1.05), GLASS, 0.05, 2)
    box("rearscreen", (1.95, 0, 2.95), (0.12, 1.45, 0.95), GLASS, 0.05, 2)
    for y in (-0.86, 0.86):
        box("sideFront", (-0.25, y, 2.9), (1.25, 0.1, 0.9), GLASS, 0.04, 2)
        box("sideBack", (1.15, y, 2.9), (1.05, 0.1, 0.9), GLASS, 0.04, 2)
    # Lights, bumpers, grille.
    for y in (-0.62, 0.62):
        box("headlight", (-3.0, y, 1.75), (0.12, 0.5, 0.32), HEAD, 0.06, 2)
        box("taillight", (3.0, y, 1.75), (0.12, 0.45, 0.3), TAIL, 0.06, 2)
    box("grille", (-3.02, 0, 1.45), (0.1, 0.7, 0.3), PAINT_DARK, 0.05, 2)
    box("bumperFront", (-3.0, 0, 0.95), (0.3, 2.04, 0.3), CHROME, 0.12, 3)
    box("bumperBack", (3.0, 0, 0.95), (0.3, 2.04, 0.3), CHROME, 0.12, 3)
    for x in (-1.9, 1.9):
        for y in (-0.88, 0.88):
            wheel("wheel", (x, y, 0.62), 0.62, 0.5)


def join():
    bpy.ops.object.select_all(action="DESELECT")
    for obj in PARTS:
        obj.select_set(True)
    bpy.context.view_layer.objects.active = PARTS[0]
    bpy.ops.object.join()
    car = bpy.context.active_object
    car.name = "Car"
    car.data.name = "Car"
    material = bpy.data.materials.new("Car")
    material.use_nodes = True
    shader = material.node_tree.nodes["Principled BSDF"]
    shader.inputs["Roughness"].default_value = 0.35
    attribute = material.node_tree.nodes.new("ShaderNodeVertexColor")
    attribute.layer_name = "Col"
    material.node_tree.links.new(attribute.outputs["Color"], shader.inputs["Base Color"])
    car.data.materials.append(material)
    # The parts above are laid out bonnet first at -x; turn the whole car to face +x.
    car.rotation_euler = (0, 0, math.pi)
    bpy.ops.object.transform_apply(rotation=True)


def main():
    reset_scene()
    build()
    join()
    bpy.ops.export_scene.gltf(
        filepath=OUT,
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


main()
