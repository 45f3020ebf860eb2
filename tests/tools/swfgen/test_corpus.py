"""The fixture corpus: every movie is built twice byte-identically, every field yaswfp
decodes equals the writer's model, the manifests pass the lint, and together the movies
cover the feature set the player kit needs."""
import filecmp
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

import support
from swfgen import avm1, check, corpus, oracle
from swfgen.lint import lint
from swfgen.model import model_json
from swfgen.qfnt import QfntFile
from swfgen.tags import RawTag
from yaswfp.swfparser import TAG_NAMES

BUILT = {name: fn() for name, _, fn in corpus.FIXTURES}
DATA = {name: movie.bytes() for name, (movie, _) in BUILT.items()}
PARSED = {name: oracle.parse(data) for name, data in DATA.items()}


def all_tags(tags):
    for t in tags:
        yield t
        if t.name == "DefineSprite":
            yield from all_tags(t.ControlTags)


TAG_CODES = {name: code for code, name in TAG_NAMES.items()}


def tag_code(t):
    if t.name.startswith("UnspecifiedObject"):
        return int(t.name.split("=")[1].rstrip(")"))
    return TAG_CODES[t.name]


def action_blocks():
    for name, p in PARSED.items():
        for t in all_tags(p.tags):
            if t.name == "DoAction":
                yield oracle.decode_block(t.Actions)
            elif t.name == "DoInitAction":
                yield oracle.decode_block(oracle.parse_actions(t.raw_payload[2:]))


class EveryFixture(unittest.TestCase):
    def test_built_twice_byte_identically(self):
        for name, _, fn in corpus.FIXTURES:
            with self.subTest(name):
                self.assertEqual(fn()[0].bytes(), DATA[name])

    def test_decoded_fields_equal_the_model(self):
        for name, (movie, _) in BUILT.items():
            with self.subTest(name):
                self.assertEqual(check.compare_movie(movie, DATA[name]), [])

    def test_manifests_pass_the_lint(self):
        for name, (_, manifest) in BUILT.items():
            if manifest is not None:
                with self.subTest(name):
                    self.assertEqual(lint(DATA[name], manifest), [])

    @unittest.skipUnless(shutil.which("file"), "file is not installed")
    def test_file_magic_names_version_8(self):
        with tempfile.TemporaryDirectory() as d:
            for name in ("header_fws", "header_cws"):
                path = os.path.join(d, name + ".swf")
                with open(path, "wb") as f:
                    f.write(DATA[name])
                out = subprocess.run(["file", "-b", path], stdout=subprocess.PIPE,
                                     check=True).stdout.decode()
                self.assertIn("version 8", out)
                self.assertEqual("compressed" in out, name == "header_cws")


class Coverage(unittest.TestCase):
    def test_every_needed_tag_appears(self):
        codes = {tag_code(t) for p in PARSED.values() for t in all_tags(p.tags)}
        needed = {1, 2, 5, 9, 11, 12, 20, 22, 26, 28, 32, 33, 34, 36, 37, 39, 43, 48, 56, 59,
                  70, 73, 75, 200}
        self.assertEqual(needed - codes, set())
        self.assertEqual({p.header.Signature for p in PARSED.values()}, {"FWS", "CWS"})

    def test_every_blend_mode_and_filter_kind_appears(self):
        blends, filters, empty_list = set(), set(), False
        button_filters = set()
        for p in PARSED.values():
            for t in all_tags(p.tags):
                if t.name == "DefineButton2":
                    for r in t.Characters:
                        if r.ButtonHasFilterList:
                            button_filters |= {f.FilterId for f in r.FilterList.Filter}
                if t.name == "PlaceObject3":
                    if t.PlaceFlagHasBlendMode:
                        blends.add(t.BlendMode)
                    if t.PlaceFlagHasFilterList:
                        fl = t.SurfaceFilterList
                        filters |= {f.FilterId for f in fl.Filter}
                        empty_list |= fl.NumberOfFilters == 0
        self.assertEqual(blends, set(range(1, 15)))
        self.assertEqual(filters, {0, 1, 2, 3, 6})
        self.assertTrue(empty_list)
        self.assertTrue(button_filters)

    def test_every_fill_kind_and_lossless_format_appears(self):
        fills = set()
        formats = set()
        for p in PARSED.values():
            for t in all_tags(p.tags):
                if t.name.startswith("DefineShape"):
                    fills |= {f.FillStyleType for f in t.Shapes.FillStyles.FillStyles}
                    for r in t.Shapes.ShapeRecords:
                        if getattr(r, "StateNewStyles", 0):
                            fills |= {f.FillStyleType for f in r.FillStyles.FillStyles}
                if t.name in ("DefineBitsLossless", "DefineBitsLossless2"):
                    formats.add((t.name, t.raw_payload[2]))
                if t.name.startswith("UnspecifiedObject(tag=200"):
                    formats.add(("native", t.raw_payload[6]))
        self.assertEqual(fills, {0x00, 0x10, 0x12, 0x40, 0x41, 0x42, 0x43})
        self.assertEqual(formats, {("DefineBitsLossless", 3), ("DefineBitsLossless", 5),
                                   ("DefineBitsLossless2", 3), ("DefineBitsLossless2", 5),
                                   ("native", 0), ("native", 1)})

    def test_masks_nest_two_levels(self):
        tags = list(all_tags(PARSED["masks"].tags))
        sprites = [t for t in tags if t.name == "DefineSprite"]
        masked = [s for s in sprites if any(getattr(c, "ClipDepth", None) for c in s.ControlTags)]
        self.assertEqual(len(masked), 2)
        inner_id = masked[0].CharacterID
        self.assertTrue(any(getattr(c, "CharacterId", None) == inner_id
                            for c in masked[1].ControlTags))

    def test_font_and_text_paths_appear(self):
        fonts, zones, edit = set(), 0, set()
        for p in PARSED.values():
            for t in all_tags(p.tags):
                if t.name in ("DefineFont2", "DefineFont3"):
                    fonts.add((t.name, t.NumGlyphs > 0))
                elif t.name == "DefineFontAlignZones":
                    zones += 1
                elif t.name == "DefineEditText":
                    for flag in ("HTML", "WordWrap", "Multiline", "AutoSize", "Border"):
                        if getattr(t, flag):
                            edit.add(flag)
                    if t.HasLayout:
                        edit.add("align%d" % t.Align)
                        for k in ("LeftMargin", "RightMargin", "Indent", "Leading"):
                            if getattr(t, k):
                                edit.add(k)
        self.assertEqual(fonts, {("DefineFont2", True), ("DefineFont2", False),
                                 ("DefineFont3", True), ("DefineFont3", False)})
        self.assertGreater(zones, 0)
        self.assertEqual(edit, {"HTML", "WordWrap", "Multiline", "AutoSize", "Border",
                                "align0", "align1", "align2", "align3", "LeftMargin",
                                "RightMargin", "Indent", "Leading"})

    def test_every_needed_action_and_push_type_appears(self):
        codes, types = set(), set()
        for block in action_blocks():
            for _, code, args in block:
                codes.add(code)
                if code == avm1.PUSH:
                    types |= {t for t, _ in args}
        needed = {0x04, 0x05, 0x06, 0x07, 0x81, 0x83, 0x8B, 0x8C,
                  0x96, 0x17, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13,
                  0x14, 0x15, 0x21, 0x31, 0x35, 0x18, 0x99, 0x9D, 0x1C, 0x1D, 0x9A, 0x9F,
                  0x20, 0x22, 0x23, 0x26, 0x34,
                  0x88, 0x3D, 0x52, 0x9B, 0x3C, 0x41, 0x49, 0x4E, 0x4F, 0x42, 0x40, 0x4A,
                  0x4B, 0x47, 0x48, 0x3F, 0x50, 0x51, 0x4C, 0x4D, 0x3E, 0x87,
                  0x66, 0x67, 0x8E}
        self.assertEqual(sorted(needed - codes), [])
        self.assertEqual(types, set(range(10)))


def char_id(t):
    """The character id of a definition as yaswfp gives it (raw tags start with it)."""
    for attr in ("ShapeId", "CharacterID", "FontID", "ButtonId"):
        if hasattr(t, attr):
            return getattr(t, attr)
    return struct.unpack("<H", t.raw_payload[:2])[0]


class Model(unittest.TestCase):
    """The JSON model agrees with yaswfp on characters, frames, labels and edges."""

    KINDS = {"DefineShape": "shape", "DefineShape2": "shape", "DefineShape3": "shape",
             "DefineSprite": "sprite", "DefineBitsLossless": "bitmap",
             "DefineBitsLossless2": "bitmap", "DefineFont2": "font", "DefineFont3": "font",
             "DefineEditText": "edit_text", "DefineText": "text", "DefineText2": "text",
             "DefineButton2": "button", "UnspecifiedObject(tag=200)": "native_image"}

    def timeline(self, tags):
        frames, labels = 0, {}
        for t in tags:
            if t.name == "ShowFrame":
                frames += 1
            elif t.name == "FrameLabel":
                labels[t.Name] = frames
        return frames, labels

    def test_model_matches_the_parse(self):
        for name, (movie, _) in BUILT.items():
            with self.subTest(name):
                doc = json.loads(model_json(movie))
                parsed = PARSED[name]
                ids = {}
                for t in all_tags(parsed.tags):
                    if t.name in self.KINDS:
                        cid = char_id(t)
                        ids[str(cid)] = self.KINDS[t.name]
                        if t.name.startswith("DefineShape"):
                            edges = [r for r in t.Shapes.ShapeRecords
                                     if r.name != "StyleChangeRecord"]
                            self.assertEqual(len(doc["characters"][str(cid)]["edges"]), len(edges))
                        if t.name == "DefineSprite":
                            tl = doc["characters"][str(cid)]["timeline"]
                            self.assertEqual((tl["frame_count"], tl["labels"]),
                                             self.timeline(t.ControlTags))
                self.assertEqual({k: v["kind"] for k, v in doc["characters"].items()}, ids)
                self.assertEqual((doc["timeline"]["frame_count"], doc["timeline"]["labels"]),
                                 self.timeline(parsed.tags))
                self.assertEqual(doc["header"]["frame_count"], parsed.header.FrameCount)


class Detection(unittest.TestCase):
    """The comparison and the parser notice when bytes and model part ways."""

    def test_a_changed_model_is_reported(self):
        movie, _ = corpus.build("shape_solid")
        data = movie.bytes()
        shape = [t for t in movie.control if t.__class__.__name__ == "DefineShape"][1]
        shape.shape.fills[0].color = (1, 2, 3, 255)
        self.assertTrue(check.compare_movie(movie, data))

    def test_a_damaged_tag_is_reported(self):
        movie, _ = corpus.build("shape_curves")
        i = [k for k, t in enumerate(movie.control) if t.__class__.__name__ == "DefineShape"][1]
        good = movie.control[i]
        movie.control[i] = RawTag(good.code, good.body() + b"\0")
        problems = check.compare_movie(movie, movie.bytes())
        self.assertTrue(any("failed to parse DefineShape3" in p for p in problems), problems)


class BuildTree(unittest.TestCase):
    """The corpus the build writes (its folder is given in SWF_CORPUS)."""

    def setUp(self):
        self.folder = os.environ.get("SWF_CORPUS")
        if not self.folder:
            self.skipTest("SWF_CORPUS is not set")

    def test_same_bytes_from_a_fresh_process(self):
        with tempfile.TemporaryDirectory() as d:
            env = dict(os.environ, PYTHONPATH=support.TOOLS)
            subprocess.run([sys.executable, "-m", "swfgen.corpus", d], env=env, check=True,
                           stdout=subprocess.DEVNULL)
            names = sorted(os.listdir(d))
            self.assertEqual(names, sorted(os.listdir(self.folder)))
            match, mismatch, errors = filecmp.cmpfiles(d, self.folder, names, shallow=False)
            self.assertEqual((mismatch, errors), ([], []))

    def test_index_lists_every_file(self):
        with open(os.path.join(self.folder, "index.json"), encoding="utf-8") as f:
            index = json.load(f)
        files = {e[k] for e in index for k in ("file", "manifest", "model", "svg") if k in e}
        self.assertEqual(files | {"index.json"}, set(os.listdir(self.folder)))
        for e in index:
            self.assertEqual(os.path.getsize(os.path.join(self.folder, e["file"])), e["bytes"])

    def test_combat_font_covers_printable_ascii(self):
        with open(os.path.join(self.folder, "SCT_Font_3.fnt"), "rb") as f:
            font = QfntFile(f.read())
        self.assertEqual((font.first_code, font.glyph_count), (32, 95))
        for code in range(32, 127):
            self.assertIsNotNone(font.metrics(code, 16))
            self.assertEqual(font.picture(code).shape, (font.glyph_height, font.glyph_width))
        self.assertIsNone(font.metrics(127, 16))


if __name__ == "__main__":
    unittest.main()
