#pragma once
// The triangles the mesh writers store: whole triangles only (a count not divisible by three
// leaves its last indices out), indices read at the buffer's own width, and a triangle that
// names a vertex the buffer does not hold is left out rather than read past the vertices.
#include "IMeshBuffer.h"

namespace zad
{
namespace scene
{

//! Index i of the buffer at its own width.
inline u32 meshIndexAt(const IMeshBuffer& buffer, u32 i)
{
	if (buffer.getIndexType() == video::EIT_32BIT)
		return static_cast<const u32*>(buffer.getIndices())[i];
	return static_cast<const u16*>(buffer.getIndices())[i];
}

//! Calls visit(a, b, c) with the vertex numbers of each whole, valid triangle in index order.
template <class Visit> void forEachMeshTriangle(const IMeshBuffer& buffer, Visit visit)
{
	const u32 indexCount = buffer.getIndexCount();
	if (!buffer.getIndices())
		return;
	const u32 vertexCount = buffer.getVertexCount();
	for (u32 j = 0; j + 3 <= indexCount; j += 3)
	{
		const u32 a = meshIndexAt(buffer, j);
		const u32 b = meshIndexAt(buffer, j + 1);
		const u32 c = meshIndexAt(buffer, j + 2);
		if (a < vertexCount && b < vertexCount && c < vertexCount)
			visit(a, b, c);
	}
}

inline u32 countMeshTriangles(const IMeshBuffer& buffer)
{
	u32 count = 0;
	forEachMeshTriangle(buffer, [&count](u32, u32, u32) { ++count; });
	return count;
}

} // namespace scene
} // namespace zad
