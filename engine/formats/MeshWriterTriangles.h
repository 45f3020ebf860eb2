#pragma once
// The triangles the mesh writers store: whole triangles only (a count not divisible by three
// leaves its last indices out), indices read at the buffer's own width, and a triangle that
// names a vertex the buffer does not hold is left out rather than read past the vertices.
#include "IMeshBuffer.h"
#include "S3DVertex.h"

#include <cstddef>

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

template <class Index, class Visit>
void forEachTriangleOf(const Index* indices, u32 indexCount, u32 vertexCount, Visit& visit)
{
	for (u32 j = 0; j + 3 <= indexCount; j += 3)
	{
		const u32 a = indices[j], b = indices[j + 1], c = indices[j + 2];
		if (a < vertexCount && b < vertexCount && c < vertexCount)
			visit(a, b, c);
	}
}

//! Calls visit(a, b, c) with the vertex numbers of each whole, valid triangle in index order.
template <class Visit> void forEachMeshTriangle(const IMeshBuffer& buffer, Visit visit)
{
	const void* indices = buffer.getIndices();
	if (!indices)
		return;
	if (buffer.getIndexType() == video::EIT_32BIT)
		forEachTriangleOf(static_cast<const u32*>(indices), buffer.getIndexCount(), buffer.getVertexCount(), visit);
	else
		forEachTriangleOf(static_cast<const u16*>(indices), buffer.getIndexCount(), buffer.getVertexCount(), visit);
}

//! Vertex positions read straight from a fixed vertex layout, through the buffer otherwise.
class CMeshPositions
{
public:
	explicit CMeshPositions(const IMeshBuffer& buffer)
		: Buffer(buffer), Vertices(static_cast<const u8*>(buffer.getVertices())),
		  Stride(Vertices ? video::getVertexPitchFromType(buffer.getVertexType()) : 0)
	{
	}
	const core::vector3df& operator[](u32 i) const
	{
		// The position is the first field of every fixed layout.
		return Stride ? *reinterpret_cast<const core::vector3df*>(Vertices + static_cast<size_t>(i) * Stride)
					  : Buffer.getPosition(i);
	}

private:
	const IMeshBuffer& Buffer;
	const u8* Vertices;
	u32 Stride;
};

//! The largest of the indices, 0 for none.
template <class Index> u32 largestIndexOf(const Index* indices, u32 indexCount)
{
	// Four running maxima, so no step waits for the one before.
	Index largest[4] = {0, 0, 0, 0};
	u32 j = 0;
	for (; j + 4 <= indexCount; j += 4)
		for (u32 k = 0; k < 4; ++k)
			largest[k] = indices[j + k] > largest[k] ? indices[j + k] : largest[k];
	for (; j < indexCount; ++j)
		largest[0] = indices[j] > largest[0] ? indices[j] : largest[0];
	const Index a = largest[0] > largest[1] ? largest[0] : largest[1];
	const Index b = largest[2] > largest[3] ? largest[2] : largest[3];
	return a > b ? a : b;
}

//! The largest index of the buffer's whole triangles, 0 for none.
inline u32 largestMeshIndex(const IMeshBuffer& buffer)
{
	const void* indices = buffer.getIndices();
	if (!indices)
		return 0;
	const u32 wholeIndices = buffer.getIndexCount() / 3 * 3;
	return buffer.getIndexType() == video::EIT_32BIT ? largestIndexOf(static_cast<const u32*>(indices), wholeIndices)
													  : largestIndexOf(static_cast<const u16*>(indices), wholeIndices);
}

inline u32 countMeshTriangles(const IMeshBuffer& buffer)
{
	if (!buffer.getIndices())
		return 0;
	// Early out: when no index names a missing vertex, every whole triangle counts.
	const u32 wholeIndices = buffer.getIndexCount() / 3 * 3;
	const u32 largest = largestMeshIndex(buffer);
	if (wholeIndices == 0 || largest < buffer.getVertexCount())
		return wholeIndices / 3;
	u32 count = 0;
	forEachMeshTriangle(buffer, [&count](u32, u32, u32) { ++count; });
	return count;
}

} // namespace scene
} // namespace zad
