#!/usr/bin/python3
"""Writers of MS3D (versions 3 and 4), B3D, MD2 and MD3 model files, from the formats' byte
layouts, for test fixtures and fuzzing seeds.

    skinned_formats.py OUT_DIR     writes the fixture set and OUT_DIR/manifest.txt

Every writer takes plain Python data and returns the file's bytes; nothing here reads a model.
"""
import math
import os
import struct
import sys

# ---------------------------------------------------------------------------------------------
# MS3D


def _fixed(text, width):
    raw = text.encode("latin-1")[: width - 1]
    return raw + b"\0" * (width - len(raw))


def ms3d(version, vertices, triangles, groups, materials, joints, fps=24.0, weights=None,
         weight_subversion=2, joint_extra=True, comments=None):
    """vertices: (x, y, z, bone); triangles: (i0, i1, i2, normals[3], s[3], t[3], group);
    groups: (name, [triangle ids], material or 255); materials: dicts with ambient, diffuse,
    specular, emissive (4 floats), shininess, texture, alphamap; joints: dicts with name, parent,
    rotation (3), translation (3), rotkeys [(time, (x, y, z))], poskeys [(time, (x, y, z))];
    weights (version 4): per vertex ((bone, bone, bone), (w, w, w))."""
    out = bytearray(b"MS3D000000" + struct.pack("<i", version))
    out += struct.pack("<H", len(vertices))
    for x, y, z, bone in vertices:
        out += struct.pack("<B3fbB", 0, x, y, z, bone, 1)
    out += struct.pack("<H", len(triangles))
    for i0, i1, i2, normals, s, t, group in triangles:
        out += struct.pack("<H3H", 0, i0, i1, i2)
        for n in normals:
            out += struct.pack("<3f", *n)
        out += struct.pack("<3f3fBB", *s, *t, 1, group)
    out += struct.pack("<H", len(groups))
    for name, tris, material in groups:
        out += struct.pack("<B", 0) + _fixed(name, 32) + struct.pack("<H", len(tris))
        out += b"".join(struct.pack("<H", t) for t in tris)
        out += struct.pack("<B", material)
    out += struct.pack("<H", len(materials))
    for m in materials:
        out += _fixed(m.get("name", "material"), 32)
        for key in ("ambient", "diffuse", "specular", "emissive"):
            out += struct.pack("<4f", *m.get(key, (0.5, 0.5, 0.5, 1.0)))
        out += struct.pack("<ffB", m.get("shininess", 0.0), m.get("transparency", 1.0), 0)
        out += _fixed(m.get("texture", ""), 128) + _fixed(m.get("alphamap", ""), 128)
    total_frames = 1
    for j in joints:
        for time, _ in j.get("rotkeys", []) + j.get("poskeys", []):
            total_frames = max(total_frames, int(time * fps) + 1)
    out += struct.pack("<ffiH", fps, 0.0, total_frames, len(joints))
    for j in joints:
        rk, pk = j.get("rotkeys", []), j.get("poskeys", [])
        out += struct.pack("<B", 0) + _fixed(j["name"], 32) + _fixed(j.get("parent", ""), 32)
        out += struct.pack("<3f3fHH", *j.get("rotation", (0, 0, 0)), *j.get("translation", (0, 0, 0)),
                           len(rk), len(pk))
        for time, value in rk + pk:
            out += struct.pack("<f3f", time, *value)
    if version == 4:
        out += struct.pack("<i", 1)
        comments = comments or {}
        for block in ("group", "material", "joint", "model"):
            texts = comments.get(block, [])
            out += struct.pack("<I", len(texts))
            for index, text in enumerate(texts):
                raw = text.encode("latin-1")
                out += struct.pack("<ii", index, len(raw)) + raw
        if weights is not None:
            out += struct.pack("<i", weight_subversion)
            for bones, ws in weights:
                out += struct.pack("<3b3B", *bones, *ws)
                if weight_subversion != 1:
                    out += struct.pack("<I", 0)
            if joint_extra:
                out += struct.pack("<i", 1) + b"\0" * (12 * len(joints))
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# B3D


def _chunk(tag, payload):
    return tag.encode("ascii") + struct.pack("<i", len(payload)) + payload


def _cstr(text):
    return text.encode("latin-1") + b"\0"


def b3d(textures, brushes, node, brush_texture_count=1):
    """textures: dicts (name, flags, blend, scale (sx, sy)); brushes: dicts (name, rgba, shininess,
    blend, fx, textures [ids]); node: dict (name, position, scale, rotation (w, x, y, z), mesh,
    bones [(vertex id, weight)], keys (flags, [(frame, pos, scale, rot)]), children [node])."""
    body = struct.pack("<i", 1)
    if textures:
        payload = b""
        for t in textures:
            sx, sy = t.get("scale", (1.0, 1.0))
            payload += _cstr(t["name"]) + struct.pack("<ii5f", t.get("flags", 1), t.get("blend", 2), 0.0, 0.0,
                                                       sx, sy, 0.0)
        body += _chunk("TEXS", payload)
    if brushes:
        payload = struct.pack("<I", brush_texture_count)
        for b in brushes:
            ids = list(b.get("textures", []))
            ids += [-1] * (brush_texture_count - len(ids))
            payload += _cstr(b.get("name", "brush")) + struct.pack("<5fii", *b.get("rgba", (1, 1, 1, 1)),
                                                                    b.get("shininess", 0.0), b.get("blend", 1),
                                                                    b.get("fx", 0))
            payload += b"".join(struct.pack("<i", i) for i in ids[:brush_texture_count])
        body += _chunk("BRUS", payload)
    body += _b3d_node(node)
    return _chunk("BB3D", body)


def _b3d_node(n):
    payload = _cstr(n["name"]) + struct.pack("<3f3f4f", *n.get("position", (0, 0, 0)), *n.get("scale", (1, 1, 1)),
                                              *n.get("rotation", (1, 0, 0, 0)))
    mesh = n.get("mesh")
    if mesh:
        flags = mesh.get("flags", 1)
        sets, size = mesh.get("sets", 1), mesh.get("set_size", 2)
        vrts = struct.pack("<iii", flags, sets, size)
        for v in mesh["vertices"]:
            vrts += struct.pack("<3f", *v["pos"])
            if flags & 1:
                vrts += struct.pack("<3f", *v.get("normal", (0, 0, 1)))
            if flags & 2:
                vrts += struct.pack("<4f", *v.get("color", (1, 1, 1, 1)))
            coords = list(v.get("uv", ())) + [0.0] * (sets * size)
            vrts += struct.pack("<%df" % (sets * size), *coords[: sets * size])
        mesh_payload = struct.pack("<i", mesh.get("brush", -1)) + _chunk("VRTS", vrts)
        for brush, tris in mesh["tris"]:
            mesh_payload += _chunk("TRIS", struct.pack("<i", brush) + b"".join(struct.pack("<3i", *t) for t in tris))
        payload += _chunk("MESH", mesh_payload)
    if n.get("bones"):
        payload += _chunk("BONE", b"".join(struct.pack("<if", v, w) for v, w in n["bones"]))
    if n.get("keys"):
        flags, keys = n["keys"]
        data = struct.pack("<i", flags)
        for frame, pos, scale, rot in keys:
            data += struct.pack("<i", frame)
            if flags & 1:
                data += struct.pack("<3f", *pos)
            if flags & 2:
                data += struct.pack("<3f", *scale)
            if flags & 4:
                data += struct.pack("<4f", *rot)
        payload += _chunk("KEYS", data)
    if n.get("anim"):
        payload += _chunk("ANIM", struct.pack("<iif", 0, n["anim"], 30.0))
    for child in n.get("children", []):
        payload += _b3d_node(child)
    return _chunk("NODE", payload)


# ---------------------------------------------------------------------------------------------
# MD2


def md2(frames, triangles, texcoords, skin=(256, 256), frame_size=None, version=8):
    """frames: (name, scale (3), translate (3), [(x, y, z, normal index)]); triangles:
    ((v0, v1, v2), (t0, t1, t2)); texcoords: (s, t)."""
    vertex_count = len(frames[0][3]) if frames else 0
    size = frame_size if frame_size is not None else 40 + 4 * vertex_count
    offset_st = 68
    offset_tris = offset_st + 4 * len(texcoords)
    offset_frames = offset_tris + 12 * len(triangles)
    offset_glcmds = offset_frames + size * len(frames)
    # One GL command word, the list's terminating 0: readers expect the list inside the file.
    offset_end = offset_glcmds + 4
    out = bytearray(struct.pack("<4si15i", b"IDP2", version, skin[0], skin[1], size, 0, vertex_count,
                                len(texcoords), len(triangles), 1, len(frames), 68, offset_st, offset_tris,
                                offset_frames, offset_glcmds, offset_end))
    out += b"".join(struct.pack("<hh", s, t) for s, t in texcoords)
    out += b"".join(struct.pack("<3H3H", *v, *t) for v, t in triangles)
    for name, scale, translate, verts in frames:
        frame = struct.pack("<3f3f", *scale, *translate) + _fixed(name, 16)
        frame += b"".join(struct.pack("<4B", *v) for v in verts)
        out += frame + b"\0" * (size - len(frame))
    out += struct.pack("<i", 0)
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# MD3


def md3(frame_count, tags, surfaces):
    """tags: per key frame a list of (name, origin (3), axes (9)); surfaces: dicts with name,
    shaders [names], triangles [(a, b, c)], texcoords [(u, v)], vertices per key frame
    [[(x, y, z, n0, n1)]] in 1/64 units."""
    tag_count = len(tags[0]) if tags else 0
    surface_blobs = []
    for s in surfaces:
        vertex_count = len(s["texcoords"])
        header_size = 108
        off_shaders = header_size
        off_tris = off_shaders + 68 * len(s["shaders"])
        off_st = off_tris + 12 * len(s["triangles"])
        off_verts = off_st + 8 * vertex_count
        off_end = off_verts + 8 * vertex_count * frame_count
        blob = b"IDP3" + _fixed(s["name"], 64) + struct.pack("<10i", 0, frame_count, len(s["shaders"]), vertex_count,
                                                            len(s["triangles"]), off_tris, off_shaders, off_st,
                                                            off_verts, off_end)
        blob += b"".join(_fixed(name, 64) + struct.pack("<i", i) for i, name in enumerate(s["shaders"]))
        blob += b"".join(struct.pack("<3i", *t) for t in s["triangles"])
        blob += b"".join(struct.pack("<2f", *uv) for uv in s["texcoords"])
        for frame in s["vertices"]:
            blob += b"".join(struct.pack("<3h2B", *v) for v in frame)
        surface_blobs.append(blob)
    frames_offset = 108
    tags_offset = frames_offset + 56 * frame_count
    surfaces_offset = tags_offset + 112 * tag_count * frame_count
    end = surfaces_offset + sum(len(b) for b in surface_blobs)
    out = bytearray(b"IDP3" + struct.pack("<i", 15) + _fixed("model", 64) +
                    struct.pack("<9i", 0, frame_count, tag_count, len(surfaces), 0, frames_offset, tags_offset,
                                surfaces_offset, end))
    for f in range(frame_count):
        out += struct.pack("<3f3f3ff", -1, -1, -1, 1, 1, 1, 0, 0, 0, 1.0) + _fixed("frame%d" % f, 16)
    for frame in tags:
        for name, origin, axes in frame:
            out += _fixed(name, 64) + struct.pack("<3f9f", *origin, *axes)
    for blob in surface_blobs:
        out += blob
    return bytes(out)


# ---------------------------------------------------------------------------------------------
# The fixture set


def _bar_ms3d(version, weights=None, fps=10.0):
    """A bar of two quads along x, a root joint and a child joint at x = 1 that turns about z."""
    verts = [(0, 0, 0, 0), (0, 1, 0, 0), (1, 0, 0, 1), (1, 1, 0, 1), (2, 0, 0, 1), (2, 1, 0, 1)]
    n = [(0, 0, 1)] * 3
    tris = []
    for a, b, c in ((0, 2, 1), (1, 2, 3), (2, 4, 3), (3, 4, 5)):
        tris.append((a, b, c, n, (verts[a][0] / 2, verts[b][0] / 2, verts[c][0] / 2),
                     (verts[a][1], verts[b][1], verts[c][1]), 0))
    joints = [
        {"name": "root", "translation": (0, 0, 0), "poskeys": [(0.0, (0, 0, 0)), (1.0, (0, 0, 0))],
         "rotkeys": [(0.0, (0, 0, 0)), (1.0, (0, 0, 0))]},
        {"name": "child", "parent": "root", "translation": (1, 0, 0),
         "rotkeys": [(0.0, (0, 0, 0)), (0.5, (0, 0, 0.5)), (1.0, (0, 0, 1.0))],
         "poskeys": [(0.0, (0, 0, 0)), (1.0, (0, 0, 0))]},
    ]
    materials = [{"name": "red", "diffuse": (0.8, 0.2, 0.2, 1.0), "ambient": (0.2, 0.2, 0.2, 1.0),
                  "texture": "C:\\maps\\bar.png"}]
    return ms3d(version, verts, tris, [("bar", [0, 1, 2, 3], 0)], materials, joints, fps=fps, weights=weights)


def _bar_b3d():
    verts = []
    for x in (0, 1, 2):
        for y in (0, 1):
            verts.append({"pos": (x, y, 0), "normal": (0, 0, -1), "uv": (x / 2.0, y)})
    tris = [(0, 2, 1), (1, 2, 3), (2, 4, 3), (3, 4, 5)]
    child = {"name": "child", "position": (1, 0, 0),
             "bones": [(2, 0.5), (3, 0.5), (4, 1.0), (5, 1.0)],
             "keys": (4, [(1, None, None, (1, 0, 0, 0)),
                          (10, None, None, (math.cos(0.25), 0, 0, math.sin(0.25))),
                          (20, None, None, (math.cos(0.5), 0, 0, math.sin(0.5)))])}
    root = {"name": "root", "mesh": {"flags": 1, "vertices": verts, "tris": [(0, tris)]},
            "bones": [(0, 1.0), (1, 1.0), (2, 0.5), (3, 0.5)],
            "keys": (1, [(1, (0, 0, 0), None, None), (20, (0, 1, 0), None, None)]),
            "anim": 20, "children": [child]}
    return b3d([{"name": "C:\\maps\\wall.png", "flags": 1, "blend": 2}],
               [{"name": "wall", "rgba": (1, 1, 1, 1), "textures": [0]}], root)


def _md2_stand_run():
    verts = [(0, 0, 0, 0), (10, 0, 0, 5), (0, 10, 0, 161), (0, 0, 10, 200)]
    frames = []
    for i in range(40):
        frames.append(("stand%02d" % (i + 1), (0.1, 0.1, 0.1), (0, 0, 0),
                       [(x + (i % 3), y, z, n) for x, y, z, n in verts]))
    for i in range(6):
        frames.append(("run%d" % (i + 1), (0.1, 0.1, 0.1), (1, 0, 0), verts))
    tris = [((0, 1, 2), (0, 1, 2)), ((0, 2, 3), (0, 2, 3))]
    return md2(frames, tris, [(0, 0), (255, 0), (0, 255), (255, 255)])


def _md2_boxes():
    """Key frames whose boxes come from every file vertex: 21 vertices (extremes among the
    first sixteen and among the last five), negative, zero and positive scales, and a vertex no
    triangle uses."""
    verts = [(10 + (i * 7) % 200, 20 + (i * 13) % 150, 30 + (i * 29) % 100, 0) for i in range(21)]
    verts[3] = (0, verts[3][1], 255, 0)
    verts[18] = (255, 1, verts[18][2], 0)
    verts[20] = (verts[20][0], 254, 2, 0)
    frames = [("box1", (0.5, -2.0, 0.25), (1, 2, -3), verts),
              ("box2", (-0.5, 2.0, -1.0), (-4, 0.5, 7), verts),
              ("box3", (0.0, 3.0, -0.0), (2, -1, 0), verts[::-1])]
    tris = [((i, i + 1, i + 2), (0, 0, 0)) for i in range(0, 18, 3)]
    return md2(frames, tris, [(0, 0)])


def _md3_two_frames():
    def surface_frame(shift):
        return [(0 + shift, 0, 0, 0, 0), (64 + shift, 0, 0, 64, 0), (0 + shift, 128, 192, 0, 64)]

    axes0 = (1, 0, 0, 0, 1, 0, 0, 0, 1)
    h = math.sqrt(0.5)
    axes1 = (h, h, 0, -h, h, 0, 0, 0, 1)
    tags = [[("tag_head", (0, 0, 10), axes0), ("tag_weapon", (5, 0, 0), axes0)],
            [("tag_head", (0, 0, 20), axes1), ("tag_weapon", (5, 4, 0), axes1)]]
    surfaces = [{"name": "body", "shaders": ["models/body.tga"], "triangles": [(0, 1, 2)],
                 "texcoords": [(0, 0), (1, 0), (0, 1)], "vertices": [surface_frame(0), surface_frame(64)]}]
    return md3(2, tags, surfaces)


def _md3_ten_frames():
    """One triangle whose first vertex lies at x = key frame number (in 1/64 units)."""
    frames = [[(64 * f, 0, 0, 0, 0), (64 * f + 64, 0, 0, 0, 0), (64 * f, 64, 0, 0, 0)] for f in range(10)]
    axes = (1, 0, 0, 0, 1, 0, 0, 0, 1)
    tags = [[("tag_a", (f, 0, 0), axes)] for f in range(10)]
    return md3(10, tags, [{"name": "s", "shaders": [], "triangles": [(0, 1, 2)],
                           "texcoords": [(0, 0), (1, 0), (0, 1)], "vertices": frames}])


def _ms3d_many_vertices(triangle_count=23334):
    """Three file vertices, but every triangle's corners carry texture coordinates of their
    own: more distinct corners than 16-bit indices reach in one buffer."""
    verts = [(0, 0, 0, -1), (1, 0, 0, -1), (0, 1, 0, -1)]
    n = [(0, 0, 1)] * 3
    tris = [(0, 1, 2, n, (t, t, t), (0, 1, 2), 0) for t in range(triangle_count)]
    return ms3d(3, verts, tris, [("all", list(range(triangle_count)), 0)], [{"name": "m"}], [])


def _b3d_brushes():
    """Five brushes of up to six texture ids over one triangle each: the material rules."""
    textures = [{"name": "a.png", "flags": 1, "blend": 2}, {"name": "lm.png", "flags": 1, "blend": 5},
                {"name": "second.png", "flags": 0x10001, "blend": 2}]
    brushes = [{"name": "lightmapped", "rgba": (1, 1, 1, 1), "textures": [0, 1]},
               {"name": "see-through", "rgba": (1, 1, 1, 0.5), "textures": [0, 1]},
               {"name": "gap", "rgba": (1, 1, 1, 1), "textures": [-1, 0]},
               {"name": "swapped", "rgba": (1, 1, 1, 1), "textures": [2, 0]},
               {"name": "crowded", "rgba": (1, 1, 1, 1), "textures": [0, -1, -1, -1, 1, 1]}]
    verts = [{"pos": (0, 0, 0)}, {"pos": (1, 0, 0)}, {"pos": (0, 1, 0)}]
    mesh = {"flags": 0, "vertices": verts, "tris": [(b, [(0, 1, 2)]) for b in range(5)]}
    return b3d(textures, brushes, {"name": "root", "mesh": mesh}, brush_texture_count=6)


def _b3d_vertex_cases():
    """Vertex chunks: a moved node without normals, two texture-coordinate sets, one-float sets."""
    tri = [(-1, [(0, 1, 2)])]
    offset = {"name": "moved", "position": (1, 2, 3), "rotation": (1, 0, 0, 0),
              "mesh": {"flags": 0, "vertices": [{"pos": (0, 0, 0)}, {"pos": (1, 0, 0)}, {"pos": (0, 1, 0)}],
                       "tris": tri}}
    two_sets = {"name": "two", "mesh": {"flags": 0, "sets": 2, "set_size": 2, "tris": tri,
                                        "vertices": [{"pos": (0, 0, 0), "uv": (0.1, 0.2, 0.3, 0.4)},
                                                     {"pos": (1, 0, 0), "uv": (0.5, 0.6, 0, 0)},
                                                     {"pos": (0, 1, 0), "uv": (0.7, 0.8, 0, 0)}]}}
    one_float = {"name": "one", "mesh": {"flags": 0, "sets": 2, "set_size": 1, "tris": tri,
                                         "vertices": [{"pos": (0, 0, 0), "uv": (0.1, 0.2)},
                                                      {"pos": (1, 0, 0), "uv": (0.5, 0.6)},
                                                      {"pos": (0, 1, 0), "uv": (0.7, 0.8)}]}}
    return {"moved_node.b3d": b3d([], [], offset), "two_sets.b3d": b3d([], [], two_sets),
            "one_float_sets.b3d": b3d([], [], one_float), "empty.b3d": _chunk("BB3D", struct.pack("<i", 1))}


def fixture_set():
    v4_weights = [((1, -1, -1), (100, 0, 0)), ((1, -1, -1), (100, 0, 0)),
                  ((0, -1, 1), (60, 30, 0)), ((0, -1, 1), (60, 30, 0)),
                  ((-1, -1, -1), (100, 0, 0)), ((-1, -1, -1), (100, 0, 0))]
    return {
        "bar_v3.ms3d": _bar_ms3d(3),
        "bar_v4.ms3d": _bar_ms3d(4, weights=v4_weights),
        "bar.b3d": _bar_b3d(),
        "stand_run.md2": _md2_stand_run(),
        "boxes.md2": _md2_boxes(),
        "two_frames.md3": _md3_two_frames(),
        "ten_frames.md3": _md3_ten_frames(),
        "many_vertices.ms3d": _ms3d_many_vertices(),
        "brushes.b3d": _b3d_brushes(),
        **_b3d_vertex_cases(),
    }


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    files = fixture_set()
    for name, data in files.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    with open(os.path.join(out_dir, "manifest.txt"), "w") as f:
        f.write("\n".join(sorted(files)) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
