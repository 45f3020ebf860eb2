#!/usr/bin/env python3
"""Writes the class selection's scene of the sample data with tools/bdae, laid out like the
executable's folder below "data":

    3D/OptimizedMaxFiles/CLASS_SELECTION.bdae   the hall the class selection shows: a floor, a
        plinth and a banner in the colours of each class (knight, rogue, mage) behind the
        dummies "dummy_Warrior", "dummy_Rogue" and "dummy_Mage", two decor dummies that stand a
        brazier each ("dummy_gameobject_brazier_01", "_02"), and the camera "ClassCamera" on a
        rig the clips move from one hero to the next: "lol_1_idle", "lol_1_to_2", "lol_2_idle",
        "lol_2_to_1", "lol_2_to_3", "lol_3_idle", "lol_3_to_2"
    3D/characters/vavozi/vavozi_modular.bdae    the hero every class shows: the knight of the
        first level (its skeleton and modular skin under "root_character", tools/sampledata/
        characters.py), its modules of the rogue's and the mage's clothes drawn with their
        class's atlas; each class's starting items put its clothes on it
    3D/GameObjects/brazier.bdae                 a brazier whose fire flickers in a clip of its own
    the textures, drawn with ImageMagick beside the scenes that name them

    class_selection.py OUT
Everything is deterministic: each run gives the same bytes.
"""
import math
import os
import subprocess
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import first_level  # noqa: E402 (the first level's bodies and textures)
from first_level import bdae, characters  # noqa: E402

# Heroes stand along x, facing the camera that looks along +y from below them; the camera's
# rig stops in front of each in turn.
HERO_X = (-350.0, 0.0, 350.0)
DUMMIES = ("dummy_Warrior", "dummy_Rogue", "dummy_Mage")
CLASS_TEXTURES = ("class_knight.png", "class_rogue.png", "class_mage.png")
# The camera stands back and looks a little down, so that the hero shows whole between the
# screen's title at the top and the class's description box that covers the lower part.
CAMERA_Y, CAMERA_Z = -850.0, 140.0
CAMERA_PITCH = 9.0
# (clip, start ms, end ms, hero the rig is before at the start, at the end); the resting clips
# hold still. Clips do not touch: a clip's last key and the next one's first would share a time.
CLIPS = [("lol_1_idle", 0, 1000, 0, 0), ("lol_1_to_2", 1100, 1700, 0, 1),
         ("lol_2_idle", 1800, 2800, 1, 1), ("lol_2_to_1", 2900, 3500, 1, 0),
         ("lol_2_to_3", 3600, 4200, 1, 2), ("lol_3_idle", 4300, 5300, 2, 2),
         ("lol_3_to_2", 5400, 6000, 2, 1)]
BRAZIERS = [("dummy_gameobject_brazier_01", (-175.0, 160.0, 0.0)), ("dummy_gameobject_brazier_02", (175.0, 160.0, 0.0))]
TEXTURES = {
    "class_floor.png": ["-size", "64x64", "xc:#3a3430", "-fill", "#4a423c",
                        "-draw", "rectangle 0,0 31,31", "-draw", "rectangle 32,32 63,63"],
    "class_wall.png": ["-size", "64x64", "gradient:#2a3048-#10121c"],
    "class_iron.png": ["-size", "32x32", "gradient:#6a6a70-#2a2a30"],
    "class_fire.png": ["-size", "32x32", "radial-gradient:#fff0a0-#e05010"],
    "class_knight.png": ["-size", "32x32", "gradient:#d8d8e0-#606070"],
    "class_rogue.png": ["-size", "32x32", "gradient:#70a070-#203020"],
    "class_mage.png": ["-size", "32x32", "gradient:#a070d0-#302050"],
}


def draw(folder, names):
    """The named textures into folder: the class scene's own and the first level's."""
    os.makedirs(folder, exist_ok=True)
    level = os.path.join(folder, ".level")
    first_level.draw_textures(level)
    for name in names:
        target = os.path.join(folder, name)
        if name in TEXTURES:
            subprocess.run(["convert"] + TEXTURES[name] + ["-strip", "-define", "png:exclude-chunks=date,time",
                                                          "PNG24:" + target], check=True)
        else:
            os.replace(os.path.join(level, name), target)
    for left in os.listdir(level):
        os.remove(os.path.join(level, left))
    os.rmdir(level)


def class_scene():
    s = bdae.Scene()
    s.camera("ClassCamera-camera", fov=45, aspect=480.0 / 320.0, target="")
    # Cameras look along their local -z: a quarter turn about x makes that +y, with z up; a
    # smaller turn tips the view down.
    half = math.radians(90.0 - CAMERA_PITCH) / 2
    camera = bdae.Node("ClassCamera", name="ClassCamera", rotation=(-math.sin(half), 0, 0, math.cos(half)),
                       instances=[bdae.InstanceCamera("#ClassCamera-camera")])
    rig = bdae.Node("rig", name="rig", position=(HERO_X[0], CAMERA_Y, CAMERA_Z), children=[camera])
    floor = first_level.textured_quad(s, "floor", 1800.0, 1800.0, 0.0, "class_floor.png", 8)
    wall = wall_quad(s)
    set_nodes = [bdae.Node("floor-node", name="floor", position=(0, -600, 0), instances=[floor]),
                 bdae.Node("wall-node", name="wall", instances=[wall])]
    for i, (x, texture) in enumerate(zip(HERO_X, CLASS_TEXTURES)):
        plinth = first_level.box_mesh(s, "plinth%d" % i, 70, 60, 12, texture)
        banner = first_level.box_mesh(s, "banner%d" % i, 90, 4, 80, texture)
        set_nodes.append(bdae.Node("plinth%d-node" % i, position=(x, 0, -12), instances=[plinth]))
        # The banner hangs on the back wall behind the hero's shoulders, below the screen's title.
        set_nodes.append(bdae.Node("banner%d-node" % i, position=(x, 290, 120), instances=[banner]))
    # Heroes stand on the plinths, facing the camera.
    dummies = [bdae.Node(name, name=name, position=(x, 0, 0)) for name, x in zip(DUMMIES, HERO_X)]
    decor = [bdae.Node(name, name=name, position=at) for name, at in BRAZIERS]
    s.visual_scene("scene", [bdae.Node("class_selection", name="class_selection",
                                       children=[rig] + set_nodes + dummies + decor)])
    times, values = [], []
    for _, start, end, a, b in CLIPS:
        times += [start, end]
        values += [(HERO_X[a], CAMERA_Y, CAMERA_Z), (HERO_X[b], CAMERA_Y, CAMERA_Z)]
    s.animation("rig-move", target="rig", type=bdae.POSITION, times=times, values=values)
    for name, start, end, _, _ in CLIPS:
        s.clip(name, start, end)
    return s


def hall_hero():
    """The knight of the first level with the other classes' clothes in their own colours."""
    texture, name, look = first_level.MODEL_LOOKS[0]
    atlases = {name: texture for texture, name, _ in first_level.MODEL_LOOKS}
    worn = {module: atlases[cls] for cls, modules in characters.CLASS_OUTFITS.items() for module in modules}
    return characters.model_scene(name, look, texture, worn), sorted({texture} | set(worn.values()))


def wall_quad(s):
    """The hall's back wall: a rectangle standing upright behind the banners."""
    img = s.image("wall-image", "class_wall.png")
    eff = s.effect("wall-effect")
    mat = s.material("wall-material", effect=eff, image=img)
    y, hx, h = 300.0, 800.0, 600.0
    positions = [(-hx, y, 0), (hx, y, 0), (hx, y, h), (-hx, y, h)]
    mesh = bdae.Mesh(positions, [bdae.MeshBuffer([0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2], streams=(0, 1, 2, -1, -1))],
                     normals=[(0, -1, 0)] * 4, uvs=[(0, 1), (4, 1), (4, 0), (0, 0)])
    s.geometry("wall", mesh)
    return bdae.InstanceGeometry("#wall", materials=[mat])


def brazier():
    """An iron bowl on a stand with a fire that flickers (clip "burn", looped by the menu)."""
    s = bdae.Scene()
    stand = first_level.box_mesh(s, "stand", 12, 12, 70, "class_iron.png")
    bowl = first_level.box_mesh(s, "bowl", 28, 28, 14, "class_iron.png")
    fire = first_level.box_mesh(s, "fire", 18, 18, 30, "class_fire.png")
    s.visual_scene("scene", [bdae.Node("brazier", name="brazier", children=[
        bdae.Node("stand-node", instances=[stand]),
        bdae.Node("bowl-node", position=(0, 0, 70), instances=[bowl]),
        bdae.Node("fire-node", name="fire", position=(0, 0, 84), instances=[fire])])])
    s.animation("flicker", target="fire-node", type=bdae.SCALE, times=[0, 250, 500, 750, 1000],
                values=[(1, 1, 1), (0.9, 0.9, 1.25), (1.1, 1.1, 0.85), (0.95, 0.95, 1.15), (1, 1, 1)])
    s.clip("burn", 0, 1000)
    return s


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: class_selection.py OUT\n")
        return 2
    out = argv[1]
    scenes = {"3D/OptimizedMaxFiles/CLASS_SELECTION.bdae": (class_scene(), ["class_floor.png", "class_wall.png"]
                                                            + list(CLASS_TEXTURES)),
              "3D/characters/vavozi/vavozi_modular.bdae": hall_hero(),
              "3D/GameObjects/brazier.bdae": (brazier(), ["class_iron.png", "class_fire.png"])}
    for rel, (scene, textures) in sorted(scenes.items()):
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(scene.to_bytes())
        # Texture names are looked up beside the scene that names them.
        draw(os.path.dirname(path), textures)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
