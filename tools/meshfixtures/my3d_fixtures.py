#!/usr/bin/python3
"""MY3D files written from the format's chunk layout. Texture files are made by ImageMagick;
the embedded run-length light map carries the packets of an 8-bit run-length TGA that
ImageMagick wrote (its byte runs are the format's own), and the test compares the decoded
texture with ImageMagick's reading of that TGA.

  my3d_fixtures.py DIR

Files, in DIR:
  scene.my3d       materials and meshes as listed in scene.expect
  wall.png, detail.png, Lightmaps/wall_lm.png, runs.tga (the TGA whose packets are embedded)
  scene.expect     "material INDEX NAME" lines, then per mesh "mesh MATERIAL CHANNELS" and its
                   "corner" lines (x y z nx ny nz u v u2 v2) in the file's face order a, b, c
"""
import os
import struct
import subprocess
import sys


def u16(v):
    return struct.pack('<H', v)


def u32(v):
    return struct.pack('<I', v)


def fixed(text, width=256):
    raw = text.encode('ascii')
    return raw + b'\0' * (width - len(raw))


def colour(a, r, g, b):
    # Blue first: blue, green, red, alpha.
    return struct.pack('<4i', b, g, r, a)


def material(name, index, textures, transparency=0.0, diffuse=(255, 200, 100, 0)):
    out = u16(0x2100) + fixed(name) + u32(index)
    out += colour(255, 50, 50, 50) + colour(*diffuse) + colour(0, 0, 0, 0) + colour(255, 10, 10, 10)
    out += b'\0' * 4 + struct.pack('<f', transparency) + u32(len(textures))
    for t in textures:
        out += t
    return out


def named_texture(name):
    return u16(0x2101) + fixed(name)


def tga_packets(path):
    """The run-length packets of an 8-bit TGA: header and identification skipped, the packets
    walked only to find where the pixels end."""
    data = open(path, 'rb').read()
    width, height = struct.unpack('<HH', data[12:16])
    assert data[2] == 11 and data[16] == 8, 'not an 8-bit run-length grey TGA'
    start = 18 + data[0]
    pos, pixels = start, 0
    while pixels < width * height:
        count = (data[pos] & 0x7F) + 1
        pos += 2 if data[pos] & 0x80 else 1 + count
        pixels += count
    return data[start:pos], width * height


def embedded(name, compression, pixel_format, width, height, payload):
    out = u16(0x2501) + u16(0x2501) + fixed(name)
    out += struct.pack('<4s4sII', compression, pixel_format, width, height)
    return out + payload


def mesh(name, material_index, verts, faces, channels):
    out = u16(0x3100) + fixed(name) + u32(material_index) + struct.pack('<i', len(channels))
    out += u16(0x3101) + u32(len(verts))
    for p, n in verts:
        out += struct.pack('<3f', *p) + b'\0' * 16 + struct.pack('<3f', *n)
    out += u16(0x3102) + u32(len(faces))
    for f in faces:
        out += struct.pack('<3I', *f)
    for tverts, tfaces in channels:
        out += u16(0x3103) + u32(len(tverts))
        for t in tverts:
            out += struct.pack('<2f', *t)
        out += u16(0x3104) + u32(len(tfaces))
        for f in tfaces:
            out += struct.pack('<3I', *f)
    return out


def quad(offset):
    verts = [((offset + 0.0, 0.0, 0.0), (0.0, 0.0, 1.0)), ((offset + 1.0, 0.0, 0.0), (0.0, 0.0, 1.0)),
             ((offset + 1.0, 1.0, 0.0), (0.0, 1.0, 0.0)), ((offset + 0.0, 1.0, 0.0), (1.0, 0.0, 0.0))]
    faces = [(0, 1, 2), (0, 2, 3)]
    return verts, faces


def main(out):
    os.makedirs(os.path.join(out, 'Lightmaps'), exist_ok=True)
    for name, spec in (('wall.png', 'xc:orange'), ('detail.png', 'xc:purple'),
                       (os.path.join('Lightmaps', 'wall_lm.png'), 'xc:gray30')):
        subprocess.check_call(['convert', '-size', '2x2', spec, '-depth', '8', 'PNG32:' + os.path.join(out, name)])
    tga = os.path.join(out, 'runs.tga')
    subprocess.check_call(['convert', '-size', '12x4', 'gradient:white-black', '-fill', 'gray20', '-draw',
                           'point 3,1 point 5,1 point 7,2', '-depth', '8', '-type', 'Grayscale', '-compress',
                           'RLE', tga])
    packets, decoded = tga_packets(tga)
    # The TGA's bytes as 24-bit pixels: 48 bytes are a 4 × 4 picture.
    rle = u16(0x2502) + u32(len(packets)) + u32(decoded) + packets
    runs = u32(3) + b'\x1f\x7c' + u32(0) + b'\0\0' + u32(1) + b'\xe0\x83'
    raw = bytes(range(2 * 3 * 2))

    materials = [
        ('wall', 0, [named_texture('wall.png'), named_texture('wall_lm.png')], 0.0),
        ('shiny', 1, [named_texture('wall.png'), named_texture('detail.png')], 0.0),
        ('AlphaChannel-leaves', 2, [named_texture('wall.png')], 0.0),
        ('glass', 3, [named_texture('wall.png'), named_texture('wall_lm.png')], 0.25),
        ('baked', 4, [named_texture('wall.png'),
                      embedded('baked_lm.bmp', b'ELR ', b'_42_', 4, 4, rle)], 0.0),
        ('runs', 5, [embedded('runs_lm.bmp', b'PMIS', b'_61_', 2, 2, runs),
                     embedded('raw_lm.bmp', b'ENON', b'_61_', 3, 2, raw)], 0.0),
        ('plain', 6, [named_texture('wall.png')], 0.0),
        ('SphereMap-chrome', 7, [], 0.0),
    ]
    meshes = []
    for i, (name, index, textures, transparency) in enumerate(materials):
        verts, faces = quad(i * 2.0)
        tv0 = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]
        tv1 = [(0.5, 0.5), (0.25, 0.5), (0.5, 0.25), (0.75, 0.75)]
        channels = [(tv0, faces)]
        if index in (0, 3):
            channels.append((tv1, faces))
        if index == 0:
            channels.append((tv1, faces))  # a third channel, skipped by the reader
        meshes.append(('mesh_%s' % name, index, verts, faces, channels))
    # A second mesh of material 0 shares its buffer.
    verts, faces = quad(20.0)
    meshes.append(('mesh_wall_2', 0, verts, faces, [([(0.1, 0.2)] * 4, faces)]))

    body = u16(0x1000) + b'\0' * 32 + struct.pack('<ii', len(materials), len(meshes))
    body += u16(0x2000)
    for name, index, textures, transparency in materials:
        body += material(name, index, textures, transparency)
    body += u16(0x3000)
    for m in meshes:
        body += mesh(*m)
    body += u16(0xFFFF)
    with open(os.path.join(out, 'scene.my3d'), 'wb') as f:
        f.write(u32(0x4D593344) + u16(3) + body)

    with open(os.path.join(out, 'scene.expect'), 'w') as f:
        for name, index, textures, transparency in materials:
            f.write('material %d %s\n' % (index, name))
        for name, index, verts, faces, channels in meshes:
            f.write('mesh %d %d\n' % (index, len(channels)))
            for fi, face in enumerate(faces):
                for corner in range(3):
                    p, n = verts[face[corner]]
                    uv = [channels[c][0][channels[c][1][fi][corner]] if c < len(channels) else (0.0, 0.0)
                          for c in (0, 1)]
                    f.write('corner ' + ' '.join('%g' % x for x in list(p) + list(n) + list(uv[0]) + list(uv[1])) +
                            '\n')


if __name__ == '__main__':
    main(sys.argv[1])


def large(path, target_bytes):
    """A file of about target_bytes: one material with a light map, meshes of 1000 quads each
    with one texture channel."""
    verts, faces, tverts = [], [], []
    for q in range(1000):
        base = len(verts)
        for x, y in ((0, 0), (1, 0), (1, 1), (0, 1)):
            verts.append(((q % 40 + x, q // 40 + y, 0.0), (0.0, 0.0, 1.0)))
            tverts.append((float(x), float(y)))
        faces += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    one = mesh('block', 0, verts, faces, [(tverts, faces)])
    count = max(1, target_bytes // len(one))
    body = u16(0x1000) + b'\0' * 32 + struct.pack('<ii', 1, count) + u16(0x2000)
    body += material('wall', 0, [named_texture('wall.png'), named_texture('wall_lm.png')])
    body += u16(0x3000) + one * count + u16(0xFFFF)
    with open(path, 'wb') as f:
        f.write(u32(0x4D593344) + u16(3) + body)
