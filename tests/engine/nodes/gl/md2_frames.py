#!/usr/bin/python3
"""An MD2 file for the animated mesh node's readback test, and its shape at two times.

The file is written by the project's MD2 writer (tools/skinnedformats). Its three key frames
hold one quad on the file's y = 0 plane that widens and rises; the engine shows the file's
(x, y, z) as (x, z, y). The node plays frames 0..11 looping at 10 frames per second; a frame
number n shows key frame n // 4 blended by (n % 4) / 4 towards the next key frame, and past the
loop's last key frame towards its first.

The positions are computed here from the bytes of the written file, not from the writer's
inputs: header, frame scale and translation, and the packed vertices.

Written out: the file's path, the triangles, and for each test time (milliseconds after the
loop started) the frame number and the engine-space vertex positions.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                                "tools", "skinnedformats"))
import skinned_formats  # noqa: E402

FRAMES_PER_MS = 0.01
TIMES = (550, 1050)


def key_frames():
    quads = [
        [(40, 0, 40), (120, 0, 40), (120, 0, 120), (40, 0, 120)],
        [(40, 0, 40), (240, 0, 40), (240, 0, 200), (40, 0, 200)],
        [(10, 0, 10), (200, 0, 10), (200, 0, 240), (10, 0, 240)],
    ]
    frames = []
    for i, quad in enumerate(quads):
        frames.append(("wide%d" % (i + 1), (0.05, 0.05, 0.05), (-6.0, 0.0, -6.0),
                       [(x, y, z, 0) for x, y, z in quad]))
    tris = [((0, 1, 2), (0, 1, 2)), ((0, 2, 3), (0, 2, 3))]
    return skinned_formats.md2(frames, tris, [(0, 0), (255, 0), (255, 255), (0, 255)])


def read_md2(data):
    fields = struct.unpack_from("<4si15i", data, 0)
    frame_size, vertex_count = fields[4], fields[6]
    triangle_count, frame_count = fields[8], fields[10]
    offset_tris, offset_frames = fields[13], fields[14]
    triangles = []
    for t in range(triangle_count):
        v = struct.unpack_from("<3H", data, offset_tris + 12 * t)
        triangles.append(v)
    frames = []
    for f in range(frame_count):
        base = offset_frames + f * frame_size
        scale = struct.unpack_from("<3f", data, base)
        translate = struct.unpack_from("<3f", data, base + 12)
        verts = []
        for i in range(vertex_count):
            x, y, z, _ = struct.unpack_from("<4B", data, base + 40 + 4 * i)
            fx = x * scale[0] + translate[0]
            fy = y * scale[1] + translate[1]
            fz = z * scale[2] + translate[2]
            verts.append((fx, fz, fy))
        frames.append(verts)
    return triangles, frames


def shape_at(frames, frame_number, loop_end):
    first = frame_number // 4
    second = first + 1
    if second > loop_end // 4:
        second = 0
    blend = (frame_number % 4) * 0.25
    a, b = frames[first], frames[second]
    return [tuple(pa[k] + (pb[k] - pa[k]) * blend for k in range(3)) for pa, pb in zip(a, b)]


def main(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, "widening.md2")
    with open(path, "wb") as f:
        f.write(key_frames())
    with open(path, "rb") as f:
        data = f.read()
    triangles, frames = read_md2(data)
    loop_end = 4 * len(frames) - 1
    lines = ["file %s" % path, "triangles %d" % len(triangles)]
    lines += ["%d %d %d" % t for t in triangles]
    for t in TIMES:
        # Inside the first pass of the loop (about 1100 ms), so no wrap of the time.
        assert t < loop_end / FRAMES_PER_MS - 1
        frame = FRAMES_PER_MS * t
        n = int(frame)
        shape = shape_at(frames, n, loop_end)
        lines.append("time %d frame %d vertices %d" % (t, n, len(shape)))
        lines += ["%.6f %.6f %.6f" % p for p in shape]
    with open(os.path.join(out_dir, "widening.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
