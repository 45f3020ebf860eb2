#!/usr/bin/env python3
"""The sample data folder keeper (tools/sampledata/sample_data.py) and the start-up pictures it
makes, read back with netpbm's tgatoppm as an independent reader.

    test_sample_data.py WORK_FOLDER [unittest arguments]
"""
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import unittest

import numpy

sys.dont_write_bytecode = True
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
KEEPER = os.path.join(ROOT, "tools", "sampledata", "sample_data.py")
PICTURES = os.path.join(ROOT, "tools", "sampledata", "make_startup_pictures.sh")
WORK = None

CELL_TOPS = [335, 368, 399, 431]


def keep(data, start_from=None):
    """The keeper's run on data, started as a copy of the kept folder start_from when given."""
    return subprocess.run([sys.executable, KEEPER] + (["--from", start_from] if start_from else []) + [data],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)


def fresh_sample(name):
    """A sample data folder kept anew under the work folder's NAME; fails on the keeper's error."""
    data = os.path.join(WORK, name, "data")
    shutil.rmtree(os.path.dirname(data), ignore_errors=True)
    run = keep(data)
    if run.returncode != 0:
        raise AssertionError(run.stderr)
    return data


def kept_sample(name):
    """The tests' kept sample data folder (ZAD_SAMPLE_DATA: the fixture of tests/CMakeLists.txt
    has the keeper check it), which a case reads and never changes; without one, a sample kept
    anew under the work folder's NAME."""
    return os.environ.get("ZAD_SAMPLE_DATA") or fresh_sample(name)


def sample_rows():
    """The names first_level_rows.py defines (its designed rows and constants)."""
    scope = {}
    rows = os.path.join(ROOT, "tools", "sampledata", "first_level_rows.py")
    with open(rows) as f:
        exec(compile(f.read(), rows, "exec"), scope)
    return scope


def read_tga(path):
    """The picture as rows top first of (r, g, b), decoded by netpbm."""
    ppm = subprocess.run(["tgatoppm", path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout
    # Header: P6, width, height, maximum, each after white space; then the samples.
    fields, position = [], 0
    while len(fields) < 4:
        while ppm[position:position + 1].isspace():
            position += 1
        end = position
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[position:end])
        position = end
    width, height = int(fields[1]), int(fields[2])
    samples = numpy.frombuffer(ppm[position + 1:position + 1 + width * height * 3], dtype=numpy.uint8)
    return samples.reshape(height, width, 3).astype(int)


class Folder(unittest.TestCase):
    def setUp(self):
        self.root = os.path.join(WORK, self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.root, ignore_errors=True)
        os.makedirs(self.root)
        self.data = os.path.join(self.root, "data")


class SampleFolder(Folder):
    def test_fresh_folder_is_made_whole_and_a_second_run_changes_nothing(self):
        first = keep(self.data)
        self.assertEqual(0, first.returncode, first.stderr)
        self.assertIn("made the start-up pictures", first.stdout)
        self.assertIn("made the design tables", first.stdout)
        self.assertIn("made the menu movies", first.stdout)
        for path in ["menus/quillfen.tga", "menus/splash_final.tga", "PyData/ai_pyarray.bin", "manifest.txt",
                     "menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf", "menus/ZRHUD_JP.swf"]:
            self.assertTrue(os.path.isfile(os.path.join(self.data, path)), path)
        stamp = os.stat(os.path.join(self.data, "menus/quillfen.tga")).st_mtime_ns
        second = keep(self.data)
        self.assertEqual((0, "", ""), (second.returncode, second.stdout, second.stderr))
        self.assertEqual(stamp, os.stat(os.path.join(self.data, "menus/quillfen.tga")).st_mtime_ns)

    def test_every_sound_the_tables_name_is_synthesised(self):
        if not shutil.which("soxi") or not shutil.which("sox"):
            self.skipTest("sox is not installed")
        data = kept_sample("sounds")
        with open(os.path.join(data, "manifest.txt")) as f:
            rows = [int(line.split()[2]) for line in f if line.startswith("table Sounds ")]
        self.assertEqual(1, len(rows))
        sounds = sorted(os.listdir(os.path.join(data, "sounds", "sfx")))
        # The game asks for the tables' names in lower case.
        self.assertEqual(["sound_%04d.wav" % row for row in range(rows[0])], sounds)
        # Rows 3 and 4 are "TitleMusic" and "DavodiBarracksMusic" (the combat theme): tunes;
        # the others are short effects. None is silent.
        for row, name in enumerate(sounds):
            path = os.path.join(data, "sounds", "sfx", name)
            info = subprocess.run(["soxi", path], stdout=subprocess.PIPE, universal_newlines=True, check=True).stdout
            self.assertIn("Sample Rate    : 22050", info)
            self.assertIn("Channels       : 1", info)
            self.assertIn("Precision      : 16-bit", info)
            seconds = float(subprocess.run(["soxi", "-D", path], stdout=subprocess.PIPE, universal_newlines=True,
                                           check=True).stdout)
            if row in (3, 4):
                self.assertGreater(seconds, 4.0, name)
            elif row != 0:
                self.assertLess(seconds, 0.5, name)
            stat = subprocess.run(["sox", path, "-n", "stat"], stderr=subprocess.PIPE, universal_newlines=True).stderr
            peak = float(re.search(r"Maximum amplitude:\s+([0-9.]+)", stat).group(1))
            self.assertGreater(peak, 0.05, name)

    def test_missing_or_changed_files_remake_only_their_part(self):
        self.assertEqual(0, keep(self.data, os.environ.get("ZAD_SAMPLE_DATA")).returncode)
        cases = [
            ("missing table", lambda d: os.remove(os.path.join(d, "PyData/ai_pyarray.bin")),
             "PyData/ai_pyarray.bin", "sample data: made the design tables in %s (1 missing)"),
            ("truncated picture", lambda d: os.truncate(os.path.join(d, "menus/splash_final.tga"), 100),
             "menus/splash_final.tga", "sample data: made the start-up pictures in %s (1 changed)"),
            ("missing folder", lambda d: shutil.rmtree(os.path.join(d, "menus")),
             "menus/quillfen.tga", "sample data: made the menu fonts in %s (1 missing)\n"
             "sample data: made the menu movies in %s (3 missing)\n"
             "sample data: made the start-up pictures in %s (2 missing)"),
            ("truncated movie", lambda d: os.truncate(os.path.join(d, "menus/ZRHUD_JP.swf"), 100),
             "menus/ZRHUD_JP.swf", "sample data: made the menu movies in %s (1 changed)"),
        ]
        for name, damage, path, said in cases:
            with self.subTest(name):
                with open(os.path.join(self.data, path), "rb") as f:
                    whole = f.read()
                damage(self.data)
                run = keep(self.data)
                self.assertEqual(0, run.returncode, run.stderr)
                self.assertEqual(said.replace("%s", self.data) + "\n", run.stdout)
                with open(os.path.join(self.data, path), "rb") as f:
                    self.assertEqual(whole, f.read())

    def test_a_copy_of_a_kept_folder_remakes_what_is_stale_in_the_copy_alone(self):
        kept = os.path.join(self.root, "kept")
        first = keep(kept, kept_sample("copied"))
        self.assertEqual(0, first.returncode, first.stderr)
        self.assertEqual("", first.stdout)
        # The kept folder with a changed table and a manifest line that leads out of it.
        table = os.path.join(kept, "PyData", "ai_pyarray.bin")
        with open(table, "rb") as f:
            whole = f.read()
        os.truncate(table, 100)
        with open(os.path.join(kept, "sample-manifest.txt"), "a") as f:
            f.write("file design %s 4 ../outside.txt\n" % ("0" * 64))
        run = keep(self.data, kept)
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual("sample data: made the design tables in %s (1 missing, 1 changed)\n" % self.data, run.stdout)
        with open(os.path.join(self.data, "PyData", "ai_pyarray.bin"), "rb") as f:
            self.assertEqual(whole, f.read())
        self.assertEqual(100, os.path.getsize(table))
        self.assertEqual(["data", "kept"], sorted(os.listdir(self.root)))
        # A folder that is there already is kept as it stands: nothing is copied into it.
        os.remove(os.path.join(self.data, "Komatuna P.ttf"))
        again = keep(self.data, kept)
        self.assertEqual(0, again.returncode, again.stderr)
        self.assertEqual("sample data: made the menu fonts in %s (1 missing)\n" % self.data, again.stdout)

    def test_partial_folder_without_manifest_is_completed(self):
        # An older run command made the folder once and never looked again.
        os.makedirs(os.path.join(self.data, "menus"))
        with open(os.path.join(self.data, "menus", "quillfen.tga"), "wb") as f:
            f.write(b"old")
        with open(os.path.join(self.data, "notes.txt"), "w") as f:
            f.write("the user's own file")
        run = keep(self.data)
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.data, "PyData", "ai_pyarray.bin")))
        self.assertGreater(os.path.getsize(os.path.join(self.data, "menus", "quillfen.tga")), 3)
        with open(os.path.join(self.data, "notes.txt")) as f:
            self.assertEqual("the user's own file", f.read())

    def test_path_in_the_way_is_reported_and_nothing_is_changed(self):
        cases = [
            ("data is a file", "data", "\"%s\" is in the way: the sample data needs a folder there"),
            ("a folder of it is a file", "data/menus", "\"%s\" is in the way: the sample data needs a folder there"),
            ("a file of it is a folder", "data/PyData/ai_pyarray.bin",
             "\"%s\" is in the way: the sample data needs a file there"),
        ]
        for name, blocker, said in cases:
            with self.subTest(name):
                shutil.rmtree(self.data, ignore_errors=True)
                if os.path.isfile(self.data):
                    os.remove(self.data)
                blocked = os.path.join(self.root, blocker)
                os.makedirs(os.path.dirname(blocked), exist_ok=True)
                if name.endswith("is a folder"):
                    os.makedirs(blocked)
                else:
                    with open(blocked, "w") as f:
                        f.write("mine")
                before = sorted(os.walk(self.root))
                run = keep(self.data)
                self.assertEqual(1, run.returncode)
                self.assertIn(said % blocked, run.stderr)
                self.assertIn("Move or remove it", run.stderr)
                self.assertEqual(before, sorted(os.walk(self.root)))


class StartupPictures(Folder):
    @classmethod
    def setUpClass(cls):
        data = os.environ.get("ZAD_SAMPLE_DATA")
        if not data:
            data = os.path.join(WORK, "pictures")
            shutil.rmtree(data, ignore_errors=True)
            subprocess.run(["bash", PICTURES, data], check=True)
        cls.logo = read_tga(os.path.join(data, "menus", "quillfen.tga"))
        cls.splash = read_tga(os.path.join(data, "menus", "splash_final.tga"))

    def test_sizes_are_the_ones_the_game_draws(self):
        self.assertEqual((320, 480, 3), self.logo.shape)
        self.assertEqual((512, 512, 3), self.splash.shape)

    def test_pictures_are_drawings_not_flat_fields(self):
        for name, picture in [("logo", self.logo), ("splash", self.splash[:320, :480])]:
            colours = numpy.unique(picture.reshape(-1, 3), axis=0)
            self.assertGreater(len(colours), 200, name)
            # The title is drawn in gold: warm, bright pixels.
            gold = (picture[:, :, 0] > 180) & (picture[:, :, 1] > 140) & (picture[:, :, 2] < 140)
            self.assertGreater(int(gold.sum()), 1000, name)

    def test_the_title_is_upright_in_the_logo(self):
        # Rows top first: the gold of the title lies in the upper half, the mire below it.
        gold = (self.logo[:, :, 0] > 180) & (self.logo[:, :, 1] > 140) & (self.logo[:, :, 2] < 140)
        rows = numpy.nonzero(gold.any(axis=1))[0]
        self.assertLess(rows.mean(), 160)
        self.assertLess(int(self.logo[300, 10].sum()), int(self.logo[310, 240].sum()) + 200)

    def test_animation_cells_show_a_dot_stepping_round(self):
        cells = []
        for k in range(13):
            left, top = 346 + 32 * (k % 4), CELL_TOPS[k // 4]
            cells.append(self.splash[top:top + 30, left:left + 30])
        for k, cell in enumerate(cells):
            brightness = cell.sum(axis=2)
            ys, xs = numpy.nonzero(brightness >= brightness.max() - 30)
            angle = math.degrees(math.atan2(ys.mean() - 14.5, xs.mean() - 14.5))
            expected = -90 + 360 * k / 13
            difference = (angle - expected + 180) % 360 - 180
            self.assertLess(abs(difference), 12, "cell %d at %.1f degrees" % (k, angle))
        for a in range(13):
            for b in range(a + 1, 13):
                self.assertFalse(numpy.array_equal(cells[a], cells[b]), "cells %d and %d" % (a, b))

    def test_the_animation_corner_of_the_splash_is_dark(self):
        # The game draws the animation over the splash at x 440-470, y 10-40.
        self.assertLess(int(self.splash[10:40, 440:470].max()), 40)

    def test_test_pattern_keeps_its_flat_fields(self):
        pattern = os.path.join(self.root, "pattern")
        subprocess.run(["bash", PICTURES, "--test-pattern", pattern], check=True)
        logo = read_tga(os.path.join(pattern, "menus", "quillfen.tga"))
        splash = read_tga(os.path.join(pattern, "menus", "splash_final.tga"))
        self.assertTrue((logo == [200, 40, 40]).all())
        self.assertTrue((splash[:320, :480] == [40, 40, 200]).all())
        for k in range(13):
            left, top = 346 + 32 * (k % 4), CELL_TOPS[k // 4]
            self.assertTrue((splash[top:top + 30, left:left + 30] == [0, 20 * k + 10, 0]).all(), k)


class FirstLevel(unittest.TestCase):
    """The first level as the keeper makes it, read back with the tools' own readers
    (tools/bdae, tools/pathfind, tools/levelscripts), xmllint and ImageMagick's identify."""

    @classmethod
    def setUpClass(cls):
        cls.data = kept_sample("firstlevel")
        for tool in ("bdae", "pathfind", "levelscripts"):
            sys.path.insert(0, os.path.join(ROOT, "tools", tool))
        import xml.etree.ElementTree as ElementTree
        cls.level = ElementTree.parse(os.path.join(cls.data, "scene", "001_CATACOMBS_gvmerge.xml")).getroot()
        cls.colmap = ElementTree.parse(os.path.join(cls.data, "scene_colmaps", "001_CATACOMBS.colmap")).getroot()

    def path(self, game_path):
        """A path the game names from its folder ("data/...") inside the sample folder."""
        self.assertTrue(game_path.startswith("data/"), game_path)
        return os.path.join(self.data, game_path[len("data/"):])

    def test_the_level_and_its_map_are_well_formed_xml(self):
        for rel in ("scene/001_CATACOMBS_gvmerge.xml", "scene_colmaps/001_CATACOMBS.colmap"):
            run = subprocess.run(["xmllint", "--noout", os.path.join(self.data, rel)], stderr=subprocess.PIPE)
            self.assertEqual(0, run.returncode, run.stderr)

    def test_the_ground_is_drawn_by_a_decor_of_the_floors_mesh_where_the_floor_lies(self):
        # The floor is the walk surface only and never drawn; a decor gives the ground its look.
        floors = [o for o in self.level if o.get("gametype") == "Floor"]
        self.assertEqual(1, len(floors))
        looks = [o for o in self.level if o.get("gametype") == "Decor" and o.get("dae") == floors[0].get("dae")]
        self.assertEqual(1, len(looks))
        self.assertEqual(floors[0].get("position"), looks[0].get("position"))
        self.assertTrue(os.path.isfile(self.path(looks[0].get("dae"))))

    def test_every_scene_the_level_names_exists_and_its_textures_lie_beside_it(self):
        import bdae
        scenes = {o.get("dae") for o in self.level if o.get("dae")}
        scenes.add("data/3D/camera/CameraTests.bdae")
        with open(os.path.join(self.data, "manifest.txt")) as f:
            for line in f:
                fields = line.split()
                if len(fields) == 4 and fields[0] == "table" and fields[1].endswith("Dict"):
                    scenes.update("data/3D/%s/%s_%03d.bdae" % (fields[1], fields[1].lower(), row)
                                  for row in range(int(fields[2])))
        self.assertGreater(len(scenes), 30)
        for scene in sorted(scenes):
            with open(self.path(scene), "rb") as f:
                read = bdae.read(f.read())
            for image in read["images"]:
                picture = os.path.join(os.path.dirname(self.path(scene)), image["file"])
                size = subprocess.run(["identify", "-format", "%w %h", picture], stdout=subprocess.PIPE,
                                      check=True).stdout.split()
                self.assertGreaterEqual(int(size[0]), 32, picture)

    def test_the_characters_have_a_skeleton_a_skinned_body_and_the_clips_the_animation_rows_name(self):
        import bdae
        scope = sample_rows()
        for row in range(scope["ROWS"]["ModelDict"]):
            with open(os.path.join(self.data, "3D", "ModelDict", "modeldict_%03d.bdae" % row), "rb") as f:
                read = bdae.read(f.read())
            # No clip of its own: a built-in animator would stand before the libraries' one.
            self.assertEqual([], read["clips"], row)
            nodes, parents = {}, {}

            def walk(node, parent):
                nodes[node["id"]] = node
                parents[node["id"]] = parent
                for child in node["children"]:
                    walk(child, node["id"])
            for node in read["nodes"]:
                walk(node, None)
            # The skeleton hangs under "root_character" from the joint the clips bob ("body-node"),
            # every joint a node whose scope id is its name; the body is a skin over it (a
            # modular skin for the three hero classes).
            self.assertEqual("root_character", parents["body-node"], row)
            self.assertEqual("body-node", nodes["body-node"]["sid"])
            joints = [n for n in nodes.values() if n["sid"]]
            self.assertTrue(20 <= len(joints) <= 40, (row, len(joints)))
            for name in ("pelvis", "spine", "neck", "head", "hand_l", "hand_r", "foot_l", "foot_r", "weapon_r"):
                self.assertIn(name, nodes, row)
            kinds = [i["kind"] for n in nodes.values() for i in n["instances"]]
            self.assertEqual([bdae.INST_MODULAR_SKIN] if row < 3 else [bdae.INST_CONTROLLER], kinds, row)
        for row, (name, length, events) in enumerate(scope["CLIPS"]):
            with open(os.path.join(self.data, "3D", "AnimDict", "animdict_%03d.bdae" % row), "rb") as f:
                library = bdae.read(f.read())
            self.assertEqual(1, len(library["clips"]), name)
            clip = library["clips"][0]
            self.assertEqual(("clip", 0, length), (clip["name"], clip["start"], clip["end"]), name)
            # Every clip keys the same joints (a set drops a channel one of its clips lacks), from
            # its start to its end.
            targets = sorted(c["target"] for a in library["animations"] for c in a["channels"])
            if row == 0:
                first_targets = targets
            self.assertEqual(first_targets, targets, name)
            self.assertIn("body-node", targets)
            for animation in library["animations"]:
                times = animation["samplers"][0]["times"]
                self.assertEqual((0, length), (times[0], times[-1]), (name, animation["id"]))
            steps = [(length // 4, "footstep"), (length * 3 // 4, "footstep")] if name == "run" else []
            self.assertEqual(sorted(events + steps), sorted((key["time"], n) for key in library["events"]
                                                            for n in key["names"]), name)
        # The melee combo lands three blows.
        self.assertEqual(3, sum(1 for _, _, events in scope["CLIPS"] for _, e in events if e == "attack_mainhand"))

    def test_every_character_deals_its_designed_damage_and_no_generated_bonus_or_effect(self):
        # The design writer fills an undesigned property with a random 0 to 100: a critical
        # blow multiplied by up to 100, and blows that scare or stun (a scared or stunned hero
        # does not answer the player's taps), killed a hero in a few blows of a grunt.
        scope = sample_rows()
        characters = scope["DESIGNED"]["CharacterTable"]
        fixed = scope["FIXED"]
        for row, values in characters.items():
            p = values.get("properties", {})
            if "AI" not in p:
                continue    # the rule rows
            with self.subTest(row=row):
                self.assertEqual(fixed * 3 // 2, p["Damage_Crit_Intensification"])
                for name in ("Damage_Bonus_Combo", "Damage_Bonus_Sneaking", "Damage_Bonus_Sword", "Leech_HP",
                             "Stun_Target_Chance", "Fear_Target_Chance", "Hurt_Target_Chance", "Dot_Duration"):
                    self.assertEqual(0, p[name], name)
                self.assertEqual(-fixed, p["Damage_Elemental_Type_Main_Hand"])

    def test_the_quests_reward_takes_a_new_hero_to_the_second_level_and_the_guards_after_it_not_further(self):
        sys.path.insert(0, os.path.join(ROOT, "tools", "designdata"))
        import write_design_data
        scope = sample_rows()
        designed, fixed = scope["DESIGNED"], scope["FIXED"]
        characters = designed["CharacterTable"]

        def worth(row):
            return characters[row]["properties"]["Value_XP"]

        # The heroes' class sets the threshold a level's step a level, on a row that no generated
        # row refers to; the threshold is the base sheet's alone.
        hero_class = scope["HERO_CLASS"]
        self.assertGreaterEqual(hero_class, write_design_data.ROWS["test"].get("ClassTable",
                                                                             write_design_data.DEFAULT_ROWS))
        step = scope["XP_PER_LEVEL"] * fixed
        self.assertEqual([[23, 1, 0, 15, step]], designed["ClassTable"][hero_class]["functions"])
        self.assertEqual(0x1, characters[1]["properties"]["Max_XP"])
        for row, _ in scope["HERO_CLASSES"]:
            with self.subTest(row=row):
                self.assertEqual(hero_class, characters[row]["properties"]["ClassID"])
                self.assertEqual(step, characters[row]["properties"]["Max_XP"])
        # The quest's experience, in fixed point as the sheet keeps it.
        reward = [r[0] for r in designed["QuestRewardTable"][0]["rewards"]
                  if r[4] == scope["REWARD_PROPERTY"] and r[1] == scope["PROPERTY_XP"]]
        self.assertEqual([250 * fixed], reward)
        # Before the reward: the two grunts, and the wolf should it come out of its corner.
        grunts, wolf, brute, boss = 2 * worth(5), worth(scope["WOLF_ROW"]), worth(6), worth(7)
        self.assertLess(grunts + wolf, step)
        self.assertGreaterEqual(grunts + reward[0], step)
        # After it, at level 2 (the boss is of that level too, worth its whole value).
        self.assertEqual(2 * fixed, characters[7]["properties"]["Level"])
        self.assertLess(brute + boss, 2 * step)

    def test_the_gate_sinks_with_the_clips_and_events_a_door_plays(self):
        import bdae
        gate = next(o for o in self.level if o.get("name") == "Gate01")
        self.assertEqual("0", gate.get("opened"))
        with open(os.path.join(self.data, "3D", "GameObjectDict", "gameobjectdict_002.bdae"), "rb") as f:
            read = bdae.read(f.read())
        clips = {c["name"]: (c["start"], c["end"]) for c in read["clips"]}
        self.assertEqual({"IdleClosed", "Open", "IdleOpened", "Close"}, set(clips))
        events = {n: key["time"] for key in read["events"] for n in key["names"]}
        self.assertTrue(clips["Open"][0] < events["opened"] <= clips["Open"][1])
        self.assertTrue(clips["Close"][0] < events["closed"] <= clips["Close"][1])
        trigger = next(o for o in self.level if o.get("name") == "GateTrigger")
        self.assertEqual("TriggerZone", trigger.get("gametype"))
        self.assertEqual("OpenGate", trigger.get("script"))

    def test_the_level_holds_a_player_monsters_props_and_an_exit(self):
        kinds = [o.get("gametype") for o in self.level]
        for kind in ("Floor", "Player", "SpawnPoint", "OpenableContainer", "Door", "TriggerTrap",
                     "TriggerZoneExitLevel"):
            self.assertIn(kind, kinds)
        self.assertGreaterEqual(kinds.count("Character"), 2)
        scripts = self.level.get("scriptFile").replace("\\", "/")
        self.assertTrue(scripts.endswith(".pyscript"))
        import levelscripts
        stem = self.path(scripts[:-len(".pyscript")])
        with open(stem + "_pyscriptnames.bin", "rb") as f:
            names = levelscripts.read_names_file(f.read())
        with open(stem + "_pyscripts.bin", "rb") as f:
            self.assertEqual(len(names), len(levelscripts.read_script_file(f.read())))
        self.assertIn("Start", names)
        self.assertIn("OpenGate", names)

    def test_walls_block_the_navigation_and_the_player_can_reach_the_exit(self):
        import networkx
        import pathfind
        floors = pathfind.read(os.path.join(self.data, "scene_paths", "001_CATACOMBS.pf"))
        self.assertEqual(1, len(floors))
        nodes = floors[0]["nodes"]
        walls = {(float(o.get("position").split(",")[0]), float(o.get("position").split(",")[1]))
                 for o in self.colmap}
        self.assertTrue(walls)

        def tile_at(x, y):
            return min(nodes, key=lambda n: (nodes[n][0] - x) ** 2 + (nodes[n][1] - y) ** 2)
        for x, y in walls:
            self.assertTrue(nodes[tile_at(x, y)][3] & pathfind.OBSTRUCTED, (x, y))
        by_name = {o.get("name"): o for o in self.level}

        def at(name):
            x, y = by_name[name].get("position").split(",")[:2]
            return tile_at(float(x), float(y))
        graph = pathfind.graph(floors[0])
        self.assertTrue(networkx.has_path(graph, at("Hero"), at("ExitZone")))
        self.assertTrue(networkx.has_path(graph, at("Hero"), at("Monster01")))

    def test_the_gate_closes_a_gap_of_two_tiles_in_the_inner_wall_that_the_navigation_leads_through(self):
        import networkx
        import pathfind
        floor = pathfind.read(os.path.join(self.data, "scene_paths", "001_CATACOMBS.pf"))[0]
        by_name = {o.get("name"): o for o in self.level}

        def numbers(o, attribute):
            return [float(v) for v in o.get(attribute).split(",")]

        def box(o):
            (x, y, _), (w, d, _) = numbers(o, "position"), numbers(o, "dimensions")
            return x - w / 2, y - d / 2, x + w / 2, y + d / 2

        gate, trigger = box(by_name["Gate01"]), box(by_name["GateTrigger"])
        walls = [box(o) for o in self.colmap]
        tile = pathfind.TILE
        # The gate stands across the wall (thin along x) and spans the gap along it, short of
        # the wall blocks on either side: two tiles less a little.
        self.assertLess(gate[2] - gate[0], tile / 2)
        self.assertGreater(gate[3] - gate[1], 1.8 * tile)
        self.assertLess(gate[3] - gate[1], 2 * tile)
        centre = ((gate[0] + gate[2]) / 2, (gate[1] + gate[3]) / 2)
        # Wall blocks just north and south of the gap; none across it.
        for y in (centre[1] - 1.5 * tile, centre[1] + 1.5 * tile):
            self.assertTrue(any(w[0] < centre[0] < w[2] and w[1] < y < w[3] for w in walls), y)
        overlapping = [w for w in walls if w[0] < gate[2] and gate[0] < w[2] and w[1] < gate[3] and gate[1] < w[3]]
        self.assertEqual([], overlapping)
        # The gap's two tiles are free in the navigation (the closed gate marks them in the
        # game) and lead from the entry to the far side of the wall.
        nodes = floor["nodes"]

        def tile_at(x, y):
            return min(nodes, key=lambda n: (nodes[n][0] - x) ** 2 + (nodes[n][1] - y) ** 2)
        west, east = tile_at(centre[0] - tile, centre[1] + tile / 2), tile_at(centre[0] + tile, centre[1] + tile / 2)
        gap = [tile_at(centre[0], centre[1] + dy) for dy in (-tile / 2, tile / 2)]
        graph = pathfind.graph(floor)
        for node in gap:
            self.assertFalse(nodes[node][3] & pathfind.OBSTRUCTED, nodes[node])
            self.assertTrue(networkx.has_path(graph, west, node) and networkx.has_path(graph, node, east))
        blocked = graph.subgraph([n for n in graph if n not in gap])
        self.assertGreater(networkx.shortest_path_length(blocked, west, east, weight="weight"),
                           2 * networkx.shortest_path_length(graph, west, east, weight="weight"))
        # The stone before the gate lies west of it, along the whole gap.
        self.assertLessEqual(trigger[2], gate[0])
        self.assertLessEqual(trigger[1], gate[1])
        self.assertGreaterEqual(trigger[3], gate[3])

    def test_the_hero_classes_lie_at_the_rows_the_game_knows_with_every_property_designed(self):
        """The class selection finds the classes by name, the game's menus by the rows 83
        (warrior), 94 (mage) and 117 (rogue); no property of a class is left to the writer's
        random values."""
        sys.path.insert(0, os.path.join(ROOT, "tools", "designdata"))
        from schema import PROPERTY_NAMES
        with open(os.path.join(self.data, "PyData", "character_properties_pyarraynames.bin"), "rb") as f:
            data = f.read()
        (count,) = struct.unpack_from("<I", data)
        names, at = [], 4
        for _ in range(count):
            (size,) = struct.unpack_from("<I", data, at)
            names.append(data[at + 4:at + 4 + size].decode())
            at += 4 + size
        with open(os.path.join(self.data, "PyData", "character_properties_pyarray.bin"), "rb") as f:
            data = f.read()
        self.assertEqual(count, struct.unpack_from("<I", data)[0])
        scope = sample_rows()
        designed = scope["DESIGNED"]["CharacterTable"]
        for row, name in ((83, "KnightPlayerBase"), (94, "MagePlayerBase"), (117, "RoguePlayerBase")):
            with self.subTest(name):
                self.assertEqual(name, names[row])
                self.assertEqual(1, names.count(name))
                properties = designed[row]["properties"]
                self.assertEqual(set(PROPERTY_NAMES), set(properties))
                written = struct.unpack_from("<145i", data, 4 + 145 * 4 * row)
                self.assertEqual([properties[p] for p in PROPERTY_NAMES], list(written))
                self.assertEqual(scope["HEROES"], properties["AIFaction"])
        # The classes differ as designed: the warrior has the most health, the mage the least.
        health = [designed[row]["properties"]["Max_HP"] for row in (83, 117, 94)]
        self.assertEqual(sorted(health, reverse=True), health)

    def test_spare_rows_leave_every_other_table_as_without_them(self):
        sys.path.insert(0, os.path.join(ROOT, "tools", "designdata"))
        import write_design_data
        plain, spare = os.path.join(WORK, "plain"), os.path.join(WORK, "spare")
        for folder in (plain, spare):
            shutil.rmtree(folder, ignore_errors=True)
        write_design_data.Writer("test", 7).write(plain)
        designed = {"CharacterTable": {60: {"properties": {"HP": 12345}}}}
        names = {"CharacterTable": {60: "FarRow"}}
        write_design_data.Writer("test", 7, designed, names=names, spare={"CharacterTable": 53}).write(spare)
        changed = []
        for folder, _, files in os.walk(plain):
            for name in files:
                path = os.path.join(folder, name)
                with open(path, "rb") as a, open(os.path.join(spare, os.path.relpath(path, plain)), "rb") as b:
                    if a.read() != b.read():
                        changed.append(os.path.relpath(path, plain))
        self.assertEqual(sorted(["PyData/character_properties_pyarray.bin",
                                 "PyData/character_properties_pyarraynames.bin", "manifest.txt"]), sorted(changed))
        with open(os.path.join(plain, "PyData", "character_properties_pyarray.bin"), "rb") as f:
            before = f.read()
        with open(os.path.join(spare, "PyData", "character_properties_pyarray.bin"), "rb") as f:
            after = f.read()
        (rows,) = struct.unpack_from("<I", before)
        self.assertEqual(rows + 53, struct.unpack_from("<I", after)[0])
        row_size = 145 * 4
        # The table's own rows come first, the same; the designed spare row holds its value.
        self.assertEqual(before[4:4 + rows * row_size], after[4:4 + rows * row_size])
        self.assertEqual(12345, struct.unpack_from("<i", after, 4 + 60 * row_size + 25 * 4)[0])
        with open(os.path.join(spare, "manifest.txt")) as f:
            self.assertIn("table CharacterTable %d 1" % (rows + 53), f.read().splitlines())
        with self.assertRaises(ValueError):
            write_design_data.Writer("test", 7, spare={"CharacterTable": 0x10000})

    def scripts(self, stem):
        import levelscripts
        with open(os.path.join(self.data, stem + "_pyscriptnames.bin"), "rb") as f:
            names = levelscripts.read_names_file(f.read())
        with open(os.path.join(self.data, stem + "_pyscripts.bin"), "rb") as f:
            bodies = levelscripts.read_script_file(f.read())
        self.assertEqual(len(names), len(bodies))
        return {n: [(levelscripts.LAYOUTS[k][0], fields) for k, fields in b] for n, b in zip(names, bodies)}

    def test_the_quest_is_given_by_a_character_has_two_objectives_and_its_scripts_exist(self):
        by_name = {o.get("name"): o for o in self.level}
        launcher = next(o for o in self.level if o.get("gametype") == "QuestLauncher")
        giver = by_name[launcher.get("questGiverName")]
        self.assertEqual("Character", giver.get("gametype"))
        objectives = [o for o in self.level if o.get("gametype", "").startswith("QuestHelper_")]
        self.assertEqual(2, len(objectives))
        self.assertEqual({launcher.get("questName")}, {o.get("questName") for o in objectives})
        kill = next(o for o in objectives if o.get("gametype") == "QuestHelper_KillAllEnemies")
        grunts = [o for o in self.level if o.get("charpropsname") == kill.get("enemyTypeName")]
        self.assertGreaterEqual(len(grunts), 2)
        back = next(o for o in objectives if o.get("gametype") == "QuestHelper_GoToActor")
        self.assertEqual(giver.get("name"), back.get("actorName"))
        level = self.scripts("scripts/first")
        for name in (launcher.get("startCineName"), back.get("compCineName"), "Intro", "GiverThanks"):
            self.assertIn(name, level)
        # The launcher's script makes the quest active, the completion script completes it and saves.
        self.assertIn(("SetQuestState", [0, 2]), level[launcher.get("startCineName")])
        self.assertEqual([("SetQuestState", [0, 3]), ("SaveGame", [])], level[back.get("compCineName")])
        # The cut-scene offers the quest last, so that skipping it still does; it frees the hero.
        intro = level["Intro"]
        self.assertEqual(("SetQuestState", [0, 1]), intro[-1])
        self.assertIn(("UnlockCharacter", ["Hero"]), intro)
        trigger = next(o for o in self.level if o.get("script") == "Intro")
        self.assertEqual(by_name["Hero"].get("position")[:8], trigger.get("position")[:8])
        self.assertEqual({"ShowUnlockedTrophies": [("ShowTrophies", [])]}, self.scripts("PyData/scripts"))

    def test_the_chest_opens_with_a_clip_that_drops_its_loot_and_every_drop_look_exists(self):
        import bdae
        chest = next(o for o in self.level if o.get("gametype") == "OpenableContainer")
        with open(self.path(chest.get("dae")), "rb") as f:
            read = bdae.read(f.read())
        clips = {c["name"]: (c["start"], c["end"]) for c in read["clips"]}
        self.assertEqual({"Idle", "Activate"}, set(clips))
        events = {n: key["time"] for key in read["events"] for n in key["names"]}
        self.assertTrue(clips["Activate"][0] < events["opened"] <= clips["Activate"][1])
        with open(os.path.join(self.data, "3D", "GameObjects", "itemdrops.bdae"), "rb") as f:
            drops = bdae.read(f.read())
        # The game finds a single object's node by its name with "-node" after it, as the id.
        ids = {n["id"] for n in drops["nodes"]}
        scope = sample_rows()
        self.assertLessEqual({name + "-node" for name in set(scope["DROP_NODES"]) | {"dummy_itemdrop_bag"}}, ids)

    def test_every_effect_is_a_particle_emitter_with_its_texture_beside_it(self):
        import bdae
        folder = os.path.join(self.data, "3D", "EffectDict")
        effects = sorted(n for n in os.listdir(folder) if n.endswith(".bdae"))
        self.assertTrue(effects)
        for name in effects:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            read = bdae.read(data)
            kinds = [i["kind"] for n in read["nodes"] for i in n["instances"]]
            self.assertEqual([bdae.INST_EMITTER], kinds, name)
            self.assertEqual(1, len(read["clips"]), name)
            for image in read["images"]:
                self.assertTrue(os.path.isfile(os.path.join(folder, image["file"])), (name, image))

    def test_a_second_keeper_run_makes_the_same_bytes(self):
        def level_files(data):
            with open(os.path.join(data, "sample-manifest.txt")) as f:
                return sorted(line for line in f if line.startswith("file level ") or line.startswith("recipe level "))
        first = level_files(self.data)
        self.assertGreater(len(first), 40)
        # A copy of the folder without any file of the level: the keeper makes the level anew
        # (only that part: making the others again would say nothing of the level's bytes).
        again = os.path.join(WORK, "firstlevel-again", "data")
        shutil.rmtree(os.path.dirname(again), ignore_errors=True)
        self.assertEqual(0, keep(again, self.data).returncode)
        for line in first:
            if line.startswith("file "):
                os.remove(os.path.join(again, line.rstrip("\n").split(" ", 4)[4]))
        run = keep(again)
        self.assertEqual(0, run.returncode, run.stderr)
        self.assertEqual("sample data: made the first level in %s (%d missing)\n" % (again, len(first) - 1), run.stdout)
        self.assertEqual(first, level_files(again))


class Characters(unittest.TestCase):
    """The characters' figures as their writer computes them (tools/sampledata/characters.py),
    against the same bodies exported as COLLADA and read by assimp, and against the skeletons
    of the sample's models."""

    WRITER = os.path.join(ROOT, "tools", "sampledata", "characters.py")

    @classmethod
    def setUpClass(cls):
        cls.work = os.path.join(WORK, "characters")
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        subprocess.run([sys.executable, cls.WRITER, "figures", os.path.join(cls.work, "figures.json")], check=True)
        subprocess.run([sys.executable, cls.WRITER, "collada", os.path.join(cls.work, "dae")], check=True)
        import json
        with open(os.path.join(cls.work, "figures.json")) as f:
            cls.figures = json.load(f)
        sys.path.insert(0, os.path.join(ROOT, "tools", "bdae"))

    def test_every_body_is_jointed_and_between_a_thousand_and_two_and_a_half_thousand_triangles(self):
        models = self.figures["models"]
        self.assertEqual(13, len(models))
        for name, model in models.items():
            with self.subTest(name):
                self.assertTrue(20 <= model["joints"] <= 40, model["joints"])
                self.assertTrue(1000 <= model["triangles"] <= 2500, model["triangles"])
                low, high = model["box"][:3], model["box"][3:]
                # Standing bodies are taller than wide; the wolf is longer than tall.
                if name == "wolf":
                    self.assertGreater(high[1] - low[1], high[2] - low[2])
                elif not name.startswith("faery"):
                    self.assertGreater(high[2] - low[2], high[0] - low[0])
                    self.assertLess(low[2], 5.0)

    def test_assimp_reads_the_triangles_and_bones_of_each_body_from_its_collada_export(self):
        if not shutil.which("assimp"):
            self.skipTest("assimp is not installed")
        for name, model in sorted(self.figures["models"].items()):
            with self.subTest(name):
                run = subprocess.run(["assimp", "info", os.path.join(self.work, "dae", name + ".dae")],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
                self.assertEqual(0, run.returncode, run.stderr)
                faces = int(re.search(r"^Faces:\s+(\d+)", run.stdout, re.M).group(1))
                self.assertEqual(model["triangles"], faces)
                # Per mesh: "(name-mesh): [vertices / bones / faces | triangle]".
                meshes = re.findall(r"\((\S+)-mesh\): \[(\d+) / (\d+) / (\d+)", run.stdout)
                self.assertTrue(meshes)
                for module, _, bones, faces in meshes:
                    figures = model["modules"][module]
                    self.assertEqual((figures["bones"], figures["triangles"]), (int(bones), int(faces)), module)

    def test_the_sample_models_have_the_skeletons_the_writer_counts(self):
        import bdae
        data = kept_sample("characters-sample")
        for row, name in enumerate(self.figures["model_rows"]):
            with self.subTest(name):
                with open(os.path.join(data, "3D", "ModelDict", "modeldict_%03d.bdae" % row), "rb") as f:
                    read = bdae.read(f.read())
                sids = []

                def walk(node):
                    if node["sid"]:
                        sids.append(node["sid"])
                    for child in node["children"]:
                        walk(child)
                for node in read["nodes"]:
                    walk(node)
                self.assertEqual(sorted(self.figures["models"][name]["joint_names"]), sorted(sids))

    def test_every_body_and_prop_has_finite_vertices_and_texture_coordinates(self):
        # A lathe's rings at one height once gave no direction to turn about: not-a-number
        # vertices, which draw nothing or everything.
        sys.path.insert(0, os.path.join(ROOT, "tools", "sampledata"))
        import characters
        import first_level
        parts = [(name + " " + module, part) for name, look in characters.model_looks()
                 for module, part in characters.model_parts(look)[1]]
        parts += [(name, first_level.drop_look(name)) for name in first_level.DROP_LOOKS]
        for name, part in parts:
            with self.subTest(name):
                for values in (part.positions, part.normals, part.uvs):
                    self.assertTrue(numpy.isfinite(numpy.array(values)).all())
        for scene in (first_level.brazier(), first_level.chest(), first_level.door(), first_level.prop(3)):
            for _, mesh, _ in scene.geometries:
                self.assertTrue(numpy.isfinite(numpy.array(mesh.positions)).all())

    def test_the_items_name_modules_every_hero_has(self):
        items = sample_rows()["DESIGNED"]["ItemTable"]
        named = {row["skinModuleName"] for row in items.values() if row["skinModuleName"]}
        self.assertEqual({"RWeapon_ShortSword", "Head_Helmet", "Torso_Armour", "Head_Hood", "Torso_Jerkin",
                          "Head_PointedHat", "Torso_Robe"}, named)
        for hero in ("knight", "rogue", "mage"):
            modules = set(self.figures["models"][hero]["modules"])
            # The left hand wears the right hand's twin, "L" for "R".
            self.assertLessEqual(named | {"LWeapon_ShortSword"}, modules, hero)
            for category in ("MC_Head", "MC_Torso", "MC_Hands", "MC_Feet"):
                self.assertIn(category + "__naked", modules)
                self.assertIn(category + "__placeholder", modules)

    def test_each_hero_class_starts_in_its_own_clothes(self):
        """A class row's loot is its first equipment: the rogue's and the mage's clothes, one
        module for the head and one for the torso each, the knight in its model's own."""
        rows = sample_rows()
        designed = rows["DESIGNED"]
        worn = {}
        for row, name in rows["HERO_CLASSES"]:
            loot = designed["CharacterTable"][row]["properties"]["Loot"]
            modules = set()
            if loot >= 0:
                for entry in designed["LootTable"][loot]["guaranteedEntries"]:
                    for item, _, _ in designed["ItemList"][entry[0]]["entries"]:
                        modules.add(designed["ItemTable"][item]["skinModuleName"])
            worn[name] = modules
        self.assertEqual({"KnightPlayerBase": set(), "RoguePlayerBase": {"Head_Hood", "Torso_Jerkin"},
                          "MagePlayerBase": {"Head_PointedHat", "Torso_Robe"}}, worn)


def read_sheet(path):
    """The texts of a text sheet: a 16-bit count, then each text as a 16-bit length and bytes."""
    with open(path, "rb") as f:
        data = f.read()
    count, at, texts = struct.unpack_from("<H", data)[0], 2, []
    for _ in range(count):
        length = struct.unpack_from("<H", data, at)[0]
        texts.append(data[at + 2:at + 2 + length].decode("utf-8"))
        at += 2 + length
    return texts


SHEETS = ["trophy", "items", "menu", "common", "powers", "dialog", "quests", "hints", "levels"]
LANGUAGES = ["en", "fr", "de", "it", "ja", "es"]
# A generated text names its pack, sheet and entry ("EN Quests 181", "\u65e5\u672c Menu 4");
# "#!SNL!#" is what the game shows for an entry a sheet lacks.
PLACEHOLDER = re.compile(r"(^|\^1)(EN|FR|DE|IT|ES|\u65e5\u672c) [A-Z][a-z]+ \d+|#!SNL!#|_STR_\d{4}")


def entry(string_id):
    return string_id >> 12, string_id & 0xFFF


class SampleTexts(unittest.TestCase):
    """The text sheets of the sample as the keeper makes them, read with their file layout, and
    the design tables' string ids that lead to them."""

    # The string ids the screens show, and the codes the game fills into each.
    SHOWN = [(24757, "Warrior", ""), (24758, "Rogue", ""), (24759, "Mage", ""),
             (24861, None, ""), (24862, None, ""), (24863, None, ""),
             (8208, "Warrior", ""), (8209, "Rogue", ""), (8210, "Mage", ""),
             (12301, None, ""), (12302, None, ""), (24727, None, "%s"), (8267, None, ""), (24729, None, ""),
             (8322, None, "^d"), (16392, None, ""), (16393, None, ""), (16394, None, ""), (16397, None, ""),
             (16398, None, ""), (12341, None, ""), (12343, None, ""), (12344, None, ""), (12345, None, ""),
             (12477, None, ""), (24935, None, ""), (24936, None, ""), (24937, None, ""),
             (8345, None, ""), (8349, None, ""), (8358, None, ""), (8359, None, ""), (8360, None, ""),
             (8491, None, ""), (8498, None, "^d"), (8506, None, "^d"), (8507, None, ""),
             (24927, None, ""), (24928, None, "^d^d"), (20641, None, "^s^s^d"),
             (8196, None, "^d"), (8202, None, "^d"), (8218, None, "^d^d"), (12473, None, "")]
    SHOWN += [(i, None, "^d") for i in range(16448, 16453)] + [(16453, None, "")]
    SHOWN += [(i, None, "") for i in list(range(8508, 8518)) + list(range(32796, 32798))
              + list(range(32802, 32807)) + list(range(32811, 32817)) + list(range(32817, 32820))
              + list(range(32821, 32828))]

    @classmethod
    def setUpClass(cls):
        cls.data = kept_sample("texts")
        cls.sheets = {(lang, s): read_sheet(os.path.join(cls.data, "text", lang, name + ".bin"))
                      for lang in LANGUAGES + ["sym"] for s, name in enumerate(SHEETS)}
        cls.rows = sample_rows()

    def text(self, lang, string_id):
        sheet, index = entry(string_id)
        texts = self.sheets[(lang, sheet)]
        self.assertLess(index, len(texts), "string %d lies past its sheet in %s" % (string_id, lang))
        return texts[index]

    def assert_written(self, string_id, codes=""):
        for lang in LANGUAGES:
            text = self.text(lang, string_id)
            self.assertTrue(text.strip(), "string %d is empty in %s" % (string_id, lang))
            self.assertIsNone(PLACEHOLDER.search(text), "string %d of %s: %r" % (string_id, lang, text))
            self.assertEqual(codes, "".join(re.findall(r"\^[ds]|%s", text)), "string %d: %r" % (string_id, text))

    def test_the_screens_show_written_texts_with_the_codes_the_game_fills(self):
        for string_id, expected, codes in self.SHOWN:
            with self.subTest(string_id):
                self.assert_written(string_id, codes)
                if expected:
                    self.assertEqual(expected, self.text("en", string_id))

    def test_the_class_descriptions_are_sentences(self):
        for string_id in (24861, 24862, 24863):
            words = re.findall(r"[A-Za-z]+", self.text("en", string_id))
            self.assertGreater(len(words), 6, string_id)

    def test_the_first_levels_quest_dialogues_and_items_are_written(self):
        rows = self.rows
        quest = rows["DESIGNED"]["QuestTable"][rows["QUEST"]]
        ids = [quest[f] for f in ("nameStringId", "dialogStringId", "logStringId")]
        for dialog in rows["DESIGNED"]["Dialogs"].values():
            for step in dialog["dialogSteps"]:
                ids += step[2:4]
        items = rows["DESIGNED"]["ItemTable"]
        ids += [items[i]["nameStringId"] for i in items]
        # The names the display shows over the heroes, the monsters (the wolf too), the giver and
        # the faery.
        characters = rows["DESIGNED"]["CharacterTable"]
        names = [row["properties"]["Name"] for row in characters.values() if "Name" in row["properties"]]
        self.assertEqual(9, len(names))
        ids += names
        # The items have names alone: a qualifier would be joined to the name.
        self.assertEqual({-1}, {items[i]["qualifierStringId"] for i in items})
        self.assertGreater(len(ids), 10)
        for string_id in sorted(set(ids)):
            with self.subTest(string_id):
                self.assert_written(string_id, "^d" if string_id == items[rows["GOLD"]]["nameStringId"] else "")

    def test_the_loading_screens_hints_are_written(self):
        """Every HintPages row's string id (the second 32-bit field of its 8-byte rows, the table
        after HelpPages in its file) leads to a written hint."""
        with open(os.path.join(self.data, "PyData", "help_pages_pyarray.bin"), "rb") as f:
            data = f.read()
        help_rows = struct.unpack_from("<I", data)[0]
        at = 4 + 8 * help_rows
        hint_rows = struct.unpack_from("<I", data, at)[0]
        self.assertEqual(len(data), at + 4 + 8 * hint_rows)
        self.assertGreater(hint_rows, 0)
        for row in range(hint_rows):
            string_id = struct.unpack_from("<i", data, at + 4 + 8 * row + 4)[0]
            with self.subTest(row):
                self.assert_written(string_id)

    def test_the_symbol_pack_keeps_its_symbols_and_every_sheet_its_length(self):
        # The sheet menu.bin is named GAMEPLAYMENUS in the languages table: the skill tree's
        # symbols name it.
        titles = {"menu": "GAMEPLAYMENUS"}
        for s, name in enumerate(SHEETS):
            symbols = self.sheets[("sym", s)]
            self.assertEqual("%s_STR_%04d" % (titles.get(name, name.upper()), 5), symbols[5])
            for lang in LANGUAGES:
                self.assertEqual(len(symbols), len(self.sheets[(lang, s)]), (lang, name))
        # The skill tree's symbols, beside the texts they stand for: two skills of each class.
        menu = SHEETS.index("menu")
        skills = [(i, symbol) for i, symbol in enumerate(self.sheets[("sym", menu)])
                  if symbol.startswith("GAMEPLAYMENUS_skill")]
        self.assertEqual(18, len(skills))
        for i, symbol in skills:
            self.assertRegex(symbol, r"^GAMEPLAYMENUS_skill0[12]_(name|desc|level)_(warrior|rogue|mage)$")
            self.assertNotRegex(self.sheets[("en", menu)][i], PLACEHOLDER.pattern)
        # The number layout of each language is left as generated.
        self.assertEqual([".", ",", "10000"], self.sheets[("en", 3)][186:189])
        self.assertEqual([",", ".", "10000"], self.sheets[("de", 3)][186:189])

    def test_the_japanese_packs_texts_have_glyphs_in_its_font(self):
        try:
            from fontTools.ttLib import TTFont
        except ImportError:
            self.skipTest("fontTools is not installed")
        font = TTFont(os.path.join(self.data, "Komatuna P.ttf"))
        glyphs = font.getBestCmap()
        for string_id, _, _ in self.SHOWN:
            text = re.sub(r"<[^>]*>", "", self.text("ja", string_id))
            missing = sorted({c for c in text if ord(c) not in glyphs and c != "\n"})
            self.assertEqual([], missing, "string %d: %r" % (string_id, text))


class ClassSelection(unittest.TestCase):
    """The class selection's scene as the keeper makes it, read back with tools/bdae's reader."""

    @classmethod
    def setUpClass(cls):
        cls.data = kept_sample("classes")
        sys.path.insert(0, os.path.join(ROOT, "tools", "bdae"))
        cls.scene = cls.read("3D/OptimizedMaxFiles/CLASS_SELECTION.bdae")
        cls.nodes = {}

        def walk(node, parent):
            cls.nodes[node["id"]] = dict(node, parent=parent)
            for child in node["children"]:
                walk(child, node["id"])
        for node in cls.scene["nodes"]:
            walk(node, None)

    @classmethod
    def read(cls, rel):
        import bdae
        with open(os.path.join(cls.data, rel), "rb") as f:
            return bdae.read(f.read())

    def test_the_scene_has_a_camera_the_hero_dummies_and_the_clips_the_screen_plays(self):
        cameras = [n for n in self.nodes.values() if any(i["kind"] == 1 for i in n["instances"])]
        self.assertEqual(1, len(cameras))
        for dummy in ("dummy_Warrior", "dummy_Rogue", "dummy_Mage"):
            self.assertIn(dummy, self.nodes)
        clips = {c["name"]: (c["start"], c["end"]) for c in self.scene["clips"]}
        self.assertEqual({"lol_1_idle", "lol_2_idle", "lol_3_idle", "lol_1_to_2", "lol_2_to_1", "lol_2_to_3",
                          "lol_3_to_2"}, set(clips))
        spans = sorted(clips.values())
        for (_, end), (start, _) in zip(spans, spans[1:]):
            self.assertLess(end, start, "clips share a key time")

    def test_each_move_takes_the_camera_from_one_hero_to_the_next(self):
        camera = next(n for n in self.nodes.values() if any(i["kind"] == 1 for i in n["instances"]))
        rig = camera["parent"]
        (animation,) = [a for a in self.scene["animations"] if a["channels"][0]["target"] == rig]
        sampler = animation["samplers"][0]
        at = dict(zip(sampler["times"], (tuple(k) for k in sampler["keys"])))
        heroes = [self.nodes[d]["position"][0] for d in ("dummy_Warrior", "dummy_Rogue", "dummy_Mage")]
        self.assertEqual(sorted(heroes), heroes)
        clips = {c["name"]: (c["start"], c["end"]) for c in self.scene["clips"]}
        for clip, first, last in [("lol_1_idle", 0, 0), ("lol_1_to_2", 0, 1), ("lol_2_idle", 1, 1),
                                  ("lol_2_to_1", 1, 0), ("lol_2_to_3", 1, 2), ("lol_3_idle", 2, 2),
                                  ("lol_3_to_2", 2, 1)]:
            start, end = clips[clip]
            with self.subTest(clip):
                self.assertEqual(heroes[first], at[start][0])
                self.assertEqual(heroes[last], at[end][0])

    def test_decor_dummies_name_models_that_exist_and_the_hero_model_has_a_body_the_clips_move(self):
        decor = [n for n in self.nodes if n.startswith("dummy_gameobject_")]
        self.assertGreater(len(decor), 0)
        for name in decor:
            # The model's name is the text after the prefix up to the two-digit number.
            model = re.match(r"dummy_gameobject_(.+)_0\d$", name).group(1)
            read = self.read("3D/GameObjects/%s.bdae" % model)
            self.assertGreater(len(read["clips"]), 0, model)
        hero = self.read("3D/characters/vavozi/vavozi_modular.bdae")
        names = []

        def walk(node):
            names.append(node["id"])
            for child in node["children"]:
                walk(child)
        for node in hero["nodes"]:
            walk(node)
        self.assertIn("root_character", names)
        self.assertIn("body-node", names)
        self.assertEqual([], hero["clips"])

    def test_the_hall_hero_carries_every_class_s_starting_clothes_and_their_atlases(self):
        hero = self.read("3D/characters/vavozi/vavozi_modular.bdae")
        geometries = set(hero["geometries"])
        designed = sample_rows()["DESIGNED"]
        worn = {row["skinModuleName"] for row in designed["ItemTable"].values() if row["skinModuleName"]}
        for module in worn:
            self.assertIn(module + "-mesh", geometries)
        # The knight's atlas for its own clothes, the rogue's and the mage's for theirs.
        self.assertEqual({"first_knight.png", "first_rogue.png", "first_mage.png"},
                         {image["file"] for image in hero["images"]})

    def test_every_texture_lies_beside_its_scene(self):
        for rel in ("3D/OptimizedMaxFiles/CLASS_SELECTION.bdae", "3D/characters/vavozi/vavozi_modular.bdae",
                    "3D/GameObjects/brazier.bdae"):
            for image in self.read(rel)["images"]:
                picture = os.path.join(self.data, os.path.dirname(rel), image["file"])
                size = subprocess.run(["identify", "-format", "%w %h", picture], stdout=subprocess.PIPE,
                                      check=True).stdout.split()
                self.assertGreaterEqual(int(size[0]), 32, picture)


class IntroMovies(unittest.TestCase):
    """The intro movies as ffprobe and ffmpeg read them."""
    LANGUAGES = ["EN", "FR", "GE", "IT", "JP", "SP"]

    @classmethod
    def setUpClass(cls):
        cls.data = os.environ.get("ZAD_SAMPLE_DATA")
        if not cls.data:
            cls.data = os.path.join(WORK, "movies")
            shutil.rmtree(cls.data, ignore_errors=True)
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "sampledata", "trailer.py"), cls.data],
                           check=True)

    def movie(self, language):
        return os.path.join(self.data, "video", "ZR_TRAILER_SUB-%s.mp4" % language)

    def test_every_language_has_eight_seconds_of_landscape_h264_with_aac_sound(self):
        for language in self.LANGUAGES:
            probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                                    "format=duration:stream=codec_name,width,height,channels", "-of", "csv=p=0",
                                    self.movie(language)], stdout=subprocess.PIPE, universal_newlines=True,
                                   check=True).stdout.split()
            self.assertEqual(["h264,480,320", "aac,2", "8.000000"], probe, language)

    def test_the_subtitle_differs_by_language_over_the_same_pictures(self):
        # The middle picture of each movie as RGB: the bottom strip (the subtitle) differs between
        # any two languages, the rest of the picture hardly.
        middles = {}
        for language in self.LANGUAGES:
            raw = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-ss", "4", "-i", self.movie(language),
                                  "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                                 stdout=subprocess.PIPE, check=True).stdout
            middles[language] = numpy.frombuffer(raw, dtype=numpy.uint8).reshape(320, 480, 3).astype(int)
        english = middles["EN"]
        for language in self.LANGUAGES[1:]:
            other = middles[language]
            self.assertGreater(numpy.abs(english[270:300] - other[270:300]).mean(), 5, language)
            self.assertLess(numpy.abs(english[:240] - other[:240]).mean(), 2, language)

    def frame(self, language, seconds):
        """The movie's picture at the time as rows of (r, g, b), decoded by ffmpeg."""
        raw = subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-ss", "%g" % seconds, "-i", self.movie(language),
                              "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                             stdout=subprocess.PIPE, check=True).stdout
        return numpy.frombuffer(raw, dtype=numpy.uint8).reshape(320, 480, 3).astype(int)

    def test_the_title_card_shows_the_title_without_the_splash_s_caption_and_animation_box(self):
        # The second of the three shots (2.7 s to 5.3 s) is the title card, drawn from the splash
        # picture: the title over the mire, but neither the "Loading" caption nor the dark box
        # (rgb(8, 10, 16), movie (424..479, 0..56)) the splash's loading animation is drawn in.
        if shutil.which("tesseract") is None:
            self.skipTest("tesseract missing (tools/setup.sh --tests installs it)")
        for language, seconds in (("EN", 3.2), ("EN", 4.0), ("JP", 4.8)):
            picture = self.frame(language, seconds)
            where = "%s at %g s" % (language, seconds)
            # Where the box was, the night sky as it is just left of it, not the box's near-black.
            corner, beside = picture[4:52, 430:474], picture[4:52, 360:404]
            self.assertLess((numpy.abs(corner - (8, 10, 16)).max(axis=2) <= 12).mean(), 0.05, where)
            self.assertLess(numpy.abs(corner.mean(axis=(0, 1)) - beside.mean(axis=(0, 1))).max(), 8, where)
            # tesseract reads the title over the subtitle's strip, and no caption: the picture
            # above the subtitle, enlarged three times.
            png = os.path.join(WORK, "title-card-%s-%g.png" % (language, seconds))
            subprocess.run(["convert", "-size", "480x260", "-depth", "8", "rgb:-", "-resize", "300%", png],
                           input=picture[:260].astype(numpy.uint8).tobytes(), check=True)
            text = subprocess.run(["tesseract", png, "-", "--psm", "11", "-l", "eng"], stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, universal_newlines=True,
                                  env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
            self.assertIn("mirefall", text.lower(), "%s: tesseract read %r" % (where, text))
            self.assertNotIn("loading", text.lower(), "%s: tesseract read %r" % (where, text))

    def test_a_second_run_makes_the_same_bytes(self):
        again = os.path.join(WORK, "movies-again")
        shutil.rmtree(again, ignore_errors=True)
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "sampledata", "trailer.py"), again], check=True)
        for language in self.LANGUAGES:
            with open(self.movie(language), "rb") as a, open(
                    os.path.join(again, "video", "ZR_TRAILER_SUB-%s.mp4" % language), "rb") as b:
                self.assertEqual(a.read(), b.read(), language)


if __name__ == "__main__":
    WORK = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:])
