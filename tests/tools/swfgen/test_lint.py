"""The lint finds missing clips, labels and children, accidental name-pattern matches,
badly numbered list entries, reused names and segments that do not stop."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

import support
from swfgen.avm1 import Asm
from swfgen.components import Kit
from swfgen.lint import lint
from swfgen.records import Matrix
from swfgen.tags import DefineSprite, Movie


def menu_movie(child_names, stop_last=True, labels=("show", "hide")):
    """menu_Test holding a square under each name, with the given labelled segments."""
    m = Movie()
    k = Kit(m)
    sq = k.rect(10, 10, (255, 255, 255))
    sp = DefineSprite()
    for i, label in enumerate(labels):
        sp.label(label)
        if i == 0:
            for d, name in enumerate(child_names):
                sp.place(sq, 1 + d, name=name, matrix=Matrix.move(20 * d, 0))
        if stop_last or i < len(labels) - 1:
            a = Asm()
            a.stop()
            sp.action(a)
        sp.show_frame()
    m.place(m.define(sp), 1, name="menu_Test")
    m.show_frame()
    return m.bytes()


BASE = {"menu_Test": {"labels": ["show", "hide"], "roles": ["menu_"]}}


def manifest(**clips):
    c = dict(BASE)
    c.update({"menu_Test." + k: v for k, v in clips.items()})
    return {"clips": c}


class Lint(unittest.TestCase):
    def test_a_matching_movie_passes(self):
        data = menu_movie(["btn_ok", "entry00", "title"])
        self.assertEqual(lint(data, manifest(btn_ok={"roles": ["btn"]},
                                             entry00={"roles": ["entry"]})), [])

    def test_problems_are_found(self):
        cases = [
            ("no such clip", menu_movie([]), manifest(btn_gone={})),
            ("label 'focus_in' missing", menu_movie([]),
             {"clips": {"menu_Test": {"labels": ["show", "focus_in"]}}}),
            ("child 'title' missing", menu_movie([]),
             {"clips": {"menu_Test": {"children": ["title"]}}}),
            ("matches btn but the manifest does not list it", menu_movie(["btn_ok"]),
             manifest()),
            ("matches ['btn', 'entry'], the manifest says ['btn']",
             menu_movie(["btn_Preventry"]), manifest(btn_Preventry={"roles": ["btn"]})),
            ("end in two digits", menu_movie(["entry7"]), manifest(entry7={"roles": ["entry"]})),
            ("segment 'hide' does not end with stop()", menu_movie([], stop_last=False),
             manifest()),
            ("matches cp but", menu_movie(["cp_Str"]), dict(manifest(), patterns={"cp": "menu_"})),
        ]
        for what, data, man in cases:
            with self.subTest(what):
                problems = lint(data, man)
                self.assertTrue(any(what in p for p in problems), problems)

    def test_capital_e_keeps_scroll_buttons_out_of_the_rows(self):
        data = menu_movie(["btn_PrevEntry", "btn_NextEntry"])
        self.assertEqual(lint(data, manifest(btn_PrevEntry={"roles": ["btn"]},
                                             btn_NextEntry={"roles": ["btn"]})), [])

    def test_looping_sprites_may_skip_the_stop(self):
        data = menu_movie([], stop_last=False)
        self.assertEqual(lint(data, dict(manifest(), loops=["menu_Test"])), [])

    def test_one_name_at_two_depths_is_reported(self):
        m = Movie()
        k = Kit(m)
        sq = k.rect(10, 10, (0, 0, 0))
        m.place(sq, 1, name="title")
        m.place(sq, 2, name="title")
        m.show_frame()
        problems = lint(m.bytes(), {"clips": {"title": {}}})
        self.assertEqual(len(problems), 1)
        self.assertIn("depths 1 and 2", problems[0])

    def test_command_line(self):
        with tempfile.TemporaryDirectory() as d:
            swf, man = os.path.join(d, "m.swf"), os.path.join(d, "m.json")
            with open(swf, "wb") as f:
                f.write(menu_movie(["btn_ok"]))
            for clips, rc in ((manifest(btn_ok={}), 0), (manifest(), 1)):
                with open(man, "w") as f:
                    json.dump(clips, f)
                env = dict(os.environ, PYTHONPATH=support.TOOLS)
                run = subprocess.run([sys.executable, "-m", "swfgen.lint", swf, man], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.assertEqual(run.returncode, rc, run.stdout + run.stderr)


class Components(unittest.TestCase):
    def test_segments_stop_at_their_last_frame(self):
        m = Movie()
        k = Kit(m)
        sp = k.segments(("a", "b", "c"), [(k.rect(5, 5, (1, 1, 1)), 1, {"name": "body"})],
                        frames_per_label=3)
        m.place(sp, 1, name="clip")
        m.show_frame()
        self.assertEqual(sp.labels, {"a": 0, "b": 3, "c": 6})
        self.assertEqual(sp.frame_count, 9)
        self.assertEqual(lint(m.bytes(), {"clips": {"clip": {"labels": ["a", "b", "c"],
                                                             "children": ["body"]}}}), [])

    def test_bar_has_101_frames_and_stops_on_the_first(self):
        m = Movie()
        k = Kit(m)
        bar = k.bar(100, 10, (0, 255, 0))
        self.assertEqual(bar.frame_count, 101)
        self.assertEqual(bar.control[0].listing, [(0, 0x07, None)])
        scales = [t.matrix.scale[0] for t in bar.control if hasattr(t, "matrix") and t.matrix]
        self.assertEqual((scales[0], scales[50], scales[-1]), (0, 32768, 65536))

    def test_menus_define_on_push_and_on_pop(self):
        m = Movie()
        k = Kit(m)
        menu = k.menu([])
        names = [args[0] for t in menu.control if getattr(t, "listing", None)
                 for _, code, args in t.listing if code == 0x8E]
        self.assertEqual(names, ["onPush", "onPop"])
        self.assertEqual(list(menu.labels), ["show", "hide", "focus_in", "focus_out"])


if __name__ == "__main__":
    unittest.main()
