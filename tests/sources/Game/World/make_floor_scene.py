"""Writes "floor.bdae" into a folder (first argument) with the shared fixture writer: a floor
object's scene whose one static mesh is a plane over x, y in -1000..1000 (10 x 10 cells),
z = 0.1 x + 40, under a group node."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "bdae"))
import bdae  # noqa: E402

cells = 10
positions, indices = [], []
for j in range(cells + 1):
    for i in range(cells + 1):
        x = -1000.0 + 2000.0 * i / cells
        y = -1000.0 + 2000.0 * j / cells
        positions.append((x, y, 0.1 * x + 40.0))
for j in range(cells):
    for i in range(cells):
        a = j * (cells + 1) + i
        b, c = a + 1, a + cells + 1
        indices += [a, b, c + 1, a, c + 1, c]
s = bdae.Scene()
s.geometry("ground", bdae.Mesh(positions, [bdae.MeshBuffer(indices)]))
mesh = bdae.Node("ground_mesh", instances=[bdae.InstanceGeometry("#ground")])
s.visual_scene("floor", [bdae.Node("floor_group", children=[mesh])])
os.makedirs(sys.argv[1], exist_ok=True)
with open(os.path.join(sys.argv[1], "floor.bdae"), "wb") as f:
    f.write(s.to_bytes())
