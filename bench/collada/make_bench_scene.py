"""Writes the benchmark scenes with the shared fixture writer: large.bdae (about 5 MB: 500 nodes
in a tree, each with a mesh instance, over 28 geometries of about 4000 vertices) and nodes.bdae
(500 plain nodes) and skeleton.bdae
(60 joints, 40 animated tracks). Usage: make_bench_scene.py OUT_FOLDER"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "bdae"))
import bdae  # noqa: E402


def grid(n, seed):
    side = int(n ** 0.5)
    pos = [(x + seed, y, (x * y) % 7) for y in range(side) for x in range(side)]
    idx = []
    for y in range(side - 1):
        for x in range(side - 1):
            a = y * side + x
            idx += [a, a + 1, a + side, a + 1, a + side + 1, a + side]
    return pos, idx


def tree(count, with_meshes, geometries):
    nodes = []
    for i in range(count):
        inst = [bdae.InstanceGeometry("#g%d" % (i % geometries), [0])] if with_meshes else []
        nodes.append(bdae.Node("n%d" % i, name="node %d" % i, sid="s%d" % i, position=(i, i * 0.5, -i),
                               instances=inst))
    # Each node i > 0 hangs under node (i - 1) // 4: a tree of fan-out 4.
    for i in range(count - 1, 0, -1):
        nodes[(i - 1) // 4].children.insert(0, nodes[i])
    return [nodes[0]]


def main(out):
    os.makedirs(out, exist_ok=True)
    s = bdae.Scene()
    s.effect("e")
    s.material("m", effect=0)
    geometries = 28
    for g in range(geometries):
        pos, idx = grid(4096, g)
        s.geometry("g%d" % g, bdae.Mesh(pos, [bdae.MeshBuffer(idx)], normals=[(0, 0, 1)] * len(pos),
                                        uvs=[(p[0] / 64.0, p[1] / 64.0) for p in pos]))
    s.visual_scene("vs", tree(500, True, geometries))
    with open(os.path.join(out, "large.bdae"), "wb") as f:
        f.write(s.to_bytes())
    s = bdae.Scene()
    s.visual_scene("vs", tree(500, False, 0))
    with open(os.path.join(out, "nodes.bdae"), "wb") as f:
        f.write(s.to_bytes())
    # A 60-joint skeleton whose animation has 40 tracks (position and rotation of 20 joints),
    # 31 keys over one second each.
    import math
    s = bdae.AnimationLibrary()
    times = [i * 1000 // 30 for i in range(31)]
    for j in range(20):
        s.animation("p%d" % j, target="j%d" % j, type=bdae.POSITION, times=times,
                    values=[(math.sin(t * 0.01 + j), j, math.cos(t * 0.01)) for t in times])
        s.animation("r%d" % j, target="j%d" % j, type=bdae.ROTATION, times=times,
                    values=[(0, math.sin(t * 0.001 + j * 0.1), 0, math.cos(t * 0.001 + j * 0.1)) for t in times])
    joints = [bdae.Node("j%d" % j) for j in range(60)]
    for j in range(59, 0, -1):
        joints[j - 1].children.insert(0, joints[j])
    s.visual_scene("skeleton", [joints[0]])
    with open(os.path.join(out, "skeleton.bdae"), "wb") as f:
        f.write(s.to_bytes())


if __name__ == "__main__":
    main(sys.argv[1])
