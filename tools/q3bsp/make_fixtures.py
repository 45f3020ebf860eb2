#!/usr/bin/python3
"""Writes the Quake 3 level tests' fixtures into a folder (the first argument):

- small and damaged levels made with q3bsp.write_level;
- when openarena-085-data is installed: "ps37.pk3", an archive holding only maps/ps37ctf2.bsp,
  and "ps37-oracle.txt", what a plain lump parse, `assimp info -r` and a numpy evaluation of the
  patches say about that level.

Ends with "manifest.txt".
"""
import os
import shutil
import subprocess
import sys
import zipfile

import numpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import q3bsp  # noqa: E402

PK3 = "/usr/share/games/openarena/baseoa/pak6-patch085.pk3"
LEVEL = "maps/ps37ctf2.bsp"
TESSELATION = 8


def quad(z=0.0, color=(255, 255, 255, 255)):
    return [q3bsp.vertex((x, y, z), tc=(x / 64.0, y / 64.0), lm=(x / 128.0, y / 128.0), color=color)
            for x, y in ((0, 0), (64, 0), (64, 64), (0, 64))]


def grid(w, h, step=32.0):
    """Control points of a w x h patch, row by row, bulging in z."""
    return [q3bsp.vertex((c * step, r * step, 16.0 * ((c % 2) + (r % 2))), tc=(c / (w - 1.0), r / (h - 1.0)),
                         lm=(c * 0.1, r * 0.1), color=(10 * c, 20 * r, 200, 255))
            for r in range(h) for c in range(w)]


def small_levels(out):
    lightmap = bytes(range(256)) * (q3bsp.LIGHTMAP_SIZE // 256)
    levels = {}

    # Two textures, one lightmap: a polygon quad with a rounding vertex and vertex colours, and
    # a triangle mesh with a lightmap index out of range.
    verts = quad(color=(10, 100, 200, 255))
    verts[0] = q3bsp.vertex((1.5, 2.49, -0.5), color=(10, 100, 200, 255))
    verts += quad(z=8.0)
    levels["small.bsp"] = q3bsp.write_level(
        textures=["textures/test/a", "textures/test/b"], vertices=verts, meshverts=[0, 1, 2, 0, 2, 3],
        faces=[q3bsp.face(0, 1, 0, 4, 0, 6, lightmap=-1),
               q3bsp.face(1, 3, 4, 4, 0, 6, lightmap=7)],
        lightmaps=[lightmap],
        entities='{\n"classname" "worldspawn"\n}\n{\n"classname" "info_player_deathmatch"\n"origin" "0 0 0"\n}\n')

    # Patches: 3 x 3, 5 x 3, 4 x 3 and 3 x 2 (which adds nothing), each its own face.
    verts = grid(3, 3) + grid(5, 3) + grid(4, 3) + grid(3, 2)
    levels["patches.bsp"] = q3bsp.write_level(
        textures=["textures/test/p"], vertices=verts,
        faces=[q3bsp.face(0, 2, 0, 9, w=3, h=3), q3bsp.face(0, 2, 9, 15, w=5, h=3),
               q3bsp.face(0, 2, 24, 12, w=4, h=3), q3bsp.face(0, 2, 36, 6, w=3, h=2)])

    # Three lightmaps and a long level name are made by the test itself; here three lightmaps.
    levels["lightmaps.bsp"] = q3bsp.write_level(textures=["textures/test/a"], vertices=quad(),
                                                meshverts=[0, 1, 2, 0, 2, 3],
                                                faces=[q3bsp.face(0, 1, 0, 4, 0, 6, lightmap=2)],
                                                lightmaps=[lightmap] * 3)

    # Texture names that lead to a shader's first stage, its second stage, their own file, or
    # nothing.
    levels["textures.bsp"] = q3bsp.write_level(
        textures=["textures/test/a", "textures/test/lm", "textures/test/Upper", "textures/test/none"],
        vertices=quad(), meshverts=[0, 1, 2, 0, 2, 3],
        faces=[q3bsp.face(t, 1, 0, 4, 0, 6) for t in range(4)])

    # A texture lump of 100 bytes (one whole record), a billboard face and no shader lump.
    data = q3bsp.write_level(textures=["textures/test/a", "textures/test/b"], vertices=quad(),
                             meshverts=[0, 1, 2, 0, 2, 3],
                             faces=[q3bsp.face(0, 1, 0, 4, 0, 6), q3bsp.face(0, 4, 0, 4)])
    offset = q3bsp.struct.unpack_from("<I", data, 8 + 8 * q3bsp.TEXTURES)[0]
    levels["lumps.bsp"] = q3bsp.write_level(
        textures=["textures/test/a", "textures/test/b"], vertices=quad(), meshverts=[0, 1, 2, 0, 2, 3],
        faces=[q3bsp.face(0, 1, 0, 4, 0, 6), q3bsp.face(0, 4, 0, 4)],
        lump_override={q3bsp.TEXTURES: (offset, 100)})

    # More vertices in one texture than 16-bit indices reach: three faces of 30000 vertices.
    big = [q3bsp.vertex((float(i % 1000), float(i // 1000), 0.0)) for i in range(30000)]
    levels["big.bsp"] = q3bsp.write_level(textures=["textures/test/a"], vertices=big, meshverts=[0, 1, 2, 29997, 29998, 29999],
                                          faces=[q3bsp.face(0, 1, 0, 30000, 0, 6)] * 3)

    # Damaged levels: each is refused or loses only its bad faces.
    ok = dict(textures=["textures/test/a"], vertices=quad(), meshverts=[0, 1, 2, 0, 2, 3])
    good_face = q3bsp.face(0, 1, 0, 4, 0, 6)
    levels["bad-version.bsp"] = q3bsp.write_level(version=47, faces=[good_face], **ok)
    levels["bad-magic.bsp"] = q3bsp.write_level(magic=b"VBSP", faces=[good_face], **ok)
    levels["bad-lump.bsp"] = q3bsp.write_level(faces=[good_face], lump_override={q3bsp.VERTICES: (200, 1 << 20)},
                                               **ok)
    levels["bad-lump-offset.bsp"] = q3bsp.write_level(faces=[good_face],
                                                      lump_override={q3bsp.FACES: (0xFFFFFFF0, 104)}, **ok)
    levels["bad-faces.bsp"] = q3bsp.write_level(faces=[
        good_face,
        q3bsp.face(5, 1, 0, 4, 0, 6),            # texture past the list
        q3bsp.face(-3, 1, 0, 4, 0, 6),           # texture below -1
        q3bsp.face(0, 1, 2, 4, 0, 6),            # vertices past the list
        q3bsp.face(0, 1, -1, 4, 0, 6),           # negative first vertex
        q3bsp.face(0, 1, 0, 4, 3, 6),            # mesh vertices past the list
        q3bsp.face(0, 1, 0, 2, 0, 6),            # mesh vertex offsets past the face's vertices
        q3bsp.face(0, 1, 0, 4, 0, 4),            # a partial triangle
        q3bsp.face(0, 2, 0, 4, w=2, h=2),        # a patch below 3 x 3
        q3bsp.face(0, 2, 0, 4, w=3, h=3),        # a patch past the vertices
        q3bsp.face(0, 2, 0, 4, w=0x10000, h=0x10001),  # a patch whose size overflows 32 bits
        q3bsp.face(0, 9, 0, 4, 0, 6),            # an unknown face type
    ], **ok)
    header_only = q3bsp.write_level(**ok)[:60]
    levels["short-directory.bsp"] = header_only

    for name, data in levels.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    return list(levels)


def patch_vertices(level, face):
    """The tesselated vertices of a patch face in build order: positions with y and z exchanged
    and rounded to whole units, and the texture coordinates."""
    w, h = face["w"], face["h"]
    controls = level["vertices"][face["vertex"]:face["vertex"] + w * h]
    pos = numpy.array([[v["pos"][0], v["pos"][2], v["pos"][1]] for v in controls], dtype=numpy.float64)
    tc = numpy.array([v["tc"] for v in controls], dtype=numpy.float64)
    t = numpy.array([j * float(numpy.float32(1.0) / numpy.float32(TESSELATION)) for j in range(TESSELATION + 1)])
    basis = numpy.stack([(1 - t) ** 2, 2 * t * (1 - t), t ** 2], axis=1)  # (L + 1) x 3
    out = []
    for j in range((h - 1) // 2):
        for k in range((w - 1) // 2):
            rows = [(2 * j + r) * w + 2 * k for r in range(3)]
            cp = numpy.stack([pos[i:i + 3] for i in rows])    # 3 rows x 3 columns x 3
            ct = numpy.stack([tc[i:i + 3] for i in rows])
            # Vertex (row parameter a, column parameter b): sum over rows r and columns c.
            p = numpy.einsum("ar,bc,rcx->abx", basis, basis, cp)
            q = numpy.einsum("ar,bc,rcx->abx", basis, basis, ct)
            for a in range(TESSELATION + 1):
                for b in range(TESSELATION + 1):
                    rounded = numpy.floor(p[a, b].astype(numpy.float32) + numpy.float32(0.5))
                    out.append((rounded[0], rounded[1], rounded[2], q[a, b][0], q[a, b][1]))
    return out


def real_level(out):
    if not os.path.exists(PK3):
        return []
    with zipfile.ZipFile(PK3) as archive:
        data = archive.read(LEVEL)
        scripts = sorted(n for n in archive.namelist() if n.startswith("scripts/") and n.endswith(".shader"))
    with zipfile.ZipFile(os.path.join(out, "ps37.pk3"), "w") as only:
        only.writestr(LEVEL, data)
    level = q3bsp.read_level(data)

    assimp_faces = -1
    if shutil.which("assimp"):
        info = subprocess.run(["assimp", "info", os.path.join(out, "ps37.pk3"), "-r"], capture_output=True,
                              text=True, timeout=120)
        for line in info.stdout.splitlines():
            if line.startswith("Faces:"):
                assimp_faces = int(line.split()[1])

    faces = level["faces"]
    lines = ["textures %d" % len(level["textures"]), "lightmaps %d" % level["lightmaps"],
             "vertices %d" % len(level["vertices"]), "faces %d" % len(faces),
             "polygons %d" % sum(1 for f in faces if f["type"] == 1),
             "patches %d" % sum(1 for f in faces if f["type"] == 2),
             "meshes %d" % sum(1 for f in faces if f["type"] == 3),
             "billboards %d" % sum(1 for f in faces if f["type"] == 4),
             "flat_triangles %d" % (sum(f["nmeshverts"] for f in faces if f["type"] in (1, 3)) // 3),
             "sub_patches %d" % sum(((f["w"] - 1) // 2) * ((f["h"] - 1) // 2) for f in faces if f["type"] == 2),
             "assimp_faces %d" % assimp_faces, "scripts %d" % len(scripts)]
    lines += ["script %s" % s for s in scripts]
    lines += ["texture %d %s" % (i, t) for i, t in enumerate(level["textures"])]
    for i, f in enumerate(faces):
        if f["type"] != 2:
            continue
        vertices = patch_vertices(level, f)
        lines.append("patch %d %d" % (i, len(vertices)))
        lines += ["%g %g %g %.6f %.6f" % v for v in vertices]
    with open(os.path.join(out, "ps37-oracle.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return ["ps37.pk3", "ps37-oracle.txt"]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    names = small_levels(out) + real_level(out)
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(names) + "\n")


if __name__ == "__main__":
    main()
