#!/usr/bin/python3
"""Writer and reader of compiled level-script files, script names files and the level save
sections "QUST" and "LVLS", written with struct alone (independent of the game's reader).

Script file: u32 script count, then per script u32 command count and the command records;
a record is its i32 command id, then its fields packed little-endian without alignment:
'i' a 32-bit signed integer, 'b' one byte, 's' a u32 length and the bytes, 'v' a u32 count
and that many i32.
Names file: u32 count, then per name a u32 length and the bytes.

    levelscripts.py fixtures OUTDIR   writes the test fixture set into OUTDIR
    levelscripts.py level OUTDIR OBJECTS SCRIPTS
                                      writes a level folder laid out like the game's
                                      (data/scene, data/scene_colmaps, data/PyData, scripts)
                                      with a level of OBJECTS objects and SCRIPTS scripts
"""
from xml.sax.saxutils import quoteattr
import os
import struct
import sys

# Field layouts of the 54 command kinds, by command id.
LAYOUTS = [
    ("ExecScript", "bivb"),
    ("CONSOLE", "s"),
    ("SetCamera", "ssib"),
    ("PlayCamera", "sb"),
    ("SetCameraClip", "ii"),
    ("WaitCamera", "i"),
    ("SetCameraTarget", "isb"),
    ("NilCmd", ""),
    ("StartDialog", "iii"),
    ("StartDialogID", "i"),
    ("WaitDialog", ""),
    ("PlaySound", "bbi"),
    ("StopSound", "bi"),
    ("PlayLevelMusic", ""),
    ("PlayAnimById", "ibsb"),
    ("PlayAnimByName", "sbsb"),
    ("PlayEffect", "iiiisb"),
    ("ShowFlash", "isb"),
    ("HideFlash", "isb"),
    ("LockCharacter", "s"),
    ("UnlockCharacter", "s"),
    ("Wait", "i"),
    ("SetFaeryState", "ii"),
    ("IncFaeryLevel", "i"),
    ("PutCharacterInLimbus", "bs"),
    ("SpawnCharacter", "s"),
    ("PutCharacterInIdle", "s"),
    ("MarkCharacterAsScripted", "bs"),
    ("AIEnableTimer", "b"),
    ("AIResetTimer", ""),
    ("AIDoSkill", "is"),
    ("AISetHP", "i"),
    ("AIChangeScript", "ss"),
    ("StopActor", "s"),
    ("MoveActor", "sbsb"),
    ("LookActor", "ss"),
    ("ShowActor", "s"),
    ("HideActor", "s"),
    ("KillActor", "s"),
    ("PlayActorAnim", "iiisb"),
    ("SetActorPosition", "ss"),
    ("SetActorMaster", "bsbs"),
    ("OpenDoor", "sb"),
    ("CloseDoor", "sb"),
    ("SetQuestState", "ii"),
    ("SetLevelState", "ii"),
    ("SetWorldMapLocationState", "ii"),
    ("RestartLevel", ""),
    ("EndGame", ""),
    ("AwardTrophy", "i"),
    ("AwardEndGameTrophies", ""),
    ("ShowTrophies", ""),
    ("SaveGame", ""),
    ("BlockSaveGame", ""),
]
KIND = {name: i for i, (name, _) in enumerate(LAYOUTS)}


def _string(text):
    data = text.encode("latin-1")
    return struct.pack("<I", len(data)) + data


def command(name, *fields):
    """One command record of the kind called name with its fields in file order."""
    kind = KIND[name]
    layout = LAYOUTS[kind][1]
    if len(fields) != len(layout):
        raise ValueError("%s takes %d fields" % (name, len(layout)))
    out = struct.pack("<i", kind)
    for code, value in zip(layout, fields):
        if code == "i":
            out += struct.pack("<i", value)
        elif code == "b":
            out += struct.pack("<B", 1 if value else 0)
        elif code == "s":
            out += _string(value)
        elif code == "v":
            out += struct.pack("<I", len(value)) + b"".join(struct.pack("<i", x) for x in value)
    return out


def script_file(scripts):
    """scripts: a list of lists of command records."""
    out = struct.pack("<I", len(scripts))
    for commands in scripts:
        out += struct.pack("<I", len(commands)) + b"".join(commands)
    return out


def names_file(names):
    return struct.pack("<I", len(names)) + b"".join(_string(n) for n in names)


def read_script_file(data):
    """Python's own reader: a list of scripts, each a list of (kind, fields)."""
    pos = 0

    def take(n):
        nonlocal pos
        if pos + n > len(data):
            raise ValueError("file ends early")
        chunk = data[pos:pos + n]
        pos += n
        return chunk

    (count,) = struct.unpack("<I", take(4))
    scripts = []
    for _ in range(count):
        (n,) = struct.unpack("<I", take(4))
        commands = []
        for _ in range(n):
            (kind,) = struct.unpack("<i", take(4))
            if not 0 <= kind < len(LAYOUTS):
                raise ValueError("command id %d" % kind)
            fields = []
            for code in LAYOUTS[kind][1]:
                if code == "i":
                    fields.append(struct.unpack("<i", take(4))[0])
                elif code == "b":
                    fields.append(take(1)[0] != 0)
                elif code == "s":
                    (length,) = struct.unpack("<I", take(4))
                    fields.append(take(length).decode("latin-1"))
                else:
                    (length,) = struct.unpack("<I", take(4))
                    fields.append(list(struct.unpack("<%di" % length, take(4 * length))))
            commands.append((kind, fields))
        scripts.append(commands)
    if pos != len(data):
        raise ValueError("bytes after the last script")
    return scripts


def read_names_file(data):
    """Python's own reader of a names file: the list of names."""
    (count,) = struct.unpack_from("<I", data, 0)
    pos, names = 4, []
    for _ in range(count):
        (length,) = struct.unpack_from("<I", data, pos)
        pos += 4
        if pos + length > len(data):
            raise ValueError("name runs past the end")
        names.append(data[pos:pos + length].decode("latin-1"))
        pos += length
    if pos != len(data):
        raise ValueError("bytes after the last name")
    return names


def quest_section(entries, version=0x10000):
    """entries: (quest id, state, timestamp) triples."""
    out = struct.pack("<ii", version, len(entries))
    for qid, state, stamp in entries:
        out += struct.pack("<BBi", qid, state, stamp)
    return out


def level_section(levels, locations, version=0x10000):
    """levels, locations: (id, state) pairs."""
    out = struct.pack("<ii", version, len(levels))
    out += b"".join(struct.pack("<BB", i, s) for i, s in levels)
    out += struct.pack("<i", len(locations))
    out += b"".join(struct.pack("<BB", i, s) for i, s in locations)
    return out


def level_xml(levels, before=""):
    """levels: a list of (attributes, objects) per "Level" element; objects are
    (gametype, name) pairs. before: top-level text put ahead of the first "Level" (every
    top-level node, an XML declaration too, costs the level loader one slice)."""
    out = [before]
    for attrs, objects in levels:
        attr_text = "".join(" %s=%s" % (k, quoteattr(v)) for k, v in attrs)
        out.append("<Level%s>\n" % attr_text)
        for gametype, name in objects:
            out.append("  <Object gametype=%s name=%s/>\n" % (quoteattr(gametype), quoteattr(name)))
        out.append("</Level>\n")
    return "".join(out).encode("utf-8")


def level_folder(root, object_count, script_count):
    """A level folder as the game lays it out, around the level "050_TEST_gvmerge.xml"."""
    def write(rel, data):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    attrs = [("scriptFile", "scripts\\level01.pyscript"), ("music", "Theme"), ("fog_color", "1, 0, 0"),
             ("fog_start", "10"), ("fog_end", "300"), ("camera_znear", "5")]
    objects = [("Dummy", "Obj%04d" % i) for i in range(object_count)]
    write("data/scene/050_TEST_gvmerge.xml", level_xml([(attrs, objects)]))
    write("data/scene/empty.xml", level_xml([(attrs, [])]))
    write("data/scene/declared_gvmerge.xml", level_xml([(attrs, objects[:2])], '<?xml version="1.0"?>\n'))
    write("data/scene/notlevel.xml", b'<?xml version="1.0"?>\n<Scene music="Theme"><Object gametype="Dummy" name="A"/></Scene>\n')
    write("data/scene/two_gvmerge.xml", level_xml([([("music", "First")], [("Dummy", "A")]),
                                                   ([("music", "Second")], [("Dummy", "B"), ("Dummy", "C")])]))
    write("data/scene/floors.xml", level_xml([([], [("Floor", "F1"), ("Dummy", "D1"), ("Floor", "F2")])]))
    write("data/scene/broken.xml", b"<Level><Object gametype='Dummy' name='A'></Level>")
    write("data/scene_colmaps/050_TEST.colmap",
          b'<?xml version="1.0"?>\n<colmap>\n  <Object gametype="Dummy" name="ColA"/>\n'
          b'  <Object gametype="Dummy" name="ColB"/>\n</colmap>\n')
    global_scripts = [("ShowUnlockedTrophies", [command("ShowTrophies")]),
                      ("WaitQuestUpdate", [command("NilCmd")])]
    write("data/PyData/scripts_pyscripts.bin", script_file([c for _, c in global_scripts]))
    write("data/PyData/scripts_pyscriptnames.bin", names_file([n for n, _ in global_scripts]))
    level = [("Start", [command("SetLevelState", 0, 3), command("Wait", 200), command("SetLevelState", 0, 4)])]
    for i in range(1, script_count):
        level.append(("Script%03d" % i, [command("Wait", 40 * (i % 7)), command("SetQuestState", i % 4, 1),
                                         command("MoveActor", "Obj%04d" % (i % max(object_count, 1)), False,
                                                 "Hero", True),
                                         command("ExecScript", False, 0, [1, 2], False)]))
    write("scripts/level01_pyscripts.bin", script_file([c for _, c in level]))
    write("scripts/level01_pyscriptnames.bin", names_file([n for n, _ in level]))
    for folder, stem in (("data/PyData", "scripts"), ("scripts", "level01")):
        with open(os.path.join(root, folder, stem + "_pyscripts.bin"), "rb") as f:
            scripts_read = read_script_file(f.read())
        with open(os.path.join(root, folder, stem + "_pyscriptnames.bin"), "rb") as f:
            if len(read_names_file(f.read())) != len(scripts_read):
                raise ValueError(stem + ": names and scripts differ in number")


def patterned_command(kind):
    """A record of the kind whose every field follows a rule of kind and field index:
    integers kind * 100 + index, bytes set when kind + index is odd, strings "k<kind>f<index>",
    lists [kind, index, kind + index]."""
    fields = []
    for index, code in enumerate(LAYOUTS[kind][1]):
        if code == "i":
            fields.append(kind * 100 + index)
        elif code == "b":
            fields.append((kind + index) % 2 == 1)
        elif code == "s":
            fields.append("k%df%d" % (kind, index))
        else:
            fields.append([kind, index, kind + index])
    return command(LAYOUTS[kind][0], *fields)


def fixtures(out_dir):
    os.makedirs(out_dir, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)

    # Global scripts: behaviours of the interpreter, one script each.
    scripts = [
        ("ThreeNonBlocking", [command("NilCmd"), command("CONSOLE", "hello"), command("SetLevelState", 1, 2)]),
        ("WaitHundred", [command("Wait", 100), command("SetLevelState", 0, 7)]),
        ("ShowUnlockedTrophies", [command("ShowTrophies")]),
        ("SkipChain", [command("PlayCamera", "Intro", True), command("WaitDialog"),
                       command("SetQuestState", 1, 2), command("SetLevelState", 2, 9)]),
        ("Empty", []),
        ("CallsHigher", [command("ExecScript", True, 6, [], True), command("SetLevelState", 3, 1)]),
        ("Higher", [command("SetLevelState", 4, 1)]),
        ("WaitZero", [command("Wait", 0), command("SetLevelState", 5, 1)]),
        ("WaitQuestUpdate", [command("NilCmd")]),
        ("Trophies", [command("AwardTrophy", 3), command("AwardTrophy", -1), command("AwardEndGameTrophies")]),
        ("Doors", [command("OpenDoor", "Gate", True), command("CloseDoor", "Gate", False)]),
        ("Actors", [command("LockCharacter", "ALL"), command("UnlockCharacter", "ALL"),
                    command("UnlockCharacter", "All"), command("MoveActor", "Spot", False, "Hero", True),
                    command("PlayActorAnim", 11, 12, 1, "Hero", True)]),
        # Restarts itself (id 12) without ever blocking.
        ("SelfLoop", [command("NilCmd"), command("ExecScript", True, 12, [], False)]),
        ("LockCaps", [command("LockCharacter", "ALL"), command("UnlockCharacter", "ALL")]),
        ("UnlockAll", [command("UnlockCharacter", "All")]),
        ("ShowHide", [command("HideActor", "Spot"), command("SetActorPosition", "Spot", "Mover"),
                      command("ShowActor", "Mover"), command("OpenDoor", "Spot", True)]),
    ]
    write("global_pyscripts.bin", script_file([c for _, c in scripts]))
    write("global_pyscriptnames.bin", names_file([n for n, _ in scripts]))
    # Level scripts: the ExecScript candidates are level-relative ids.
    level = [
        ("LevelStart", [command("ExecScript", False, 0, [1, 2, 3], False)]),
        ("One", [command("SetLevelState", 10, 1)]),
        ("Two", [command("SetLevelState", 11, 1)]),
        ("Three", [command("SetLevelState", 12, 1)]),
        ("Camera", [command("SetCameraClip", -2, 0), command("SetCameraTarget", 500, "", True),
                    command("PlaySound", True, True, 4), command("StartDialog", 3, 5, 77)]),
    ]
    write("level01_pyscripts.bin", script_file([c for _, c in level]))
    write("level01_pyscriptnames.bin", names_file([n for n, _ in level]))
    # Every layout once, fields by rule.
    write("allkinds_pyscripts.bin", script_file([[patterned_command(k) for k in range(len(LAYOUTS))]]))
    write("allkinds_pyscriptnames.bin", names_file(["AllKinds"]))
    # A level script calling a level id past every script, and a candidate past them.
    write("far_exec_pyscripts.bin", script_file([[command("ExecScript", False, 0x7FFFFFFE, [], False)],
                                                 [command("ExecScript", False, 0, [0x7FFFFFFF], False)]]))
    # Damaged files.
    write("bad_id_pyscripts.bin", script_file([[command("NilCmd"), struct.pack("<i", 54)]]))
    write("negative_id_pyscripts.bin", script_file([[struct.pack("<i", -1)]]))
    write("huge_count_pyscripts.bin", struct.pack("<II", 1, 0x40000000) + command("NilCmd"))
    write("huge_scripts_pyscripts.bin", struct.pack("<I", 0xFFFFFFFF))
    write("short_string_pyscripts.bin", script_file([[command("CONSOLE", "hello")]])[:-2])
    write("huge_string_pyscripts.bin", script_file([[struct.pack("<iI", KIND["CONSOLE"], 0x7FFFFFF0)]]))
    write("short_names_pyscriptnames.bin", names_file(["a", "bb"])[:-1])
    # Save sections.
    write("qust_three.bin", quest_section([(0, 3, 1000), (2, 2, -5), (200, 4, 7)]))
    write("qust_version0.bin", quest_section([(0, 3, 1000)], version=0))
    write("qust_overcount.bin", struct.pack("<ii", 0x10000, 1000) + struct.pack("<BBi", 0, 1, 2))
    write("lvls_forty.bin", level_section([(i, 5) for i in range(40)], [(0, 2), (1, 2), (250, 1)]))
    write("lvls_version0.bin", level_section([(0, 5)], [], version=0))
    write("lvls_overcount.bin", struct.pack("<ii", 0x10000, 0x7FFFFFFF) + b"\x00\x01")
    # Python's own reader agrees with every good file, and each names file names every script.
    for stem in ("global", "level01", "allkinds"):
        with open(os.path.join(out_dir, stem + "_pyscripts.bin"), "rb") as f:
            scripts_read = read_script_file(f.read())
        with open(os.path.join(out_dir, stem + "_pyscriptnames.bin"), "rb") as f:
            if len(read_names_file(f.read())) != len(scripts_read):
                raise ValueError(stem + ": names and scripts differ in number")


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "fixtures":
        fixtures(sys.argv[2])
    elif len(sys.argv) == 5 and sys.argv[1] == "level":
        level_folder(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)
