#!/usr/bin/python3
"""Writes the Wavefront loader tests' fixtures into a folder (the first argument):

- "written.obj" with "written.mtl": several materials, groups, negative indices, number formats,
  lines the loader passes over and no final line end, from the writer below;
- "exported/cube.obj" (and its ".mtl"): a neutral quad cube, written as PLY here and turned into
  OBJ by `assimp export` (when assimp-utils is installed);
- "oracle.txt": for each of those files and glmark2-data's bunny.obj (when installed), what
  tinyobjloader reads (triangles per material, by diffuse colour), the sum of n - 2 over the
  file's faces, and the face count of `assimp info -r`.

Ends with "manifest.txt".
"""
import os
import shutil
import subprocess
import sys

BUNNY = "/usr/share/glmark2/models/bunny.obj"


def write_written(out):
    mtl = "\n".join([
        "# three materials of distinct diffuse colours",
        "newmtl red", "Ka 0.2 0.2 0.2", "Kd 1 0 0", "Ks 1 1 1", "Ns 500", "illum 2", "",
        "newmtl green", "Kd 0.0 1.0 0.0", "d 0.5", "",
        "newmtl blue", "Kd .0 .0 1.", "Tr 0.3", "map_Kd -o 1 2 missing.tga", "",
    ]) + "\n"
    with open(os.path.join(out, "written.mtl"), "w") as f:
        f.write(mtl)

    lines = ["# written by make_obj_fixtures.py", "mtllib written.mtl", "o thing"]
    # A grid of 5 x 5 positions in four number spellings.
    spellings = ["%d", "%.1f", "%.3f", "%.2e"]
    for j in range(5):
        for i in range(5):
            s = spellings[(i + j) % 4]
            x = s % i if "d" not in s else "%d" % i
            y = (s % j) if "d" not in s else "%d" % j
            lines.append("v %s %s %s" % (x, y, "-0.5" if (i + j) % 2 else "0"))
    for j in range(5):
        for i in range(5):
            lines.append("vt %g %g" % (i / 4.0, j / 4.0))
    lines.append("vn 0 0 1")
    lines.append("vn 0.0 0.0 -1.0")

    def corner(i, j, style):
        p = j * 5 + i + 1
        if style == 0:
            return "%d" % p
        if style == 1:
            return "%d/%d" % (p, p)
        if style == 2:
            return "%d//1" % p
        return "%d/%d/2" % (p, p)

    lines += ["g left", "usemtl red", "s 1"]
    for j in range(4):
        for i in range(2):
            lines.append("f " + " ".join(corner(a, b, 1) for a, b in ((i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1))))
    lines += ["g right", "usemtl red", "s off", "l 1 2", "p 3"]
    for j in range(4):
        for i in range(2, 4):
            lines.append("f " + " ".join(corner(a, b, 2) for a, b in ((i, j), (i + 1, j), (i + 1, j + 1))))
    lines += ["usemtl green"]
    # Negative indices: relative to the 25 positions and texture coordinates read.
    for k in range(6):
        a, b, c = -25 + k, -24 + k, -20 + k
        lines.append("f %d/%d/-1 %d/%d/-1 %d/%d/-1" % (a, a, b, b, c, c))
    lines += ["g", "usemtl blue"]
    lines.append("f " + " ".join(corner(i, 4, 3) for i in range(5)) + " " + corner(4, 3, 3))
    lines.append("   f 1 7 13")
    lines.append("")
    lines.append("f 2 8 14")  # the last line has no line end
    with open(os.path.join(out, "written.obj"), "w") as f:
        f.write("\n".join(lines))
    return ["written.obj", "written.mtl"]


def write_cube_ply(path):
    v = [(x, y, z) for z in (0, 1) for y in (0, 1) for x in (0, 1)]
    quads = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    text = ["ply", "format ascii 1.0", "element vertex %d" % len(v), "property float x", "property float y",
            "property float z", "element face %d" % len(quads), "property list uchar int vertex_indices",
            "end_header"]
    text += ["%g %g %g" % p for p in v]
    text += ["4 %d %d %d %d" % q for q in quads]
    with open(path, "w") as f:
        f.write("\n".join(text) + "\n")


def export_cube(out):
    if not shutil.which("assimp"):
        return []
    folder = os.path.join(out, "exported")
    os.makedirs(folder, exist_ok=True)
    ply = os.path.join(folder, "cube.ply")
    write_cube_ply(ply)
    subprocess.run(["assimp", "export", ply, os.path.join(folder, "cube.obj")], capture_output=True, timeout=120,
                   check=True)
    return ["exported/cube.obj"]


def channel(x):
    x = min(max(x, 0.0), 1.0)
    return int(x * 255.0)


def tinyobj_triangles(path):
    """Triangles in all and per diffuse colour, or (-1, {}) without python3-tinyobjloader."""
    try:
        import tinyobjloader
    except ImportError:
        return -1, {}
    reader = tinyobjloader.ObjReader()
    config = tinyobjloader.ObjReaderConfig()
    config.triangulate = True
    if not reader.ParseFromFile(path, config):
        raise RuntimeError("tinyobjloader cannot read " + path + ": " + reader.Error())
    materials = reader.GetMaterials()
    per_colour = {}
    triangles = 0
    for shape in reader.GetShapes():
        for material_id in shape.mesh.material_ids:
            if material_id < 0:
                colour = (204, 204, 204)
            else:
                d = materials[material_id].diffuse
                colour = (channel(d[0]), channel(d[1]), channel(d[2]))
            per_colour[colour] = per_colour.get(colour, 0) + 1
            triangles += 1
    return triangles, per_colour


def oracle_lines(path, name):
    triangles, per_colour = tinyobj_triangles(path)

    fans = 0
    with open(path, errors="replace") as f:
        for line in f:
            words = line.split()
            if words and words[0] == "f":
                fans += max(len(words) - 3, 0)

    assimp_faces = -1
    if shutil.which("assimp"):
        info = subprocess.run(["assimp", "info", path, "-r"], capture_output=True, text=True, timeout=120)
        for line in info.stdout.splitlines():
            if line.startswith("Faces:"):
                assimp_faces = int(line.split()[1])

    lines = ["obj %s" % name, "triangles %d" % triangles, "fans %d" % fans, "assimp_faces %d" % assimp_faces]
    lines += ["material %d %d %d %d" % (c + (n,)) for c, n in sorted(per_colour.items())]
    return lines


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    names = write_written(out) + export_cube(out)
    lines = []
    for name in names:
        if name.endswith(".obj"):
            lines += oracle_lines(os.path.join(out, name), name)
    if os.path.exists(BUNNY):
        lines += oracle_lines(BUNNY, BUNNY.lstrip("/"))
    with open(os.path.join(out, "oracle.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(out, "manifest.txt"), "w") as f:
        f.write("\n".join(names + ["oracle.txt"]) + "\n")


if __name__ == "__main__":
    main()
