"""Writes the ".bdae" scenes of the object tests with the shared fixture writer:
quad.bdae, a 200-unit square centred on the origin in the z = 0 plane (node "quad", one
buffer of two triangles, white vertex colours); clipped.bdae, the same square with a position
track and two clips, "open" (0-1000 ms) and "idle" (1000-2000 ms), and triggered events "hit" at
200, "step" and "sound" at 600, "rest" at 1500; plain.bdae, the square without vertex colours, lit,
white diffuse and no emission (dark until unlit); faded.bdae, plain.bdae with a blended material;
modular.bdae, a modular skin of two categories over one joint, "MC_Torso" (modules
"#torso_a-mesh-skin", "#torso_b-mesh-skin", starting with the first) and "MC_Head"
("#head_a-mesh-skin", "#head_b-mesh-skin", starting empty); camrig.bdae, a camera rig: node
"rig" holding "eye" with a camera at (0, 0, 600), whose position track moves it along y over the
clips "Idle" (0-500 ms), "cam_crithit_0" (500-1000 ms) and "cam_crithit_90" (1000-1500 ms).
Usage: make_bdae_fixtures.py OUT_FOLDER"""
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


def plain(transparent=0):
    s = bdae.Scene()
    s.effect("lit", diffuse=(255, 255, 255, 255))
    s.material("mat", effect=0, backface=0, transparent=transparent)
    positions = [(-100, -100, 0), (100, -100, 0), (100, 100, 0), (-100, 100, 0)]
    mesh = bdae.Mesh(positions, [bdae.MeshBuffer([0, 1, 2, 0, 2, 3], streams=(0, 1, -1, -1, -1))],
                     normals=[(0, 0, 1)] * 4)
    s.geometry("square", mesh)
    node = bdae.Node("quad", instances=[bdae.InstanceGeometry("#square", materials=[0])])
    s.visual_scene("scene", [node])
    return s


def modular():
    s = bdae.Scene()
    s.effect("cloth", diffuse=(200, 50, 50, 255))
    s.material("clothmat", effect=0)

    def module(id, vertices):
        positions = [(10.0 * v, 20.0 * (v % 3), 0.0) for v in range(vertices)]
        indices = [(t % (vertices - 2)) + k for t in range(vertices - 2) for k in range(3)]
        mesh = bdae.Mesh(positions, [bdae.MeshBuffer(indices, first=0, last=vertices - 1,
                                                     streams=(0, -1, -1, -1, -1))])
        s.geometry(id + "_geo", mesh, deformed=1)
        s.skin(id + "-mesh-skin", "#" + id + "_geo", joints=["j"], counts=[1] * vertices,
               influences=[(0, 0)] * vertices)

    for id, vertices in (("torso_a", 6), ("torso_b", 5), ("head_a", 4), ("head_b", 7)):
        module(id, vertices)
    skin = bdae.InstanceModularSkin([
        ("MC_Torso", "#torso_a-mesh-skin", [("#torso_a-mesh-skin", [0]), ("#torso_b-mesh-skin", [0])]),
        ("MC_Head", "", [("#head_a-mesh-skin", [0]), ("#head_b-mesh-skin", [0])]),
    ])
    s.visual_scene("vs", [bdae.Node("j", sid="j"), bdae.Node("character", instances=[skin])])
    return s


def camrig():
    s = bdae.Scene()
    s.camera("view", fov=60.0, aspect=320.0 / 480.0)
    eye = bdae.Node("eye", position=(0, 0, 600), instances=[bdae.InstanceCamera("#view")])
    s.visual_scene("vs", [bdae.Node("rig", children=[eye])])
    s.animation("eye-move", target="eye", type=bdae.POSITION, times=[0, 500, 1000, 1500],
                values=[(0, 0, 600), (0, 10, 600), (0, 20, 600), (0, 30, 600)])
    s.clip("Idle", 0, 500)
    s.clip("cam_crithit_0", 500, 1000)
    s.clip("cam_crithit_90", 1000, 1500)
    return s


def main(out):
    os.makedirs(out, exist_ok=True)
    scenes = (("quad.bdae", quad()), ("clipped.bdae", clipped()), ("plain.bdae", plain()),
              ("faded.bdae", plain(transparent=1)), ("modular.bdae", modular()),
              ("camrig.bdae", camrig()))
    for name, scene in scenes:
        with open(os.path.join(out, name), "wb") as f:
            f.write(scene.to_bytes())
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("".join(name + "\n" for name, _ in scenes))


if __name__ == "__main__":
    main(sys.argv[1])
