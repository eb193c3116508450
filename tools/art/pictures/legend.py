# The map editor's legend: one icon for each cell type, rendered by Cycles from the game's own
# model scripts (tools/art/models/), so that the legend always shows what the grid and the road
# show. Type 0 (erase) is a red cross; the coin arc and the coin line are five and three coins.
#
#   blender --background --factory-startup --python tools/art/pictures/legend.py -- ASSETS_DIR [NAME ...]
#
# NAME "legend" renders all ten, "legend_3" one of them; other names are left to the other scripts.
import math
import os
import runpy
import sys

import bpy
from mathutils import Vector

HERE = os.path.dirname(os.path.abspath(__file__))
MODELS = os.path.join(HERE, "..", "models")
sys.path.insert(0, MODELS)
import _parts  # noqa: E402
from _parts import box, finish, join, reset_scene  # noqa: E402

ARGS = sys.argv[sys.argv.index("--") + 1:]
OUT = os.path.join(ARGS[0], "Game", "UI", "Editer")
SIZE = 128
# From the front right and above, as a player sees the road ahead: the game's x runs along the
# road (Blender's x), its lanes across (Blender's -y).
VIEW = Vector((1.0, -0.85, 0.75)).normalized()
# The power-ups stand facing the runner, which meets them from Blender's -x: seen from there.
FACING = Vector((-1.0, -0.3, 0.3)).normalized()
# The monster faces Blender's -Y: seen from in front, a little from the side and above.
FRONT = Vector((-0.3, -1.0, 0.3)).normalized()
OUTLINE = (0.08, 0.1, 0.24)


def build_model(name):
    """Runs a model script for its scene, without writing its .glb."""
    argv = sys.argv
    sys.argv = ["blender", "--", os.devnull]
    export = _parts.export
    _parts.export = lambda path: None
    try:
        runpy.run_path(os.path.join(MODELS, name + ".py"), run_name="__main__")
    finally:
        sys.argv = argv
        _parts.export = export


def copies(positions):
    """The model built last, once at each position (along Blender's x and z)."""
    original = [o for o in bpy.data.objects if o.type == "MESH"][0]
    original.location = positions[0]
    for at in positions[1:]:
        twin = original.copy()
        twin.data = original.data
        twin.location = at
        bpy.context.collection.objects.link(twin)


def erase():
    """A red cross, turned to face the camera."""
    reset_scene()
    red = (0.92, 0.22, 0.18, 1)
    for turn in (math.pi / 4, -math.pi / 4):
        bar = box("bar", (0, 0, 0), (1.5, 0.3, 0.3), red, 0.1)
        bar.rotation_euler = (0, turn, 0)
        bpy.ops.object.select_all(action="DESELECT")
        bar.select_set(True)
        bpy.context.view_layer.objects.active = bar
        bpy.ops.object.transform_apply(rotation=True)
    cross = join("Erase", 0.4)
    cross.rotation_euler = VIEW.to_track_quat("-Y", "Z").to_euler()


def coins(count):
    build_model("coin")
    if count == 5:
        copies([(2.8 - 1.4 * i, 0, 0.25 * (4 * i - i * i)) for i in range(5)])
    else:
        copies([(1.3 - 1.3 * i, 0, 0) for i in range(3)])


# By cell type: what builds the icon, and where it is seen from.
ICONS = [
    (erase, VIEW),
    (lambda: build_model("jump_barrier"), VIEW),
    (lambda: coins(5), VIEW),
    (lambda: build_model("car_saloon"), VIEW),
    (lambda: coins(3), VIEW),
    (lambda: build_model("power_magnet"), FACING),
    (lambda: build_model("power_shield"), FACING),
    (lambda: build_model("power_spring"), VIEW),
    (lambda: build_model("monster"), FRONT),
    (lambda: build_model("power_boost"), FACING),
]


def frame(view):
    """An orthographic camera along `view` that holds every mesh with a margin, two lights."""
    scene = bpy.context.scene
    bpy.context.view_layer.update()
    corners = []
    for obj in scene.objects:
        if obj.type == "MESH":
            corners += [obj.matrix_world @ Vector(c) for c in obj.bound_box]
    centre = sum(corners, Vector()) / len(corners)
    camera_data = bpy.data.cameras.new("camera")
    camera_data.type = "ORTHO"
    camera = bpy.data.objects.new("camera", camera_data)
    scene.collection.objects.link(camera)
    camera.location = centre + view * 20
    camera.rotation_euler = (-view).to_track_quat("-Z", "Y").to_euler()
    bpy.context.view_layer.update()
    right = camera.matrix_world.to_3x3() @ Vector((1, 0, 0))
    up = camera.matrix_world.to_3x3() @ Vector((0, 1, 0))
    across = max(abs((c - centre).dot(right)) for c in corners)
    high = max(abs((c - centre).dot(up)) for c in corners)
    camera_data.ortho_scale = 2 * max(across, high) * 1.18
    camera_data.clip_end = 100
    scene.camera = camera

    sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", "SUN"))
    sun.data.energy = 3.6
    sun.data.color = (1.0, 0.93, 0.8)
    # The key from above, over the camera's left shoulder.
    sun.rotation_euler = Vector((0.6 * view.x, view.y - 0.5, 1.4)).to_track_quat("Z", "Y").to_euler()
    scene.collection.objects.link(sun)
    world = bpy.data.worlds.new("sky")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.78, 0.84, 0.95, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.55
    scene.world = world


def render(path):
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = 48
    scene.cycles.seed = 0
    scene.cycles.use_denoising = False
    scene.render.threads_mode = "FIXED"
    scene.render.threads = 1
    scene.render.film_transparent = True
    scene.render.resolution_x = SIZE
    scene.render.resolution_y = SIZE
    scene.render.resolution_percentage = 100
    scene.view_settings.view_transform = "Standard"
    scene.render.use_stamp = False
    for flag in dir(scene.render):
        if flag.startswith("use_stamp_"):
            setattr(scene.render, flag, False)
    # A thick dark outline, as the game's icons have.
    scene.render.use_freestyle = True
    scene.render.line_thickness_mode = "ABSOLUTE"
    scene.render.line_thickness = 1.0
    style = bpy.data.linestyles.new("outline")
    style.color = OUTLINE
    settings = scene.view_layers[0].freestyle_settings
    if not settings.linesets:
        settings.linesets.new("outline")
    for lineset in settings.linesets:
        lineset.linestyle = style
        lineset.select_by_visibility = True
        lineset.select_silhouette = True
        lineset.select_border = True
        lineset.select_crease = False
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.image_settings.color_depth = "8"
    scene.render.image_settings.compression = 90
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


os.makedirs(OUT, exist_ok=True)
asked = ARGS[1:]
for index, (make, view) in enumerate(ICONS):
    name = f"legend_{index}"
    if asked and name not in asked and "legend" not in asked:
        continue
    make()
    frame(view)
    path = os.path.join(OUT, name + ".png")
    render(path)
    print("picture:", path)
