/*
 * Builds S3DVertexComponentArrays descriptions from vertex data and reads typed views back out of
 * them. The operator= overloads describe a fixed-layout array: each stream points at its byte
 * offset inside the first vertex, with the vertex size as stride. assign chooses one of them by
 * vertex type code, or copies a whole description. Getters go through fill, which hands out only
 * present streams of the exact type asked for. For interleaved blocks, detail::getStrides must run
 * before detail::assignPointers with the same mask.
 */
#include "S3DVertexComponentArrays.h"

#include <cstdint>
#include <cstring>

namespace zad
{
namespace video
{

namespace
{
// Byte offsets within the packed fixed layouts.
const u32 PosOffset = 0;
const u32 NormalOffset = 12;
const u32 ColorOffset = 24;
const u32 TCoordsOffset = 28;
// Position and normal take 12 bytes each, the colour 4 and a coordinate pair 8, so S3DVertex ends
// at 28 + 8 = 36, and the second pair of S3DVertex2TCoords starts there, matching the asserted 36
// and 44 byte sizes.
const u32 TCoords2Offset = 36;

void setStream(S3DVertexComponentArrays::SStream& stream, u32 type, const void* pointer, u32 stride)
{
	stream.Type = type;
	// The description is also used for scratch vertices that the driver writes through it.
	stream.Pointer = const_cast<void*>(pointer);
	stream.Stride = stride;
}

// Streams common to the three fixed layouts, which all start like S3DVertex.
void describeFixed(S3DVertexComponentArrays& a, const u8* v, u32 size)
{
	// A null vertex pointer gives null stream pointers, so every stream then reads as absent; each
	// stream still gets the vertex size as stride.
	setStream(a.Position, EVCT_FLOAT, v ? v + PosOffset : nullptr, size);
	setStream(a.Normal, EVCT_FLOAT, v ? v + NormalOffset : nullptr, size);
	setStream(a.TexCoord[0], EVCT_FLOAT, v ? v + TCoordsOffset : nullptr, size);
	setStream(a.Color0, EVCT_UNSIGNED_BYTE, v ? v + ColorOffset : nullptr, size);
	// The fixed layouts carry one colour, so the second colour stream is always absent after them.
	setStream(a.Color1, EVCT_UNSIGNED_BYTE, nullptr, size);
}

template <class TVector, class TElement>
s32 fill(const S3DVertexComponentArrays::SStream& stream, u32 wantedType,
		 SAccessorEx<TVector, TElement>& accessor, const f32* scale = nullptr, const f32* offset = nullptr)
{
	// Only the short position getter passes scale and offset; every other accessor gets scale 1
	// and offset 0, short texture coordinates included, whose stream scale stays in the
	// description.
	if (!stream.Pointer || stream.Type != wantedType)
		return -1;
	accessor.Type = stream.Type;
	accessor.Stride = stream.Stride;
	accessor.Pointer = static_cast<const u8*>(stream.Pointer);
	accessor.Scale = scale ? core::vector3df(scale[0], scale[1], scale[2]) : core::vector3df(1.0f, 1.0f, 1.0f);
	accessor.Offset = offset ? core::vector3df(offset[0], offset[1], offset[2]) : core::vector3df(0.0f, 0.0f, 0.0f);
	return 0;
}

// getStrides keeps a component's byte offset in its pointer field until assignPointers.
void* offsetAsPointer(u32 offset)
{
	return reinterpret_cast<void*>(static_cast<uintptr_t>(offset));
}

u32 pointerAsOffset(const void* pointer)
{
	return static_cast<u32>(reinterpret_cast<uintptr_t>(pointer));
}
} // namespace

// Every stream starts absent with stride 0, and positions and both texture sets start with scale 1
// and offset 0.
S3DVertexComponentArrays::S3DVertexComponentArrays()
{
	setStream(Position, EVCT_FLOAT, nullptr, 0);
	setStream(Normal, EVCT_FLOAT, nullptr, 0);
	for (u32 i = 0; i < VertexTexCoordSets; ++i)
	{
		setStream(TexCoord[i], EVCT_FLOAT, nullptr, 0);
		for (u32 k = 0; k < 3; ++k)
		{
			TexCoord[i].Scale[k] = 1.0f;
			TexCoord[i].Offset[k] = 0.0f;
		}
	}
	setStream(Color0, EVCT_UNSIGNED_BYTE, nullptr, 0);
	setStream(Color1, EVCT_UNSIGNED_BYTE, nullptr, 0);
	for (u32 k = 0; k < 3; ++k)
	{
		PositionScale[k] = 1.0f;
		PositionOffset[k] = 0.0f;
	}
}

S3DVertexComponentArrays& S3DVertexComponentArrays::operator=(const S3DVertex* vertices)
{
	const u8* v = reinterpret_cast<const u8*>(vertices);
	describeFixed(*this, v, sizeof(S3DVertex));
	// The standard layout has one set: the second set repeats the first.
	setStream(TexCoord[1], EVCT_FLOAT, v ? v + TCoordsOffset : nullptr, sizeof(S3DVertex));
	return *this;
}

S3DVertexComponentArrays& S3DVertexComponentArrays::operator=(const S3DVertex2TCoords* vertices)
{
	const u8* v = reinterpret_cast<const u8*>(vertices);
	describeFixed(*this, v, sizeof(S3DVertex2TCoords));
	setStream(TexCoord[1], EVCT_FLOAT, v ? v + TCoords2Offset : nullptr,
			  sizeof(S3DVertex2TCoords));
	return *this;
}

S3DVertexComponentArrays& S3DVertexComponentArrays::operator=(const S3DVertexTangents* vertices)
{
	describeFixed(*this, reinterpret_cast<const u8*>(vertices), sizeof(S3DVertexTangents));
	// Tangent and binormal get no stream, so a tangent array is described only by its S3DVertex
	// components.
	setStream(TexCoord[1], EVCT_FLOAT, nullptr, sizeof(S3DVertexTangents));
	return *this;
}

void S3DVertexComponentArrays::assign(const void* data, E_VERTEX_TYPE type)
{
	switch (type)
	{
	case EVT_STANDARD:
		*this = static_cast<const S3DVertex*>(data);
		break;
	case EVT_2TCOORDS:
		*this = static_cast<const S3DVertex2TCoords*>(data);
		break;
	case EVT_TANGENTS:
		*this = static_cast<const S3DVertexTangents*>(data);
		break;
	case EVT_COMPONENT_ARRAYS:
		// The check against this keeps memcpy from copying a description onto itself; a null
		// pointer leaves the description unchanged. The copy is byte-wise, so its pointers still
		// address the source's vertex memory.
		if (data && data != this)
			std::memcpy(static_cast<void*>(this), data, sizeof(S3DVertexComponentArrays));
		break;
	default:
		break;
	}
}

s32 S3DVertexComponentArrays::getPositionAccessor(SAccessorEx<core::vector3d<f32>, f32>& accessor) const
{
	return fill(Position, EVCT_FLOAT, accessor);
}

s32 S3DVertexComponentArrays::getPositionAccessor(SAccessorEx<core::vector3d<s16>, s16>& accessor) const
{
	return fill(Position, EVCT_SHORT, accessor, PositionScale, PositionOffset);
}

s32 S3DVertexComponentArrays::getNormalAccessor(SAccessorEx<core::vector3d<f32>, f32>& accessor) const
{
	return fill(Normal, EVCT_FLOAT, accessor);
}

s32 S3DVertexComponentArrays::getNormalAccessor(SAccessorEx<core::vector3d<s16>, s16>& accessor) const
{
	return fill(Normal, EVCT_SHORT, accessor);
}

s32 S3DVertexComponentArrays::getNormalAccessor(SAccessorEx<core::vector3d<s8>, s8>& accessor) const
{
	return fill(Normal, EVCT_BYTE, accessor);
}

s32 S3DVertexComponentArrays::getTexCoordAccessor(u32 set, SAccessorEx<core::vector2d<f32>, f32>& accessor) const
{
	if (set >= VertexTexCoordSets)
		return -1;
	return fill(TexCoord[set], EVCT_FLOAT, accessor);
}

s32 S3DVertexComponentArrays::getTexCoordAccessor(u32 set, SAccessorEx<core::vector2d<s16>, s16>& accessor) const
{
	if (set >= VertexTexCoordSets)
		return -1;
	return fill(TexCoord[set], EVCT_SHORT, accessor);
}

s32 S3DVertexComponentArrays::getColor0Accessor(SAccessor& accessor) const
{
	// Signed bytes are tried first; the fixed layouts mark colours as unsigned bytes, so their
	// colour streams pass the second call.
	if (fill(Color0, EVCT_BYTE, accessor) == 0)
		return 0;
	return fill(Color0, EVCT_UNSIGNED_BYTE, accessor);
}

s32 S3DVertexComponentArrays::getColor1Accessor(SAccessor& accessor) const
{
	return fill(Color1, EVCT_BYTE, accessor);
}

namespace detail
{

// Example: mask 0x13 (position, normal, first texture set) takes the general path, with positions
// at offset 0, normals at 12 and the texture set at 24; the answer is 32. This path writes no
// strides and leaves the position pointer alone. Without the position bit, the first component
// starts at offset 0.
u32 getStrides(u32 mask, S3DVertexComponentArrays& arrays)
{
	if (mask == EVCM_POSITION)
	{
		arrays.Position.Stride = VertexPositionBytes;
		return VertexPositionBytes;
	}
	if (mask == (EVCM_POSITION | EVCM_NORMAL))
	{
		arrays.Position.Stride = VertexPositionBytes + VertexNormalBytes;
		arrays.Normal.Stride = VertexPositionBytes + VertexNormalBytes;
		return VertexPositionBytes + VertexNormalBytes;
	}

	u32 offset = 0;
	if (mask & EVCM_POSITION)
		offset += VertexPositionBytes;
	if (mask & EVCM_NORMAL)
	{
		arrays.Normal.Pointer = offsetAsPointer(offset);
		offset += VertexNormalBytes;
	}
	if (mask & EVCM_COLOR)
	{
		arrays.Color0.Pointer = offsetAsPointer(offset);
		offset += VertexColorBytes;
	}
	// Only two texture sets exist in the description; higher texture bits are not laid out.
	for (u32 set = 0; set < VertexTexCoordSets; ++set)
	{
		// Set 0 tests bit 0x10, set 1 bit 0x20.
		if (mask & (EVCM_TEXCOORD0 << set))
		{
			arrays.TexCoord[set].Pointer = offsetAsPointer(offset);
			offset += VertexTexCoordBytes;
		}
	}
	return offset;
}

// Reads back the offsets getStrides left, so it needs the same mask and one run per getStrides
// call, since a second run would add base again. For mask 0x13 with base B and stride 32,
// positions land at B, normals at B + 12 and the first texture set at B + 24.
void assignPointers(u8* base, u32 stride, u32 mask, S3DVertexComponentArrays& arrays)
{
	if (mask == EVCM_POSITION)
	{
		arrays.Position.Pointer = base;
		return;
	}
	if (mask == (EVCM_POSITION | EVCM_NORMAL))
	{
		arrays.Position.Pointer = base;
		arrays.Normal.Pointer = base + VertexPositionBytes;
		return;
	}

	if (mask & EVCM_POSITION)
	{
		arrays.Position.Pointer = base;
		arrays.Position.Stride = stride;
	}
	if (mask & EVCM_NORMAL)
	{
		arrays.Normal.Stride = stride;
		arrays.Normal.Pointer = base + pointerAsOffset(arrays.Normal.Pointer);
	}
	if (mask & EVCM_COLOR)
	{
		arrays.Color0.Stride = stride;
		arrays.Color0.Pointer = base + pointerAsOffset(arrays.Color0.Pointer);
	}
	for (u32 set = 0; set < VertexTexCoordSets; ++set)
	{
		if (mask & (EVCM_TEXCOORD0 << set))
		{
			arrays.TexCoord[set].Stride = stride;
			arrays.TexCoord[set].Pointer = base + pointerAsOffset(arrays.TexCoord[set].Pointer);
		}
	}
}

} // namespace detail

} // namespace video
} // namespace zad
