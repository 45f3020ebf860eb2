"""Writes the ".bdae" scenes of the object tests with the shared fixture writer:
quad.bdae, a 200-unit square centred on the origin in the z = 0 plane (node "quad", one
buffer of two triangles, white vertex colours); clipped.bdae, the same square with a position
track and two clips, "open" (0-1000 ms) and "idle" (1000-2000 ms), and triggered events "hit" at
200, "step" and "sound" at 600, "rest" at 1500. Usage: make_bdae_fixtures.py OUT_FOLDER"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "bdae"))
import bdae  # noqa: E402


def quad():
    s = bdae.Scene()
    s.effect("white", diffuse=(255, 255, 255, 255), emission=(255, 255, 255, 255))
    s.material("mat", effect=0, backface=0)
    positions = [(-100, -100, 0), (100, -100, 0), (100, 100, 0), (-100, 100, 0)]
    mesh = bdae.Mesh(positions, [bdae.MeshBuffer([0, 1, 2, 0, 2, 3], streams=(0, 1, -1, -1, 2))],
                     normals=[(0, 0, 1)] * 4, colors=[(255, 255, 255, 255)] * 4)
    s.geometry("square", mesh)
    node = bdae.Node("quad", instances=[bdae.InstanceGeometry("#square", materials=[0])])
    s.visual_scene("scene", [node])
    return s


def clipped():
    s = quad()
    s.animation("quad-move", target="quad", type=bdae.POSITION, times=[0, 1000, 2000],
                values=[(0, 0, 0), (0, 100, 0), (0, 0, 0)])
    s.clip("open", 0, 1000)
    s.clip("idle", 1000, 2000)
    s.events([(200, ["hit"]), (600, ["step", "sound"]), (1500, ["rest"])])
    return s


def main(out):
    os.makedirs(out, exist_ok=True)
    scenes = (("quad.bdae", quad()), ("clipped.bdae", clipped()))
    for name, scene in scenes:
        with open(os.path.join(out, name), "wb") as f:
            f.write(scene.to_bytes())
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("".join(name + "\n" for name, _ in scenes))


if __name__ == "__main__":
    main(sys.argv[1])
