#pragma once
// Reading one position of a vertex stream whatever its component type: 32-bit floats as they
// are, quantized integers through the description's position scale and offset.
#include "S3DVertexComponentArrays.h"
#include "vector3d.h"

#include <cstdint>
#include <cstring>

namespace zad
{
namespace collada
{

//! False for a stream without data, of an unknown type, or whose stride cannot hold it.
inline bool isReadablePositionStream(const video::S3DVertexComponentArrays::SStream& s)
{
	if (!s.Pointer)
		return false;
	// Streams come from files: a misaligned one is refused rather than read unaligned.
	const uintptr_t address = reinterpret_cast<uintptr_t>(s.Pointer);
	switch (s.Type)
	{
	case video::EVCT_BYTE:
	case video::EVCT_UNSIGNED_BYTE:
		return s.Stride >= 3;
	case video::EVCT_SHORT:
	case video::EVCT_UNSIGNED_SHORT:
		return s.Stride >= 6 && s.Stride % 2 == 0 && address % 2 == 0;
	case 4:
	case 5:
	case video::EVCT_FLOAT:
		return s.Stride >= 12 && s.Stride % 4 == 0 && address % 4 == 0;
	default:
		return false;
	}
}

template <typename T>
inline core::vector3df decodeQuantized(const u8* p, const video::S3DVertexComponentArrays& arrays)
{
	T v[3];
	std::memcpy(v, p, sizeof(v));
	return core::vector3df(v[0] * arrays.PositionScale[0] + arrays.PositionOffset[0],
						   v[1] * arrays.PositionScale[1] + arrays.PositionOffset[1],
						   v[2] * arrays.PositionScale[2] + arrays.PositionOffset[2]);
}

//! Position of vertex i of a readable stream (see isReadablePositionStream).
inline core::vector3df readPosition(const video::S3DVertexComponentArrays& arrays, u32 i)
{
	const video::S3DVertexComponentArrays::SStream& s = arrays.Position;
	const u8* const p = static_cast<const u8*>(s.Pointer) + static_cast<u64>(i) * s.Stride;
	switch (s.Type)
	{
	case video::EVCT_BYTE:
		return decodeQuantized<s8>(p, arrays);
	case video::EVCT_UNSIGNED_BYTE:
		return decodeQuantized<u8>(p, arrays);
	case video::EVCT_SHORT:
		return decodeQuantized<s16>(p, arrays);
	case video::EVCT_UNSIGNED_SHORT:
		return decodeQuantized<u16>(p, arrays);
	default:
	{
		f32 f[3];
		std::memcpy(f, p, sizeof(f));
		return core::vector3df(f[0], f[1], f[2]);
	}
	}
}

} // namespace collada
} // namespace zad
