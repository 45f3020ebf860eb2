#!/usr/bin/python3
"""Files of the skinned-format loading benchmark:

    make_skinned_bench.py OUT_DIR [--brief]

A large B3D grid with two joints, weights and keys (the Python writer), one-triangle MS3D, B3D
and MD2 files (for the fixed cost of a tool's run), and the real models with mm3d's MS3D and
MD2 conversions when their packages are installed. With --brief the grid is small: enough for
a run that only checks every case still works.
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools", "skinnedformats")
sys.path.insert(0, TOOLS)
import skinned_formats as sf  # noqa: E402


def grid_b3d(side=120):
    verts, tris = [], []
    for y in range(side):
        for x in range(side):
            verts.append({"pos": (x * 0.1, y * 0.1, 0), "normal": (0, 0, 1), "uv": (x / side, y / side)})
    for y in range(side - 1):
        for x in range(side - 1):
            a = y * side + x
            tris += [(a, a + 1, a + side), (a + 1, a + side + 1, a + side)]
    half = len(verts) // 2
    child = {"name": "child", "position": (0, side * 0.05, 0),
             "bones": [(v, 1.0) for v in range(half, len(verts))],
             "keys": (4, [(f, None, None, (1, 0, 0, 0)) for f in range(1, 30)])}
    root = {"name": "root", "mesh": {"flags": 1, "vertices": verts, "tris": [(-1, tris)]},
            "bones": [(v, 1.0) for v in range(half)],
            "keys": (1, [(f, (0, f * 0.01, 0), None, None) for f in range(1, 30)]), "children": [child]}
    return sf.b3d([], [], root)


def tiny_files():
    n = [(0, 0, 1)] * 3
    ms3d = sf.ms3d(4, [(0, 0, 0, -1), (1, 0, 0, -1), (0, 1, 0, -1)], [(0, 1, 2, n, (0, 1, 0), (0, 0, 1), 0)],
                   [("g", [0], 0)], [{"name": "m"}], [], weights=[((-1, -1, -1), (0, 0, 0))] * 3)
    b3d = sf.b3d([], [], {"name": "n", "mesh": {"flags": 1, "vertices": [{"pos": (0, 0, 0)}, {"pos": (1, 0, 0)},
                                                                          {"pos": (0, 1, 0)}],
                                                "tris": [(-1, [(0, 1, 2)])]}})
    md2 = sf.md2([("frame1", (1, 1, 1), (0, 0, 0), [(0, 0, 0, 0), (1, 0, 0, 0), (0, 1, 0, 0)])],
                 [((0, 1, 2), (0, 1, 2))], [(0, 0), (1, 0), (0, 1)])
    return {"tiny.ms3d": ms3d, "tiny.b3d": b3d, "tiny.md2": md2}


def main(out, brief=False):
    os.makedirs(out, exist_ok=True)
    files = tiny_files()
    files["grid.b3d"] = grid_b3d(16 if brief else 120)
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    writer_dir = os.path.join(out, "writer")
    sf.main(writer_dir)
    subprocess.run([sys.executable, os.path.join(TOOLS, "real_models.py"), os.path.join(out, "real"), writer_dir],
                   check=False)


if __name__ == "__main__":
    main(sys.argv[1], "--brief" in sys.argv[2:])
