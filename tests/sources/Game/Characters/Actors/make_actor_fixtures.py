"""Writes the ".bdae" scene of the actor tests with the shared fixture writer: quad.bdae, a
white 200-unit square centred on the origin in the z = 0 plane (node "quad").
Usage: make_actor_fixtures.py OUT_FOLDER"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..", "tools", "bdae"))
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


def main(out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "quad.bdae"), "wb") as f:
        f.write(quad().to_bytes())
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("quad.bdae\n")


if __name__ == "__main__":
    main(sys.argv[1])
