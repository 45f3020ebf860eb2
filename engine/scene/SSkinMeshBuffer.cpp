/*
 * Every vertex access switches on vertexType to pick one of three arrays, and any other type falls
 * to the standard array. The two MoveTo conversions copy the shared standard part into the new
 * layout, clear the old array and switch the type last. Each change id starts at 1 and is raised
 * by setDirty.
 */
#include "SSkinMeshBuffer.h"

namespace zad
{
namespace scene
{

SSkinMeshBuffer::SSkinMeshBuffer()
	: vertexChangeId(1), indexChangeId(1), vertexMappingHint(EHM_NEVER), indexMappingHint(EHM_NEVER),
	  vertexType(video::EVT_STANDARD)
{
}

SSkinMeshBuffer::~SSkinMeshBuffer() {}

const void* SSkinMeshBuffer::getVertices() const
{
	switch (vertexType)
	{
	case video::EVT_2TCOORDS:
		return twoCoordVertices.const_pointer();
	case video::EVT_TANGENTS:
		return tangentVertices.const_pointer();
	default:
		return standardVertices.const_pointer();
	}
}

void* SSkinMeshBuffer::getVertices()
{
	// Reuses the const switch. The object itself is not const here, so casting the result back to
	// a writable pointer is allowed.
	return const_cast<void*>(static_cast<const SSkinMeshBuffer*>(this)->getVertices());
}

u32 SSkinMeshBuffer::getVertexCount() const
{
	switch (vertexType)
	{
	case video::EVT_2TCOORDS:
		return twoCoordVertices.size();
	case video::EVT_TANGENTS:
		return tangentVertices.size();
	default:
		return standardVertices.size();
	}
}

const video::S3DVertex* SSkinMeshBuffer::getVertex(u32 i) const
{
	switch (vertexType)
	{
	case video::EVT_2TCOORDS:
		return &twoCoordVertices[i];
	case video::EVT_TANGENTS:
		return &tangentVertices[i];
	default:
		return &standardVertices[i];
	}
}

video::S3DVertex* SSkinMeshBuffer::getVertex(u32 i)
{
	return const_cast<video::S3DVertex*>(static_cast<const SSkinMeshBuffer*>(this)->getVertex(i));
}

const core::vector2df& SSkinMeshBuffer::getTCoords(u32 i, u32 set) const
{
	(void)set;
	// Only the first coordinate pair exists in the standard view, so set is ignored.
	return getVertex(i)->TCoords;
}

core::vector2df& SSkinMeshBuffer::getTCoords(u32 i, u32 set)
{
	(void)set;
	return getVertex(i)->TCoords;
}

void SSkinMeshBuffer::recalculateBoundingBox()
{
	// An unknown layout leaves the box as it was.
	if (vertexType != video::EVT_STANDARD && vertexType != video::EVT_2TCOORDS && vertexType != video::EVT_TANGENTS)
		return;
	const u32 count = getVertexCount();
	if (count == 0)
	{
		box.reset(0.0f, 0.0f, 0.0f);
		return;
	}
	// Starting from the first vertex, not from zero, keeps the origin out of the box. Vertices at
	// (5,5,5) and (6,6,6) give 5..6, not 0..6.
	box.reset(getVertex(0)->Pos);
	for (u32 i = 1; i < count; ++i)
		box.addInternalPoint(getVertex(i)->Pos);
}

void SSkinMeshBuffer::append(const void* vertices, u32 numVertices, const u16* newIndices, u32 numIndices)
{
	(void)vertices;
	(void)numVertices;
	(void)newIndices;
	(void)numIndices;
}

void SSkinMeshBuffer::append(const IMeshBuffer* other)
{
	(void)other;
}

void SSkinMeshBuffer::setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer)
{
	// EBT_VERTEX_AND_INDEX matches both tests, so it sets both hints.
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		vertexMappingHint = hint;
	if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
		indexMappingHint = hint;
}

void SSkinMeshBuffer::setDirty(E_BUFFER_TYPE buffer)
{
	// The combined buffer type raises both ids by one.
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		++vertexChangeId;
	if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
		++indexChangeId;
}

void SSkinMeshBuffer::MoveTo_2TCoords()
{
	// Only a standard buffer converts, so a buffer never moves back to an earlier layout.
	if (vertexType != video::EVT_STANDARD)
		return;
	// Reserving the final size up front keeps push_back from growing the array on every step.
	twoCoordVertices.reallocate(twoCoordVertices.size() + standardVertices.size());
	for (u32 i = 0; i < standardVertices.size(); ++i)
	{
		video::S3DVertex2TCoords v;
		// Copies the standard part of the vertex. The second coordinates are then zeroed
		// explicitly.
		static_cast<video::S3DVertex&>(v) = standardVertices[i];
		v.TCoords2.set(0.0f, 0.0f);
		twoCoordVertices.push_back(v);
	}
	standardVertices.clear();
	vertexType = video::EVT_2TCOORDS;
}

void SSkinMeshBuffer::MoveTo_Tangents()
{
	if (vertexType != video::EVT_STANDARD && vertexType != video::EVT_2TCOORDS)
		return;
	// getVertex still reads the source array here, because vertexType is changed only after the
	// copy.
	const u32 count = getVertexCount();
	tangentVertices.reallocate(tangentVertices.size() + count);
	for (u32 i = 0; i < count; ++i)
	{
		video::S3DVertexTangents v;
		static_cast<video::S3DVertex&>(v) = *getVertex(i);
		v.Tangent.set(0.0f, 0.0f, 0.0f);
		v.Binormal.set(0.0f, 0.0f, 0.0f);
		tangentVertices.push_back(v);
	}
	// Clears only the source array, so the tangent array alone holds data from here on.
	if (vertexType == video::EVT_STANDARD)
		standardVertices.clear();
	else
		twoCoordVertices.clear();
	vertexType = video::EVT_TANGENTS;
}

} // namespace scene
} // namespace zad
