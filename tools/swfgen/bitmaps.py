"""Bitmap characters: DefineBitsLossless (RGB) and DefineBitsLossless2 (ARGB), both in the
32-bit (format 5) and the colour-mapped (format 3) layout, and the native-image tag 200,
which carries a whole image file (PNG or TGA written here), raw or zlib-compressed.

Pictures are numpy arrays of shape (height, width, 4), uint8, straight (not premultiplied)
RGBA.
"""
import struct
import zlib

import numpy as np

from .tags import (DEFINE_BITS_LOSSLESS, DEFINE_BITS_LOSSLESS2, NATIVE_IMAGE, Definition)

FORMAT_COLORMAPPED, FORMAT_32BIT = 3, 5


def premultiply(rgba):
    """Colour channels scaled by alpha / 255, rounded to nearest."""
    a = rgba[..., 3:4].astype(np.uint32)
    c = (rgba[..., :3].astype(np.uint32) * a + 127) // 255
    return np.concatenate([c.astype(np.uint8), rgba[..., 3:4]], axis=-1)


class DefineBitsLossless(Definition):
    """`alpha` selects DefineBitsLossless2. Format 5 stores ARGB (premultiplied for the
    alpha tag, alpha byte 255 otherwise); format 3 stores a colour table and 8-bit indices
    with each row padded to 4 bytes."""

    def __init__(self, rgba, alpha=True, fmt=FORMAT_32BIT):
        rgba = np.ascontiguousarray(rgba, dtype=np.uint8)
        if rgba.ndim != 3 or rgba.shape[2] != 4:
            raise ValueError("a picture is (height, width, 4) RGBA")
        self.height, self.width = rgba.shape[:2]
        if not (0 < self.width <= 0xFFFF and 0 < self.height <= 0xFFFF):
            raise ValueError("bitmap size out of range")
        self.rgba = rgba
        self.alpha = alpha
        self.format = fmt
        self.code = DEFINE_BITS_LOSSLESS2 if alpha else DEFINE_BITS_LOSSLESS

    def stored_argb(self):
        """(height, width, 4) A, R, G, B bytes exactly as format 5 stores them."""
        if self.alpha:
            p = premultiply(self.rgba)
            a = p[..., 3:4]
        else:
            p = self.rgba
            a = np.full(p.shape[:2] + (1,), 255, np.uint8)
        return np.concatenate([a, p[..., :3]], axis=-1)

    def palette(self):
        """The colour table in first-use order (row by row) and the index picture."""
        table, index = [], {}
        flat = self.rgba.reshape(-1, 4)
        src = premultiply(self.rgba).reshape(-1, 4) if self.alpha else flat
        idx = np.zeros(len(flat), np.uint8)
        for i, px in enumerate(map(tuple, src)):
            key = px if self.alpha else px[:3]
            if key not in index:
                if len(table) == 256:
                    raise ValueError("more than 256 colours for a colour-mapped bitmap")
                index[key] = len(table)
                table.append(key)
            idx[i] = index[key]
        return table, idx.reshape(self.height, self.width)

    def body(self):
        head = struct.pack("<HBHH", self.id, self.format, self.width, self.height)
        if self.format == FORMAT_32BIT:
            data = self.stored_argb().tobytes()
            return head + zlib.compress(data, 9)
        if self.format == FORMAT_COLORMAPPED:
            table, idx = self.palette()
            pad = (-self.width) % 4
            rows = b"".join(r.tobytes() + b"\0" * pad for r in idx)
            colors = b"".join(bytes(c) for c in table)
            return head + struct.pack("<B", len(table) - 1) + zlib.compress(colors + rows, 9)
        raise ValueError("unsupported bitmap format %d" % self.format)


def png_bytes(rgba):
    """A PNG file: 8-bit RGBA, filter 0 on every row."""
    h, w = rgba.shape[:2]

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\0" + np.ascontiguousarray(row, np.uint8).tobytes() for row in rgba)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def tga_bytes(rgba):
    """An uncompressed 32-bit TGA file, top-left origin, BGRA pixels."""
    h, w = rgba.shape[:2]
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    bgra = rgba[..., [2, 1, 0, 3]]
    return head + np.ascontiguousarray(bgra, np.uint8).tobytes()


class NativeImage(Definition):
    """Tag 200: character id, width, height, compressed flag, byte count, then the image
    file, raw or as a zlib stream inflating to exactly the byte count."""
    code = NATIVE_IMAGE

    def __init__(self, file_bytes, width, height, compressed=False):
        self.file_bytes = bytes(file_bytes)
        self.width, self.height = width, height
        self.compressed = compressed

    def body(self):
        payload = zlib.compress(self.file_bytes, 9) if self.compressed else self.file_bytes
        return struct.pack("<HHHBI", self.id, self.width, self.height,
                           1 if self.compressed else 0, len(self.file_bytes)) + payload


def checker(width, height, cell, a, b):
    """A checkerboard of two RGBA colours."""
    y, x = np.mgrid[0:height, 0:width]
    on = ((x // cell + y // cell) % 2).astype(bool)
    out = np.empty((height, width, 4), np.uint8)
    out[on] = a
    out[~on] = b
    return out


def ramp(width, height):
    """Red across, green down, blue constant, alpha falling across: every pixel differs."""
    y, x = np.mgrid[0:height, 0:width]
    out = np.empty((height, width, 4), np.uint8)
    out[..., 0] = (x * 255) // max(width - 1, 1)
    out[..., 1] = (y * 255) // max(height - 1, 1)
    out[..., 2] = 96
    out[..., 3] = 255 - (x * 200) // max(width - 1, 1)
    return out
