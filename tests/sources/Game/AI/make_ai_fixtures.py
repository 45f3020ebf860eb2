"""Writes the ".bdae" scenes and animation libraries of the AI tests with the shared fixture
writer. Usage: make_ai_fixtures.py OUT_FOLDER

fighter.bdae: a character scene: the group "fighter" holding the animation root
"root_character" (a white 60-unit square below it), the weapon node "blade" (id "blade-node")
that the libraries animate, and the marker "nose" 100 units along +y of the group, by which a
test sees where the drawn character faces.
Animation libraries of "blade-node", one clip "clip" each, with their triggered events:
windup.bdae 100 ms; slash.bdae 180 ms, "attack_mainhand" at 60 ms; backhand.bdae 180 ms,
"attack_offhand" at 60 ms; recover.bdae 140 ms; idle.bdae 220 ms; talk.bdae 180 ms, "interact"
at 60 ms. No length and no event time is a multiple of the 40 ms frame, so a frame never ends
exactly on one of them.
arrow.bdae: a projectile model: the group "arrow" holding "shaft" (a white 60-unit square in the
z = 0 plane) and "fletching", whose position track rises linearly from (0, 0, 0) to (0, 0, 40)
over the scene's built-in clip "spin" (0-400 ms)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "bdae"))
import bdae  # noqa: E402

# Library name: (length ms, [(time ms, [event names])]).
LIBRARIES = {
    "windup.bdae": (100, []),
    "slash.bdae": (180, [(60, ["attack_mainhand"])]),
    "backhand.bdae": (180, [(60, ["attack_offhand"])]),
    "recover.bdae": (140, []),
    "idle.bdae": (220, []),
    "talk.bdae": (180, [(60, ["interact"])]),
}


def white_square(s, half):
    s.effect("white", diffuse=(255, 255, 255, 255), emission=(255, 255, 255, 255))
    s.material("mat", effect=0, backface=0)
    positions = [(-half, -half, 0), (half, -half, 0), (half, half, 0), (-half, half, 0)]
    mesh = bdae.Mesh(positions, [bdae.MeshBuffer([0, 1, 2, 0, 2, 3], streams=(0, 1, -1, -1, 2))],
                     normals=[(0, 0, 1)] * 4, colors=[(255, 255, 255, 255)] * 4)
    s.geometry("square", mesh)
    return bdae.InstanceGeometry("#square", materials=[0])


def fighter():
    s = bdae.Scene()
    body = white_square(s, 30)
    s.visual_scene("scene", [bdae.Node("fighter", children=[
        bdae.Node("root_character", children=[bdae.Node("body", instances=[body])]),
        bdae.Node("blade-node", name="blade", position=(0, 0, 50)),
        bdae.Node("nose", position=(0, 100, 0)),
    ])])
    return s


def library(length, events):
    s = bdae.AnimationLibrary()
    s.animation("swing", target="blade-node", type=bdae.POSITION, times=[0, length],
                values=[(0, 0, 50), (0, 30, 50)])
    s.clip("clip", 0, length)
    if events:
        s.events(events)
    return s


def arrow():
    s = bdae.Scene()
    shaft = white_square(s, 30)
    s.visual_scene("scene", [bdae.Node("arrow", children=[
        bdae.Node("shaft", instances=[shaft]),
        bdae.Node("fletching"),
    ])])
    s.animation("flutter", target="fletching", type=bdae.POSITION, times=[0, 400],
                values=[(0, 0, 0), (0, 0, 40)])
    s.clip("spin", 0, 400)
    return s


def main(out):
    os.makedirs(out, exist_ok=True)
    files = {"fighter.bdae": fighter(), "arrow.bdae": arrow()}
    for name, (length, events) in LIBRARIES.items():
        files[name] = library(length, events)
    for name, scene in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(scene.to_bytes())
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("".join(name + "\n" for name in sorted(files)))


if __name__ == "__main__":
    main(sys.argv[1])
