"""Writes the class-selection scene, the hero model and a decor model with the shared fixture
writer (tools/bdae), laid out below OUT as the game reads them:

    data/3D/OptimizedMaxFiles/CLASS_SELECTION.bdae   camera "ClassCamera" on a rig animated by
        the clips lol_1_idle .. lol_3_to_2 (the rig stands in front of the Warrior at x = -300,
        the Rogue at 0, the Mage at 300, looking along +y with z up); the dummies dummy_Warrior,
        dummy_Rogue, dummy_Mage; decor dummies dummy_gameobject_brazier_01 (spawns a brazier),
        and three malformed ones (no number, no name before the number, a name of 40 letters)
    data/3D/characters/vavozi/vavozi_modular.bdae     a red standing body, 60 x 40 x 170, skinned to
        the joints hips (its lower corners) and chest (its upper ones)
    data/3D/GameObjects/brazier.bdae                  a yellow block bobbing in a clip of its own
    data/3D/AnimDict/animdict_NNN.bdae                the clip libraries of the AnimDict rows (the
        chest sways)

OUT/manifest.txt lists the clips as "clip NAME START END". Usage: make_class_selection.py OUT"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "bdae"))
import bdae  # noqa: E402

ANIM_DICT_ROWS = 12
HERO_X = (-300.0, 0.0, 300.0)
HERO_COLOR = (230, 40, 30, 255)
DECOR_COLOR = (250, 210, 40, 255)
# (clip, start, end, rig x at start, rig x at end); the idle clips hold still.
CLIPS = [("lol_1_idle", 0, 400, -300, -300), ("lol_1_to_2", 500, 900, -300, 0),
         ("lol_2_idle", 1000, 1400, 0, 0), ("lol_2_to_1", 1500, 1900, 0, -300),
         ("lol_2_to_3", 2000, 2400, 0, 300), ("lol_3_idle", 2500, 2900, 300, 300),
         ("lol_3_to_2", 3000, 3400, 300, 0)]
MALFORMED = ["dummy_gameobject_torch", "dummy_gameobject_x01", "dummy_gameobject_" + "w" * 40 + "_01"]


BOX_QUADS = [(0, 1, 2, 3), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]


def box_geometry(s, name, hx, hy, h, color, deformed=0):
    """A box standing on z = 0, drawn from both sides (either winding faces the camera): its
    material and geometry; the four lower corners come first."""
    eff = s.effect(name + "-effect", diffuse=color, ambient=color, emission=color)
    mat = s.material(name + "-material", effect=eff, color=color)
    positions = [(x, y, z) for z in (0, h) for (x, y) in ((-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy))]
    indices = []
    for a, b, c, d in BOX_QUADS:
        indices += [a, b, c, a, c, d, a, c, b, a, d, c]
    mesh = bdae.Mesh(positions, [bdae.MeshBuffer(indices, streams=(0, -1, -1, -1, -1))])
    s.geometry(name, mesh, deformed=deformed)
    return mat


def box(s, name, hx, hy, h, color):
    mat = box_geometry(s, name, hx, hy, h, color)
    return bdae.InstanceGeometry("#" + name, materials=[mat])


def class_scene():
    s = bdae.Scene()
    s.camera("ClassCamera-camera", fov=40, aspect=480.0 / 320.0, target="")
    # Collada cameras look along their local -z: a quarter turn about x makes that +y, with z up.
    camera = bdae.Node("ClassCamera", name="ClassCamera", rotation=(-0.7071068, 0, 0, 0.7071068),
                       instances=[bdae.InstanceCamera("#ClassCamera-camera")])
    rig = bdae.Node("rig", name="rig", position=(-300, -2000, 85), children=[camera])
    dummies = [bdae.Node(n, name=n, position=(x, 0, 0)) for n, x in
               zip(("dummy_Warrior", "dummy_Rogue", "dummy_Mage"), HERO_X)]
    decor = [bdae.Node("dummy_gameobject_brazier_01", name="dummy_gameobject_brazier_01", position=(150, 250, 0))]
    decor += [bdae.Node(n[:60], name=n, position=(0, 400, 0)) for n in MALFORMED]
    s.visual_scene("scene", [bdae.Node("class_selection", name="class_selection", children=[rig] + dummies + decor)])
    times, values = [], []
    for _, start, end, x0, x1 in CLIPS:
        times += [start, end]
        values += [(x0, -2000, 85), (x1, -2000, 85)]
    s.animation("rig-move", target="rig", type=bdae.POSITION, times=times, values=values)
    for name, start, end, _, _ in CLIPS:
        s.clip(name, start, end)
    return s


def hero():
    """A skinned body: its lower corners follow the joint "hips", its upper ones "chest"."""
    s = bdae.Scene()
    mat = box_geometry(s, "body", 30, 20, 170, HERO_COLOR, deformed=1)
    s.skin("body-skin", "#body", joints=["hips", "chest"], counts=[1] * 8,
           influences=[(0, 0)] * 4 + [(0, 1)] * 4)
    skeleton = bdae.Node("hips", name="hips", sid="hips", children=[bdae.Node("chest", name="chest", sid="chest")])
    s.visual_scene("scene", [bdae.Node("vavozi", name="vavozi", children=[
        bdae.Node("root_character", name="root_character", children=[
            skeleton, bdae.Node("body-node", name="body", instances=[
                bdae.InstanceController("#body-skin", materials=[mat])])])])])
    return s


def brazier():
    s = bdae.Scene()
    block = box(s, "block", 25, 25, 60, DECOR_COLOR)
    s.visual_scene("scene", [bdae.Node("brazier", name="brazier", children=[
        bdae.Node("block-node", name="block", instances=[block])])])
    s.animation("bob", target="block-node", type=bdae.POSITION, times=[0, 500, 1000],
                values=[(0, 0, 0), (0, 0, 10), (0, 0, 0)])
    s.clip("burn", 0, 1000)
    return s


def animation_library(row):
    """The clip of an AnimDict row: the hero's chest sways for half a second."""
    s = bdae.AnimationLibrary()
    s.animation("sway%d" % row, target="chest", type=bdae.POSITION, times=[0, 250, 500],
                values=[(0, 0, 0), (0, 0, 4), (0, 0, 0)])
    s.clip("clip", 0, 500)
    return s


def main(out):
    files = {"data/3D/OptimizedMaxFiles/CLASS_SELECTION.bdae": class_scene(),
             "data/3D/characters/vavozi/vavozi_modular.bdae": hero(),
             "data/3D/GameObjects/brazier.bdae": brazier()}
    # The clip libraries of the design tables' AnimDict rows (the test scale has 12).
    for row in range(ANIM_DICT_ROWS):
        files["data/3D/AnimDict/animdict_%03d.bdae" % row] = animation_library(row)
    for rel, scene in files.items():
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(scene.to_bytes())
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        for name, start, end, _, _ in CLIPS:
            f.write("clip %s %d %d\n" % (name, start, end))


if __name__ == "__main__":
    main(sys.argv[1])
