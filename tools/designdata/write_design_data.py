#!/usr/bin/env python3
"""Writes a complete, consistent design-data set: the 32 pairs of design files under
PyData/, the character property names file, and the text sheets of every pack under
text/ (file names as the languages table gives them).

    write_design_data.py --out DIR [--scale test|bench] [--seed N] [--rows FILE] [--texts FILE]

--rows FILE names a Python file of designed rows laid over the generated ones (the sample
data's level uses it): DESIGNED = {table: {row: {field: value}}}, where row "*" applies to every
row first; the field "properties" of CharacterTable takes {property name: value}. The file may
also give ROWS = {table: count}, row counts that replace the scale's for those tables. Every
other value is generated as without the file, from the same random sequence. NAMES =
{table: {row: name}} names rows of tables whose names are kept (a game option the scale's
rows lack, say). SPARE = {table: count} adds rows after a table's count whose generated
values come from a random sequence of their own (seeded by the seed and the table's name):
designed rows far into a table then leave every other table as without them. No generated
reference names a spare row.

--texts FILE names a Python file of written texts laid over the generated ones:
TEXTS = {(sheet name, index): text} places a text at a fixed entry of a sheet, and
TEXTS_OF = {(table, row, field): text} places it at the entry the row's string id field names
(after the designed rows are laid). A text is one for every language pack, or a dict of texts
by language ("en" for the languages it lacks); the symbol pack keeps its symbols. A sheet grows to hold the highest entry given. Fixed entries win over field ones,
and single texts over a list's where they meet. A dict may also give "sym", the symbol the symbol
pack holds at the entry (a text the game looks up by name). SHEETS = {sheet name: name} renames
sheets in the languages table (their files keep their names), for symbols that name their sheet.

Row references always name existing rows, every fallback row the game relies on exists,
and the names files hold one name per row. DIR/manifest.txt lists what was written:
    table <class> <rows> <names kept 0/1>
    file <path below DIR> <bytes>
    sheet <pack> <sheet> <strings>
    row <class> <row>, then each field of that row as name=value after a tab (Writer.summary)
"""
import argparse
import os
import random
import struct
import sys

sys.dont_write_bytecode = True   # runs from the source tree during tests: leave no cache there
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from schema import (F32, STR, Fixed, List, Record, RECORDS, TABLES, FILE_ORDER,  # noqa: E402
                    PACKS, SHEET_NAMES, PROPERTY_NAMES, PROPERTY_REFS)

# Rows per table; tables not listed get DEFAULT_ROWS. Minimums cover the fixed rows the game
# reads (AI row 7, faction row 4, character animation row 5, character sounds row 2, palette
# rows 0-6, jump-attack skill row 24, trophy 16, script animation rows 2+n and 6+n).
DEFAULT_ROWS = 6
ROWS = {
    "test": {"AITable": 10, "AIFactionTable": 6, "AnimTable": 16, "CharAnimTable": 8,
             "CharacterTable": 8, "FontPalette": 8, "SkillTable": 30, "SkillListTable": 6,
             "TrophyTable": 20, "CharSoundsTable": 4, "Sounds": 24, "ItemTable": 40,
             "ItemPowerTable": 20, "QuestTable": 12, "LevelList": 10, "WorldMap": 4,
             "GameDifficulties": 3, "GameOptionTable": 5, "DesignSettingsTable": 1,
             "StrID_Languages": len(PACKS), "AnimDict": 12, "ConditionTable": 8},
    "bench": {"AITable": 60, "AIFactionTable": 12, "AnimTable": 400, "CharAnimTable": 40,
              "CharacterTable": 120, "FontPalette": 8, "SkillTable": 160, "SkillListTable": 40,
              "TrophyTable": 40, "CharSoundsTable": 30, "Sounds": 400, "ItemTable": 2000,
              "ItemPowerTable": 500, "ItemPowerList": 120, "QuestTable": 300, "QuestRewardTable": 300,
              "LevelList": 60, "WorldMap": 12, "GameDifficulties": 3, "GameOptionTable": 5,
              "DesignSettingsTable": 1, "StrID_Languages": len(PACKS), "AnimDict": 300,
              "ConditionTable": 200, "Dialogs": 300, "ItemList": 200, "LootTable": 200,
              "NumProbArray": 20, "AnimatedEffectTable": 200, "SpawnGroups": 80},
}
SHEET_STRINGS = {"test": 200, "bench": 4096}

FIXED_NAMES = {
    "CharacterTable": ["Unset", "CombineFlags", "KnightPlayerBase", "RoguePlayerBase", "MagePlayerBase",
                       "Minion"],
    "GameDifficulties": ["EASY", "NORMAL", "HARD"],
    "GameOptionTable": ["VolumeFX", "VolumeMusic", "HUDStyle", "AutoOrientation", "Language"],
    "Sounds": ["Lose", "MenuBack", "MenuSelect", "TitleMusic", "DavodiBarracksMusic"],
}


class Writer:
    def __init__(self, scale, seed, designed=None, rows=None, names=None, texts=None, texts_of=None, sheets=None,
                 spare=None):
        self.rnd = random.Random(seed)
        self.seed = seed
        self.designed = designed or {}
        self.named = names or {}
        self.scale = scale
        self.rows = {t[0]: ROWS[scale].get(t[0], DEFAULT_ROWS) for t in TABLES}
        for table, count in (rows or {}).items():
            if table not in self.rows or not 0 < count < 0x10000:
                raise ValueError("row count %r for table %r" % (count, table))
            self.rows[table] = count
        # Rows after the count, generated apart; generated references reach the count's rows.
        self.spare = {}
        for table, count in (spare or {}).items():
            if table not in self.rows or not 0 < self.rows[table] + count < 0x10000:
                raise ValueError("spare row count %r for table %r" % (count, table))
            self.spare[table] = count
        for table, named in self.named.items():
            if table not in self.rows or any(not 0 <= row < self.written_rows(table) for row in named):
                raise ValueError("row names %r for table %r" % (named, table))
        self.strings = SHEET_STRINGS[scale]
        self.samples = []   # the middle row of every table, for the manifest
        self.texts = {}     # {(sheet number, index): text}, the written texts
        for (sheet, index), value in (texts or {}).items():
            self.texts[(self.sheet_number(sheet), self.entry_index(index))] = value
        self.texts_of = dict(texts_of or {})
        self.sheet_titles = list(SHEET_NAMES)  # the sheets' names in the languages table
        for sheet, title in (sheets or {}).items():
            if not isinstance(title, str) or not title.isalnum() or title.upper() != title:
                raise ValueError("sheet name %r for sheet %r" % (title, sheet))
            self.sheet_titles[self.sheet_number(sheet)] = title
        if len(set(self.sheet_titles)) != len(SHEET_NAMES):
            raise ValueError("two sheets share a name: %r" % (self.sheet_titles,))
        self.run_texts = {}  # the texts of consecutive entries, below the single ones

    def written_rows(self, table):
        """The rows a table is written with: its count and its spare rows."""
        return self.rows[table] + self.spare.get(table, 0)

    def sheet_count(self, sheet):
        """The strings of a sheet: the scale's, or more to hold the highest written entry."""
        return max([self.strings] + [i + 1 for (s, i) in self.texts if s == sheet])

    @staticmethod
    def sheet_number(sheet):
        if sheet not in SHEET_NAMES:
            raise ValueError("no text sheet %r" % (sheet,))
        return SHEET_NAMES.index(sheet)

    @staticmethod
    def entry_index(index):
        if not isinstance(index, int) or not 0 <= index < 0x1000:
            raise ValueError("text entry %r is not in 0-4095" % (index,))
        return index

    # ---- values -------------------------------------------------------------------------
    def value(self, kind, rule, table, row, i):
        r = self.rnd
        if rule is None:
            return "" if kind == STR else 0
        tag = rule[0]
        if tag == "ref":
            if rule[2] and r.random() < 0.25:
                return -1
            return r.randrange(self.rows[rule[1]])
        if tag == "sid":
            return (rule[1] << 12) | r.randrange(self.strings)
        if tag == "range":
            return r.randint(rule[1], rule[2])
        if tag == "frange":
            return round(r.uniform(rule[1], rule[2]), 3)
        if tag == "const":
            return rule[1]
        if tag == "choice":
            v = r.choice(rule[1])
            return v.format(row=row) if isinstance(v, str) else v
        if tag == "text":
            return rule[1].format(row=row, i=i)
        if tag == "charname":
            # The hero classes by name, wherever the table holds them.
            return FIXED_NAMES["CharacterTable"][2 + row % 3]
        if tag == "dictpath":
            return "data/3D/%s/%s_%03d.bdae" % (table, table.lower(), row)
        raise ValueError(rule)

    def field_value(self, field, table, row):
        """The value of one field of a row: a scalar, a text, or a list of values (a list of
        field values per element for a list of records)."""
        kind, rule = field.kind, field.rule
        if isinstance(kind, Fixed):
            if rule == ("properties",):
                return self.properties(row)
            return [self.value(kind.kind, rule, table, row, i) for i in range(kind.n)]
        if isinstance(kind, List):
            if rule == ("sheets",):
                return [[self.sheet_file(row, s), name] for s, name in enumerate(self.sheet_titles)]
            n = self.rnd.randint(*kind.count)
            if isinstance(kind.element, Record):
                return [[self.field_value(f, table, row) for f in kind.element.fields] for _ in range(n)]
            return [self.value(kind.element, rule, table, row, i) for i in range(n)]
        return self.value(kind, rule, table, row, 0)

    @staticmethod
    def encode(kind, v):
        if isinstance(kind, Record):
            return b"".join(Writer.encode(f.kind, x) for f, x in zip(kind.fields, v))
        if isinstance(kind, Fixed):
            return b"".join(Writer.encode(kind.kind, x) for x in v)
        if isinstance(kind, List):
            return struct.pack("<I", len(v)) + b"".join(Writer.encode(kind.element, x) for x in v)
        if kind == STR:
            b = v.encode("utf-8")
            return struct.pack("<I", len(b)) + b
        if kind == F32:
            return struct.pack("<f", float(v))
        return struct.pack("<" + kind, v)

    @staticmethod
    def summary(kind, v):
        """One field as the manifest gives it: numbers in decimal (floats as stored, %.9g),
        texts as they are, lists as '#' and their count, fixed runs joined by commas."""
        if isinstance(kind, Fixed):
            return ",".join(Writer.summary(kind.kind, x) for x in v)
        if isinstance(kind, List):
            return "#%d" % len(v)
        if kind == STR:
            return v
        if kind == F32:
            return "%.9g" % struct.unpack("<f", struct.pack("<f", float(v)))[0]
        return str(v)

    def properties(self, row):
        if row == 0:
            return [0] * 145   # unset values
        if row == 1:
            return [4 if i >= 22 else -1 for i in range(145)]   # combine flags
        vals = []
        for name in PROPERTY_NAMES:
            if name in PROPERTY_REFS:
                vals.append(self.rnd.randrange(self.rows[PROPERTY_REFS[name]]))
            elif name.startswith("Scale_"):
                vals.append(100)
            else:
                vals.append(self.rnd.randint(0, 100) * 256)
        return vals

    # ---- tables -------------------------------------------------------------------------
    def names(self, table):
        fixed = FIXED_NAMES.get(table, [])
        n, named = self.written_rows(table), self.named.get(table, {})
        return [named[i] if i in named else fixed[i] if i < len(fixed) else "%s_%04d" % (table, i)
                for i in range(n)]

    def table_block(self, table, record):
        fields = RECORDS[record]
        out = [struct.pack("<I", self.written_rows(table))]
        shared = self.rnd
        for row in range(self.written_rows(table)):
            if row == self.rows[table]:
                self.rnd = random.Random("%d %s" % (self.seed, table))
            values = [self.field_value(f, table, row) for f in fields]
            self.lay_designed(table, row, fields, values)
            self.lay_texts_of(table, row, fields, values)
            out.extend(self.encode(f.kind, v) for f, v in zip(fields, values))
            if row == self.rows[table] // 2:
                self.samples.append("row %s %d\t%s" % (table, row, "\t".join(
                    "%s=%s" % (f.name, self.summary(f.kind, v)) for f, v in zip(fields, values))))
        self.rnd = shared
        return b"".join(out)

    def lay_designed(self, table, row, fields, values):
        """Replaces generated values by the designed ones of the row (after those of "*")."""
        rows = self.designed.get(table, {})
        for key in ("*", row):
            for name, value in rows.get(key, {}).items():
                index = next((i for i, f in enumerate(fields) if f.name == name), None)
                if index is None:
                    raise ValueError("%s has no field %s" % (table, name))
                if name == "properties":
                    values[index] = list(values[index])
                    for prop, v in value.items():
                        values[index][PROPERTY_NAMES.index(prop)] = v
                else:
                    values[index] = value

    def lay_texts_of(self, table, row, fields, values):
        """Places the written texts of the row's string id fields at the entries they name."""
        for index, f in enumerate(fields):
            text = self.texts_of.get((table, row, f.name))
            if text is None:
                continue
            sid = values[index]
            if not isinstance(sid, int) or sid < 0 or (sid >> 12) >= len(SHEET_NAMES):
                raise ValueError("%s row %d field %s holds no string id" % (table, row, f.name))
            sheet, first = sid >> 12, sid & 0xFFF
            if not isinstance(text, list):
                self.texts.setdefault((sheet, first), text)
                continue
            # Runs yield to single texts where they meet; entries past the sheet's end are left
            # out, so the sheet keeps its size.
            for entry, t in enumerate(text, first):
                if entry < self.sheet_count(sheet):
                    self.run_texts.setdefault((sheet, entry), t)

    def names_block(self, table):
        out = [struct.pack("<I", self.written_rows(table))]
        for name in self.names(table):
            b = name.encode("utf-8")
            out.append(struct.pack("<I", len(b)) + b)
        return b"".join(out)

    # ---- text ---------------------------------------------------------------------------
    @staticmethod
    def sheet_file(pack, sheet):
        return "%s/%s.bin" % (PACKS[pack], SHEET_NAMES[sheet].lower())

    def sheet_text(self, pack, sheet, i):
        lang = PACKS[pack]
        written = self.texts.get((sheet, i), self.run_texts.get((sheet, i)))
        if lang == "sym":
            if isinstance(written, dict) and "sym" in written:
                return written["sym"]
            return "%s_STR_%04d" % (self.sheet_titles[sheet], i)
        if isinstance(written, dict):
            return written.get(lang, written["en"])
        if written is not None:
            return written
        if sheet == 3 and i in (186, 187, 188):
            return {"en": [".", ",", "10000"], "fr": [",", " ", "10000"], "de": [",", ".", "10000"],
                    "it": [",", ".", "10000"], "ja": [".", ",", "10000"],
                    "es": [",", ".", "10000"]}[lang][i - 186]
        base = "%s %s %d" % (lang.upper() if lang != "ja" else "\u65e5\u672c", SHEET_NAMES[sheet].title(), i)
        if i % 7 == 1:
            return "^1%s^r" % base            # colour markup, converted at load
        if i % 11 == 2:
            return "%s: ^d coins" % base      # value code, kept for formatting
        if i % 13 == 3:
            return "%s|^n%s" % (base, base)   # bar and line code
        return base

    def sheet_bytes(self, pack, sheet):
        count = self.sheet_count(sheet)
        out = [struct.pack("<H", count)]
        for i in range(count):
            b = self.sheet_text(pack, sheet, i).encode("utf-8")
            out.append(struct.pack("<H", len(b)) + b)
        return b"".join(out)

    # ---- output -------------------------------------------------------------------------
    def write(self, out_dir):
        manifest = []

        def put(rel, data):
            path = os.path.join(out_dir, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            manifest.append("file %s %d" % (rel, len(data)))

        for stem in FILE_ORDER:
            tables = [t for t in TABLES if t[2] == stem]
            put("PyData/%s_pyarray.bin" % stem, b"".join(self.table_block(t[0], t[1]) for t in tables))
            put("PyData/%s_pyarraynames.bin" % stem, b"".join(self.names_block(t[0]) for t in tables))
        props = [struct.pack("<I", len(PROPERTY_NAMES))]
        for name in PROPERTY_NAMES:
            props.append(struct.pack("<I", len(name)) + name.encode())
        put("PyData/character_properties_pystructnames.bin", b"".join(props))
        for p in range(len(PACKS)):
            for s in range(len(SHEET_NAMES)):
                put("text/" + self.sheet_file(p, s), self.sheet_bytes(p, s))
                manifest.append("sheet %d %d %d" % (p, s, self.sheet_count(s)))
        for t in TABLES:
            manifest.append("table %s %d %d" % (t[0], self.written_rows(t[0]), 1 if t[3] else 0))
        manifest.extend(self.samples)
        with open(os.path.join(out_dir, "manifest.txt"), "w") as f:
            f.write("\n".join(manifest) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--scale", choices=sorted(ROWS), default="test")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--rows", help="a Python file defining DESIGNED rows")
    ap.add_argument("--texts", help="a Python file defining TEXTS and TEXTS_OF")
    args = ap.parse_args()
    designed, rows, names, texts, spare = {}, {}, {}, {}, {}
    if args.rows:
        scope = read_scope(args.rows)
        designed = scope["DESIGNED"]
        rows = scope.get("ROWS", {})
        names = scope.get("NAMES", {})
        spare = scope.get("SPARE", {})
    if args.texts:
        texts = read_scope(args.texts)
    Writer(args.scale, args.seed, designed, rows, names, texts.get("TEXTS"), texts.get("TEXTS_OF"),
           texts.get("SHEETS"), spare).write(args.out)


def read_scope(path):
    scope = {}
    with open(path, encoding="utf-8") as f:
        exec(compile(f.read(), path, "exec"), scope)
    return scope


if __name__ == "__main__":
    main()
