#!/usr/bin/env python3
"""Writes native texture files ("BTEX" container, legacy 52-byte PowerVR header) for the
texture tests, with PVRTC payloads encoded here, and the colours each file must show.

Usage: write_btex.py OUTPUT_FOLDER

Each fixture NAME.btex comes with lines in OUTPUT_FOLDER/expected.txt:
    NAME X Y R G B A        the decoded texel at (X, Y), rows counted from the top
Hostile files (refused by the reader) are listed as:
    NAME refused
"""
import os
import struct
import sys

HEADER_SIZE = 52


def pvr_file(width, height, code, levels_data, mipmap_count=None, alpha=False, bit_count=None,
             header_size=HEADER_SIZE, tag=b"PVR!", kind=b"pvr\0", data_size=None, trailing=b""):
    """A whole file: container, header, level data. Every field can be spoiled on purpose."""
    data = b"".join(levels_data)
    if mipmap_count is None:
        mipmap_count = max(0, len(levels_data) - 1)
    if bit_count is None:
        bit_count = {0x12: 32, 0x13: 16, 0x15: 24, 0x16: 8, 0x18: 2, 0x19: 4}.get(code, 16)
    if data_size is None:
        data_size = len(data) + len(trailing)
    flags = code | (0x8000 if alpha else 0)
    header = struct.pack("<IIIIIIIIIII", header_size, height, width, mipmap_count, flags, data_size,
                         bit_count, 0, 0, 0, 0)
    header += tag + struct.pack("<I", 1)
    assert len(header) == HEADER_SIZE
    return b"BTEX" + kind + header + data + trailing


# --- PVRTC encoding -------------------------------------------------------------------------

def opaque_b(r5, g5, b5):
    """Colour B, opaque: 1, then 5:5:5."""
    return 0x8000 | (r5 << 10) | (g5 << 5) | b5


def opaque_a(r5, g5, b4):
    """Colour A, opaque: 1, then 5:5:4; bit 0 is left for the mode bit."""
    return 0x8000 | (r5 << 10) | (g5 << 5) | (b4 << 1)


def block(modulation, color_a, color_b, mode):
    color_word = (color_b << 16) | color_a | (1 if mode else 0)
    return struct.pack("<II", modulation, color_word)


def morton(bx, by, blocks_x, blocks_y):
    """Block order: row and column bits interleaved (row bit lowest) up to the smaller side,
    the larger side's remaining bits above."""
    smaller = min(blocks_x, blocks_y)
    index, shift, bit = 0, 0, 1
    while bit < smaller:
        if by & bit:
            index |= 1 << (2 * shift)
        if bx & bit:
            index |= 1 << (2 * shift + 1)
        bit <<= 1
        shift += 1
    index |= ((bx | by) >> shift) << (2 * shift)
    return index


def level(blocks_x, blocks_y, make_block):
    out = [b""] * (blocks_x * blocks_y)
    for by in range(blocks_y):
        for bx in range(blocks_x):
            out[morton(bx, by, blocks_x, blocks_y)] = make_block(bx, by)
    return b"".join(out)


def expand5(v):
    return (v << 3) | (v >> 2)


def expand4to5(v):
    return (v << 1) | (v >> 3)


def mix(a, b, weight):
    return (a * (8 - weight) + b * weight) // 8


WEIGHTS = [0, 3, 5, 8]


def modulation_4bpp(values):
    """values[y][x] in 0..3 for a 4 x 4 block, 2 bits each in row order."""
    word = 0
    for y in range(4):
        for x in range(4):
            word |= values[y][x] << (2 * (y * 4 + x))
    return word


def write_all(out):
    files = {}
    expected = []

    def expect(name, x, y, rgba):
        expected.append("%s %d %d %d %d %d %d" % ((name, x, y) + tuple(rgba)))

    # Raw 5:6:5, 64 x 32, quadrants red, green, blue, white.
    quads = [0xF800, 0x07E0, 0x001F, 0xFFFF]
    rows = bytearray()
    for y in range(32):
        for x in range(64):
            rows += struct.pack("<H", quads[(y // 16) * 2 + x // 32])
    files["raw565"] = pvr_file(64, 32, 0x13, [bytes(rows)])
    for q, rgba in enumerate([(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (255, 255, 255, 255)]):
        expect("raw565", (q % 2) * 32 + 16, (q // 2) * 16 + 8, rgba)

    # Raw RGBA bytes, 8 x 8 with two mip levels below it (4 x 4 and 2 x 2).
    colors = [(200, 10, 20, 255), (10, 200, 30, 255), (5, 6, 220, 255), (90, 90, 90, 255)]
    levels = []
    for size in (8, 4, 2):
        data = bytearray()
        for y in range(size):
            for x in range(size):
                data += bytes(colors[(y * 2 // size) * 2 + x * 2 // size])
        levels.append(bytes(data))
    files["raw8888_mips"] = pvr_file(8, 8, 0x12, levels)
    for q, rgba in enumerate(colors):
        expect("raw8888_mips", (q % 2) * 4 + 2, (q // 2) * 4 + 2, rgba)

    # Formats without an engine colour format: 4:4:4:4 and luminance.
    files["raw4444"] = pvr_file(8, 8, 0x10, [struct.pack("<H", 0xF00F) * 64])
    expect("raw4444", 3, 3, (255, 0, 0, 255))
    files["luminance"] = pvr_file(8, 8, 0x16, [bytes([0x80]) * 64])
    expect("luminance", 5, 1, (128, 128, 128, 255))

    # PVRTC 4 bpp, one colour everywhere: both colours equal, so the modulation does not matter.
    r5, g5, b4 = 31, 16, 2
    color = (expand5(r5), expand5(g5), expand5(expand4to5(b4)), 255)
    solid = level(8, 8, lambda bx, by: block(0x1B1B1B1B, opaque_a(r5, g5, b4),
                                             opaque_b(r5, g5, expand4to5(b4)), False))
    files["pvrtc4_solid"] = pvr_file(32, 32, 0x19, [solid])
    for x, y in ((0, 0), (13, 7), (31, 31)):
        expect("pvrtc4_solid", x, y, color)

    # PVRTC 4 bpp, black colour A and white colour B, modulation value (x + y) mod 4 per pixel.
    values = [[(x + y) % 4 for x in range(4)] for y in range(4)]
    word = modulation_4bpp(values)
    mod = level(4, 4, lambda bx, by: block(word, opaque_a(0, 0, 0), opaque_b(31, 31, 31), False))
    files["pvrtc4_modulation"] = pvr_file(16, 16, 0x19, [mod])
    for y in range(4):
        for x in range(4):
            grey = mix(0, 255, WEIGHTS[values[y][x]])
            expect("pvrtc4_modulation", 4 + x, 8 + y, (grey, grey, grey, 255))

    # PVRTC 4 bpp with alpha, punch-through mode: value 2 is half-way and fully transparent.
    punch = level(4, 4, lambda bx, by: block(word, opaque_a(0, 0, 0), opaque_b(31, 31, 31), True))
    files["pvrtc4_punch"] = pvr_file(16, 16, 0x19, [punch], alpha=True)
    for y in range(4):
        for x in range(4):
            v = values[y][x]
            grey = mix(0, 255, [0, 4, 4, 8][v])
            expect("pvrtc4_punch", x, y, (grey, grey, grey, 0 if v == 2 else 255))

    # PVRTC 4 bpp, each block its own colour, on a square and on a wide level: a block's colour
    # shows unblended at pixel (4 bx + 2, 4 by + 2), so this pins the block order.
    for name, bw, bh in (("pvrtc4_blocks", 8, 8), ("pvrtc4_wide", 16, 4)):
        def colour(bx, by):
            return ((bx * 3 + by) % 32, (bx * 7 + by * 5) % 32, (bx + by * 3) % 16)
        data = level(bw, bh, lambda bx, by: block(0, opaque_a(*colour(bx, by)),
                                                  opaque_b(colour(bx, by)[0], colour(bx, by)[1],
                                                           expand4to5(colour(bx, by)[2])), False))
        files[name] = pvr_file(bw * 4, bh * 4, 0x19, [data])
        for by in range(bh):
            for bx in range(bw):
                r, g, b = colour(bx, by)
                expect(name, bx * 4 + 2, by * 4 + 2, (expand5(r), expand5(g), expand5(expand4to5(b)), 255))

    # PVRTC 2 bpp, direct modulation: one bit per pixel, (3x + y) mod 2.
    word2 = 0
    for y in range(4):
        for x in range(8):
            word2 |= ((3 * x + y) % 2) << (y * 8 + x)
    mod2 = level(4, 4, lambda bx, by: block(word2, opaque_a(0, 0, 0), opaque_b(31, 31, 31), False))
    files["pvrtc2_modulation"] = pvr_file(32, 16, 0x18, [mod2])
    for y in range(4):
        for x in range(8):
            grey = 255 if (3 * x + y) % 2 else 0
            expect("pvrtc2_modulation", 8 + x, 4 + y, (grey, grey, grey, 255))

    # PVRTC 2 bpp, interpolated modulation: only pixels of even x + y are stored (2 bits each,
    # in row order); even rows store 3 (all colour B), odd rows 0. The low bit of the first
    # stored value asks for one direction, the low bit of the value at (4, 2) picks vertical;
    # each then reads as a copy of its high bit.
    for name, one_direction, vertical in (("pvrtc2_both", 0, 0), ("pvrtc2_horizontal", 1, 0),
                                          ("pvrtc2_vertical", 1, 1)):
        word = 0
        k = 0
        for y in range(4):
            for x in range(8):
                if (x + y) % 2 == 0:
                    word |= (3 if y % 2 == 0 else 0) << (2 * k)
                    k += 1
        word = (word & ~1) | one_direction
        if one_direction:
            word = (word & ~(1 << 20)) | (vertical << 20)
        data = level(4, 4, lambda bx, by, w=word: block(w, opaque_a(0, 0, 0), opaque_b(31, 31, 31), True))
        files[name] = pvr_file(32, 16, 0x18, [data])
        for y in range(4):
            for x in range(8):
                if (x + y) % 2 == 0:
                    weight = 8 if y % 2 == 0 else 0
                elif not one_direction:
                    weight = (8 + 8 + 0 + 0 + 2) // 4
                elif vertical:
                    weight = 0 if y % 2 == 0 else 8
                else:
                    weight = 8 if y % 2 == 0 else 0
                grey = mix(0, 255, weight)
                expect(name, 8 + x, 4 + y, (grey, grey, grey, 255))

    # PVRTC 4 bpp 256 x 256 with 8 mip levels: 43776 bytes of levels (2 x 2 blocks at least).
    chain = []
    side = 256
    for _ in range(9):
        blocks = max(2, side // 4)
        chain.append(level(blocks, blocks, lambda bx, by: block(0, opaque_a(0, 31, 0), opaque_b(0, 31, 0), False)))
        side //= 2
    files["pvrtc4_chain"] = pvr_file(256, 256, 0x19, chain)
    assert len(files["pvrtc4_chain"]) == 43836
    expect("pvrtc4_chain", 100, 100, (0, 255, 0, 255))

    # A bit count of 0 says nothing: the format decides the level size.
    files["raw565_bitcount0"] = pvr_file(64, 32, 0x13, [bytes(rows)], bit_count=0)
    expect("raw565_bitcount0", 48, 8, (0, 255, 0, 255))

    # A mip count far beyond 1 x 1 is capped at the levels that exist.
    files["raw8888_mipcount_huge"] = pvr_file(8, 8, 0x12, levels + [bytes(4)], mipmap_count=0xFFFFFFFF)
    expect("raw8888_mipcount_huge", 2, 2, colors[0])

    # Hostile or malformed files.
    good = [bytes(rows)]
    hostile = {
        "data_size_short": pvr_file(64, 32, 0x13, good, data_size=len(rows) - 1),
        "data_size_long": pvr_file(64, 32, 0x13, good, data_size=len(rows) + 1),
        "trailing_bytes": pvr_file(64, 32, 0x13, good, trailing=b"\0", data_size=len(rows)),
        "kind_pvr2": pvr_file(64, 32, 0x13, good, kind=b"pvr2"),
        "header_size_51": pvr_file(64, 32, 0x13, good, header_size=51),
        "tag_wrong": pvr_file(64, 32, 0x13, good, tag=b"PVR?"),
        "format_00": pvr_file(64, 32, 0x00, good),
        "format_14": pvr_file(64, 32, 0x14, good),
        "format_1a": pvr_file(64, 32, 0x1A, good),
        "level_short": pvr_file(64, 32, 0x13, [bytes(rows)[:-2]]),
        "mips_missing": pvr_file(64, 32, 0x13, good, mipmap_count=1),
        "mipcount_max_no_data": pvr_file(64, 32, 0x13, good, mipmap_count=0xFFFFFFFF),
        "bitcount0_no_data": pvr_file(64, 32, 0x13, [], bit_count=0),
        "width_zero": pvr_file(0, 32, 0x13, good),
        "width_huge_wraps_32bit": pvr_file(0x80000000, 2, 0x12, good, bit_count=32),
        "side_huge_2_to_31": pvr_file(0x80000000, 0x80000000, 0x19, [bytes(32)]),
        "pvrtc_short": pvr_file(32, 32, 0x19, [solid[:-8]]),
        "header_only": pvr_file(64, 32, 0x13, [], mipmap_count=0)[:60],
        "truncated_header": pvr_file(64, 32, 0x13, good)[:40],
    }
    for name, data in hostile.items():
        files[name] = data
        expected.append("%s refused" % name)

    for name, data in files.items():
        with open(os.path.join(out, name + ".btex"), "wb") as f:
            f.write(data)
    with open(os.path.join(out, "expected.txt"), "w") as f:
        f.write("\n".join(expected) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    write_all(sys.argv[1])
