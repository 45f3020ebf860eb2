"""The sample data's menu movies (swfgen.menus): yaswfp reads back exactly what was written,
each passes the lint against the manifest, the format is the one the game loads, the output
is the same on every run, and the lint notices what a broken generator would do."""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

import support
from swfgen import check, lint, oracle
from swfgen.menus import manifest, movies

BUILDERS = {movies.FILES[0]: movies.movie0, movies.FILES[1]: movies.movie1,
            movies.FILES[2]: movies.movie2}
BUILT = {name: build() for name, build in BUILDERS.items()}
DATA = {name: m.bytes() for name, m in BUILT.items()}
WANTED = manifest.movies()


class MenuMovies(unittest.TestCase):
    def test_yaswfp_reads_every_tag_as_written(self):
        for name, movie in BUILT.items():
            with self.subTest(name):
                self.assertEqual(check.compare_movie(movie, DATA[name]), [])

    def test_movies_pass_the_lint(self):
        for name, data in DATA.items():
            with self.subTest(name):
                self.assertEqual(lint.lint(data, WANTED[name]), [])

    def test_480_by_320_swf_8_at_25_frames_per_second(self):
        for name, data in DATA.items():
            h = oracle.parse(data).header
            self.assertEqual((h.Version, h.FrameSize, h.FrameRate), (8, (0, 9600, 0, 6400), 25 * 256), name)

    def test_the_same_bytes_on_every_run(self):
        env = dict(os.environ, PYTHONPATH=support.TOOLS, PYTHONDONTWRITEBYTECODE="1")
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            for out in (a, b):
                run = subprocess.run([sys.executable, "-m", "swfgen.menus", out, "--manifests",
                                      os.path.join(out, "manifest")], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     universal_newlines=True)
                self.assertEqual(run.returncode, 0, run.stderr)
            for name in movies.FILES:
                with open(os.path.join(a, name), "rb") as f, open(os.path.join(b, name), "rb") as g:
                    first = f.read()
                    self.assertEqual(first, g.read(), name)
                self.assertEqual(DATA[name], first, name)
            with open(os.path.join(a, "manifest", "ZRHUD_JP.json")) as f:
                self.assertEqual(json.load(f), WANTED[movies.FILES[2]])
            with open(os.path.join(a, "manifest", "menus.txt")) as f:
                lines = f.read().splitlines()
            self.assertIn("label menus/ZRHUD_JP.swf menu_HUD_2.btn_potion highlight", lines)
            self.assertIn("command menus/ZRMenus_JP.swf StartGame", lines)

    def test_the_lint_notices_a_lost_clip_label_or_command(self):
        m0 = WANTED[movies.FILES[0]]
        more = copy.deepcopy(m0)
        more["clips"]["menu_MainMenu.btn_MENU_QUIT"] = {}
        more["clips"]["menu_splash"]["labels"].append("toggle_on")
        more["commands"].append("ExitGame")
        problems = lint.lint(DATA[movies.FILES[0]], more)
        self.assertIn("menu_MainMenu.btn_MENU_QUIT: no such clip", problems)
        self.assertIn("menu_splash: label 'toggle_on' missing", problems)
        self.assertIn("command 'ExitGame' is never sent", problems)
        fewer = copy.deepcopy(m0)
        del fewer["clips"]["menu_MainMenu.btn_SLOT3"]
        fewer["commands"].remove("StartGame")
        problems = lint.lint(DATA[movies.FILES[0]], fewer)
        self.assertIn("menu_MainMenu.btn_SLOT3: name matches btn but the manifest does not list it",
                      problems)
        self.assertIn("command 'StartGame' is sent but not listed", problems)

    def test_the_game_bound_names_are_in_the_movies_the_game_looks_in(self):
        # The game binds these clips in these movies; the lint has checked each path exists.
        expect = {
            movies.FILES[0]: ["menu_splash", "menu_MainMenu", "menu_SelectClass.class_select",
                              "menu_SelectClass.class_title.text", "menu_EnterName.btn_character_name.text",
                              "menu_EnterName.KeyBoard.UpperCase.btn_EnterNameEnter",
                              "menu_Loading.loading_anim", "menu_Loading.continue_text",
                              "menu_StringLoading.anim_loading_circle", "DialogBox.dialogBox",
                              "menu_Options.option_DPad.btn_label.text", "menu_About.MENU_CREDITS.text"],
            movies.FILES[1]: ["menu_confirm"],
            movies.FILES[2]: ["menu_HUD_%d.player.bar_hp" % n for n in range(4)]
            + ["menu_HUD_0.list", "menu_HUD_2.btn_skill3.btimg", "anim_sct_crit.sct_crit_text",
               "menu_skipcutscene.btn_MENU_SKIP", "menu_playlist.btn_playlist01.text"],
        }
        for name, paths in expect.items():
            for p in paths:
                self.assertIn(p, WANTED[name]["clips"], "%s %s" % (name, p))

    def test_bars_and_loading_animation_have_101_frames(self):
        root, problems = lint.build_tree(oracle.parse(DATA[movies.FILES[2]]))
        self.assertEqual(problems, [])
        for n in range(4):
            for bar in ("bar_hp", "bar_mp", "bar_xp"):
                self.assertEqual(lint.find(root, "menu_HUD_%d.player.%s" % (n, bar)).frame_count, 101)
        root0, _ = lint.build_tree(oracle.parse(DATA[movies.FILES[0]]))
        self.assertEqual(lint.find(root0, "menu_Loading.loading_anim").frame_count, 101)


if __name__ == "__main__":
    unittest.main()
