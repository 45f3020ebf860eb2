#pragma once
// Byte-oriented run-length codec. Packed records: a control byte c of 0 to 127 is followed
// by c + 1 literal bytes; c of 128 to 255 by one byte repeated c − 127 times. No header, no
// terminator. The codec keeps its counters in module-wide state: not reentrant.
#include "zadTypes.h"

namespace zad
{
namespace core
{
//! Unpacks; returns the number of bytes the packed data describes, which may exceed
//! outputSize (bytes beyond it are counted, not stored; counts past 2^31 − 1 saturate).
//! Stops at the end of the input even inside a record. Writes no terminator.
s32 rle_decode(const u8* input, s32 inputSize, u8* output, s32 outputSize);

//! Packs runs of 3 to 128 equal bytes and literals of 1 to 128 bytes; returns the bytes
//! written, at most outputSize (the rest is dropped). While there is room, the byte after
//! the last one written is 0.
s32 rle_encode(const u8* input, s32 inputSize, u8* output, s32 outputSize);

} // namespace core
} // namespace zad
