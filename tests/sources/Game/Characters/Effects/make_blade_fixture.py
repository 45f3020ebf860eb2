"""Writes blade.bdae with the shared fixture writer: a blade node "blade" holding the two trail
markers "swoosh_bottom" (at the blade's origin) and "swoosh_top" (100 units up the z axis).
Usage: make_blade_fixture.py OUT_FOLDER"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "..", "tools", "bdae"))
import bdae  # noqa: E402


def blade():
    s = bdae.Scene()
    s.visual_scene("scene", [bdae.Node("blade", children=[
        bdae.Node("swoosh_bottom", position=(0, 0, 0)),
        bdae.Node("swoosh_top", position=(0, 0, 100)),
    ])])
    return s


def main(out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "blade.bdae"), "wb") as f:
        f.write(blade().to_bytes())
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("blade.bdae\n")


if __name__ == "__main__":
    main(sys.argv[1])
