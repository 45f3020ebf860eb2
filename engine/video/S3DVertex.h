#pragma once
// The three fixed interleaved vertex layouts (packed, little-endian numbers) and the vertex and
// index type codes of draw calls.
#include "SColor.h"
#include "vector2d.h"
#include "vector3d.h"

namespace zad
{
namespace video
{

enum E_VERTEX_TYPE
{
	EVT_STANDARD = 0,
	EVT_2TCOORDS = 1,
	EVT_TANGENTS = 2,
	//! The vertex pointer of the draw call points to an S3DVertexComponentArrays.
	EVT_COMPONENT_ARRAYS = 3
};

enum E_INDEX_TYPE
{
	EIT_16BIT = 0,
	EIT_32BIT = 1
};

struct S3DVertex
{
	S3DVertex() {}
	S3DVertex(const core::vector3df& pos, const core::vector3df& normal, SColor color,
			  const core::vector2df& tcoords)
		: Pos(pos), Normal(normal), Color(color), TCoords(tcoords)
	{
	}

	core::vector3df Pos;
	core::vector3df Normal;
	SColor Color;
	core::vector2df TCoords;
};

struct S3DVertex2TCoords : public S3DVertex
{
	S3DVertex2TCoords() {}

	core::vector2df TCoords2;
};

struct S3DVertexTangents : public S3DVertex
{
	S3DVertexTangents() {}

	core::vector3df Tangent;
	core::vector3df Binormal;
};

static_assert(sizeof(S3DVertex) == 36, "S3DVertex is 36 packed bytes");
static_assert(sizeof(S3DVertex2TCoords) == 44, "S3DVertex2TCoords is 44 packed bytes");
static_assert(sizeof(S3DVertexTangents) == 60, "S3DVertexTangents is 60 packed bytes");

//! Bytes per vertex of the fixed layouts; 0 for component arrays and unknown codes.
inline u32 getVertexPitchFromType(E_VERTEX_TYPE type)
{
	switch (type)
	{
	case EVT_STANDARD:
		return sizeof(S3DVertex);
	case EVT_2TCOORDS:
		return sizeof(S3DVertex2TCoords);
	case EVT_TANGENTS:
		return sizeof(S3DVertexTangents);
	default:
		return 0;
	}
}

} // namespace video
} // namespace zad
