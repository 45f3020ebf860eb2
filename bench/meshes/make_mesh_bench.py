"""Writes the scenes of the mesh benchmarks into a folder (first argument) with the shared
fixture writer: "characters.bdae", 30 instances of a skin of 1,500 vertices and 40 joints (three
influences per vertex) over a bent joint chain, "statics.bdae", 200 static meshes sharing 20
materials, and "modular5.bdae", a modular character of 5 categories."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "bdae"))
import bdae  # noqa: E402

JOINTS = 40
VERTICES = 1500
CHARACTERS = 30


def translation(x, y, z):
    return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1]


def characters():
    rng = random.Random(7)
    s = bdae.Scene()
    s.effect("skin")
    s.material("skinmat", effect=0)
    positions = [(rng.uniform(0, JOINTS * 0.1), rng.uniform(-0.2, 0.2), rng.uniform(-0.2, 0.2))
                 for _ in range(VERTICES)]
    indices = [v for t in range(VERTICES - 2) for v in (t, t + 1, t + 2)]
    s.geometry("body", bdae.Mesh(positions, [bdae.MeshBuffer(indices)]), deformed=1)
    weights, counts, influences = [], [], []
    for p in positions:
        j = min(JOINTS - 1, int(p[0] / 0.1))
        near = [j, max(0, j - 1), min(JOINTS - 1, j + 1)]
        w = [rng.uniform(0.2, 1.0) for _ in near]
        total = sum(w)
        counts.append(3)
        for k in range(3):
            weights.append(w[k] / total)
            influences.append((len(weights) - 1, near[k]))
    # Joints along x, 0.1 apart; the bind pose is straight, so the inverse binds are translations.
    inverse = [translation(-0.1 * j, 0, 0) for j in range(JOINTS)]
    s.skin("char", "#body", joints=["j%d" % j for j in range(JOINTS)], inverse_binds=inverse, weights=weights,
           counts=counts, influences=influences)
    bend = (0.0, 0.0, math.sin(math.radians(2)), math.cos(math.radians(2)))
    joint = None
    for j in reversed(range(JOINTS)):
        joint = bdae.Node("j%d" % j, sid="j%d" % j, position=(0.1 if j else 0.0, 0, 0), rotation=bend,
                          children=[joint] if joint else [])
    holder = bdae.Node("holder", instances=[bdae.InstanceController("#char", materials=[0])
                                            for _ in range(CHARACTERS)])
    s.visual_scene("vs", [joint, holder])
    return s


def statics():
    s = bdae.Scene()
    for m in range(20):
        s.effect("e%d" % m, diffuse=(10 * m, 255 - 10 * m, 128, 255))
        s.material("m%d" % m, effect=m)
    quad = [(-0.05, -0.05, 0), (0.05, -0.05, 0), (-0.05, 0.05, 0), (0.05, 0.05, 0)]
    s.geometry("tile", bdae.Mesh(quad, [bdae.MeshBuffer([0, 1, 2, 1, 3, 2])]))
    nodes = []
    for n in range(200):
        x, y = (n % 20) * 0.12 - 1.2, (n // 20) * 0.12 - 0.6
        nodes.append(bdae.Node("n%d" % n, position=(x, y, 2.0),
                               instances=[bdae.InstanceGeometry("#tile", materials=[n % 20])]))
    s.visual_scene("vs", nodes)
    return s


def modular():
    """A character of 5 categories with 2 modules each (400 vertices, 2 materials)."""
    s = bdae.Scene()
    s.effect("cloth")
    s.effect("metal", diffuse=(90, 90, 200, 255))
    s.material("clothmat", effect=0)
    s.material("metalmat", effect=1)
    categories = []
    for c in range(5):
        modules = []
        for m in range(2):
            id = "c%dm%d" % (c, m)
            n = 400
            positions = [(0.01 * v, 0.1 * c, 0.02 * m) for v in range(n)]
            indices = [(t % (n - 2)) + k for t in range(n) for k in range(3)]
            s.geometry(id + "_geo", bdae.Mesh(positions, [bdae.MeshBuffer(indices, streams=(0, -1, 1, -1, -1))],
                                              uvs=[(v / n, 0.5) for v in range(n)]), deformed=1)
            s.skin(id, "#" + id + "_geo", joints=["j"], counts=[1] * n, influences=[(0, 0)] * n)
            modules.append(("#" + id, [m]))
        categories.append(("C%d" % c, "#c%dm0" % c, modules))
    s.visual_scene("vs", [bdae.Node("j", sid="j"),
                          bdae.Node("character", instances=[bdae.InstanceModularSkin(categories)])])
    return s


def main(out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "characters.bdae"), "wb") as f:
        f.write(characters().to_bytes())
    with open(os.path.join(out, "statics.bdae"), "wb") as f:
        f.write(statics().to_bytes())
    with open(os.path.join(out, "modular5.bdae"), "wb") as f:
        f.write(modular().to_bytes())


if __name__ == "__main__":
    main(sys.argv[1])
