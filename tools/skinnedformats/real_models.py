#!/usr/bin/python3
"""Real model files for the loader tests, with what assimp reads from them.

    real_models.py OUT_DIR WRITER_DIR

Takes MD3 models from openarena-085-data's pak6-patch085.pk3 (the smarine upper body renamed,
so that assimp does not merge it with its head and legs), converts them and the Python
writer's MS3D file with mm3d to MS3D and MD2, and writes OUT_DIR/expect.txt: per file the
triangle count of `assimp info -r` and the box of the vertices `assimp export -fassjson`
holds (MD3 boxes stored in the files are stale, so boxes always come from vertices), in
assimp's axes. A missing package gives a line "skip REASON" instead.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

PK3 = "/usr/share/games/openarena/baseoa/pak6-patch085.pk3"
MD3_MEMBERS = {
    "models/mapobjects/cosmoflash/menhir1.md3": "menhir1.md3",
    "models/mapobjects/gargoyle/gargoyle.md3": "gargoyle.md3",
    "models/players/smarine/upper.md3": "smarine_upper.md3",
}


def assimp_faces(path):
    out = subprocess.run(["assimp", "info", path, "-r"], capture_output=True, text=True, timeout=120).stdout
    for line in out.splitlines():
        if line.strip().startswith("Faces:"):
            return int(line.split(":")[1])
    return None


def assimp_box(path, work):
    target = os.path.join(work, "out.json")
    subprocess.run(["assimp", "export", path, target, "-fassjson"], capture_output=True, timeout=120)
    if not os.path.exists(target):
        return None
    with open(target) as f:
        scene = json.load(f)
    os.remove(target)
    lo = [float("inf")] * 3
    hi = [float("-inf")] * 3
    for mesh in scene.get("meshes", []):
        v = mesh["vertices"]
        for i in range(0, len(v), 3):
            for k in range(3):
                lo[k] = min(lo[k], v[i + k])
                hi[k] = max(hi[k], v[i + k])
    return lo + hi


def mm3d_convert(source, fmt, work):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=work)
    subprocess.run(["mm3d", "--no-plugins", "--convert", fmt, source], capture_output=True, env=env, timeout=120)
    target = os.path.splitext(source)[0] + "." + fmt
    return target if os.path.exists(target) and os.path.getsize(target) > 0 else None


def main(out_dir, writer_dir):
    os.makedirs(out_dir, exist_ok=True)
    lines = []
    if not shutil.which("assimp"):
        lines.append("skip assimp (assimp-utils) is not installed")
    elif not os.path.exists(PK3):
        lines.append("skip openarena-085-data is not installed")
    else:
        work = tempfile.mkdtemp()
        try:
            files = []
            with zipfile.ZipFile(PK3) as pk3:
                for member, name in MD3_MEMBERS.items():
                    with pk3.open(member) as src, open(os.path.join(out_dir, name), "wb") as dst:
                        dst.write(src.read())
                    files.append(name)
            if shutil.which("mm3d"):
                sources = [os.path.join(out_dir, n) for n in list(files)]
                bar = os.path.join(writer_dir, "bar_v4.ms3d")
                if os.path.exists(bar):
                    shutil.copy(bar, os.path.join(out_dir, "writer_bar.ms3d"))
                    sources.append(os.path.join(out_dir, "writer_bar.ms3d"))
                for source in sources:
                    for fmt in ("ms3d", "md2"):
                        if source.endswith("." + fmt):
                            continue
                        made = mm3d_convert(source, fmt, work)
                        if made:
                            files.append(os.path.basename(made))
            else:
                lines.append("note mm3d is not installed: no converted files")
            for name in files:
                path = os.path.join(out_dir, name)
                faces = assimp_faces(path)
                box = assimp_box(path, work)
                if faces is None or box is None:
                    lines.append("note assimp cannot read %s" % name)
                    continue
                lines.append("model %s %d %s" % (name, faces, " ".join("%.6g" % x for x in box)))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    with open(os.path.join(out_dir, "expect.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
