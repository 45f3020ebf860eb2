"""Bit and byte writers for SWF records.

SWF packs bit fields most significant bit first; a byte-aligned field after bit fields
starts at the next whole byte. Multi-byte numbers are little-endian.
"""
import struct


def signed_bits(*values):
    """Fewest bits of a signed field that holds every value.

    A non-zero value gets at least 2 bits: a 1-bit signed field can only mean 0 or -1,
    and some readers take a 1-bit field as unsigned.
    """
    n = 0
    for v in values:
        v = int(v)
        if v == 0:
            need = 1
        elif v > 0:
            need = v.bit_length() + 1
        else:
            need = max((-v - 1).bit_length() + 1, 2)
        n = max(n, need)
    return n


def unsigned_bits(*values):
    n = 0
    for v in values:
        if v < 0:
            raise ValueError("negative value in an unsigned bit field: %d" % v)
        n = max(n, int(v).bit_length())
    return n


class BitWriter:
    def __init__(self):
        self._out = bytearray()
        self._acc = 0
        self._count = 0

    def ub(self, nbits, value):
        value = int(value)
        if nbits == 0:
            if value != 0:
                raise ValueError("value %d in a 0-bit field" % value)
            return self
        if value < 0 or value >= (1 << nbits):
            raise ValueError("value %d does not fit %d unsigned bits" % (value, nbits))
        for i in range(nbits - 1, -1, -1):
            self._acc = (self._acc << 1) | ((value >> i) & 1)
            self._count += 1
            if self._count == 8:
                self._out.append(self._acc)
                self._acc = 0
                self._count = 0
        return self

    def sb(self, nbits, value):
        value = int(value)
        if nbits == 0:
            return self.ub(0, value)
        lo, hi = -(1 << (nbits - 1)), (1 << (nbits - 1)) - 1
        if value < lo or value > hi:
            raise ValueError("value %d does not fit %d signed bits" % (value, nbits))
        return self.ub(nbits, value & ((1 << nbits) - 1))

    def bit_pos(self):
        """Bits written so far into the current byte."""
        return self._count

    def align(self):
        if self._count:
            self._out.append(self._acc << (8 - self._count))
            self._acc = 0
            self._count = 0
        return self

    def raw(self, data):
        self.align()
        self._out += data
        return self

    def u8(self, v):
        return self.raw(struct.pack("<B", v))

    def u16(self, v):
        return self.raw(struct.pack("<H", v))

    def s16(self, v):
        return self.raw(struct.pack("<h", v))

    def u32(self, v):
        return self.raw(struct.pack("<I", v))

    def f32(self, v):
        return self.raw(struct.pack("<f", v))

    def fixed16(self, v):
        """16.16 fixed point, rounded to the nearest step."""
        return self.raw(struct.pack("<i", int(round(v * 65536))))

    def fixed8(self, v):
        return self.raw(struct.pack("<h", int(round(v * 256))))

    def string(self, text):
        """A NUL-terminated UTF-8 string."""
        data = text.encode("utf-8")
        if b"\0" in data:
            raise ValueError("string holds a NUL byte: %r" % text)
        return self.raw(data + b"\0")

    def bytes(self):
        self.align()
        return bytes(self._out)


def twips(pixels):
    return int(round(pixels * 20))
