# The stage every picture is rendered on: the game's own models (assets/Game/Models/*.glb) posed
# on a toy-city street, a warm sun with a cool sky fill, a rim light, haze towards the horizon,
# and Cycles settings that give the same bytes on every run. Not a picture itself (build.py skips
# scripts whose names start with "_").
import math
import os
import random
import sys

import numpy

# Debian's Blender 3.4 glTF importer still names numpy's bool alias, which numpy 1.24 removed.
numpy.bool = bool

import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
MODELS = os.path.join(ROOT, "assets", "Game", "Models")

# The street's measures: three lanes of LANE across, kerbs, pavements, then the building line.
LANE = 3.0
ROAD = 3 * LANE
KERB = 0.5
PAVEMENT = 4.0
FRONTAGE = ROAD / 2 + KERB + PAVEMENT

_MATERIALS = {}

SKY_TOP = (0.20, 0.50, 0.92)
SKY_HORIZON = (0.78, 0.88, 0.96)
SUN = (1.0, 0.90, 0.76)

# Softer, less saturated facades than anything on the road, each with a trim of its own.
FACADES = [
    ((0.93, 0.78, 0.62), (0.80, 0.52, 0.36)),
    ((0.70, 0.82, 0.90), (0.40, 0.55, 0.72)),
    ((0.96, 0.86, 0.62), (0.82, 0.60, 0.30)),
    ((0.78, 0.88, 0.74), (0.45, 0.62, 0.45)),
    ((0.92, 0.72, 0.72), (0.72, 0.42, 0.45)),
    ((0.86, 0.80, 0.92), (0.56, 0.48, 0.72)),
    ((0.95, 0.92, 0.84), (0.62, 0.56, 0.50)),
]
AWNINGS = [(0.90, 0.30, 0.28), (0.22, 0.55, 0.85), (0.25, 0.65, 0.40), (0.95, 0.62, 0.18)]


def arguments():
    """(assets folder, names asked for) after Blender's "--"."""
    args = sys.argv[sys.argv.index("--") + 1:]
    return args[0], args[1:]


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    _MATERIALS.clear()


# --- materials ---------------------------------------------------------------------------------


def material(colour, roughness=0.6, emission=0.0, metallic=0.0):
    key = (tuple(round(c, 4) for c in colour), roughness, emission, metallic)
    if key in _MATERIALS:
        return _MATERIALS[key]
    mat = bpy.data.materials.new("m%d" % len(_MATERIALS))
    mat.use_nodes = True
    shader = mat.node_tree.nodes["Principled BSDF"]
    shader.inputs["Base Color"].default_value = (*colour, 1)
    shader.inputs["Roughness"].default_value = roughness
    shader.inputs["Metallic"].default_value = metallic
    shader.inputs["Specular"].default_value = 0.3
    if emission:
        shader.inputs["Emission"].default_value = (*colour, 1)
        shader.inputs["Emission Strength"].default_value = emission
    _MATERIALS[key] = mat
    return mat


def striped(a, b, stripes_per_unit, axis="X"):
    """Stripes of two colours across an object's own axis (awnings)."""
    mat = bpy.data.materials.new("stripes")
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    shader = nodes["Principled BSDF"]
    shader.inputs["Roughness"].default_value = 0.7
    coords = nodes.new("ShaderNodeTexCoord")
    split = nodes.new("ShaderNodeSeparateXYZ")
    scale = nodes.new("ShaderNodeMath")
    scale.operation = "MULTIPLY"
    scale.inputs[1].default_value = stripes_per_unit
    wave = nodes.new("ShaderNodeMath")
    wave.operation = "PINGPONG"
    wave.inputs[1].default_value = 1.0
    step = nodes.new("ShaderNodeMath")
    step.operation = "GREATER_THAN"
    step.inputs[1].default_value = 0.5
    mix = nodes.new("ShaderNodeMixRGB")
    mix.inputs["Color1"].default_value = (*a, 1)
    mix.inputs["Color2"].default_value = (*b, 1)
    links.new(coords.outputs["Object"], split.inputs[0])
    links.new(split.outputs[axis], scale.inputs[0])
    links.new(scale.outputs[0], wave.inputs[0])
    links.new(wave.outputs[0], step.inputs[0])
    links.new(step.outputs[0], mix.inputs["Fac"])
    links.new(mix.outputs[0], shader.inputs["Base Color"])
    return mat


def asphalt():
    """Warm-grey asphalt with a faint noise."""
    mat = bpy.data.materials.new("asphalt")
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    shader = nodes["Principled BSDF"]
    shader.inputs["Roughness"].default_value = 0.85
    shader.inputs["Specular"].default_value = 0.2
    noise = nodes.new("ShaderNodeTexNoise")
    noise.inputs["Scale"].default_value = 3.0
    noise.inputs["Detail"].default_value = 4.0
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].color = (0.30, 0.29, 0.30, 1)
    ramp.color_ramp.elements[1].color = (0.38, 0.36, 0.36, 1)
    links.new(noise.outputs["Fac"], ramp.inputs["Fac"])
    links.new(ramp.outputs["Color"], shader.inputs["Base Color"])
    return mat


# --- shapes ------------------------------------------------------------------------------------

def block(centre, size, mat, bevel=0.08, segments=2, name="block"):
    """A box with rounded edges (a live bevel modifier, so nothing is razor sharp)."""
    mesh = bpy.data.meshes.get("unit_cube")
    if mesh is None:
        bpy.ops.mesh.primitive_cube_add(size=1)
        cube = bpy.context.active_object
        mesh = cube.data
        mesh.name = "unit_cube"
        bpy.data.objects.remove(cube)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(obj)
    obj.location = centre
    obj.scale = size
    # Every box shares one mesh; each carries its own material on the object.
    if len(mesh.materials) == 0:
        mesh.materials.append(None)
    obj.material_slots[0].link = "OBJECT"
    obj.material_slots[0].material = mat
    if bevel > 0:
        modifier = obj.modifiers.new("bevel", "BEVEL")
        modifier.width = bevel
        modifier.segments = segments
        modifier.use_clamp_overlap = True
        modifier.affect = "EDGES"
    return obj


def ball(centre, radius, mat, squash=1.0):
    bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=3, radius=radius, location=centre)
    obj = bpy.context.active_object
    obj.scale = (1, 1, squash)
    for poly in obj.data.polygons:
        poly.use_smooth = True
    obj.data.materials.append(mat)
    return obj


def post(centre, radius, height, mat):
    bpy.ops.mesh.primitive_cylinder_add(vertices=16, radius=radius, depth=height,
                                        location=(centre[0], centre[1], centre[2] + height / 2))
    obj = bpy.context.active_object
    for poly in obj.data.polygons:
        poly.use_smooth = True
    obj.data.materials.append(mat)
    return obj


def grid(obj, count_a, step_a, axis_a, count_b, step_b, axis_b):
    """Repeats obj count_a times along axis_a and count_b times along axis_b (world units)."""
    for count, step, axis in ((count_a, step_a, axis_a), (count_b, step_b, axis_b)):
        if count <= 1:
            continue
        array = obj.modifiers.new("array", "ARRAY")
        array.count = count
        array.use_relative_offset = False
        array.use_constant_offset = True
        offset = [0.0, 0.0, 0.0]
        offset["XYZ".index(axis)] = step / obj.scale["XYZ".index(axis)]
        array.constant_offset_displace = offset
    return obj


# --- the game's models -------------------------------------------------------------------------

# Turns that bring a model's face to a camera looking along +y (the runners face -y as built).
FACING = {"power_magnet": 90, "power_shield": 90, "power_boost": 90, "jump_barrier": 90, "car_saloon": 90}


def model(name, location, turn=0.0, size=None, clip=None, frame=0.0):
    """Imports Game/Models/NAME.glb, posed at `frame` of its clip `clip` (frames at 24 a second)
    and frozen there, scaled so that its largest measure is `size` (None: as built), turned
    about the vertical by `turn` degrees, standing on `location`. Returns its meshes."""
    before = set(bpy.data.objects)
    actions_before = set(bpy.data.actions)
    bpy.ops.import_scene.gltf(filepath=os.path.join(MODELS, name + ".glb"))
    new = [o for o in bpy.data.objects if o not in before]
    armatures = [o for o in new if o.type == "ARMATURE"]
    meshes = [o for o in new if o.type == "MESH"]
    if clip and armatures:
        action = next(a for a in bpy.data.actions if a not in actions_before and a.name.startswith(clip + "_"))
        for armature in armatures:
            armature.animation_data_create()
            armature.animation_data.action = action
        bpy.context.scene.frame_set(int(frame), subframe=frame - int(frame))
    # Freeze the pose into the meshes, then let go of the skeleton.
    for mesh in meshes:
        bpy.ops.object.select_all(action="DESELECT")
        mesh.select_set(True)
        bpy.context.view_layer.objects.active = mesh
        for modifier in list(mesh.modifiers):
            bpy.ops.object.modifier_apply(modifier=modifier.name)
        world = mesh.matrix_world.copy()
        mesh.parent = None
        mesh.matrix_world = world
        bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    for obj in new:
        if obj.type != "MESH":
            bpy.data.objects.remove(obj)
    lo = Vector((min(min((m.matrix_world @ Vector(c))[i] for c in m.bound_box) for m in meshes) for i in range(3)))
    hi = Vector((max(max((m.matrix_world @ Vector(c))[i] for c in m.bound_box) for m in meshes) for i in range(3)))
    scale = size / max(hi - lo) if size else 1.0
    root = bpy.data.objects.new(name, None)
    bpy.context.collection.objects.link(root)
    for mesh in meshes:
        mesh.parent = root
        # Centred across, feet (or wheels) on the ground.
        mesh.location -= Vector(((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, lo.z))
    root.scale = (scale, scale, scale)
    root.rotation_euler = (0, 0, math.radians(turn + FACING.get(name, 0)))
    root.location = location
    return meshes


# --- the street --------------------------------------------------------------------------------

def street(start=-20.0, end=160.0, seed=1, trees=True, buildings=True, lit=0.0):
    """Road, lane lines, kerbs, pavements and a varied row of buildings on each side, from y =
    start to y = end (the road runs along y, lanes at x = -LANE, 0, LANE); `lit` is the share
    of buildings whose windows glow (dusk)."""
    rng = random.Random(seed)
    length = end - start
    middle = (start + end) / 2
    block((0, middle, -0.05), (ROAD, length, 0.1), asphalt(), bevel=0, name="road")
    white = material((0.95, 0.95, 0.92), 0.5)
    for x in (-LANE / 2, LANE / 2):
        dash = block((x, start + 1.5, 0.005), (0.18, 2.2, 0.02), white, bevel=0.02, name="dash")
        grid(dash, int(length / 5), 5.0, "Y", 1, 0, "X")
    kerb = material((0.88, 0.86, 0.82), 0.6)
    pavement = material((0.80, 0.74, 0.70), 0.8)
    for side in (-1, 1):
        block((side * (ROAD / 2 + KERB / 2), middle, 0.09), (KERB, length, 0.22), kerb, bevel=0.06, name="kerb")
        block((side * (ROAD / 2 + KERB + PAVEMENT / 2), middle, 0.06), (PAVEMENT, length, 0.16), pavement,
              bevel=0.03, name="pavement")
        if buildings:
            row(side, start, end, rng, lit)
        if trees:
            y = start + rng.uniform(4, 10)
            while y < end:
                tree((side * (ROAD / 2 + KERB + 1.3), y, 0.14), rng)
                y += rng.uniform(14, 22)
    # Ground far out, so that gaps between buildings never show the void.
    block((0, middle + 200, -0.3), (600, length + 600, 0.2), material((0.62, 0.72, 0.58), 0.9), bevel=0,
          name="ground")


def tree(base, rng):
    post(base, 0.16, 1.6, material((0.45, 0.30, 0.20), 0.8))
    leaves = material((0.38 + rng.uniform(-0.04, 0.04), 0.68, 0.38), 0.8)
    ball((base[0], base[1], base[2] + 2.2), 1.05, leaves, 0.95)
    ball((base[0] + 0.25, base[1] - 0.3, base[2] + 2.85), 0.7, leaves)


def row(side, start, end, rng, lit):
    y = start
    previous = -1
    while y < end:
        depth = rng.uniform(8, 13)
        height = rng.choice([7, 9, 11, 13, 16, 20, 24]) + rng.uniform(-0.6, 0.6)
        choice = rng.randrange(len(FACADES))
        if choice == previous:
            choice = (choice + 1) % len(FACADES)
        previous = choice
        building(side, y + depth / 2, depth, height, FACADES[choice], rng, rng.random() < lit)
        y += depth + rng.uniform(0.2, 1.2)


def building(side, y, depth, height, colours, rng, lit=False):
    wall, trim = colours
    x_front = side * FRONTAGE
    thickness = 10.0
    x = x_front + side * thickness / 2
    block((x, y, height / 2), (thickness, depth, height), material(wall, 0.8), bevel=0.2, name="building")
    # Roof edge, a little wider than the walls.
    block((x, y, height + 0.15), (thickness + 0.4, depth + 0.4, 0.4), material(trim, 0.7), bevel=0.12)
    if rng.random() < 0.5:
        post((x + side * 1.5, y + rng.uniform(-2, 2), height + 0.3), 0.9, 1.6, material((0.60, 0.48, 0.40), 0.7))
    if rng.random() < 0.6:
        block((x + side * 2.5, y - depth / 4, height + 0.75), (1.6, 1.2, 0.9), material((0.82, 0.84, 0.86), 0.5),
              bevel=0.1)
    # Window grid on the road side, frames and sills from the trim, glass a cool blue.
    floors = max(1, int((height - 4.0) / 3.0))
    columns = max(1, int((depth - 1.5) / 2.4))
    span = columns * 2.4
    glass = material((1.0, 0.80, 0.45), 0.3, emission=1.6) if lit else material((0.42, 0.62, 0.82), 0.15)
    y0 = y - span / 2 + 1.2
    face = x_front + side * 0.02
    frame = block((face, y0, 5.2), (0.16, 1.5, 1.9), material(trim, 0.7), bevel=0.05, name="frame")
    grid(frame, columns, 2.4, "Y", floors, 3.0, "Z")
    pane = block((face - side * 0.05, y0, 5.25), (0.12, 1.2, 1.6), glass, bevel=0.03, name="glass")
    grid(pane, columns, 2.4, "Y", floors, 3.0, "Z")
    sill = block((face - side * 0.12, y0, 4.2), (0.3, 1.7, 0.14), material(trim, 0.7), bevel=0.04, name="sill")
    grid(sill, columns, 2.4, "Y", floors, 3.0, "Z")
    # Ground floor: a shop window, a door and a striped awning.
    block((face - side * 0.05, y - 1.0, 1.5), (0.12, depth * 0.45, 2.2), glass, bevel=0.04)
    block((face - side * 0.05, y + depth * 0.3, 1.25), (0.14, 1.3, 2.4), material((0.55, 0.35, 0.25), 0.6),
          bevel=0.05)
    awning = block((face - side * 0.7, y - 1.0, 3.0), (1.4, depth * 0.5, 0.18),
                   striped(rng.choice(AWNINGS), (0.97, 0.95, 0.90), 1.2, "Y"), bevel=0.06, name="awning")
    awning.rotation_euler = (0, side * math.radians(-14), 0)
    # A shop sign with a simple pictogram (a disc), no words.
    block((face - side * 0.1, y - 1.0, 3.8), (0.16, 2.4, 0.7), material(trim, 0.6), bevel=0.08)
    ball((face - side * 0.2, y - 1.0, 3.8), 0.24, material((0.97, 0.95, 0.88), 0.5))


def coin_line(x, y0, count, step, z=0.9, arc=0.0, size=1.0, turn=0.0):
    """A row of the game's coins along the road; `arc` lifts the middle ones (a jump's path)."""
    for i in range(count):
        t = i / max(1, count - 1)
        lift = arc * 4 * t * (1 - t)
        # Each a little further round, as the game's coins spin.
        meshes = model("coin", (x, y0 + i * step, z - size / 2 + lift), turn=turn + 35 * i, size=size)
    return meshes


# --- light, camera, render ---------------------------------------------------------------------

def sky(top=SKY_TOP, horizon=SKY_HORIZON, strength=0.45):
    """A sky whose gradient the camera sees and whose light is a cool, even fill."""
    world = bpy.data.worlds.new("sky")
    bpy.context.scene.world = world
    world.use_nodes = True
    nodes, links = world.node_tree.nodes, world.node_tree.links
    background = nodes["Background"]
    coords = nodes.new("ShaderNodeTexCoord")
    split = nodes.new("ShaderNodeSeparateXYZ")
    ramp = nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].position = 0.0
    ramp.color_ramp.elements[0].color = (*horizon, 1)
    ramp.color_ramp.elements[1].position = 0.45
    ramp.color_ramp.elements[1].color = (*top, 1)
    links.new(coords.outputs["Generated"], split.inputs[0])
    links.new(split.outputs["Z"], ramp.inputs["Fac"])
    # The world's generated coordinates are the ray's direction: z is 0 at the horizon, 1 straight up.
    shift = nodes.new("ShaderNodeMapRange")
    shift.inputs["From Min"].default_value = 0.0
    shift.inputs["From Max"].default_value = 0.6
    links.new(split.outputs["Z"], shift.inputs["Value"])
    links.new(shift.outputs["Result"], ramp.inputs["Fac"])
    links.new(ramp.outputs["Color"], background.inputs["Color"])
    # The camera sees the gradient at full strength; what it lights gets `strength` of it.
    path = nodes.new("ShaderNodeLightPath")
    seen = nodes.new("ShaderNodeMapRange")
    seen.inputs["To Min"].default_value = strength
    seen.inputs["To Max"].default_value = 1.0
    links.new(path.outputs["Is Camera Ray"], seen.inputs["Value"])
    links.new(seen.outputs["Result"], background.inputs["Strength"])
    return ramp


def sun(elevation=38, azimuth=-35, strength=4.5, colour=SUN, angle=4.0):
    """The key light; azimuth 0 shines along +y (from behind the camera of a front view)."""
    data = bpy.data.lights.new("sun", "SUN")
    data.energy = strength
    data.color = colour
    data.angle = math.radians(angle)
    obj = bpy.data.objects.new("sun", data)
    bpy.context.collection.objects.link(obj)
    obj.rotation_euler = (math.radians(90 - elevation), 0, math.radians(azimuth))
    return obj


def rim(target, offset=(0, 6, 3), strength=400, colour=(0.80, 0.90, 1.0), size=3.0):
    """An area light behind a figure that rims its outline."""
    data = bpy.data.lights.new("rim", "AREA")
    data.energy = strength
    data.color = colour
    data.size = size
    obj = bpy.data.objects.new("rim", data)
    bpy.context.collection.objects.link(obj)
    obj.location = Vector(target) + Vector(offset)
    direction = Vector(target) - obj.location
    obj.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    return obj


def camera(location, target, lens=35.0, shift_y=0.0):
    data = bpy.data.cameras.new("camera")
    data.lens = lens
    # The lens gives the height of the view, so a wider picture only shows more at the sides.
    data.sensor_fit = "VERTICAL"
    data.sensor_height = 36.0
    data.shift_y = shift_y
    data.clip_end = 800
    obj = bpy.data.objects.new("camera", data)
    bpy.context.collection.objects.link(obj)
    obj.location = location
    direction = Vector(target) - Vector(location)
    obj.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    bpy.context.scene.camera = obj
    return obj


def haze(colour=SKY_HORIZON, start=25.0, depth=170.0, amount=0.75):
    """Fades every surface towards the horizon's colour with its distance from the camera, as
    the camera sees that colour in the sky; call it once the stage is built."""
    for mat in bpy.data.materials:
        if not mat.use_nodes:
            continue
        nodes, links = mat.node_tree.nodes, mat.node_tree.links
        out = next((n for n in nodes if n.type == "OUTPUT_MATERIAL"), None)
        if out is None or not out.inputs["Surface"].links:
            continue
        surface = out.inputs["Surface"].links[0].from_socket
        view = nodes.new("ShaderNodeCameraData")
        ramp = nodes.new("ShaderNodeMapRange")
        ramp.interpolation_type = "SMOOTHSTEP"
        ramp.inputs["From Min"].default_value = start
        ramp.inputs["From Max"].default_value = start + depth
        ramp.inputs["To Max"].default_value = amount
        glow = nodes.new("ShaderNodeEmission")
        glow.inputs["Color"].default_value = (*colour, 1)
        glow.inputs["Strength"].default_value = 1.0
        # Only what the camera sees is hazed; light bouncing between surfaces is not.
        path = nodes.new("ShaderNodeLightPath")
        only = nodes.new("ShaderNodeMath")
        only.operation = "MULTIPLY"
        mix = nodes.new("ShaderNodeMixShader")
        links.new(view.outputs["View Distance"], ramp.inputs["Value"])
        links.new(ramp.outputs["Result"], only.inputs[0])
        links.new(path.outputs["Is Camera Ray"], only.inputs[1])
        links.new(only.outputs[0], mix.inputs["Fac"])
        links.new(surface, mix.inputs[1])
        links.new(glow.outputs["Emission"], mix.inputs[2])
        links.new(mix.outputs["Shader"], out.inputs["Surface"])


def render(path, width, height, samples=64, transparent=False, exposure=0.0):
    """Renders the scene to an 8-bit PNG at `path`: Cycles on the CPU, a fixed seed and sample
    count, no denoiser, no stamp or metadata, so the same scene gives the same bytes."""
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = samples
    scene.cycles.use_adaptive_sampling = False
    scene.cycles.use_denoising = False
    scene.cycles.seed = 7
    scene.cycles.max_bounces = 4
    scene.cycles.diffuse_bounces = 2
    scene.cycles.glossy_bounces = 2
    scene.cycles.transmission_bounces = 2
    scene.cycles.transparent_max_bounces = 4
    scene.cycles.sample_clamp_indirect = 3.0
    scene.cycles.filter_width = 1.5
    scene.cycles.tile_size = 256
    scene.render.resolution_x = width
    scene.render.resolution_y = height
    scene.render.resolution_percentage = 100
    scene.render.film_transparent = transparent
    scene.render.use_stamp = False
    for flag in ("use_stamp_date", "use_stamp_time", "use_stamp_render_time", "use_stamp_frame",
                 "use_stamp_camera", "use_stamp_lens", "use_stamp_scene", "use_stamp_filename",
                 "use_stamp_memory", "use_stamp_hostname", "use_stamp_frame_range", "use_stamp_marker"):
        setattr(scene.render, flag, False)
    scene.view_settings.view_transform = "Standard"
    scene.view_settings.look = "None"
    scene.view_settings.exposure = exposure
    scene.render.dither_intensity = 0.0
    settings = scene.render.image_settings
    settings.file_format = "PNG"
    settings.color_mode = "RGBA" if transparent else "RGB"
    settings.color_depth = "8"
    settings.compression = 100
    # A light softening takes the edge off Cycles' grain, which also packs far smaller.
    scene.use_nodes = True
    nodes, links = scene.node_tree.nodes, scene.node_tree.links
    soften = nodes.new("CompositorNodeFilter")
    soften.filter_type = "SOFTEN"
    soften.inputs["Fac"].default_value = 0.5
    links.new(nodes["Render Layers"].outputs["Image"], soften.inputs["Image"])
    links.new(soften.outputs["Image"], nodes["Composite"].inputs["Image"])
    scene.render.filepath = path
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.render.render(write_still=True)
    print("picture:", path)
