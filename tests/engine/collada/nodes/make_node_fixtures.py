"""Writes the ".bdae" scenes of the Collada node and mesh tests into a folder (first argument)
with the shared fixture writer tools/bdae/bdae.py, and the expected skinned and morphed
positions computed independently with numpy from the same weights and matrices."""
import math
import os
import struct
import sys
import zlib

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "tools", "bdae"))
import bdae  # noqa: E402


def axis_angle(axis, degrees):
    h = math.radians(degrees) / 2
    return (axis[0] * math.sin(h), axis[1] * math.sin(h), axis[2] * math.sin(h), math.cos(h))


def quat_matrix(q):
    """The engine's rotation of a node quaternion (x, y, z, w): the transpose of the usual
    right-handed rotation matrix of q."""
    return rotation_of(q).T


def rotation_of(q):
    x, y, z, w = q
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def node_matrix(position, rotation=(0, 0, 0, 1)):
    """Column-vector 4x4 world matrix of a node: translation times rotation."""
    m = np.identity(4)
    m[:3, :3] = quat_matrix(rotation)
    m[:3, 3] = position
    return m


def engine_floats(m):
    """The 16 floats of a column-vector matrix in the engine's storage (M[12..14] translation)."""
    return [float(v) for v in m.T.reshape(16)]


# The arm: ten vertices along x from 0 to 2 at y = +-0.1; shoulder at the origin, elbow at x = 1.
ARM = [(x, y, 0.0) for x in (0.0, 0.5, 1.0, 1.5, 2.0) for y in (-0.1, 0.1)]
# Influences per vertex as (weight, joint): 0 shoulder, 1 elbow.
ARM_INFLUENCES = [
    [(1.0, 0)], [(1.0, 0)],
    [(0.999, 0), (0.001, 1)], [(0.9989, 0), (0.0011, 1)],
    [(0.5, 0), (0.5, 1)], [(0.3, 0), (0.7, 1)],
    [(1.0, 1)], [(1.0, 1)],
    [(1.0, 1)], [],
]
SKELETON_AT = (2.0, 1.0, 0.0)
ELBOW_BEND = axis_angle((0, 0, 1), 90)
BIND_SHAPE = node_matrix((0.0, 0.25, 0.0))


def arm_skin(s, id, source, bind_shape=None, joints=("shoulder", "elbow"), influences=ARM_INFLUENCES, boxes=None):
    weights, counts, packed = [], [], []
    for vertex in influences:
        counts.append(len(vertex))
        for w, j in vertex:
            if w not in weights:
                weights.append(w)
            packed.append((weights.index(w), j))
    # The inverse bind matrices describe the straight arm, skeleton at the origin.
    inverse = [np.linalg.inv(node_matrix((0, 0, 0))), np.linalg.inv(node_matrix((1, 0, 0)))]
    s.skin(id, source, joints=list(joints), bind_shape=engine_floats(bind_shape) if bind_shape is not None else None,
           inverse_binds=[engine_floats(m) for m in inverse][:len(joints)], weights=weights, counts=counts,
           influences=packed, joint_boxes=boxes)


def skeleton():
    elbow = bdae.Node("elbow", sid="elbow", position=(1, 0, 0), rotation=ELBOW_BEND)
    return bdae.Node("shoulder", sid="shoulder", position=SKELETON_AT, children=[elbow])


def expected_arm(positions, bind_shape):
    joints = [node_matrix(SKELETON_AT), node_matrix(SKELETON_AT) @ node_matrix((1, 0, 0), ELBOW_BEND)]
    inverse = [np.linalg.inv(node_matrix((0, 0, 0))), np.linalg.inv(node_matrix((1, 0, 0)))]
    out = []
    for v, p in enumerate(positions):
        acc = np.zeros(3)
        for w, j in ARM_INFLUENCES[v]:
            w32 = np.float32(w)
            if not w32 > np.float32(0.001):
                continue
            m = joints[j] @ inverse[j] @ bind_shape
            acc += float(w32) * (m @ np.array(list(p) + [1.0]))[:3]
        out.append(acc)
    return out


def png(path, rgba):
    """A 4 x 4 picture of one colour."""
    raw = b"".join(b"\0" + bytes(rgba) * 4 for _ in range(4))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def write_positions(path, rows):
    with open(path, "w") as f:
        for v, p in enumerate(rows):
            f.write("%d %r %r %r\n" % (v, float(p[0]), float(p[1]), float(p[2])))


def arm_scene(quant=None):
    s = bdae.Scene()
    red = s.effect("red", diffuse=(255, 0, 0, 255))
    s.material("redmat", effect=red, color=(255, 0, 0, 255))
    buffers = [bdae.MeshBuffer([0, 1, 2, 1, 3, 2], first=0, last=3),
               bdae.MeshBuffer([4, 5, 6, 5, 7, 6, 6, 7, 8, 7, 9, 8], first=4, last=9)]
    mesh = bdae.Mesh(ARM, buffers, interleaved=quant is not None, position_quant=quant)
    s.geometry("armsrc", mesh, deformed=1)
    arm_skin(s, "arm", "#armsrc")
    arm_skin(s, "armbind", "#armsrc", bind_shape=BIND_SHAPE,
             boxes=[[0, -0.2, -0.1, 1, 0.2, 0.1], [0, -0.2, -0.1, 1, 0.2, 0.1]])
    # The mesh node hangs under a moved and scaled parent: skinned positions ignore it.
    holder = bdae.Node("holder", position=(50, 60, 70), scale=(3, 3, 3),
                       instances=[bdae.InstanceController("#arm", materials=[0, 0]),
                                  bdae.InstanceController("#armbind", materials=[0, 0])])
    s.visual_scene("vs", [skeleton(), holder])
    return s


def bad_skins():
    s = bdae.Scene()
    s.geometry("armsrc", bdae.Mesh(ARM, [bdae.MeshBuffer(range(10))]), deformed=1)
    wild = [list(v) for v in ARM_INFLUENCES]
    wild[3] = [(1.0, 5)]
    arm_skin(s, "wild", "#armsrc", influences=wild)
    arm_skin(s, "lost", "#armsrc", joints=("shoulder", "nowhere"))
    holder = bdae.Node("holder", instances=[bdae.InstanceController("#wild"), bdae.InstanceController("#lost")])
    s.visual_scene("vs", [skeleton(), holder])
    return s


BASE = [(0.0, 0.0, 0.0), (1.0, 0.0, 0.0), (0.0, 1.0, 0.0), (1.0, 1.0, 0.0)]
TARGET = [(0.0, 0.0, 4.0), (2.0, 0.0, 4.0), (0.0, 2.0, 4.0), (2.0, 2.0, 8.0)]


def morph_scene():
    s = bdae.Scene()
    s.effect("plain")
    s.material("mat", effect=0)
    quad = [bdae.MeshBuffer([0, 1, 2, 1, 3, 2])]
    s.geometry("base", bdae.Mesh(BASE, quad), deformed=1)
    target = s.geometry("target", bdae.Mesh(TARGET, quad))
    s.morph("quarter", "#base", targets=[target], weights=[0.25])
    s.morph("full", "#base", targets=[target], weights=[1.0])
    s.morph("relative", "#base", targets=[target], weights=[0.5], method=1)
    s.morph("alone", "#base")
    s.morph("zero", "#base", targets=[target], weights=[0.0])
    # A skin over a morph: the morph is blended first, then skinned, in the same draw.
    s.skin("skinned", "#quarter", joints=["j"], counts=[1, 1, 1, 1], influences=[(0, 0)] * 4)
    # A morph over a controller: it has no scene root to build it with.
    s.morph("onskin", "#skinned", targets=[target], weights=[0.5])
    insts = [bdae.InstanceController("#" + name, materials=[0])
             for name in ("quarter", "full", "relative", "alone", "zero", "skinned", "onskin")]
    s.visual_scene("vs", [bdae.Node("j", sid="j"), bdae.Node("holder", instances=insts)])
    with_base = np.array(BASE)
    t = np.array(TARGET)
    expected = {"quarter": np.float32(0.75) * with_base + np.float32(0.25) * t, "full": t,
                "relative": with_base + 0.5 * t, "alone": with_base, "zero": with_base}
    return s, expected


def nodes_scene(up_axis=1):
    s = bdae.Scene(up_axis=up_axis)
    s.camera("persp90", fov=90.0, aspect=1.0)
    s.camera("persp43", fov=90.0, aspect=4.0 / 3.0)
    s.camera("ortho", fov=10.0, aspect=2.0, orthographic=1)
    s.camera("aimed", fov=60.0, aspect=1.0, target="#goal")
    s.camera("lost", fov=60.0, aspect=1.0, target="#nowhere")
    s.light("ambient", kind=0, color=(255, 128, 0, 255), intensity=1.0)
    s.light("point", kind=1, color=(255, 128, 0, 255), intensity=2.0, params=[1, 2, 3])
    s.light("spot", kind=2, color=(255, 128, 0, 255), intensity=1.0, params=[4, 5, 6, 30, 7])
    s.light("sun", kind=3, color=(255, 128, 0, 255), intensity=0.0, params=[])
    cams = [bdae.Node("c_" + c, instances=[bdae.InstanceCamera("#" + c)])
            for c in ("persp90", "persp43", "ortho", "aimed", "lost")]
    lights = [bdae.Node("l_" + l, instances=[bdae.InstanceLight("#" + l)]) for l in ("ambient", "point", "spot", "sun")]
    goal = bdae.Node("goal", position=(0, 0, 10))
    full = bdae.Node("bb_full", billboard=(0, 0, (0, 0, 1), (0, 1, 0)))
    axis = bdae.Node("bb_axis", billboard=(2, 0, (0, 0, 1), (0, 1, 0)))
    plane = bdae.Node("bb_plane", billboard=(0, 2, (0, 0, 1), (0, 1, 0)))
    offset = bdae.Node("bb_offset", position=(0, 0, 1), billboard=(0, 0, (0, 0, 1), (0, 1, 0)))
    s.visual_scene("vs", cams + lights + [goal, full, axis, plane, offset])
    return s


def camera_cycle_scene():
    """Cameras aiming at nodes that hold them: the branch the camera hangs under, the camera
    itself, and two cameras each aiming at the other's branch."""
    s = bdae.Scene()
    s.camera("up", fov=60.0, aspect=1.0, target="#rig")
    s.camera("self", fov=60.0, aspect=1.0, target="#self")
    s.camera("to_right", fov=60.0, aspect=1.0, target="#right")
    s.camera("to_left", fov=60.0, aspect=1.0, target="#left")
    eye = bdae.Node("eye", position=(0, 5, 0), instances=[bdae.InstanceCamera("#up")])
    s.visual_scene("vs", [bdae.Node("rig", position=(0, 0, 10), children=[eye]),
                          bdae.Node("me", instances=[bdae.InstanceCamera("#self")]),
                          bdae.Node("left", position=(-5, 0, 0), instances=[bdae.InstanceCamera("#to_right")]),
                          bdae.Node("right", position=(5, 0, 0), instances=[bdae.InstanceCamera("#to_left")])])
    return s


def static_scene():
    s = bdae.Scene()
    red = s.effect("red", diffuse=(255, 0, 0, 255))
    s.material("redmat", effect=red, color=(255, 0, 0, 255))
    s.material("addmat", effect=red, additive=1)
    quad = [(-0.5, -0.5, 0.5), (0.5, -0.5, 0.5), (-0.5, 0.5, 0.5), (0.5, 0.5, 0.5)]
    three = [bdae.MeshBuffer([0, 1, 2]), bdae.MeshBuffer([1, 3, 2]), bdae.MeshBuffer([0, 3, 2])]
    s.geometry("quad", bdae.Mesh(quad, [bdae.MeshBuffer([0, 1, 2, 1, 3, 2])]))
    s.geometry("three", bdae.Mesh(quad, three))
    tex = s.image("green", "green.png")
    s.material("texmat", effect=red, image=tex)
    uvs = [(0, 0), (1, 0), (0, 1), (1, 1)]
    s.geometry("texquad", bdae.Mesh(quad, [bdae.MeshBuffer([0, 1, 2, 1, 3, 2], streams=(0, -1, 1, -1, -1))], uvs=uvs))
    s.visual_scene("vs", [bdae.Node("q", instances=[bdae.InstanceGeometry("#quad", materials=[0])]),
                          bdae.Node("tq", instances=[bdae.InstanceGeometry("#texquad", materials=[2])]),
                          bdae.Node("t", instances=[bdae.InstanceGeometry("#three", materials=[0, 1, 0])]),
                          bdae.Node("t2", instances=[bdae.InstanceGeometry("#three", materials=[0, 1, 0])])])
    return s


def strip_indices(vertices, count):
    return [(t % (vertices - 2)) + k for t in range(count // 3) for k in range(3)]


def modular_scene(misaligned_modules=()):
    """Two categories of skinned modules over one joint: the torso (cloth or metal) and the head
    (cloth, or cloth with 16-bit texture coordinates); a third category holds a large module.
    The modules named in misaligned_modules keep their indices at an odd offset."""
    s = bdae.Scene()
    s.effect("cloth", diffuse=(200, 50, 50, 255))
    s.effect("metal", diffuse=(50, 50, 200, 255))
    s.material("clothmat", effect=0)
    s.material("metalmat", effect=1)

    def module(id, vertices, indices, uvs, **mesh_args):
        positions = [(0.01 * v, 0.02 * (v % 7), 0.0) for v in range(vertices)]
        streams = (0, 1, 2, -1, -1) if mesh_args.get("interleaved") else (0, -1, 1, -1, -1)
        misaligned = id in misaligned_modules
        mesh = bdae.Mesh(positions, [bdae.MeshBuffer(strip_indices(vertices, indices), first=0, last=vertices - 1,
                                                     streams=streams, misaligned=misaligned)], uvs=uvs, **mesh_args)
        s.geometry(id + "_geo", mesh, deformed=1)
        s.skin(id, "#" + id + "_geo", joints=["j"], counts=[1] * vertices, influences=[(0, 0)] * vertices)

    module("torso_a", 100, 300, [(0.25 + v / 1000.0, 0.5) for v in range(100)])
    module("torso_b", 60, 120, [(0.0, 0.0)] * 60)
    module("head_a", 50, 90, [(0.75, v / 100.0) for v in range(50)])
    quant_uvs = [(v / 64.0, 1.0 - v / 64.0) for v in range(50)]
    module("head_q", 50, 90, quant_uvs, interleaved=True,
           position_quant=((1.0 / 1024,) * 3, (0.0, 0.0, 0.0)), uv_quant=((1.0 / 4096, 1.0 / 4096), (0.0, 0.0)))
    module("big", 22000, 3000, [(0.0, 0.0)] * 22000)
    skin = bdae.InstanceModularSkin([
        ("MC_Torso", "#torso_a", [("#torso_a", [0]), ("#torso_b", [1])]),
        ("MC_Head", "#head_a", [("#head_a", [0]), ("#head_q", [0])]),
        ("MC_Big", "", [("#big", [0])]),
    ])
    s.visual_scene("vs", [bdae.Node("j", sid="j"), bdae.Node("character", instances=[skin])])
    with_extra = bdae.Scene()
    with_extra.__dict__.update({k: v for k, v in s.__dict__.items() if k != "visual_scenes"})
    with_extra.visual_scenes = []
    extra = bdae.InstanceModularSkin([("MC_Torso", "#nothing", [("#torso_a", [0])])], extra=2)
    with_extra.visual_scene("vs", [bdae.Node("j", sid="j"), bdae.Node("character", instances=[extra])])
    return s, with_extra, quant_uvs


def main(out):
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    write("arm.bdae", arm_scene().to_bytes())
    write_positions(os.path.join(out, "arm_expected.txt"), expected_arm(ARM, np.identity(4)))
    write_positions(os.path.join(out, "armbind_expected.txt"), expected_arm(ARM, BIND_SHAPE))
    quant = ((1.0 / 1024, 1.0 / 1024, 1.0 / 1024), (0.5, 0.0, 0.0))
    # The box of the joint boxes, each placed by its joint's world matrix (two corners per box).
    joints = [node_matrix(SKELETON_AT), node_matrix(SKELETON_AT) @ node_matrix((1, 0, 0), ELBOW_BEND)]
    corners = []
    for m in joints:
        a = (m @ np.array([0, -0.2, -0.1, 1]))[:3]
        b = (m @ np.array([1, 0.2, 0.1, 1]))[:3]
        corners += [np.minimum(a, b), np.maximum(a, b)]
    write_positions(os.path.join(out, "armbind_box.txt"), [np.min(corners, axis=0), np.max(corners, axis=0)])
    write("arm_quant.bdae", arm_scene(quant).to_bytes())
    decoded = [tuple(round((p[k] - quant[1][k]) / quant[0][k]) * quant[0][k] + quant[1][k] for k in range(3))
               for p in ARM]
    write_positions(os.path.join(out, "arm_quant_expected.txt"), expected_arm(decoded, np.identity(4)))
    write("bad_skins.bdae", bad_skins().to_bytes())
    scene, expected = morph_scene()
    write("morph.bdae", scene.to_bytes())
    for name, rows in expected.items():
        write_positions(os.path.join(out, "morph_%s_expected.txt" % name), rows)
    write("nodes.bdae", nodes_scene().to_bytes())
    write("nodes_zup.bdae", nodes_scene(2).to_bytes())
    write("nodes_up3.bdae", nodes_scene(3).to_bytes())
    write("camera_cycle.bdae", camera_cycle_scene().to_bytes())
    write("static.bdae", static_scene().to_bytes())
    png(os.path.join(out, "green.png"), (0, 255, 0, 255))
    modular, extra, quant_uvs = modular_scene()
    write("modular.bdae", modular.to_bytes())
    write("modular_extra.bdae", extra.to_bytes())
    write("modular_misaligned.bdae", modular_scene(misaligned_modules=("head_a",))[0].to_bytes())
    # The 16-bit texture coordinates as the merge must decode them.
    write_positions(os.path.join(out, "head_q_uvs.txt"),
                    [(round(u * 4096) / 4096.0, round(v * 4096) / 4096.0, 0.0) for u, v in quant_uvs])
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(sorted(os.listdir(out))) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
