#!/usr/bin/env python3
"""Keeps a sample data folder complete and current, remaking only what is missing or stale.

    sample_data.py [--from KEPT_FOLDER] DATA_FOLDER

The sample is made of three parts, each by its own generator:
    pictures  tools/sampledata/make_startup_pictures.sh   (the start-up pictures)
    design    tools/designdata/write_design_data.py --scale test   (the design tables and texts),
              with the first level's rows (tools/sampledata/first_level_rows.py) and the written
              English texts (tools/sampledata/sample_texts.py) laid over them
    sounds    a sound synthesised with sox (16-bit PCM WAVE, 22050 Hz, mono) for every sound the
              design tables name, under sounds/ in lower case as the game asks: the music rows
              ("TitleMusic", and "DavodiBarracksMusic" as the combat theme) play a tune, the
              others a blow, a swing, a pick-up or a click
    fonts     "Komatuna P.ttf" from fonts-komatuna and the bitmap font "menus/SCT_Font_3.fnt"
    menus     the three menu movies "menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf" and
              "menus/ZRHUD_JP.swf", written and linted by tools/swfgen/menus, and "MoonPicture",
              the texture that replaces the movies' exported moon
    level     tools/sampledata/first_level.py over the design tables: the first level
              ("scene/001_CATACOMBS_gvmerge.xml"), its collision map, navigation, scripts, and a
              scene or animation library for every row of the dictionary tables
    classes   tools/sampledata/class_selection.py: the class selection's scene
              ("3D/OptimizedMaxFiles/CLASS_SELECTION.bdae"), the heroes' model and its decor
    movies    tools/sampledata/trailer.py: the intro movie of every language
              ("video/ZR_TRAILER_SUB-EN.mp4" ... "-SP"), made by ffmpeg from the start-up pictures
              and the first level's plan, with a subtitle line and a sox soundtrack
DATA_FOLDER/sample-manifest.txt records what was made:
    recipe <part> <sha256 of the part's generator files>
    file <part> <sha256> <bytes> <path below DATA_FOLDER>
A part is remade when one of its files is missing or differs from the manifest, when its
generator changed, or when there is no manifest. A part is generated into a scratch folder
and copied in; when a file or folder stands where the sample needs the other kind, the path
is reported and nothing is changed. Files of the folder that are not part of the sample are
left alone.

With --from, a DATA_FOLDER that does not exist yet starts as a copy of the files that another
kept folder's manifest lists, and of that manifest; the copy is then kept as above, so whatever
is stale or damaged in the other folder is made anew in the copy alone. Tests make their many
sample folders this way: making one from nothing takes a minute on a loaded machine.

Exit status 0 when the folder is complete, 1 when a path is in the way or a generator failed.
"""
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MANIFEST = "sample-manifest.txt"

DESIGN_WRITER = os.path.join(ROOT, "tools/designdata/write_design_data.py")


DESIGNED_ROWS = os.path.join(ROOT, "tools/sampledata/first_level_rows.py")
WRITTEN_TEXTS = os.path.join(ROOT, "tools/sampledata/sample_texts.py")


def design_command(out):
    """The design writer at test scale with the first level's designed rows and the sample's
    written texts laid over it."""
    return [sys.executable, DESIGN_WRITER, "--out", out, "--scale", "test", "--rows", DESIGNED_ROWS,
            "--texts", WRITTEN_TEXTS]


def sound_names(design):
    """The sound file names of a design folder: its Sounds table's rows (from the writer's
    manifest) under the schema's file-name pattern."""
    rows = None
    with open(os.path.join(design, "manifest.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 4 and fields[:2] == ["table", "Sounds"]:
                rows = int(fields[2])
    if rows is None:
        raise ValueError("the design manifest lists no Sounds table")
    sys.path.insert(0, os.path.dirname(DESIGN_WRITER))
    import schema  # noqa: E402 (the design writer's own schema)
    record = schema.RECORDS["Sound"]
    fields = record.fields if hasattr(record, "fields") else record
    rule = next(f.rule for f in fields if f.name == "fileName")
    return [rule[1].format(row=row) for row in range(rows)]


# Sounds are synthesised with sox (16-bit PCM WAVE, 22050 Hz, mono, the format the game
# decodes); "-R" keeps its noise repeatable, so the bytes are the same on every run.
SOX = ["sox", "-R", "-n", "-r", "22050", "-c", "1", "-b", "16"]
# Themes: (note, beats) with a beat of 0.25 s; the music rows of the tables by name.
THEMES = {
    "TitleMusic": [("A3", 2), ("C4", 1), ("E4", 1), ("A4", 2), ("G4", 1), ("E4", 1), ("D4", 2), ("E4", 2),
                   ("C4", 2), ("D4", 1), ("E4", 1), ("A3", 4)],
    "DavodiBarracksMusic": [("E3", 1), ("E3", 1), ("G3", 1), ("E3", 1), ("A3", 1), ("E3", 1), ("B3", 1),
                            ("A3", 1)] * 3,
}
# Effects by the row's place: a blow, a swing, a pick-up, a click.
EFFECTS = [
    ["synth", "0.18", "brownnoise", "lowpass", "900", "fade", "0", "0.18", "0.14", "gain", "-3"],
    ["synth", "0.3", "pinknoise", "bandpass", "1500", "600", "fade", "0.05", "0.3", "0.2", "gain", "-6"],
    ["synth", "0.12", "sine", "880", "synth", "0.12", "sine", "amod", "6", "fade", "0", "0.12", "0.05"],
    ["synth", "0.05", "square", "1200", "fade", "0", "0.05", "0.03", "gain", "-12"],
]
LOSE = [("E4", 2), ("D4", 2), ("C4", 2), ("A3", 4)]


def sound_rows(design):
    """The Sounds rows' (file name, row name) pairs of a design folder; the row names are the
    writer's own (they depend on no random draw)."""
    sys.path.insert(0, os.path.dirname(DESIGN_WRITER))
    import write_design_data  # noqa: E402 (the design writer itself)
    files = sound_names(design)
    names = write_design_data.Writer("test", 1).names("Sounds")
    return [(f, names[i] if i < len(names) else "") for i, f in enumerate(files)]


def play_notes(notes, path, scratch, voice="pluck"):
    parts = []
    for i, (note, beats) in enumerate(notes):
        part = os.path.join(scratch, "note%03d.wav" % i)
        subprocess.run(SOX + [part, "synth", "%g" % (0.25 * beats), voice, note, "fade", "0", "%g" % (0.25 * beats),
                              "0.05", "gain", "-4"], check=True)
        parts.append(part)
    subprocess.run(["sox"] + parts + [path], check=True)


def make_sounds(out):
    design = out + "-design"
    subprocess.run(design_command(design), check=True, stdout=subprocess.DEVNULL)
    scratch = out + "-notes"
    os.makedirs(scratch, exist_ok=True)
    for row, (name, row_name) in enumerate(sound_rows(design)):
        path = os.path.join(out, "sounds", name.lower())
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if row_name in THEMES:
            play_notes(THEMES[row_name], path, scratch)
        elif row_name == "Lose":
            play_notes(LOSE, path, scratch, voice="sine")
        else:
            subprocess.run(SOX + [path] + EFFECTS[row % len(EFFECTS)], check=True)
    shutil.rmtree(scratch)


def make_fonts(out):
    """"Komatuna P.ttf" (every SWF font name but the device faces and "Symbol") from Debian's
    fonts-komatuna, and the combat text's bitmap font "menus/SCT_Font_3.fnt" drawn from it."""
    os.makedirs(os.path.join(out, "menus"), exist_ok=True)
    shutil.copyfile("/usr/share/fonts/truetype/komatuna/komatuna-p.ttf", os.path.join(out, "Komatuna P.ttf"))
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    from swfgen.corpus import sct_font
    with open(os.path.join(out, "menus", "SCT_Font_3.fnt"), "wb") as f:
        f.write(sct_font())


def make_menus(out):
    """The menu movies; the writer lints each against its manifest and fails on a problem."""
    env = dict(os.environ, PYTHONPATH=os.path.join(ROOT, "tools"), PYTHONDONTWRITEBYTECODE="1")
    run = subprocess.run([sys.executable, "-m", "swfgen.menus", out], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, universal_newlines=True)
    if run.returncode != 0:
        raise ValueError("the menu movies were not written:\n" + run.stderr)
    # The moon of the menus' backdrop is an exported picture that the game replaces with its
    # texture of the same name, when the data has one: the same pale disc of radius 27 with
    # three darker seas, drawn by ImageMagick.
    subprocess.run(["convert", "-size", "64x64", "xc:none", "-fill", "rgb(236,222,170)",
                    "-draw", "circle 31.5,31.5 31.5,4.5", "-fill", "rgb(214,198,150)",
                    "-draw", "circle 24,22 24,29", "-draw", "circle 40,36 40,45", "-draw", "circle 28,42 28,47",
                    "-strip", "-define", "png:exclude-chunks=date,time", "PNG32:" + os.path.join(out, "MoonPicture")],
                   check=True)


MENU_SOURCES = sorted(os.path.relpath(p, ROOT) for p in
                      glob.glob(os.path.join(ROOT, "tools/swfgen/*.py"))
                      + glob.glob(os.path.join(ROOT, "tools/swfgen/menus/*.py")))

def make_level(out):
    design = out + "-design"
    subprocess.run(design_command(design), check=True, stdout=subprocess.DEVNULL)
    subprocess.run([sys.executable, os.path.join(ROOT, "tools/sampledata/first_level.py"), out, design], check=True)


def make_movies(out):
    subprocess.run([sys.executable, os.path.join(ROOT, "tools/sampledata/trailer.py"), out], check=True)


def make_classes(out):
    subprocess.run([sys.executable, os.path.join(ROOT, "tools/sampledata/class_selection.py"), out], check=True)


PARTS = {
    "pictures": {
        "what": "the start-up pictures",
        "sources": ["tools/sampledata/make_startup_pictures.sh"],
        "command": lambda out: ["bash", os.path.join(ROOT, "tools/sampledata/make_startup_pictures.sh"), out],
    },
    "design": {
        "what": "the design tables",
        "sources": ["tools/designdata/write_design_data.py", "tools/designdata/schema.py",
                    "tools/sampledata/first_level_rows.py", "tools/sampledata/sample_texts.py"],
        "command": design_command,
    },
    "sounds": {
        "what": "the sounds",
        "sources": ["tools/designdata/write_design_data.py", "tools/designdata/schema.py",
                    "tools/sampledata/first_level_rows.py", "tools/sampledata/sample_texts.py",
                    "tools/sampledata/sample_data.py"],
        "make": make_sounds,
    },
    "fonts": {
        "what": "the menu fonts",
        "sources": ["tools/sampledata/sample_data.py", "tools/swfgen/corpus.py", "tools/swfgen/qfnt.py"],
        "make": make_fonts,
    },
    "menus": {
        "what": "the menu movies",
        "sources": ["tools/sampledata/sample_data.py"] + MENU_SOURCES,
        "make": make_menus,
    },
    "level": {
        "what": "the first level",
        "sources": ["tools/designdata/write_design_data.py", "tools/designdata/schema.py",
                    "tools/sampledata/first_level_rows.py", "tools/sampledata/sample_texts.py",
                    "tools/sampledata/first_level.py", "tools/sampledata/characters.py", "tools/bdae/bdae.py",
                    "tools/pathfind/pathfind.py", "tools/levelscripts/levelscripts.py"],
        "make": make_level,
    },
    "classes": {
        "what": "the class selection scene",
        "sources": ["tools/sampledata/class_selection.py", "tools/sampledata/first_level.py",
                    "tools/sampledata/characters.py", "tools/sampledata/first_level_rows.py", "tools/bdae/bdae.py"],
        "make": make_classes,
    },
    "movies": {
        "what": "the intro movies",
        "sources": ["tools/sampledata/trailer.py", "tools/sampledata/make_startup_pictures.sh",
                    "tools/sampledata/first_level.py"],
        "make": make_movies,
    },
}


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def recipe_of(part):
    digest = hashlib.sha256()
    for source in PARTS[part]["sources"]:
        digest.update(source.encode())
        digest.update(sha256_of(os.path.join(ROOT, source)).encode())
    return digest.hexdigest()


def read_manifest(data):
    """Returns ({part: recipe}, {path: (part, sha256, bytes)}); empty when unreadable."""
    recipes, files = {}, {}
    try:
        with open(os.path.join(data, MANIFEST), encoding="utf-8") as f:
            for line in f:
                fields = line.rstrip("\n").split(" ", 4)
                if len(fields) == 3 and fields[0] == "recipe":
                    recipes[fields[1]] = fields[2]
                elif len(fields) == 5 and fields[0] == "file" and fields[3].isdigit():
                    files[fields[4]] = (fields[1], fields[2], int(fields[3]))
    except (OSError, UnicodeDecodeError):
        return {}, {}
    return recipes, files


def write_manifest(data, recipes, files):
    temporary = os.path.join(data, MANIFEST + ".new")
    with open(temporary, "w", encoding="utf-8") as f:
        for part in sorted(recipes):
            f.write("recipe %s %s\n" % (part, recipes[part]))
        for path in sorted(files):
            part, digest, size = files[path]
            f.write("file %s %s %d %s\n" % (part, digest, size, path))
    os.replace(temporary, os.path.join(data, MANIFEST))


def file_is_current(data, path, digest, size):
    full = os.path.join(data, path)
    return os.path.isfile(full) and os.path.getsize(full) == size and sha256_of(full) == digest


def stale_parts(data, recipes, files):
    """{part: reason} for every part that must be made again."""
    stale = {}
    for part in PARTS:
        mine = {p: v for p, v in files.items() if v[0] == part}
        if recipes.get(part) != recipe_of(part) or not mine:
            stale[part] = "new or changed generator" if mine else "not made yet"
            continue
        missing = sum(1 for p in mine if not os.path.lexists(os.path.join(data, p)))
        changed = sum(1 for p, v in mine.items()
                      if os.path.lexists(os.path.join(data, p)) and not file_is_current(data, p, v[1], v[2]))
        if missing or changed:
            reasons = []
            if missing:
                reasons.append("%d missing" % missing)
            if changed:
                reasons.append("%d changed" % changed)
            stale[part] = ", ".join(reasons)
    return stale


def in_the_way(path, wants_folder):
    """The text for a path that stands in the way, or None. Each existing ancestor must be a
    folder; the path itself must be a folder when wants_folder, else not a folder."""
    parent = os.path.dirname(path)
    if parent and parent != path:
        blocked = in_the_way(parent, True)
        if blocked:
            return blocked
    if not os.path.lexists(path):
        return None
    if wants_folder and not os.path.isdir(path):
        return "\"%s\" is in the way: the sample data needs a folder there" % path
    if not wants_folder and os.path.isdir(path):
        return "\"%s\" is in the way: the sample data needs a file there" % path
    return None


def generated_files(folder):
    found = []
    for directory, _, names in os.walk(folder):
        for name in names:
            found.append(os.path.relpath(os.path.join(directory, name), folder))
    return sorted(found)


def make_part(part, data, scratch):
    """Generates the part into scratch; returns its file list, or None with a message."""
    out = os.path.join(scratch, part)
    if "make" in PARTS[part]:
        try:
            PARTS[part]["make"](out)
        except (OSError, ValueError, StopIteration, KeyError, subprocess.CalledProcessError) as error:
            sys.stderr.write("sample data: making %s failed: %s\n" % (PARTS[part]["what"], error))
            return None
        return generated_files(out)
    run = subprocess.run(PARTS[part]["command"](out), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         universal_newlines=True)
    if run.returncode != 0:
        sys.stderr.write("sample data: making %s failed:\n%s" % (PARTS[part]["what"], run.stderr))
        return None
    return generated_files(out)


def copy_kept(kept, data):
    """Copies the files the kept folder's manifest lists, and the manifest, into data (a folder
    not made yet). A listed path that would leave the folder is not followed; a listed file that
    is missing is left out (the keeper then makes its part). False with a message when a copy
    fails."""
    _, files = read_manifest(kept)
    try:
        for path in sorted(files):
            if os.path.isabs(path) or os.path.normpath(path).split(os.sep)[0] == os.pardir:
                continue
            source = os.path.join(kept, path)
            if os.path.isfile(source):
                target = os.path.join(data, path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copyfile(source, target)
        if files:
            shutil.copyfile(os.path.join(kept, MANIFEST), os.path.join(data, MANIFEST))
    except OSError as error:
        sys.stderr.write("sample data: copying the kept folder %s failed: %s\n" % (kept, error))
        return False
    return True


def main(argv):
    kept = None
    if len(argv) == 4 and argv[1] == "--from":
        kept, argv = argv[2], argv[:1] + argv[3:]
    if len(argv) != 2:
        sys.stderr.write("usage: sample_data.py [--from KEPT_FOLDER] DATA_FOLDER\n")
        return 2
    data = os.path.normpath(argv[1])
    blocked = in_the_way(data, True)
    if blocked:
        sys.stderr.write("sample data: %s. Move or remove it, then run again.\n" % blocked)
        return 1
    if kept is not None and not os.path.lexists(data) and not copy_kept(kept, data):
        return 1

    recipes, files = read_manifest(data) if os.path.isdir(data) else ({}, {})
    stale = stale_parts(data, recipes, files)
    if not stale:
        return 0

    with tempfile.TemporaryDirectory(prefix="sample-data-") as scratch:
        made = {}
        for part in sorted(stale):
            listed = make_part(part, data, scratch)
            if listed is None:
                return 1
            made[part] = listed
        # Every target is checked before anything is copied, so a refusal changes nothing.
        blocked = [b for part in made for path in made[part]
                   for b in [in_the_way(os.path.join(data, path), False)] if b]
        if blocked:
            for b in sorted(set(blocked)):
                sys.stderr.write("sample data: %s. Move or remove it, then run again.\n" % b)
            return 1
        files = {p: v for p, v in files.items() if v[0] not in made}
        for part in sorted(made):
            for path in made[part]:
                source = os.path.join(scratch, part, path)
                target = os.path.join(data, path)
                os.makedirs(os.path.dirname(target), exist_ok=True)
                shutil.copyfile(source, target)
                files[path] = (part, sha256_of(target), os.path.getsize(target))
            recipes[part] = recipe_of(part)
            print("sample data: made %s in %s (%s)" % (PARTS[part]["what"], data, stale[part]))
    write_manifest(data, recipes, files)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
