#!/usr/bin/python3
"""Quake 3 level files ("IBSP", version 46): a lump reader and a writer of small levels.

The reader is the tests' oracle for real levels; the writer makes small and damaged levels from
plain Python records. Both follow the format's record tables: 17 lumps, textures of 72 bytes,
vertices of 44, faces of 104, lightmaps of 128 x 128 x 3.
"""
import struct

MAGIC = b"IBSP"
VERSION = 46
LUMPS = 17
ENTITIES, TEXTURES, VERTICES, MESHVERTS, SHADERS, FACES, LIGHTMAPS = 0, 1, 10, 11, 12, 13, 14
TEXTURE_SIZE, VERTEX_SIZE, FACE_SIZE, LIGHTMAP_SIZE, SHADER_SIZE = 72, 44, 104, 49152, 72


def _name(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def read_level(data):
    """The lumps the engine reads, as Python records."""
    magic, version = struct.unpack_from("<4si", data, 0)
    if magic != MAGIC or version != VERSION:
        raise ValueError("not an IBSP 46 level")
    lumps = [struct.unpack_from("<II", data, 8 + 8 * i) for i in range(LUMPS)]

    def lump(index):
        offset, length = lumps[index]
        return data[offset:offset + length]

    level = {"lumps": lumps}
    raw = lump(TEXTURES)
    level["textures"] = [_name(raw[i:i + 64]) for i in range(0, len(raw) - TEXTURE_SIZE + 1, TEXTURE_SIZE)]
    raw = lump(SHADERS)
    level["shaders"] = [_name(raw[i:i + 64]) for i in range(0, len(raw) - SHADER_SIZE + 1, SHADER_SIZE)]
    raw = lump(VERTICES)
    level["vertices"] = []
    for i in range(0, len(raw) - VERTEX_SIZE + 1, VERTEX_SIZE):
        values = struct.unpack_from("<10f4B", raw, i)
        level["vertices"].append({"pos": values[0:3], "tc": values[3:5], "lm": values[5:7],
                                  "normal": values[7:10], "color": values[10:14]})
    raw = lump(MESHVERTS)
    level["meshverts"] = list(struct.unpack_from("<%di" % (len(raw) // 4), raw, 0))
    raw = lump(FACES)
    level["faces"] = []
    for i in range(0, len(raw) - FACE_SIZE + 1, FACE_SIZE):
        f = struct.unpack_from("<8i", raw, i)
        w, h = struct.unpack_from("<2i", raw, i + 96)
        level["faces"].append({"texture": f[0], "type": f[2], "vertex": f[3], "nvertices": f[4],
                               "meshvert": f[5], "nmeshverts": f[6], "lightmap": f[7], "w": w, "h": h})
    level["lightmaps"] = len(lump(LIGHTMAPS)) // LIGHTMAP_SIZE
    level["entities"] = lump(ENTITIES).split(b"\0", 1)[0].decode("latin-1")
    return level


def vertex(pos, tc=(0.0, 0.0), lm=(0.0, 0.0), normal=(0.0, 0.0, 1.0), color=(255, 255, 255, 255)):
    return {"pos": pos, "tc": tc, "lm": lm, "normal": normal, "color": color}


def face(texture, type_, vertex_, nvertices, meshvert=0, nmeshverts=0, lightmap=-1, w=0, h=0):
    return {"texture": texture, "type": type_, "vertex": vertex_, "nvertices": nvertices, "meshvert": meshvert,
            "nmeshverts": nmeshverts, "lightmap": lightmap, "w": w, "h": h}


def write_level(textures=(), vertices=(), meshverts=(), faces=(), lightmaps=(), entities="", shaders=(),
                version=VERSION, magic=MAGIC, lump_override=None):
    """A level's bytes. lightmaps are 49152-byte strings; lump_override maps a lump index to an
    (offset, length) pair written into the directory in place of the true one."""
    blobs = [b""] * LUMPS
    blobs[ENTITIES] = entities.encode("latin-1") + (b"\0" if entities else b"")
    blobs[TEXTURES] = b"".join(struct.pack("<64sii", t.encode("latin-1"), 0, 0) for t in textures)
    blobs[SHADERS] = b"".join(struct.pack("<64sii", s.encode("latin-1"), 0, 0) for s in shaders)
    blobs[VERTICES] = b"".join(struct.pack("<10f4B", *(tuple(v["pos"]) + tuple(v["tc"]) + tuple(v["lm"]) +
                                                        tuple(v["normal"]) + tuple(v["color"])))
                               for v in vertices)
    blobs[MESHVERTS] = struct.pack("<%di" % len(meshverts), *meshverts)
    blobs[FACES] = b"".join(struct.pack("<8i64x2i", f["texture"], 0, f["type"], f["vertex"], f["nvertices"],
                                        f["meshvert"], f["nmeshverts"], f["lightmap"], f["w"], f["h"])
                            for f in faces)
    blobs[LIGHTMAPS] = b"".join(lightmaps)

    directory = []
    body = b""
    offset = 8 + 8 * LUMPS
    for blob in blobs:
        directory.append((offset + len(body), len(blob)))
        body += blob
    for index, entry in (lump_override or {}).items():
        directory[index] = entry
    header = struct.pack("<4si", magic, version) + b"".join(struct.pack("<II", *e) for e in directory)
    return header + body
