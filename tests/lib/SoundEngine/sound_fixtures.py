#!/usr/bin/python3
"""Builds the sound test files that sox cannot write directly, from files sox made.

  raw-from-ima IN.ima OUT      a raw IMA ADPCM file of the game: a 40-byte header, the
                               initial state (predictor 0, index 0, as sox's raw codec
                               starts), then sox's nibbles with low nibble first
  raw-from-wav-block IN.wav OUT  the same layout from the first block of a mono IMA ADPCM
                               WAVE: the block's header is the initial state
  insert-chunk IN.wav OUT ID LENGTH
                               inserts a chunk of LENGTH bytes (odd lengths get their pad
                               byte) right before the data chunk and fixes the RIFF size
  patch IN OUT OFFSET u16|u32 VALUE
                               rewrites one little-endian field
  ima-header OUT CHANNELS BLOCK_ALIGN BLOCKS
                               an IMA ADPCM WAVE with a 20-byte fmt chunk, a fact chunk and
                               BLOCKS blocks of patterned bytes (for layouts sox never writes)
"""
import struct
import sys


def chunks(data):
    """Yields (id, offset of payload, size) of every chunk after the RIFF header."""
    pos = 12
    while pos + 8 <= len(data):
        cid, size = struct.unpack_from('<4sI', data, pos)
        yield cid, pos + 8, size
        pos += 8 + size + (size & 1)


def find(data, wanted):
    for cid, off, size in chunks(data):
        if cid == wanted:
            return off, size
    raise SystemExit('no %r chunk' % wanted)


def swap_nibbles(data):
    return bytes(((b & 15) << 4) | (b >> 4) for b in data)


def raw_header():
    return b'raw ima adpcm test file'.ljust(40, b'\0')


def main(argv):
    cmd = argv[1]
    if cmd == 'raw-from-ima':
        body = open(argv[2], 'rb').read()
        open(argv[3], 'wb').write(raw_header() + struct.pack('<hBB', 0, 0, 0) + swap_nibbles(body))
    elif cmd == 'raw-from-wav-block':
        data = open(argv[2], 'rb').read()
        fmt_off, _ = find(data, b'fmt ')
        tag, channels, _, _, block_align = struct.unpack_from('<HHIIH', data, fmt_off)
        if tag != 17 or channels != 1:
            raise SystemExit('needs a mono IMA ADPCM WAVE')
        off, _ = find(data, b'data')
        block = data[off:off + block_align]
        open(argv[3], 'wb').write(raw_header() + block)
    elif cmd == 'insert-chunk':
        data = bytearray(open(argv[2], 'rb').read())
        cid = argv[4].encode('ascii').ljust(4)[:4]
        length = int(argv[5])
        payload = bytes((i * 7 + 3) & 255 for i in range(length)) + (b'\0' if length & 1 else b'')
        off, _ = find(bytes(data), b'data')
        start = off - 8
        data[start:start] = struct.pack('<4sI', cid, length) + payload
        struct.pack_into('<I', data, 4, len(data) - 8)
        open(argv[3], 'wb').write(bytes(data))
    elif cmd == 'patch':
        data = bytearray(open(argv[2], 'rb').read())
        struct.pack_into('<H' if argv[5] == 'u16' else '<I', data, int(argv[4]), int(argv[6]))
        open(argv[3], 'wb').write(bytes(data))
    elif cmd == 'ima-header':
        channels, block_align, blocks = int(argv[3]), int(argv[4]), int(argv[5])
        spb = (block_align - 4) * 2 + 1 if channels == 1 else block_align - 8 + 1
        rate = 22050
        fmt = struct.pack('<HHIIHHHH', 17, channels, rate, rate * block_align // spb, block_align, 4, 2, spb)
        body = bytearray()
        for b in range(blocks):
            for c in range(channels):
                body += struct.pack('<hBB', 100 * c, 10, 0)
            body += bytes(((i * 37 + b) & 255) for i in range(block_align - 4 * channels))
        out = b'WAVE' + struct.pack('<4sI', b'fmt ', len(fmt)) + fmt
        out += struct.pack('<4sII', b'fact', 4, spb * blocks)
        out += struct.pack('<4sI', b'data', len(body)) + bytes(body)
        open(argv[2], 'wb').write(b'RIFF' + struct.pack('<I', len(out)) + out)
    else:
        raise SystemExit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
