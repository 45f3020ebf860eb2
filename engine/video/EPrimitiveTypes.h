#pragma once
// Primitive kinds of draw calls and mesh buffers, with the index counts they take. Declared with
// the video layer because the driver draws them; the scene layer's mesh buffers use the same.
#include "zadTypes.h"

namespace zad
{
namespace scene
{

enum E_PRIMITIVE_TYPE
{
	EPT_POINTS = 0,
	EPT_LINE_STRIP = 1,
	EPT_LINE_LOOP = 2,
	EPT_LINES = 3,
	EPT_TRIANGLE_STRIP = 4,
	EPT_TRIANGLE_FAN = 5,
	EPT_TRIANGLES = 6,
	EPT_QUAD_STRIP = 7,
	EPT_QUADS = 8,
	EPT_POLYGON = 9,
	EPT_POINT_SPRITES = 10
};

//! Primitives that indexCount indices make for that kind (line strips n − 1, strips and fans
//! n − 2, lines n / 2, triangles n / 3, quad strips (n − 2) / 2, quads n / 4; points, point
//! sprites, line loops and polygons n). 0 for too few indices or an unknown kind.
inline u32 getPrimitiveCountFromIndexCount(E_PRIMITIVE_TYPE type, u32 indexCount)
{
	switch (type)
	{
	case EPT_POINTS:
	case EPT_POINT_SPRITES:
	case EPT_LINE_LOOP:
	case EPT_POLYGON:
		return indexCount;
	case EPT_LINE_STRIP:
		return indexCount > 1 ? indexCount - 1 : 0;
	case EPT_LINES:
		return indexCount / 2;
	case EPT_TRIANGLE_STRIP:
	case EPT_TRIANGLE_FAN:
		return indexCount > 2 ? indexCount - 2 : 0;
	case EPT_TRIANGLES:
		return indexCount / 3;
	case EPT_QUAD_STRIP:
		return indexCount > 3 ? (indexCount - 2) / 2 : 0;
	case EPT_QUADS:
		return indexCount / 4;
	default:
		return 0;
	}
}

//! Indices (vertices for points) that primitiveCount primitives of that kind read: the inverse
//! of getPrimitiveCountFromIndexCount, in 64 bits so that no count wraps. 0 for an unknown kind.
inline u64 getIndexCountFromPrimitiveCount(E_PRIMITIVE_TYPE type, u32 primitiveCount)
{
	const u64 n = primitiveCount;
	switch (type)
	{
	case EPT_POINTS:
	case EPT_POINT_SPRITES:
	case EPT_LINE_LOOP:
	case EPT_POLYGON:
		return n;
	case EPT_LINE_STRIP:
		return n + 1;
	case EPT_LINES:
		return 2 * n;
	case EPT_TRIANGLE_STRIP:
	case EPT_TRIANGLE_FAN:
		return n + 2;
	case EPT_TRIANGLES:
		return 3 * n;
	case EPT_QUAD_STRIP:
		return 2 * n + 2;
	case EPT_QUADS:
		return 4 * n;
	default:
		return 0;
	}
}

//! Whether a copy of the data is kept in a driver hardware buffer, and how often it changes.
enum E_HARDWARE_MAPPING
{
	EHM_NEVER = 0,
	EHM_STATIC = 1,
	EHM_DYNAMIC = 2,
	EHM_STREAM = 3
};

enum E_BUFFER_TYPE
{
	EBT_NONE = 0,
	EBT_VERTEX = 1,
	EBT_INDEX = 2,
	EBT_VERTEX_AND_INDEX = 3
};

} // namespace scene
} // namespace zad
