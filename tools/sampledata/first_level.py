#!/usr/bin/env python3
"""Writes the first level of the sample data on top of a design folder, with the project's
independent writers: tools/bdae (scenes and animation libraries), tools/pathfind (navigation)
and tools/levelscripts (compiled level scripts); its textures are drawn with ImageMagick.

    first_level.py OUT DESIGN_FOLDER

DESIGN_FOLDER is a folder written by tools/designdata/write_design_data.py (its manifest.txt
gives the rows of each dictionary table). OUT receives, laid out like the executable's folder
below "data":
    3D/<Dict>/<dict>_NNN.bdae   one scene per row of ModelDict (the hero classes, monster
                                kinds, the quest giver, the faery's five looks and the wolf: a
                                skeleton and its skinned body under "root_character", made by
                                characters.py), EffectDict (particle bursts: hit sparks,
                                blood, a spell, the quest marker, pick-up glitter, a heal),
                                ProjectileDict and GameObjectDict (props: stones; the gate's row
                                iron bars that sink with the door's clips, the chest's row a
                                banded box whose lid turns on its hinge, the brazier's a bronze
                                bowl with a fire of particles), and one animation library
                                per row of AnimDict (a clip "clip" keyed on the skeletons'
                                joints: idle, run with its footsteps, three attacks raising
                                "attack_mainhand", hit, death ... as first_level_rows.py names
                                them)
    3D/camera/CameraTests.bdae  the level camera: node "PlayerCamera_Default" and clip "Idle"
    3D/level/first_floor.bdae   the walkable ground: one textured 2000 x 2000 square
    3D/level/first_wall.bdae    a wall block, the inner walls' look (the colmap's boxes stop bodies)
    3D/<folder>/first_*.png      the textures, drawn with ImageMagick beside the scenes that
                                name them (the engine looks them up in the scene's folder)
    scene/001_CATACOMBS_gvmerge.xml the level: floor, room, player and entry point, two grunts, a
                                brute, a boss and a wolf, the quest giver, the faery, the quest's
                                launcher and objectives, the cut-scene's trigger, chest,
                                brazier, trap, the locked gate and its trigger, the exit zone
                                to the world map (open once the quest is done), inner walls
    scene_colmaps/001_CATACOMBS.colmap  the walls as collision boxes
    scene_paths/001_CATACOMBS.pf  10 x 10 tiles of 200 units, the wall tiles obstructed
    scripts/first_pyscripts.bin, first_pyscriptnames.bin   the level scripts: "Start";
                                "OpenGate" that the gate's trigger runs; the opening cut-scene
                                "Intro" (the camera visits the quest giver, the faery speaks,
                                the quest becomes available); "GiveQuest" that the quest
                                giver's launcher runs; "QuestDone" that closes the quest with
                                its reward and saves; "GiverThanks", the giver's word after it
    PyData/scripts_pyscripts.bin, scripts_pyscriptnames.bin   the global scripts
                                ("ShowUnlockedTrophies")
    3D/GameObjects/itemdrops.bdae   the looks of dropped items, one node per drop look: a bag of
                                gold, a potion flask, a sword on the ground, a leather bag
Everything is deterministic: the same design folder gives the same bytes.
"""
import math
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
for tool in ("bdae", "pathfind", "levelscripts"):
    sys.path.insert(0, os.path.join(ROOT, "tools", tool))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bdae  # noqa: E402
import characters  # noqa: E402
import levelscripts  # noqa: E402
import pathfind  # noqa: E402


def designed_rows():
    """The designed rows (first_level_rows.py), read as the design writer reads them."""
    scope = {}
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "first_level_rows.py")
    with open(path, encoding="utf-8") as f:
        exec(compile(f.read(), path, "exec"), scope)
    return scope


ROWS = designed_rows()
LEVEL = "001_CATACOMBS"
GROUND = 2000.0          # the ground square: x and y from 0 to GROUND
TILES = int(GROUND / pathfind.TILE)
# Walls: the tiles of the outer ring, and a short inner wall with a gap of two tiles, wide
# enough for a body (a tile across) to pass, which the gate closes.
GATE_COLUMN, GATE_ROWS = 5, (3, 4)
INNER_WALL = [(GATE_COLUMN, r) for r in range(2, 7) if r not in GATE_ROWS]
GATE_AT = ((GATE_COLUMN + 0.5) * pathfind.TILE, GROUND - (GATE_ROWS[0] + 0.5 * len(GATE_ROWS)) * pathfind.TILE)
# The gate's box (across the wall, along it, height): it spans the gap short of the wall
# blocks on either side, so that it marks the gap's tiles alone as obstructed while closed.
GATE_BOX = (60.0, len(GATE_ROWS) * pathfind.TILE - 20.0, 250.0)
HERO_AT = (500.0, 500.0, 0.0)
# Monsters: (name, CharacterTable row name, position); the rows are designed in
# first_level_rows.py (5 grunt, 6 brute, 7 boss, 10 the wolf, alone in the south-east corner).
MONSTERS = [("Monster01", "Minion", (1500.0, 500.0, 0.0)),
            ("Monster03", "Minion", (1650.0, 750.0, 0.0)),
            ("Monster02", "CharacterTable_0006", (1500.0, 1300.0, 0.0)),
            ("Boss01", "CharacterTable_0007", (1500.0, 1650.0, 0.0)),
            ("Monster04", "CharacterTable_%04d" % ROWS["WOLF_ROW"], (1750.0, 250.0, 0.0))]
# The quest giver stands west of the entry; the faery waits beside the hero and joins it.
GIVER_AT = (300.0, 800.0, 0.0)
FAERY_AT = (650.0, 450.0, 0.0)
CHEST_AT = (700.0, 1500.0, 0.0)
# The brazier decor shows GameObjectDict row 1.
BRAZIER_MODEL = 1
# The looks of the ModelDict rows (characters.py): 0-2 the hero classes, 3-5 the grunt, the
# brute and the boss, 6 the quest giver, 7-11 the faery in the colour of each of the five
# elements, 12 the wolf; each with its atlas texture beside the scenes.
FAERY_ELEMENTS = ["first_faery.png", "first_faery_fire.png", "first_faery_water.png", "first_faery_storm.png",
                  "first_faery_earth.png"]
MODEL_LOOKS = [(("first_%s.png" % name) if not name.startswith("faery") else FAERY_ELEMENTS[int(name[5:])], name, look)
               for name, look in characters.model_looks()]
# Item drops: a look per drop node, beside the default bag.
DROP_LOOKS = ["drop_gold", "drop_potion", "drop_sword", "dummy_itemdrop_bag"]




def wall_tiles():
    ring = [(c, r) for c in range(TILES) for r in range(TILES) if c in (0, TILES - 1) or r in (0, TILES - 1)]
    return ring + INNER_WALL


def dictionary_rows(design):
    """{table: rows} of the design manifest."""
    rows = {}
    with open(os.path.join(design, "manifest.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 4 and fields[0] == "table":
                rows[fields[1]] = int(fields[2])
    return rows


def textured_quad(s, name, size_x, size_y, z, texture, repeat, color=(255, 255, 255, 255)):
    """A rectangle of the given sizes centred on the origin in the z plane, facing up, with its
    texture (the world takes a floor's mesh as centred on the floor object's position)."""
    img = s.image(name + "-image", texture)
    eff = s.effect(name + "-effect", diffuse=color, ambient=color)
    mat = s.material(name + "-material", effect=eff, image=img)
    hx, hy = size_x / 2, size_y / 2
    positions = [(-hx, -hy, z), (hx, -hy, z), (hx, hy, z), (-hx, hy, z)]
    uvs = [(0, 0), (repeat, 0), (repeat, repeat), (0, repeat)]
    mesh = bdae.Mesh(positions, [bdae.MeshBuffer([0, 1, 2, 0, 2, 3], streams=(0, 1, 2, -1, -1))],
                     normals=[(0, 0, 1)] * 4, uvs=uvs)
    s.geometry(name, mesh)
    return bdae.InstanceGeometry("#" + name, materials=[mat])


def box_geometry(s, name, hx, hy, h, texture, deformed=0):
    """A textured box standing on the z = 0 plane, without its bottom: the geometry and its
    material; answers (material, vertex count)."""
    img = s.image(name + "-image", texture)
    eff = s.effect(name + "-effect")
    mat = s.material(name + "-material", effect=eff, image=img)
    corners = [(-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy)]
    positions, normals, uvs, indices = [], [], [], []
    for i in range(4):
        (ax, ay), (bx, by) = corners[i], corners[(i + 1) % 4]
        nx, ny = (by - ay), -(bx - ax)
        length = (nx * nx + ny * ny) ** 0.5
        base = len(positions)
        positions += [(ax, ay, 0), (bx, by, 0), (bx, by, h), (ax, ay, h)]
        normals += [(nx / length, ny / length, 0)] * 4
        uvs += [(0, 1), (1, 1), (1, 0), (0, 0)]
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    base = len(positions)
    positions += [(-hx, -hy, h), (hx, -hy, h), (hx, hy, h), (-hx, hy, h)]
    normals += [(0, 0, 1)] * 4
    uvs += [(0, 0), (1, 0), (1, 1), (0, 1)]
    indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    mesh = bdae.Mesh(positions, [bdae.MeshBuffer(indices, streams=(0, 1, 2, -1, -1))], normals=normals, uvs=uvs)
    s.geometry(name, mesh, deformed=deformed)
    return mat, len(positions)


def box_mesh(s, name, hx, hy, h, texture):
    mat, _ = box_geometry(s, name, hx, hy, h, texture)
    return bdae.InstanceGeometry("#" + name, materials=[mat])


def character(row):
    """The model of a ModelDict row (its look by MODEL_LOOKS): a jointed skeleton under
    "root_character" and its skinned body, modular for the hero classes. It has no clip of its
    own: its animations are the AnimDict libraries the tables name, and a built-in animator
    would stand before theirs on the node."""
    texture, name, look = MODEL_LOOKS[row % len(MODEL_LOOKS)]
    return characters.model_scene(name, look, texture)


PROP_TEXTURE = "first_props.png"


def prop_material(s, name):
    img = s.image(name + "-image", PROP_TEXTURE)
    eff = s.effect(name + "-effect")
    return s.material(name + "-material", effect=eff, image=img)


def chest():
    """The chest: a banded wooden box and a lid hinged at its back edge that swings open.
    Built-in clips "Idle" and "Activate"; the loot drops when the opening clip raises
    "opened"."""
    s = bdae.Scene()
    mat = prop_material(s, "chest")
    # The bands stand out above and beside the wood but not past its back and front: the
    # chest's box is the wood's, 80 x 56.
    body = characters.joined(characters.block((0, 0, 20), (40, 28, 20), "wood"),
                             *[characters.block((x, 0, 20), (3, 28, 21), "bronze") for x in (-25, 25)])
    lid = characters.joined(characters.block((0, 0, 6), (40, 28, 6), "wood"),
                            *[characters.block((x, 0, 6), (3, 28, 7), "bronze") for x in (-25, 25)])
    # The lid hangs from the hinge on the back edge: it reaches forward (-y) from there.
    s.visual_scene("scene", [bdae.Node("chest", children=[
        bdae.Node("box-node", name="box", instances=[characters.static_geometry(s, "box", body, mat)]),
        bdae.Node("lid-node", name="lid", position=(0, 28, 40), children=[
            bdae.Node("lid-body", position=(0, -28, 0), instances=[characters.static_geometry(s, "lid", lid, mat)])])])])
    # The lid turns up and back about the hinge.
    closed, opened = characters.quat(characters.X, 0), characters.quat(characters.X, -105)
    s.animation("lift", target="lid-node", type=bdae.ROTATION, times=[0, 100, 500], values=[closed, closed, opened])
    s.clip("Idle", 0, 100)
    s.clip("Activate", 100, 500)
    s.events([(480, ["opened"])])
    return s


def brazier():
    """A bronze brazier on three feet, its fire a particle emitter above the bowl."""
    s = bdae.Scene()
    mat = prop_material(s, "brazier")
    feet = [characters.block((18 * math.cos(a), 18 * math.sin(a), 6), (5, 5, 6), "bronze")
            for a in (0.0, 2.094, 4.189)]
    stand = characters.joined(
        characters.shape((0, 0, 8), (0, 0, 1), [(0, 0), (0, 14), (6, 6), (34, 5), (38, 0)], "bronze"),
        characters.shape((0, 0, 36), (0, 0, 1), [(0, 0), (2, 22), (12, 36), (24, 40), (24, 0)], "bronze"),
        characters.shape((0, 0, 56), (0, 0, 1), [(0, 0), (0, 30), (4, 24), (6, 0)], "stone"), *feet)
    fire_image = s.image("fire-image", "first_fire.png")
    fire_effect = s.effect("fire-effect", diffuse=(255, 255, 255, 255), ambient=(255, 255, 255, 255))
    fire = s.material("fire-material", effect=fire_effect, image=fire_image, additive=1)
    s.emitter("fire-emitter", type=EMITTER_SPHERE, shape=(14.0,), max_particles=24,
              floats={"BirthRate": 30.0, "Life": 600.0, "LifeVariation": 150.0, "TargetSize": 16.0,
                      "SizeVariation": 4.0, "Speed": 50.0, "SpeedVariation": 15.0})
    s.visual_scene("scene", [bdae.Node("brazier", children=[
        bdae.Node("stand-node", name="stand", instances=[characters.static_geometry(s, "stand", stand, mat)]),
        bdae.Node("fire-node", name="fire", position=(0, 0, 66), instances=[bdae.InstanceEmitter("#fire-emitter", [fire])])])])
    return s


# The visual effects: EffectDict rows as particle bursts, by row: hit sparks, blood, a spell's
# burst, the quest marker's glow, the pick-up glitter and a heal. (texture, particles a second,
# particle life ms, size, speed, effect length ms)
EFFECT_LOOKS = [("first_fx_spark.png", 60.0, 300.0, 14.0, 260.0, 400),
                ("first_fx_blood.png", 50.0, 350.0, 12.0, 180.0, 400),
                ("first_fx_spell.png", 80.0, 500.0, 24.0, 220.0, 700),
                ("first_fx_marker.png", 12.0, 900.0, 18.0, 40.0, 1000),
                ("first_fx_glitter.png", 40.0, 400.0, 10.0, 120.0, 500),
                ("first_fx_heal.png", 30.0, 600.0, 16.0, 80.0, 700)]
# Particle emitter kind (a sphere of the shape's radius) and the channel of its birth rate.
EMITTER_SPHERE, BIRTH_RATE_CHANNEL = 1, 28


def particle_effect(row):
    """One particle burst: an additive textured emitter under "fx_node_<row>" (the
    AnimatedEffectTable rows name that node) whose birth rate falls to 0 at the end of the
    effect's clip, so that a played effect ends."""
    texture, rate, life, size, speed, length = EFFECT_LOOKS[row % len(EFFECT_LOOKS)]
    s = bdae.Scene()
    img = s.image("fx-image", texture)
    eff = s.effect("fx-effect", diffuse=(255, 255, 255, 255), ambient=(255, 255, 255, 255))
    mat = s.material("fx-material", effect=eff, image=img, additive=1)
    s.emitter("fx-emitter", type=EMITTER_SPHERE, shape=(20.0,), max_particles=32,
              floats={"BirthRate": rate, "Life": life, "LifeVariation": life / 4, "TargetSize": size,
                      "SizeVariation": size / 4, "Speed": speed, "SpeedVariation": speed / 4})
    s.visual_scene("scene", [bdae.Node("fx_node_%d" % row, position=(0, 0, 60),
                                       instances=[bdae.InstanceEmitter("#fx-emitter", [mat])])])
    s.animation("fx-birth", target="fx-emitter", type=BIRTH_RATE_CHANNEL, times=[0, length // 2, length],
                values=[rate, rate, 0.0])
    s.clip("fx", 0, length)
    return s


def drop_look(name):
    """A drop's shape: a gold bag, a potion flask, a sword lying down, a leather bag."""
    if name == "drop_gold":
        return characters.joined(characters.shape((0, 0, 0), (0, 0, 1), [(0, 0), (1, 11), (8, 14), (14, 9), (17, 5),
                                                                         (20, 7), (22, 0)], "gold"))
    if name == "drop_potion":
        return characters.joined(
            characters.shape((0, 0, 0), (0, 0, 1), [(0, 0), (1, 8), (8, 9), (14, 6), (16, 3), (21, 3)], "potion"),
            characters.shape((0, 0, 20), (0, 0, 1), [(0, 0), (0, 3.5), (5, 3.5), (5, 0)], "wood"))
    if name == "drop_sword":
        return characters.joined(characters.block((0, 0, 2), (2.5, 30, 1.2), "stone"),
                                 characters.block((0, 31, 2), (9, 2, 2), "bronze"),
                                 characters.block((0, 39, 2), (2, 7, 2), "wood"))
    return characters.joined(characters.shape((0, 0, 0), (0, 0, 1), [(0, 0), (1, 12), (9, 15), (15, 10), (18, 6),
                                                                     (21, 8), (24, 0)], "bag"))


def item_drops():
    """The drop looks: one node per ItemAudioVisualTable drop node name, its id the name with
    "-node" after it (the id the game looks a single object's node up by)."""
    s = bdae.Scene()
    mat = prop_material(s, "drops")
    nodes = []
    for name in sorted(DROP_LOOKS):
        mesh = characters.static_geometry(s, name + "-mesh", drop_look(name), mat)
        nodes.append(bdae.Node(name + "-node", name=name, children=[bdae.Node(name + "-body", instances=[mesh])]))
    s.visual_scene("scene", nodes)
    return s


def prop(row):
    """Any other prop or projectile: a stone, its lumps by the row."""
    s = bdae.Scene()
    mat = prop_material(s, "stone")
    stone = characters.shape((0, 0, 0), (0, 0, 1), characters.stone_profile(34.0, 42.0, row), "stone", sides=10,
                             squash=(1.0, 0.8))
    s.visual_scene("scene", [bdae.Node("prop_%03d" % row, children=[
        bdae.Node("block-node", instances=[characters.static_geometry(s, "block", stone, mat)])])])
    return s


def door():
    """The gate: iron bars across the wall's gap on two cross bars, that sink into the ground.
    Built-in clips "IdleClosed", "Open", "IdleOpened" and "Close", as the door plays them; the
    door is open or closed when its clip raises "opened" or "closed"."""
    s = bdae.Scene()
    mat = prop_material(s, "gate")
    span, height = GATE_BOX[1], GATE_BOX[2]
    count = 12
    bars = [characters.block((0, -span / 2 + (i + 0.5) * span / count, height / 2), (8, 11, height / 2), "iron")
            for i in range(count)]
    cross = [characters.block((0, 0, z), (10, span / 2, 8), "iron") for z in (40, height - 30)]
    gate = characters.joined(*(bars + cross))
    s.visual_scene("scene", [bdae.Node("gate", children=[
        bdae.Node("slab-node", name="slab", instances=[characters.static_geometry(s, "bars", gate, mat)])])])
    s.animation("sink", target="slab-node", type=bdae.POSITION, times=[0, 100, 700, 800, 1400],
                values=[(0, 0, 0), (0, 0, 0), (0, 0, -260), (0, 0, -260), (0, 0, 0)])
    s.clip("IdleClosed", 0, 100)
    s.clip("Open", 100, 700)
    s.clip("IdleOpened", 700, 800)
    s.clip("Close", 800, 1400)
    s.events([(690, ["opened"]), (1390, ["closed"])])
    return s


def animation_library(row, clips):
    """The clip of an AnimDict row: its length and events from the designed clips, with the
    walk's footsteps (rows past them are spare half-second sways), keyed on the skeletons'
    joints (characters.py)."""
    name, length, events = clips[row] if row < len(clips) else ("spare%d" % row, 500, [])
    return characters.clip_library(name, length, characters.clip_events(name, length, events))


# The level camera's place on the rig that follows the hero: 900 units back along the ground's
# diagonal and 1050 up, looking 45 degrees down toward -x +y. The game gives the level camera the
# up vector (-1, -1, 0) and turns the movement pad's drags by 45 degrees onto the ground (up the
# screen is toward -x +y, right toward +x +y): only a camera looking along that diagonal shows the
# world's vertical upright on the landscape screen and the ground as the pad walks it.
CAMERA_BACK, CAMERA_HEIGHT, CAMERA_PITCH = 900.0, 1050.0, 45.0


def camera():
    s = bdae.Scene()
    s.camera("camera", fov=60, aspect=320.0 / 480.0, target="")
    back = CAMERA_BACK / math.sqrt(2.0)
    # Cameras look along their local -z: tipped up from straight down, then turned to the diagonal.
    look = characters.compose((characters.X, -(90.0 - CAMERA_PITCH)), (characters.Z, -135.0))
    s.visual_scene("scene", [bdae.Node("rig", children=[
        bdae.Node("PlayerCamera_Default", position=(back, -back, CAMERA_HEIGHT), rotation=look,
                  instances=[bdae.InstanceCamera("#camera")])])])
    s.animation("sway", target="rig", type=bdae.POSITION, times=[0, 1000], values=[(0, 0, 0), (0, 0, 0)])
    s.clip("Idle", 0, 1000)
    return s


def ground():
    s = bdae.Scene()
    quad = textured_quad(s, "ground", GROUND, GROUND, 0.0, "first_ground.png", 8)
    s.visual_scene("scene", [bdae.Node("ground-node", name="ground", instances=[quad])])
    return s


def wall():
    s = bdae.Scene()
    block = box_mesh(s, "wall", pathfind.TILE / 2, pathfind.TILE / 2, 250, "first_wall.png")
    s.visual_scene("scene", [bdae.Node("wall-node", name="wall", instances=[block])])
    return s


def draw_textures(textures):
    """Tiles drawn with ImageMagick; fixed sizes and no time stamps, so the bytes repeat."""
    os.makedirs(textures, exist_ok=True)
    pictures = {
        "first_ground.png": ["-size", "64x64", "xc:#5a6b3a", "-fill", "#4b5a30",
                             "-draw", "rectangle 0,0 31,31", "-draw", "rectangle 32,32 63,63"],
        "first_wall.png": ["-size", "64x64", "xc:#7d7468", "-fill", "#5e574e",
                           "-draw", "rectangle 0,30 63,33", "-draw", "rectangle 30,0 33,30",
                           "-draw", "rectangle 10,34 13,63", "-draw", "rectangle 50,34 53,63"],
        "first_fire.png": ["-size", "32x32", "radial-gradient:#fff0a0-#000000"],
        "first_fx_spark.png": ["-size", "32x32", "radial-gradient:#ffffc0-#000000"],
        "first_fx_blood.png": ["-size", "32x32", "radial-gradient:#e02020-#000000"],
        "first_fx_spell.png": ["-size", "32x32", "radial-gradient:#a0c0ff-#000000"],
        "first_fx_marker.png": ["-size", "32x32", "radial-gradient:#ffd040-#000000"],
        "first_fx_glitter.png": ["-size", "32x32", "radial-gradient:#ffffff-#000000"],
        "first_fx_heal.png": ["-size", "32x32", "radial-gradient:#80ff80-#000000"],
    }
    for name, args in sorted(pictures.items()):
        subprocess.run(["convert"] + args + ["-strip", "-define", "png:exclude-chunks=date,time",
                                             "PNG24:" + os.path.join(textures, name)], check=True)
    for texture, _, look in MODEL_LOOKS:
        characters.draw_atlas(look, os.path.join(textures, texture))
    characters.draw_atlas(characters.PROP_LOOK, os.path.join(textures, PROP_TEXTURE))


def level_xml():
    objects = [
        '  <Object gametype="Floor" name="FirstGround" dae="data/3D/level/first_floor.bdae" '
        'position="%g, %g, 0"/>\n' % (GROUND / 2, GROUND / 2),
        # The floor is only the walk surface and is never drawn: the ground's look is a decor
        # of the same mesh at the same place.
        '  <Object gametype="Decor" name="FirstGroundLook" dae="data/3D/level/first_floor.bdae" '
        'position="%g, %g, 0"/>\n' % (GROUND / 2, GROUND / 2),
        '  <Object gametype="Player" name="Hero" position="%g, %g, %g"/>\n' % HERO_AT,
    ]
    for name, row, at in MONSTERS + [("Giver", "CharacterTable_%04d" % ROWS["GIVER_ROW"], GIVER_AT),
                                     ("Faery01", "CharacterTable_%04d" % ROWS["FAERY_ROW"], FAERY_AT)]:
        objects.append('  <Object gametype="Character" name="%s" charpropsname="%s" position="%g, %g, %g"/>\n'
                       % ((name, row) + at))
    quest = "QuestTable_%04d" % ROWS["QUEST"]
    done = "ConditionTable_%04d" % ROWS["COND_QUEST_DONE"]
    # The quest: the giver hands it out ("GiveQuest"); it asks for every grunt dead and a
    # return to the giver, and the last objective's script ("QuestDone") closes it.
    objects += [
        '  <Object gametype="QuestLauncher" name="QuestStart" questName="%s" questGiverName="Giver" '
        'startCineName="GiveQuest" position="%g, %g, 0"/>\n' % ((quest,) + GIVER_AT[:2]),
        '  <Object gametype="QuestHelper_KillAllEnemies" name="QuestGrunts" questName="%s" enemyTypeName="Minion" '
        'position="1500, 600, 0"/>\n' % quest,
        '  <Object gametype="QuestHelper_GoToActor" name="QuestReturn" questName="%s" actorName="Giver" '
        'compCineName="QuestDone" position="%g, %g, 0"/>\n' % ((quest,) + GIVER_AT[:2]),
        # The cut-scene runs once, as the hero first stands at the entry.
        '  <Object gametype="TriggerZone" name="IntroTrigger" script="Intro" position="%g, %g, 0" '
        'dimensions="200, 200, 200"/>\n' % HERO_AT[:2],
    ]
    # Props: the entry the player starts at, a chest, a brazier, a trap, a locked gate in the
    # gap of the inner wall that the "OpenGate" script opens, and the exit zone.
    objects += [
        # One room over the whole ground: characters outside every room are not updated.
        '  <Object gametype="RoomZone" name="Room01" position="%g, %g, 200" dimensions="%g, %g, 600"/>\n'
        % (GROUND / 2, GROUND / 2, GROUND, GROUND),
        '  <Object gametype="SpawnPoint" name="Entry0" entrypointID="0" position="%g, %g, 0"/>\n' % HERO_AT[:2],
        '  <Object gametype="OpenableContainer" name="Chest01" data="0" data_desc="OpenableContainers_0000" '
        'dae="data/3D/GameObjectDict/gameobjectdict_%03d.bdae" position="%g, %g, 0"/>\n'
        % ((ROWS["CHEST_MODEL"],) + CHEST_AT[:2]),
        '  <Object gametype="Decor" name="Brazier01" dae="data/3D/GameObjectDict/gameobjectdict_%03d.bdae" '
        'position="900, 900, 0"/>\n' % BRAZIER_MODEL,
        '  <Object gametype="TriggerTrap" name="Trap01" data="TriggerTraps_0000" position="250, 1750, 0" '
        'dimensions="100, 100, 100"/>\n',
        '  <Object gametype="Door" name="Gate01" data="Doors_0000" opened="0" position="%g, %g, 0" '
        'dimensions="%g, %g, %g"/>\n' % (GATE_AT + GATE_BOX),
        # Stepping before the gate, west of either of its tiles, runs "OpenGate".
        '  <Object gametype="TriggerZone" name="GateTrigger" script="OpenGate" position="%g, %g, 0" '
        'dimensions="200, %g, 200"/>\n' % (GATE_AT[0] - pathfind.TILE, GATE_AT[1], len(GATE_ROWS) * pathfind.TILE),
        # The exit leads to the world map once the quest is done.
        '  <Object gametype="TriggerZoneExitLevel" name="ExitZone" levelID="1" entrypointID="0" maploc="0" '
        'condition_desc="%s" position="1700, 1700, 0" dimensions="200, 200, 200"/>\n' % done,
    ]
    for c, r in INNER_WALL:
        x, y = (c + 0.5) * pathfind.TILE, GROUND - (r + 0.5) * pathfind.TILE
        objects.append('  <Object gametype="Decor" name="InnerWall_%d_%d" dae="data/3D/level/first_wall.bdae" '
                       'position="%g, %g, 0"/>\n' % (c, r, x, y))
    attrs = ('scriptFile="data\\scripts\\first.pyscript" music="TitleMusic" ambientColor="0.6, 0.6, 0.6" '
             'fog_color="0.2, 0.25, 0.3" fog_start="1400" fog_end="3000" camera_znear="20" camera_zfar="3200"')
    return ('<?xml version="1.0" encoding="utf-8"?>\n<Level %s>\n%s</Level>\n' % (attrs, "".join(objects))).encode()


def colmap_xml():
    out = ['<?xml version="1.0" encoding="utf-8"?>\n<colmap>\n']
    for c, r in wall_tiles():
        x, y = (c + 0.5) * pathfind.TILE, GROUND - (r + 0.5) * pathfind.TILE
        out.append('  <Object gametype="ColBox" name="Wall_%d_%d" position="%g, %g, 0" dimensions="%g, %g, 250"/>\n'
                   % (c, r, x, y, pathfind.TILE, pathfind.TILE))
    out.append("</colmap>\n")
    return "".join(out).encode()


def navigation():
    floor = pathfind.GridFloor(TILES, TILES, min_x=0.0, max_y=GROUND)
    for c, r in wall_tiles():
        floor.block(c, r)
    floor.build_edges()
    return pathfind.pack([floor])


def scripts():
    c = levelscripts.command
    quest = ROWS["QUEST"]
    level = [("Start", [c("SetLevelState", 0, 1), c("Wait", 400), c("SetLevelState", 0, 2)]),
             ("OpenGate", [c("OpenDoor", "Gate01", True), c("SetLevelState", 1, 1)]),
             # The cut-scene: the camera goes to the giver, the faery speaks, the camera comes
             # back and the quest becomes available. Skipping it still frees the hero and
             # offers the quest.
             ("Intro", [c("LockCharacter", "Hero"), c("SetCameraTarget", 800, "Giver", True), c("Wait", 1000),
                        c("StartDialogID", ROWS["DIALOG_INTRO"]), c("WaitDialog"),
                        c("SetCameraTarget", 800, "", True), c("UnlockCharacter", "Hero"),
                        c("SetQuestState", quest, 1)]),
             # The giver's words, then the quest starts (its own dialogue opens).
             ("GiveQuest", [c("StartDialogID", ROWS["DIALOG_GIVE"]), c("WaitDialog"), c("SetQuestState", quest, 2)]),
             # Both objectives met: the quest ends with its reward, and the game is saved.
             ("QuestDone", [c("SetQuestState", quest, 3), c("SaveGame")]),
             ("GiverThanks", [c("StartDialogID", ROWS["DIALOG_THANKS"]), c("WaitDialog")])]
    return (levelscripts.script_file([s for _, s in level]), levelscripts.names_file([n for n, _ in level]))


def global_scripts():
    """The game's own scripts, loaded with every level: "ShowUnlockedTrophies" announces the
    trophies won (the level restarts it while some wait; an exit zone waits for them)."""
    c = levelscripts.command
    scripts = [("ShowUnlockedTrophies", [c("ShowTrophies")])]
    return (levelscripts.script_file([s for _, s in scripts]), levelscripts.names_file([n for n, _ in scripts]))


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: first_level.py OUT DESIGN_FOLDER\n")
        return 2
    out, design = argv[1], argv[2]
    rows = dictionary_rows(design)

    def write(rel, data):
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    for row in range(rows.get("ModelDict", 0)):
        write("3D/ModelDict/modeldict_%03d.bdae" % row, character(row).to_bytes())
    clips = ROWS["CLIPS"]
    for row in range(rows.get("AnimDict", 0)):
        write("3D/AnimDict/animdict_%03d.bdae" % row, animation_library(row, clips).to_bytes())
    door_row, chest_row = ROWS["DOOR_MODEL"], ROWS["CHEST_MODEL"]
    for table in ("EffectDict", "ProjectileDict", "GameObjectDict"):
        for row in range(rows.get(table, 0)):
            if (table, row) == ("GameObjectDict", door_row):
                scene = door()
            elif (table, row) == ("GameObjectDict", chest_row):
                scene = chest()
            elif (table, row) == ("GameObjectDict", BRAZIER_MODEL):
                scene = brazier()
            elif table == "EffectDict":
                scene = particle_effect(row)
            else:
                scene = prop(row)
            write("3D/%s/%s_%03d.bdae" % (table, table.lower(), row), scene.to_bytes())
    write("3D/camera/CameraTests.bdae", camera().to_bytes())
    write("3D/level/first_floor.bdae", ground().to_bytes())
    write("3D/level/first_wall.bdae", wall().to_bytes())
    write("3D/GameObjects/itemdrops.bdae", item_drops().to_bytes())
    # Texture names are looked up beside the scene that names them.
    textures = os.path.join(out, "3D", "textures")
    draw_textures(textures)
    for folder, names in (("level", ["first_ground.png", "first_wall.png"]),
                          ("ModelDict", sorted({look[0] for look in MODEL_LOOKS})),
                          ("EffectDict", sorted({look[0] for look in EFFECT_LOOKS})), ("ProjectileDict", [PROP_TEXTURE]),
                          ("GameObjectDict", [PROP_TEXTURE, "first_fire.png"]), ("GameObjects", [PROP_TEXTURE])):
        for name in names:
            with open(os.path.join(textures, name), "rb") as f:
                write("3D/%s/%s" % (folder, name), f.read())
    shutil.rmtree(textures)
    write("scene/%s_gvmerge.xml" % LEVEL, level_xml())
    write("scene_colmaps/%s.colmap" % LEVEL, colmap_xml())
    write("scene_paths/%s.pf" % LEVEL, navigation())
    script_bytes, name_bytes = scripts()
    write("scripts/first_pyscripts.bin", script_bytes)
    write("scripts/first_pyscriptnames.bin", name_bytes)
    script_bytes, name_bytes = global_scripts()
    write("PyData/scripts_pyscripts.bin", script_bytes)
    write("PyData/scripts_pyscriptnames.bin", name_bytes)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
