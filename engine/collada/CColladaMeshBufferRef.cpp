/*
 * Implements the accessors of the mesh buffer that owns nothing. Positions, normals and texture
 * coordinates are read straight from the referenced streams at the index times the stride.
 * setReferences swaps every reference at once.
 */
#include "CColladaMeshBufferRef.h"

namespace zad
{
namespace scene
{

namespace
{
// Reinterprets the bytes at Pointer plus i times Stride as a T, computing the offset in 64 bits.
// The stream must hold a T at that address for any i the caller passes.
template <typename T> T& element(const video::S3DVertexComponentArrays::SStream& s, u32 i)
{
	return *reinterpret_cast<T*>(static_cast<u8*>(s.Pointer) + static_cast<u64>(i) * s.Stride);
}
} // namespace

// The stream description is copied into the object, while the material and box are kept as
// pointers the creator must keep alive. Streamed starts with every bit set.
CColladaMeshBufferRef::CColladaMeshBufferRef(video::SMaterial& material, const video::S3DVertexComponentArrays& streams,
											 u32 start, u32 end, u16* indices, u32 indexCount,
											 const core::aabbox3df& box)
	: Material(&material), Streams(streams), Start(start), End(end), Indices(indices), IndexCount(indexCount),
	  Box(&box), VertexChangedId(1), IndexChangedId(1), VertexHint(EHM_NEVER), IndexHint(EHM_NEVER), Streamed(~0u)
{
}

void CColladaMeshBufferRef::setReferences(video::SMaterial& material, const video::S3DVertexComponentArrays& streams,
										  u32 start, u32 end, u16* indices, u32 indexCount,
										  const core::aabbox3df& box)
{
	Material = &material;
	// The description is copied again, so later edits to the creator's copy need another call.
	Streams = streams;
	Start = start;
	End = end;
	Indices = indices;
	IndexCount = indexCount;
	Box = &box;
	++VertexChangedId;
	++IndexChangedId;
}

const core::vector3df& CColladaMeshBufferRef::getPosition(u32 i) const { return element<core::vector3df>(Streams.Position, i); }
core::vector3df& CColladaMeshBufferRef::getPosition(u32 i) { return element<core::vector3df>(Streams.Position, i); }
const core::vector3df& CColladaMeshBufferRef::getNormal(u32 i) const { return element<core::vector3df>(Streams.Normal, i); }
core::vector3df& CColladaMeshBufferRef::getNormal(u32 i) { return element<core::vector3df>(Streams.Normal, i); }

const core::vector2df& CColladaMeshBufferRef::getTCoords(u32 i, u32 set) const
{
	// A set number at or beyond VertexTexCoordSets falls back to set 0 instead of indexing past
	// the array.
	return element<core::vector2df>(Streams.TexCoord[set < video::VertexTexCoordSets ? set : 0], i);
}

core::vector2df& CColladaMeshBufferRef::getTCoords(u32 i, u32 set)
{
	return element<core::vector2df>(Streams.TexCoord[set < video::VertexTexCoordSets ? set : 0], i);
}

void CColladaMeshBufferRef::setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer)
{
	// The same rules as the owning buffer: EBT_VERTEX_AND_INDEX touches both hints.
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		VertexHint = hint;
	if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
		IndexHint = hint;
}

void CColladaMeshBufferRef::setDirty(E_BUFFER_TYPE buffer)
{
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		++VertexChangedId;
	if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
		++IndexChangedId;
}

} // namespace scene
} // namespace zad
