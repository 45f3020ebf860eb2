"""Writes the ".bdae" scenes, animation libraries and texture of the asset tests with the shared
fixture writer. Usage: make_asset_fixtures.py OUT_FOLDER

hierarchy.bdae: the group "Bip01" holding the modelling tool's auxiliary leaves ("Bip01 R Toe0",
"Bip01 R Toe0Nub", "Bip01_PIVOT", "Bone_Tail"), a kept leaf "Keep", a group "Bone_Hand" with a
mesh below it, and a nameless group turned 90 degrees about z and moved by (10, 0, 0) holding
"A" at (1, 2, 3) and "B" at (0, 0, 5) scaled by 2; the same scene under the names
"gargoyle/hierarchy.bdae", "elemental_trap.bdae", "balrog.bdae" and "balrog_small.bdae".
door.bdae: the nodes "Door" (id "Door-node", at (100, 0, 0), turned and scaled) and "Frame",
with an animation of the door's position (clip 0..1000 ms).
walk.bdae / hit.bdae / idle.bdae: animation libraries of the node "Door" of 1000, 600 and 400 ms.
fx_spin.bdae: an effect scene (node "spark" with a mesh) whose animation lasts 500 ms.
fx_still.bdae: an effect scene without animation.
white.png and other.png: small white images by ImageMagick (a 1x1 PNG written by hand when
ImageMagick is missing)."""
import math
import os
import subprocess
import sys
import zlib
import struct

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "bdae"))
import bdae  # noqa: E402


def quad_geometry(s, gid="square"):
    s.effect("white", diffuse=(255, 255, 255, 255), emission=(10, 20, 30, 255))
    s.material("mat", effect=0, backface=0)
    positions = [(-1, -1, 0), (1, -1, 0), (1, 1, 0), (-1, 1, 0)]
    mesh = bdae.Mesh(positions, [bdae.MeshBuffer([0, 1, 2, 0, 2, 3], streams=(0, 1, -1, -1, 2))],
                     normals=[(0, 0, 1)] * 4, colors=[(255, 255, 255, 255)] * 4)
    s.geometry(gid, mesh)


def z_turn(degrees):
    h = math.radians(degrees) / 2
    return (0.0, 0.0, math.sin(h), math.cos(h))


def hierarchy():
    s = bdae.Scene()
    quad_geometry(s)
    mesh = bdae.InstanceGeometry("#square", materials=[0])
    nameless = bdae.Node("fold", name="", position=(10, 0, 0), rotation=z_turn(90), children=[
        bdae.Node("A", position=(1, 2, 3)),
        bdae.Node("B", position=(0, 0, 5), scale=(2, 2, 2)),
    ])
    root = bdae.Node("Bip01", children=[
        bdae.Node("toe", name="Bip01 R Toe0"),
        bdae.Node("toenub", name="Bip01 R Toe0Nub"),
        bdae.Node("pivot", name="Bip01_PIVOT"),
        bdae.Node("tail", name="Bone_Tail"),
        bdae.Node("Keep"),
        bdae.Node("hand", name="Bone_Hand", children=[bdae.Node("handmesh", name="HandMesh", instances=[mesh])]),
        nameless,
    ])
    s.visual_scene("scene", [root])
    return s


def door():
    s = bdae.Scene()
    quad_geometry(s)
    mesh = bdae.InstanceGeometry("#square", materials=[0])
    s.visual_scene("scene", [
        bdae.Node("Door-node", name="Door", position=(100, 0, 0), rotation=z_turn(30), scale=(3, 3, 3),
                  children=[bdae.Node("DoorLeaf", instances=[mesh])]),
        bdae.Node("Frame-node", name="Frame", instances=[mesh]),
    ])
    s.animation("door-pos", target="Door-node", type=bdae.POSITION, times=[0, 1000],
                values=[(100, 0, 0), (100, 50, 0)])
    s.clip("open", 0, 1000)
    return s


def library(length):
    s = bdae.AnimationLibrary()
    s.animation("pos", target="Door-node", type=bdae.POSITION, times=[0, length],
                values=[(0, 0, 0), (0, 0, length / 10.0)])
    s.clip("clip", 0, length)
    return s


def effect(animated):
    s = bdae.Scene()
    quad_geometry(s)
    s.visual_scene("scene", [bdae.Node("spark", instances=[bdae.InstanceGeometry("#square", materials=[0])])])
    if animated:
        s.animation("spin", target="spark", type=bdae.POSITION, times=[0, 500], values=[(0, 0, 0), (0, 0, 10)])
        s.clip("play", 0, 500)
    return s


def png(path):
    try:
        subprocess.run(["convert", "-size", "4x4", "xc:white", "PNG24:" + path], check=True)
        return
    except (OSError, subprocess.CalledProcessError):
        pass
    # Without ImageMagick: a 1x1 white RGB image, written by hand.
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)
    raw = b"\x00\xff\xff\xff"
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main(out):
    os.makedirs(os.path.join(out, "gargoyle"), exist_ok=True)
    files = {
        "hierarchy.bdae": hierarchy(),
        "gargoyle/hierarchy.bdae": hierarchy(),
        "elemental_trap.bdae": hierarchy(),
        "balrog.bdae": hierarchy(),
        "balrog_small.bdae": hierarchy(),
        "door.bdae": door(),
        "walk.bdae": library(1000),
        "hit.bdae": library(600),
        "idle.bdae": library(400),
        "fx_spin.bdae": effect(True),
        "fx_still.bdae": effect(False),
    }
    for name, scene in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(scene.to_bytes())
    png(os.path.join(out, "white.png"))
    png(os.path.join(out, "other.png"))
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(sorted(files)) + "\nwhite.png\nother.png\n")


if __name__ == "__main__":
    main(sys.argv[1])
