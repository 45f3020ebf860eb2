#pragma once
// The general-purpose mesh buffer over one of the three fixed vertex formats: one material, a
// vertex array, a 16-bit triangle-list index array and the box of the positions.
#include "IMeshBuffer.h"
#include "os.h"
#include "zadArray.h"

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
	void append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices) override
	{
		if (vertices == getVertices())
			return;
		const u32 base = getVertexCount();
		if (!fitsSixteenBitIndices(base, numVertices, indices, numIndices))
		{
			os::Printer::log("Mesh buffer append refused: more than 65536 vertices", ELL_ERROR);
			return;
		}
		Vertices.reallocate(base + numVertices);
		const T* source = static_cast<const T*>(vertices);
		for (u32 i = 0; i < numVertices; ++i)
		{
			Vertices.push_back(source[i]);
			BoundingBox.addInternalPoint(source[i].Pos);
		}
		Indices.reallocate(getIndexCount() + numIndices);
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
};

typedef CMeshBuffer<video::S3DVertex> SMeshBuffer;
typedef CMeshBuffer<video::S3DVertex2TCoords> SMeshBufferLightMap;
typedef CMeshBuffer<video::S3DVertexTangents> SMeshBufferTangents;

} // namespace scene
} // namespace zad
