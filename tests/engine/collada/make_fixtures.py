"""Writes the ".bdae" fixtures of the Collada tests into a folder (first argument), with the
shared fixture writer tools/bdae/bdae.py, plus a few raw "BRES" containers and tiny PNG textures.
The scene "world.bdae" is the BRES twin of scene.dae, which the tests read with assimp."""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "bdae"))
import bdae  # noqa: E402


def png(path, rgba):
    raw = b"".join(b"\0" + bytes(rgba) * 2 for _ in range(2))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xffffffff)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def axis_angle(axis, degrees):
    h = math.radians(degrees) / 2
    return (axis[0] * math.sin(h), axis[1] * math.sin(h), axis[2] * math.sin(h), math.cos(h))


TRI = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]


def world():
    s = bdae.Scene()
    s.geometry("tri", bdae.Mesh(TRI, [bdae.MeshBuffer([0, 1, 2])]))
    hand = bdae.Node("hand", position=(0.5, 0, 0), scale=(2, 2, 2), instances=[bdae.InstanceGeometry("#tri")])
    arm = bdae.Node("arm", position=(0, 1.5, 0), rotation=axis_angle((0, 0, 1), 90), children=[hand])
    leg = bdae.Node("leg", position=(0, -1, 0), rotation=axis_angle((1, 0, 0), 45))
    body = bdae.Node("body", position=(1, 2, 3), children=[arm, leg])
    lamp = bdae.Node("lamp", position=(-4, 5, 6))
    s.visual_scene("world", [body, lamp])
    return s


def full():
    s = bdae.Scene()
    tex = s.image("tex", "tex.png")
    s.image("missing", "nowhere.png")
    s.image_list("flip", [(0, "a.png"), (100, "b.png"), (200, "a.png")])
    eff = s.effect("eff", diffuse=bdae.Texture(0, 0.25, 0.5, 0.1, 2.0, 3.0), ambient=(10, 20, 30, 40),
                   surfaces=[0], images=[tex], transparency=0.75)
    s.effect("plain", diffuse=(1, 2, 3, 4), specular=(5, 6, 7, 8))
    mat = s.material("mat", effect=eff, image=tex, backface=1)
    s.material("plainmat", effect=1)
    s.material("dup", effect=1)
    s.material("dup", effect=0)
    geo = s.geometry("geo", bdae.Mesh([(0, 0, 0), (1, 0, 0), (0, 1, 0), (1, 1, 0)],
                                      [bdae.MeshBuffer([0, 1, 2]), bdae.MeshBuffer([1, 3, 2], primitive=1)],
                                      colors=[(16, 32, 48, 64)] * 4))
    s.geometry("inter", bdae.Mesh(TRI, [bdae.MeshBuffer([0, 1, 2], streams=(0, 1, 2, -1, -1))], interleaved=True))
    s.geometry("src", bdae.Mesh(TRI), deformed=1)
    s.geometry("mat", bdae.Mesh(TRI))  # same id as a material: find() prefers the material
    s.camera("cam", fov=60, aspect=1.5, target="#target")
    s.camera("cam2", target="")
    s.light("lamp", kind=1, color=(255, 128, 0, 255), intensity=0.5, params=[1, 2, 3])
    s.skin("skin", "#src", joints=["j1", "j2"], counts=[1, 1, 1], influences=[(0, 0), (0, 1), (0, 0)])
    s.morph("morph", "#src", targets=[geo, 1], weights=[0.25, 0.75])
    s.controller("odd", 7)
    s.emitter("em", type=1, shape=[2.0], floats={"BirthRate": 5.0})
    s.force("grav", 0, [9.8, 0.5, 3])
    s.force("wind", 1, [1, 2, 7, 3, 4, 5])
    s.force("defl", 2, [1, 2, 3, 4, 5, 6, 7])
    s.force("weird", 9, [])
    s.animation("pos", target="target", type=bdae.POSITION, times=[0, 100, 200],
                values=[(0, 0, 0), (2, 4, 6), (4, 8, 12)])
    s.animation("vis", target="target", type=bdae.VISIBILITY, times=[0, 100], values=[1.0, 0.0])
    s.animation("mw", target="morph", type=bdae.MORPH_WEIGHT, sub_index=1, times=[0], values=[0.5])
    s.animation("dif", target="eff", type=bdae.DIFFUSE, sub_index=255, times=[0], values=[(1, 2, 3, 4)])
    s.animation("tt", target="eff", type=258, times=[0], values=[0.0])
    s.animation("birth", target="EM", type=28, times=[0, 100], values=[1.0, 3.0])
    s.animation("birth2", target="emx", type=28, times=[0], values=[5.0])
    s.clip("walk", 0, 200)
    j2 = bdae.Node("j2n", sid="j2", position=(0, 1, 0))
    j1 = bdae.Node("j1n", sid="j1", children=[j2])
    target = bdae.Node("target", name="Target", position=(1, 2, 3), rotation=axis_angle((0, 1, 0), 30),
                       scale=(1, 2, 3), user="prop=1",
                       instances=[bdae.InstanceGeometry("#geo", [mat, 1]), bdae.InstanceGeometry("#geo", [1, 99]),
                                  bdae.Instance(5, "#nothing")],
                       children=[bdae.Node("c1"), bdae.Node("c2"), bdae.Node("c3")])
    rig = bdae.Node("rig", instances=[bdae.InstanceCamera("#cam"), bdae.InstanceLight("#lamp"),
                                      bdae.InstanceController("#skin", [mat], layer=3),
                                      bdae.InstanceController("#morph", [1]),
                                      bdae.InstanceController("#odd"),
                                      bdae.InstanceEmitter("#em", [0, 1], layer=2, forces=["#forces"]),
                                      bdae.InstanceModularSkin([("#mod", ["#skin"])], layer=4)],
                    children=[j1])
    forces = bdae.Node("forces", instances=[bdae.InstanceForce("#grav"), bdae.InstanceForce("#wind"),
                                            bdae.InstanceForce("#defl"), bdae.InstanceForce("#weird")])
    bill = bdae.Node("bill", billboard=1)
    ext = bdae.Node("ext", instances=[bdae.InstanceGeometry("#extgeo", [("other.bdae", "#extmat")],
                                                            external="other.bdae"),
                                      bdae.InstanceGeometry("#nogeo", external="other.bdae"),
                                      bdae.InstanceGeometry("#x", external="absent.bdae")])
    single = bdae.Node("single", position=(7, 8, 9), instances=[bdae.InstanceGeometry("#geo")])
    s.visual_scene("main", [target, rig, forces, bill, ext, single], name="Main Scene")
    s.visual_scene("second", [bdae.Node("only2", children=[bdae.Node("deep2")])])
    s.scene([(bdae.INST_CAMERA, "#cam"), (bdae.INST_VISUAL_SCENE, "#main"), (bdae.INST_VISUAL_SCENE, "#none")])
    return s


def other():
    s = bdae.Scene()
    e = s.effect("e2")
    s.material("extmat", effect=e)
    s.geometry("extgeo", bdae.Mesh(TRI))
    return s


def materials():
    """Materials for the material builder: one per case, named after it."""
    s = bdae.Scene()
    tex = s.image("tex", "tex.png")
    refl = s.image("refl", "b.png")
    s.image_list("flip", [(0, "a.png"), (100, "b.png")])
    E, M = s.effect, s.material
    e = E("colour", diffuse=(255, 128, 0, 255), transparency=0.5)
    M("m_colour", effect=e)
    e = E("solid", diffuse=(1, 2, 3, 4), ambient=(5, 6, 7, 8), emission=(9, 10, 11, 12), specular=(13, 14, 15, 16),
          shininess=7.5)
    M("m_solid", effect=e, backface=1)
    e = E("tex1", diffuse=[bdae.Texture(0), bdae.Texture(0, scale_u=1.0000005), bdae.Texture(0, scale_u=0.5),
                           bdae.Texture(0), bdae.Texture(0, offset_u=3), bdae.Texture(0)], surfaces=[0], images=[tex])
    M("m_textures", effect=e)
    e = E("additive", transparency=0.5)
    M("m_additive", effect=e, additive=1, color=(1, 2, 3, 4))
    e = E("lightmap", ambient=bdae.Texture(0), surfaces=[0, 1], images=[tex, refl])
    M("m_lightmap", effect=e, image=tex, reflection_image=refl)
    e = E("double", double_sided=1)
    M("m_double", effect=e, backface=1, frontface=1)
    M("m_reflect", effect=s.effect("plain"), image=tex, reflection_image=refl, transparent=1, reflection=0.25)
    M("m_reflect_noimage", effect=5, reflection_image=refl)
    e = E("animated", diffuse=bdae.Texture(0), surfaces=[0], images=[2])
    M("m_anim1", effect=e)
    M("m_anim2", effect=e)
    return s


def faulty():
    """Files whose index fields leave their tables: each must be refused."""
    cases = {}
    s = bdae.Scene()
    s.effect("e")
    s.material("m", effect=3)
    cases["bad_effect_index"] = s
    s = bdae.Scene()
    s.effect("e")
    s.material("m", effect=0, image=4)
    cases["bad_image_index"] = s
    s = bdae.Scene()
    s.image("i", "tex.png")
    s.effect("e", diffuse=bdae.Texture(2), surfaces=[0], images=[0])
    cases["bad_surface_reference"] = s
    s = bdae.Scene()
    s.effect("e", surfaces=[1], images=[])
    cases["bad_surface_index"] = s
    s = bdae.Scene()
    s.geometry("g", bdae.Mesh(TRI))
    s.morph("m", "#g", targets=[5])
    cases["bad_morph_target"] = s
    s = bdae.Scene()
    s.animation("a", target="n", times=[0], values=[(0, 0, 0)])
    cases["bad_sampler"] = s  # patched below: output index 7
    s = bdae.Scene()
    s.image_list("l", [(0, "a.png"), (100, "b.png")])
    cases["list_count_mismatch"] = s  # patched below
    return cases


def tracks():
    """Animations of every value type over a small scene: node "n" (with a mesh bound to material
    "mat" of effect "eff"), light "lamp", morph "morph", animated image "flip"."""
    s = bdae.Scene()
    tex = s.image("tex", "tex.png")
    s.image_list("flip", [(0, "a.png"), (100, "b.png"), (200, "a.png")])
    s.image_list("still", [(0, "b.png")])
    eff = s.effect("eff", diffuse=(255, 255, 255, 255), surfaces=[0], images=[tex])
    mat = s.material("mat", effect=eff)
    geo = s.geometry("geo", bdae.Mesh(TRI))
    s.geometry("src", bdae.Mesh(TRI), deformed=1)
    s.light("lamp", kind=0, color=(10, 20, 30, 255), intensity=255.0)
    s.morph("morph", "#src", targets=[geo, geo], weights=[0.1, 0.2])
    q = [axis_angle((0, 0, 1), 0), axis_angle((0, 0, 1), 90), axis_angle((0, 0, 1), 100),
         tuple(-x for x in axis_angle((0, 0, 1), 200))]
    A = s.animation
    A("pos3", target="n", type=bdae.POSITION, times=[0, 100, 200], values=[(0, 0, 0), (2, 4, 6), (4, 8, 12)])
    A("pos3hold", target="h", type=bdae.POSITION, times=[0, 100, 200], values=[(0, 0, 0), (2, 4, 6), (4, 8, 12)],
      interpolation=0)
    A("dup", target="d", type=bdae.POSITION, times=[0, 100, 100, 200], values=[(0, 0, 0), (1, 0, 0), (2, 0, 0),
                                                                               (3, 0, 0)])
    A("single", target="s", type=bdae.POSITION, times=[50], values=[(7, 8, 9)])
    A("empty", target="e", type=bdae.POSITION, times=[], values=[])
    A("posy", target="n", type=bdae.POSITION_Y, times=[0, 100], values=[1.0, 3.0])
    A("rot", target="n", type=bdae.ROTATION, times=[0, 100, 200, 300], values=q)
    A("angle", target="n", type=bdae.ROTATION_ANGLE, times=[0, 100], values=[0.0, math.pi / 2])
    A("scale", target="n", type=bdae.SCALE, times=[0, 100], values=[(1, 1, 1), (3, 3, 3)])
    A("vis", target="n", type=bdae.VISIBILITY, times=[0, 100, 200], values=[0.0, 1.0, 0.5])
    A("light", target="lamp", type=bdae.LIGHT_COLOR, times=[0, 100], values=[(255, 128, 0), (0, 0, 255)])
    A("float", target="em", type=28, times=[0, 100], values=[1.0, 3.0])
    A("weight", target="morph", type=bdae.MORPH_WEIGHT, sub_index=0, times=[0, 100], values=[0.0, 1.0])
    A("diffuse", target="eff", type=bdae.DIFFUSE, times=[0, 100], values=[(255, 0, 0, 255), (0, 0, 255, 255)])
    A("alpha", target="eff2", type=bdae.DIFFUSE_A, times=[0, 100], values=[0, 255], default=bytes((10, 20, 30, 40)))
    A("red", target="eff", type=bdae.DIFFUSE_R, times=[0], values=[200], default=bytes((10, 20, 30, 40)))
    A("transp", target="eff3", type=bdae.TRANSPARENCY, times=[0, 100], values=[1.0, 0.0])
    A("tt", channels=[(257, "eff4", 255, [0], [0.25], 1), (259, "eff4", 255, [0, 100], [0.0, 90.0], 1)],
      default=struct.pack("<5f", 0, 0, 0, 1, 1))
    s.clip("idle", 0, 1000)
    s.clip("run", 1000, 1600)
    s.events([(0, ["e0"]), (500, ["e500a", "e500b"]), (1000, ["e1000"])])
    n = bdae.Node("n", instances=[bdae.InstanceGeometry("#geo", [mat]), bdae.InstanceLight("#lamp"),
                                  bdae.InstanceController("#morph")])
    s.visual_scene("vs", [n])
    return s, q


def slerp(a, b, t):
    """Unit-quaternion interpolation with the shortest arc and a linear band near dot 1."""
    import numpy
    a = numpy.array(a, dtype=numpy.float64)
    b = numpy.array(b, dtype=numpy.float64)
    d = float(numpy.dot(a, b))
    if d < 0:
        a, d = -a, -d
    if 1.0 - d >= 0.05:
        th = math.acos(d)
        return (math.sin(th * (1 - t)) * a + math.sin(th * t) * b) / math.sin(th)
    q = a * (1 - t) + b * t
    return q / numpy.linalg.norm(q)


def library(name, nodes, animations, clips=(), events=None):
    s = bdae.AnimationLibrary()
    for a in animations:
        s.animation(*a[0], **a[1])
    for c in clips:
        s.clip(*c)
    if events:
        s.events(events)
    s.visual_scene(name, nodes)
    return s


def patch_u32(data, offset, value):
    data = bytearray(data)
    struct.pack_into("<I", data, offset, value & 0xffffffff)
    return bytes(data)


def root_of(data):
    return struct.unpack_from("<I", data, 28)[0]


def vector_first(data, field):
    return struct.unpack_from("<I", data, field + 4)[0]


def raw_container(body, fields, entry0=20, root=0, flags=0x1234, filler=(0x11, 0x22, 0x33)):
    """A container with records 'body' (offsets relative to the records) and pointer fields
    {field: target}. Entry 0 designates entry0 (a file offset; 20 in normal files)."""
    count = 2 + len(fields)
    start = 32 + 4 * count
    out = bytearray(start) + bytearray(body)
    struct.pack_into("<4sHHiIIIII", out, 0, b"BRES", filler[0], flags, 32, filler[1], count, 32, filler[2],
                     start + root)
    table = [entry0, 28] + [start + f for f in sorted(fields)]
    struct.pack_into("<%dI" % count, out, 32, *table)
    for f in fields:
        struct.pack_into("<I", out, start + f, start + fields[f])
    return bytes(out)


def main(out):
    os.makedirs(out, exist_ok=True)

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    write("world.bdae", world().to_bytes())
    write("full.bdae", full().to_bytes())
    # A hostile hierarchy: node "lamp" lists the visual scene's own node array as its children
    # (itself included). The pointer is written as the streamed loader will see it (unlisted
    # fields keep their value, so it holds the image offset: file offset - table size).
    data = world().to_bytes()
    table = 4 * struct.unpack_from("<I", data, 16)[0]
    vs = vector_first(data, root_of(data) + 108)
    nodes = vector_first(data, vs + 8)
    data = patch_u32(data, nodes + 80 + 56, 2)
    data = patch_u32(data, nodes + 80 + 60, nodes - table)
    write("cycle.bdae", data)
    # A skin whose source is the skin itself.
    loop = bdae.Scene()
    loop.skin("loop", "#loop", joints=["j"])
    loop.visual_scene("vs", [bdae.Node("n", instances=[bdae.InstanceController("#loop")])])
    write("skin_loop.bdae", loop.to_bytes())
    write("other.bdae", other().to_bytes())
    v = bdae.Scene(version="0,0,0,300")
    v.visual_scene("vs", [bdae.Node("n")])
    write("version.bdae", v.to_bytes())
    cases = faulty()
    for name, scene in cases.items():
        data = scene.to_bytes()
        root = root_of(data)
        if name == "bad_sampler":
            anim = vector_first(data, root + 16)
            sampler = vector_first(data, anim + 12)
            data = patch_u32(data, sampler + 8, 7)
        if name == "list_count_mismatch":
            image = vector_first(data, root + 52)
            lst = struct.unpack_from("<I", data, image + 16)[0]
            sources = vector_first(data, lst + 4 + 4)
            data = patch_u32(data, sources + 12 + 4, 1)
        write(name + ".bdae", data)
    # Raw containers: records are two words, a pointer at 0 to record 8 and a pointer at 4 to 0.
    body = struct.pack("<IIII", 0, 0, 0xdead, 0xbeef)
    write("c_basic.bres", raw_container(body, {0: 8, 4: 12}))
    # Entry 0 names the first record word, an ordinary pointer field that no other entry lists.
    start = 32 + 4 * 3
    write("c_entry0.bres", raw_container(struct.pack("<IIII", start + 8, 0, 0xdead, 0xbeef), {4: 12},
                                         entry0=start))
    empty = bytearray(raw_container(b"\0" * 8, {}))
    struct.pack_into("<I", empty, 16, 0)  # no entries at all: not even the root is relocated
    write("c_empty.bres", bytes(empty))
    bad = bytearray(raw_container(body, {0: 8}))
    bad[0:4] = b"BREZ"
    write("c_badmagic.bres", bytes(bad))
    scene, q = tracks()
    write("tracks.bdae", scene.to_bytes())
    # Raw keys read back by the writer's own reader: "id key time v0 v1 ..." per line.
    with open(os.path.join(out, "tracks_keys.txt"), "w") as f:
        for a in bdae.read(scene.to_bytes())["animations"]:
            sampler = a["samplers"][0] if a["samplers"] else None
            for k, t in enumerate(sampler["times"] if sampler else []):
                f.write("%s %d %d %s\n" % (a["id"], k, t, " ".join(repr(float(v)) for v in sampler["keys"][k])))
    # Rotation samples computed independently (numpy), at times inside each key pair.
    times = [(0, 1, 0.25), (0, 1, 0.5), (1, 2, 0.5), (2, 3, 0.75)]
    with open(os.path.join(out, "slerp_expected.txt"), "w") as f:
        for k0, k1, fraction in times:
            t = 100 * k0 + int(round(100 * fraction))
            r = slerp(q[k0], q[k1], fraction)
            f.write("%d %s\n" % (t, " ".join(repr(float(x)) for x in r)))
    # Animation libraries of one skeleton ("hip" > "hand"): A moves the hand, B rotates the hip
    # with clips and events, C has no hand at all.
    hand = bdae.Node("hand", position=(0, 5, 0))
    hip = bdae.Node("hip", position=(0, 1, 0), rotation=(0, 0, 0, 1), children=[hand])
    write("lib_a.bdae", library("a", [hip], [(("moveHand",), dict(target="hand", type=bdae.POSITION, times=[0, 1000],
                                                                  values=[(0, 5, 0), (10, 5, 0)]))]).to_bytes())
    hip_b = bdae.Node("hip", position=(0, 2, 0), children=[bdae.Node("hand", position=(1, 1, 1))])
    write("lib_b.bdae", library("b", [hip_b], [(("turnHip",), dict(target="hip", type=bdae.ROTATION, times=[0, 600],
                                                                   values=[axis_angle((0, 1, 0), 0),
                                                                           axis_angle((0, 1, 0), 90)]))],
                                clips=[("turn", 0, 600)], events=[(300, ["mid"])]).to_bytes())
    write("lib_c.bdae", library("c", [bdae.Node("hip")], [(("turnHip",), dict(target="hip", type=bdae.ROTATION,
                                                                              times=[0], values=[(0, 0, 0, 1)]))])
          .to_bytes())
    # A light animated by one library and left at its rest colour by the other.
    lamp_node = bdae.Node("l", instances=[bdae.InstanceLight("#lamp")])
    d = library("d", [lamp_node], [(("glow",), dict(target="lamp", type=bdae.LIGHT_COLOR, times=[0, 100],
                                                     values=[(255, 255, 255), (0, 0, 0)]))])
    d.light("lamp", color=(255, 255, 255, 255), intensity=255.0)
    write("lib_d.bdae", d.to_bytes())
    e = library("e", [bdae.Node("l")], [(("idle",), dict(target="l", type=bdae.POSITION, times=[0],
                                                          values=[(0, 0, 0)]))])
    e.light("lamp", color=(51, 102, 204, 255))
    write("lib_e.bdae", e.to_bytes())
    write("materials.bdae", materials().to_bytes())
    # Keys of one and three bytes with many keys and little after them in the file: the values
    # take less room than four bytes a key would.
    many = [2 * i for i in range(1000)]
    write("keys1.bdae", library("k1", [bdae.Node("n")], [(("redFade",), dict(
        target="eff", type=bdae.DIFFUSE_R, times=many, values=[i % 256 for i in range(1000)]))]).to_bytes())
    write("keys3.bdae", library("k3", [bdae.Node("n")], [(("glow",), dict(
        target="lamp", type=bdae.LIGHT_COLOR, times=many, values=[(i % 256, 0, 0) for i in range(1000)]))])
          .to_bytes())
    # An image-list channel in the animation library, held by no image of the file.
    write("imagelist_lib.bdae", library("il", [bdae.Node("n")], [(("flipbook",), dict(
        target="flip", type=bdae.IMAGE_LIST, times=[0, 100, 200], values=[0, 1, 2]))]).to_bytes())
    # A channel whose target differs from its node's id in letter case only.
    cased = bdae.Scene()
    cased.visual_scene("vs", [bdae.Node("Arm", position=(1, 2, 3))])
    cased.animation("swing", target="arm", type=bdae.POSITION, times=[0, 100], values=[(0, 0, 0), (10, 0, 0)])
    write("case.bdae", cased.to_bytes())
    png(os.path.join(out, "tex.png"), (255, 0, 0, 255))
    png(os.path.join(out, "a.png"), (0, 255, 0, 255))
    png(os.path.join(out, "b.png"), (0, 0, 255, 255))
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(sorted(os.listdir(out))) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
