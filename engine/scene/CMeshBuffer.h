#pragma once
// The general-purpose mesh buffer over one of the three fixed vertex formats: one material, a
// vertex array, a 16-bit triangle-list index array and the box of the positions.
#include "IMeshBuffer.h"
#include "os.h"
#include "zadArray.h"

#include <cstdint>

namespace zad
{
namespace scene
{

template <class T> struct SVertexTypeOf;
template <> struct SVertexTypeOf<video::S3DVertex>
{
	static const video::E_VERTEX_TYPE Value = video::EVT_STANDARD;
};
template <> struct SVertexTypeOf<video::S3DVertex2TCoords>
{
	static const video::E_VERTEX_TYPE Value = video::EVT_2TCOORDS;
};
template <> struct SVertexTypeOf<video::S3DVertexTangents>
{
	static const video::E_VERTEX_TYPE Value = video::EVT_TANGENTS;
};

//! 16-bit indices address at most this many vertices.
const u32 MAX_MESH_BUFFER_VERTICES = 65536;

template <class T>
class CMeshBuffer : public IMeshBuffer
{
public:
	CMeshBuffer()
		: ChangedID_Vertex(1), ChangedID_Index(1), MappingHint_Vertex(EHM_NEVER), MappingHint_Index(EHM_NEVER)
	{
	}

	E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return SVertexTypeOf<T>::Value; }
	const void* getVertices() const override { return Vertices.const_pointer(); }
	void* getVertices() override { return Vertices.pointer(); }
	u32 getVertexCount() const override { return Vertices.size(); }
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return Indices.const_pointer(); }
	void* getIndices() override { return Indices.pointer(); }
	u32 getIndexCount() const override { return Indices.size(); }
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }

	void recalculateBoundingBox() override
	{
		if (Vertices.empty())
		{
			BoundingBox.reset(0.0f, 0.0f, 0.0f);
			return;
		}
		BoundingBox.reset(Vertices[0].Pos);
		for (u32 i = 1; i < Vertices.size(); ++i)
			BoundingBox.addInternalPoint(Vertices[i].Pos);
	}

	const core::vector3df& getPosition(u32 i) const override { return Vertices[i].Pos; }
	core::vector3df& getPosition(u32 i) override { return Vertices[i].Pos; }
	const core::vector3df& getNormal(u32 i) const override { return Vertices[i].Normal; }
	core::vector3df& getNormal(u32 i) override { return Vertices[i].Normal; }
	//! The first (or only) pair whatever the set.
	const core::vector2df& getTCoords(u32 i, u32 set = 0) const override
	{
		(void)set;
		return Vertices[i].TCoords;
	}
	core::vector2df& getTCoords(u32 i, u32 set = 0) override
	{
		(void)set;
		return Vertices[i].TCoords;
	}

	//! Appends vertices (read as T) and indices rebased on the present vertex count. Refused,
	//! with a log line, when a rebased index would not fit 16 bits: the indices would wrap.
	//! Either source may lie in this buffer's own arrays, wholly or in part.
	void append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices) override
	{
		const u32 base = getVertexCount();
		if (!fitsSixteenBitIndices(base, numVertices, indices, numIndices))
		{
			os::Printer::log("Mesh buffer append refused: more than 65536 vertices", ELL_ERROR);
			return;
		}
		// Growing the arrays frees their old storage: a source inside them is found again by
		// its position after the growth.
		const T* source = static_cast<const T*>(vertices);
		const s64 ownVertex = positionIn(Vertices, source);
		Vertices.reallocate(base + numVertices);
		if (ownVertex >= 0)
			source = Vertices.const_pointer() + ownVertex;
		for (u32 i = 0; i < numVertices; ++i)
		{
			Vertices.push_back(source[i]);
			BoundingBox.addInternalPoint(source[i].Pos);
		}
		const s64 ownIndex = positionIn(Indices, indices);
		Indices.reallocate(getIndexCount() + numIndices);
		if (ownIndex >= 0)
			indices = Indices.const_pointer() + ownIndex;
		for (u32 i = 0; i < numIndices; ++i)
			Indices.push_back(static_cast<u16>(base + indices[i]));
	}

	//! Appending another buffer does nothing.
	void append(const IMeshBuffer* other) override { (void)other; }

	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return MappingHint_Vertex; }
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return MappingHint_Index; }

	void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
	{
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			MappingHint_Vertex = hint;
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			MappingHint_Index = hint;
	}

	void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
	{
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			++ChangedID_Vertex;
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			++ChangedID_Index;
	}

	u32 getChangedID_Vertex() const override { return ChangedID_Vertex; }
	u32 getChangedID_Index() const override { return ChangedID_Index; }

	u32 ChangedID_Vertex;
	u32 ChangedID_Index;
	E_HARDWARE_MAPPING MappingHint_Vertex;
	E_HARDWARE_MAPPING MappingHint_Index;
	video::SMaterial Material;
	core::array<T> Vertices;
	core::array<u16> Indices;
	core::aabbox3df BoundingBox;

private:
	static bool fitsSixteenBitIndices(u32 base, u32 numVertices, const u16* indices, u32 numIndices)
	{
		if (static_cast<u64>(base) + numVertices > MAX_MESH_BUFFER_VERTICES)
			return false;
		for (u32 i = 0; i < numIndices; ++i)
			if (static_cast<u64>(base) + indices[i] >= MAX_MESH_BUFFER_VERTICES)
				return false;
		return true;
	}

	//! The element index of p within the array's held elements, or -1 when p lies outside.
	//! Compared as addresses, since pointers into different objects are not ordered.
	template <class E>
	static s64 positionIn(const core::array<E>& array, const E* p)
	{
		const uintptr_t start = reinterpret_cast<uintptr_t>(array.const_pointer());
		const uintptr_t at = reinterpret_cast<uintptr_t>(p);
		if (!start || at < start || at >= start + static_cast<uintptr_t>(array.size()) * sizeof(E))
			return -1;
		return static_cast<s64>((at - start) / sizeof(E));
	}
};

typedef CMeshBuffer<video::S3DVertex> SMeshBuffer;
typedef CMeshBuffer<video::S3DVertex2TCoords> SMeshBufferLightMap;
typedef CMeshBuffer<video::S3DVertexTangents> SMeshBufferTangents;

} // namespace scene
} // namespace zad
