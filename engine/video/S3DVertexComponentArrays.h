#pragma once
// A free description of separate, strided vertex component streams. The fixed layouts are
// turned into one before drawing; positions and texture coordinates may be stored as 16-bit
// integers with a scale and an offset. The description does not own the memory it points into.
#include "S3DVertex.h"

namespace zad
{
namespace video
{

//! Component type codes; the GL driver maps 0-6 to GL_BYTE, GL_UNSIGNED_BYTE, GL_SHORT,
//! GL_UNSIGNED_SHORT, GL_FLOAT, GL_FLOAT, GL_FLOAT. Codes 4 and 5 are produced by nothing.
enum E_VERTEX_COMPONENT_TYPE
{
	EVCT_BYTE = 0,
	EVCT_UNSIGNED_BYTE = 1,
	EVCT_SHORT = 2,
	EVCT_UNSIGNED_SHORT = 3,
	EVCT_FLOAT = 6
};

//! Component mask bits: the components a renderer reads, a process buffer holds or the batch
//! stores. Interleaved vertices follow this order (12, 12, 4, 8 and 8 bytes).
enum E_VERTEX_COMPONENT_MASK
{
	EVCM_POSITION = 0x1,
	EVCM_NORMAL = 0x2,
	EVCM_COLOR = 0x4,
	EVCM_TEXCOORD0 = 0x10,
	EVCM_TEXCOORD1 = 0x20
};

//! Bytes of each component in an interleaved vertex.
const u32 VertexPositionBytes = 12, VertexNormalBytes = 12, VertexColorBytes = 4, VertexTexCoordBytes = 8;
//! Texture-coordinate sets a vertex description holds.
const u32 VertexTexCoordSets = 2;

//! A typed view of one stream, filled by the getters of S3DVertexComponentArrays. A stored
//! value q of a non-float stream stands for q × Scale + Offset per axis.
template <class TVector, class TElement>
struct SAccessorEx
{
	u32 Type;
	u32 Stride;
	const u8* Pointer;
	core::vector3df Scale;
	core::vector3df Offset;

	//! The value of vertex i, as stored (no scale applied).
	const TVector& operator[](u32 i) const
	{
		return *reinterpret_cast<const TVector*>(Pointer + static_cast<u64>(i) * Stride);
	}
};

typedef SAccessorEx<SColor, u8> SAccessor;

struct S3DVertexComponentArrays
{
	struct SStream
	{
		u32 Type;
		//! Null when the component is absent.
		void* Pointer;
		u32 Stride;
	};

	struct STexCoordStream : SStream
	{
		//! The GL driver applies the first two of each as a texture-matrix scale and translation
		//! when the type is not float.
		f32 Scale[3];
		f32 Offset[3];
	};

	S3DVertexComponentArrays();

	// Describe an array of fixed-layout vertices (pointer to the first vertex). Scales and
	// offsets are left as they were.
	S3DVertexComponentArrays& operator=(const S3DVertex* vertices);
	S3DVertexComponentArrays& operator=(const S3DVertex2TCoords* vertices);
	S3DVertexComponentArrays& operator=(const S3DVertexTangents* vertices);

	//! Types 0 to 2 as the matching operator=; type 3 copies the description data points to;
	//! any other type changes nothing.
	void assign(const void* data, E_VERTEX_TYPE type);

	// Each getter answers 0 and fills the accessor, or -1 (accessor untouched) when the stream
	// is absent or its type does not fit.
	s32 getPositionAccessor(SAccessorEx<core::vector3d<f32>, f32>& accessor) const;
	s32 getPositionAccessor(SAccessorEx<core::vector3d<s16>, s16>& accessor) const;
	s32 getNormalAccessor(SAccessorEx<core::vector3d<f32>, f32>& accessor) const;
	s32 getNormalAccessor(SAccessorEx<core::vector3d<s16>, s16>& accessor) const;
	s32 getNormalAccessor(SAccessorEx<core::vector3d<s8>, s8>& accessor) const;
	s32 getTexCoordAccessor(u32 set, SAccessorEx<core::vector2d<f32>, f32>& accessor) const;
	s32 getTexCoordAccessor(u32 set, SAccessorEx<core::vector2d<s16>, s16>& accessor) const;
	s32 getColor0Accessor(SAccessor& accessor) const;
	s32 getColor1Accessor(SAccessor& accessor) const;

	SStream Position;
	SStream Normal;
	STexCoordStream TexCoord[VertexTexCoordSets];
	SStream Color0;
	SStream Color1;
	f32 PositionScale[3];
	f32 PositionOffset[3];
};

namespace detail
{
//! Lays out one interleaved vertex of the components in mask and answers its stride. Mask 1
//! (positions only) and 3 (positions and normals) set the strides; any other mask stores each
//! component's byte offset in its pointer field for assignPointers.
u32 getStrides(u32 mask, S3DVertexComponentArrays& arrays);
//! Turns the prepared description into pointers into the block at base. A caller laying out
//! vertices from first index f passes base = block start − f × stride.
void assignPointers(u8* base, u32 stride, u32 mask, S3DVertexComponentArrays& arrays);
} // namespace detail

} // namespace video
} // namespace zad
