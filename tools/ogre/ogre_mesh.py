#!/usr/bin/python3
"""Writes binary OGRE ".mesh" files chunk by chunk for the loader's edge cases: a 16-bit
header id in the file's byte order, a version line, then chunks of a 16-bit id and a 32-bit
length that counts the chunk's 6-byte header. OGRE's own converters make the ordinary files;
these are the ones they would never write.

    ogre_mesh.py FIXTURE OUT.mesh
"""
import struct
import sys


class Writer:
    def __init__(self, big=False):
        self.order = '>' if big else '<'

    def pack(self, fmt, *values):
        return struct.pack(self.order + fmt, *values)

    def chunk(self, chunk_id, payload=b'', length=None):
        return self.pack('HI', chunk_id, 6 + len(payload) if length is None else length) + payload

    def header(self, version='[MeshSerializer_v1.30]'):
        return self.pack('H', 0x1000) + version.encode() + b'\n'

    def geometry(self, positions):
        """Positions only, in vertex buffer 0."""
        element = self.chunk(0x5110, self.pack('5H', 0, 2, 1, 0, 0))
        declaration = self.chunk(0x5100, element)
        floats = b''.join(self.pack('3f', *p) for p in positions)
        buffer = self.chunk(0x5200, self.pack('HH', 0, 12) + self.chunk(0x5210, floats))
        return self.chunk(0x5000, self.pack('i', len(positions)) + declaration + buffer)

    def submesh(self, material, indices, tail=b'', count=None):
        payload = (material.encode() + b'\n' + self.pack('?', True) +
                   self.pack('i', len(indices) if count is None else count) + self.pack('?', False) +
                   b''.join(self.pack('H', i) for i in indices))
        return self.chunk(0x4000, payload + tail)

    def mesh(self, *parts):
        return self.chunk(0x3000, self.pack('?', False) + b''.join(parts))


TRIANGLE = [(0, 0, 0), (1, 0, 0), (0, 1, 0)]


def fixture(name):
    w = Writer(big=name.endswith('-big'))
    if name.startswith('header-only'):
        return w.header('[MeshSerializer_v1.40]' if name.endswith('-big') else '[MeshSerializer_v1.30]')
    if name == 'bad-id':
        return b'\x00\x20' + b'[MeshSerializer_v1.30]\n'
    if name == 'old-version':
        return w.header('[MeshSerializer_v1.20]')
    if name.startswith('triangle'):
        return w.header() + w.mesh(w.geometry(TRIANGLE), w.submesh('hull', [0, 1, 2]))
    if name == 'unknown-in-submesh':
        # 0xC000 inside the first submesh ends it, the mesh and the stream: the second
        # submesh is never read.
        stray = w.chunk(0xC000, b'\x00' * 4)
        return w.header() + w.mesh(w.geometry(TRIANGLE), w.submesh('hull', [0, 1, 2], tail=stray),
                                   w.submesh('sail', [2, 1, 0]))
    if name == 'wide-index':
        # 0xFFFF is 65535, past the three vertices: the triangle is left out.
        return w.header() + w.mesh(w.geometry(TRIANGLE), w.submesh('hull', [0, 1, 2, 0, 1, 0xFFFF]))
    if name == 'huge-count':
        return w.header() + w.mesh(w.geometry(TRIANGLE), w.submesh('hull', [0, 1, 2], count=0x7FFFFFFF))
    if name == 'zero-length':
        return w.header() + w.mesh(w.geometry(TRIANGLE), w.chunk(0x4000, b'', length=0)) + b'\x00' * 16
    if name == 'large':
        # 60,000 vertices of position, normal and coordinates in one buffer, 118,000 triangles
        # of a grid, for the benchmark.
        side = 245
        elements = b''.join(w.chunk(0x5110, w.pack('5H', 0, t, s, o, 0)) for t, s, o in ((2, 1, 0), (2, 4, 12), (1, 7, 24)))
        floats = b''.join(w.pack('8f', x, y, 0, 0, 0, 1, x / side, y / side) for y in range(side) for x in range(side))
        buffer = w.chunk(0x5200, w.pack('HH', 0, 32) + w.chunk(0x5210, floats))
        geometry = w.chunk(0x5000, w.pack('i', side * side) + w.chunk(0x5100, elements) + buffer)
        indices = []
        for y in range(side - 1):
            for x in range(side - 1):
                a = y * side + x
                indices += [a, a + 1, a + side, a + side, a + 1, a + side + 1]
        payload = (b'grid\n' + w.pack('?', True) + w.pack('i', len(indices)) + w.pack('?', False) +
                   b''.join(w.pack('H', i) for i in indices))
        return w.header() + w.mesh(geometry, w.chunk(0x4000, payload))
    if name == 'truncated':
        whole = w.header() + w.mesh(w.geometry(TRIANGLE), w.submesh('hull', [0, 1, 2]))
        return whole[:len(whole) - 20]
    raise KeyError(name)


NAMES = ['header-only', 'header-only-big', 'bad-id', 'old-version', 'triangle', 'triangle-big',
         'unknown-in-submesh', 'wide-index', 'huge-count', 'zero-length', 'truncated', 'large']


def main(argv):
    if len(argv) != 3 or argv[1] not in NAMES:
        sys.stderr.write('usage: ogre_mesh.py {%s} OUT.mesh\n' % ','.join(NAMES))
        return 2
    with open(argv[2], 'wb') as f:
        f.write(fixture(argv[1]))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
