/*
 * IDynamicMeshBuffer answers most IMeshBuffer queries by forwarding them to an IVertexBuffer and
 * an IIndexBuffer. Implementers supply the two buffer getters and setters. Counts, data pointers
 * and types come straight from those buffers, and positions, normals and texture coordinates are
 * read through the vertex buffer's S3DVertex view whatever its real type. Mapping hints and dirty
 * marks take an E_BUFFER_TYPE that selects the vertex buffer, the index buffer or both, so each
 * buffer's hint and change ID move independently.
 */
#pragma once
// A mesh buffer whose vertices and indices live in two reference-counted buffers that can
// change their element type at run time, converting what they hold. The driver draws it like
// any other mesh buffer; each buffer carries its own mapping hint and change counter.
#include "IMeshBuffer.h"

namespace zad
{
namespace scene
{

class IVertexBuffer : public virtual IReferenceCounted
{
public:
	// The raw array in the current type; elements are stride() bytes apart.
	virtual void* getData() = 0;
	virtual video::E_VERTEX_TYPE getType() const = 0;
	//! Converts the held vertices; fields the old type lacks read as zero.
	virtual void setType(video::E_VERTEX_TYPE type) = 0;
	virtual u32 stride() const = 0;
	virtual u32 size() const = 0;
	//! Appends one vertex converted to the buffer's type: fields the given vertex lacks are
	//! zero, fields the buffer's type lacks are dropped.
	virtual void push_back(const video::S3DVertex& element) = 0;
	virtual void push_back(const video::S3DVertex2TCoords& element) = 0;
	virtual void push_back(const video::S3DVertexTangents& element) = 0;
	// Every vertex type is reached through this S3DVertex reference; the position, normal and
	// texture-coordinate getters of IDynamicMeshBuffer rely on it.
	virtual video::S3DVertex& operator[](const u32 index) const = 0;
	virtual video::S3DVertex& getLast() = 0;
	virtual void set_used(u32 usedNow) = 0;
	virtual void reallocate(u32 newSize) = 0;
	virtual u32 allocated_size() const = 0;
	virtual video::S3DVertex* pointer() = 0;
	virtual E_HARDWARE_MAPPING getHardwareMappingHint() const = 0;
	virtual void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint) = 0;
	virtual void setDirty() = 0;
	virtual u32 getChangedID() const = 0;
	~IVertexBuffer() override {}
};

class IIndexBuffer : public virtual IReferenceCounted
{
public:
	virtual void* getData() = 0;
	virtual video::E_INDEX_TYPE getType() const = 0;
	virtual void setType(video::E_INDEX_TYPE type) = 0;
	virtual u32 stride() const = 0;
	virtual u32 size() const = 0;
	virtual void push_back(const u32& element) = 0;
	// Returns by value, so changing an index goes through setValue, not through this operator.
	virtual u32 operator[](u32 index) const = 0;
	virtual u32 getLast() = 0;
	virtual void setValue(u32 index, u32 value) = 0;
	virtual void set_used(u32 usedNow) = 0;
	virtual void reallocate(u32 newSize) = 0;
	virtual u32 allocated_size() const = 0;
	virtual void* pointer() = 0;
	virtual E_HARDWARE_MAPPING getHardwareMappingHint() const = 0;
	virtual void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint) = 0;
	virtual void setDirty() = 0;
	virtual u32 getChangedID() const = 0;
	~IIndexBuffer() override {}
};

class IDynamicMeshBuffer : public IMeshBuffer
{
public:
	// Returned by reference, so a vertex buffer must be set before any forwarding method below is
	// called.
	virtual IVertexBuffer& getVertexBuffer() const = 0;
	// The same requirement holds for the index buffer.
	virtual IIndexBuffer& getIndexBuffer() const = 0;
	virtual void setVertexBuffer(IVertexBuffer* vertexBuffer) = 0;
	virtual void setIndexBuffer(IIndexBuffer* indexBuffer) = 0;

	video::E_VERTEX_TYPE getVertexType() const override { return getVertexBuffer().getType(); }
	const void* getVertices() const override { return getVertexBuffer().getData(); }
	void* getVertices() override { return getVertexBuffer().getData(); }
	// The vertex count is the vertex buffer's size.
	u32 getVertexCount() const override { return getVertexBuffer().size(); }
	video::E_INDEX_TYPE getIndexType() const override { return getIndexBuffer().getType(); }
	const void* getIndices() const override { return getIndexBuffer().getData(); }
	void* getIndices() override { return getIndexBuffer().getData(); }
	// The index count is the index buffer's size, whatever its index type.
	u32 getIndexCount() const override { return getIndexBuffer().size(); }

	// Goes through operator[], so the position is read the same way for any vertex type.
	const core::vector3df& getPosition(u32 i) const override { return getVertexBuffer()[i].Pos; }
	core::vector3df& getPosition(u32 i) override { return getVertexBuffer()[i].Pos; }
	const core::vector3df& getNormal(u32 i) const override { return getVertexBuffer()[i].Normal; }
	core::vector3df& getNormal(u32 i) override { return getVertexBuffer()[i].Normal; }
	//! The first pair whatever the set.
	const core::vector2df& getTCoords(u32 i, u32 set = 0) const override
	{
		(void)set;
		return getVertexBuffer()[i].TCoords;
	}
	core::vector2df& getTCoords(u32 i, u32 set = 0) override
	{
		(void)set;
		return getVertexBuffer()[i].TCoords;
	}

	//! Appending does nothing.
	void append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices) override
	{
		(void)vertices;
		(void)numVertices;
		(void)indices;
		(void)numIndices;
	}
	void append(const IMeshBuffer* other) override { (void)other; }

	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
	{
		return getVertexBuffer().getHardwareMappingHint();
	}
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
	{
		return getIndexBuffer().getHardwareMappingHint();
	}
	// EBT_VERTEX_AND_INDEX matches both conditions; EBT_INDEX changes only the index buffer's
	// hint; any other value changes neither.
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
	{
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			getVertexBuffer().setHardwareMappingHint(hint);
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			getIndexBuffer().setHardwareMappingHint(hint);
	}
	// Uses the same selection as setHardwareMappingHint, so marking one buffer leaves the other's
	// change ID untouched.
	void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override
	{
		if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
			getVertexBuffer().setDirty();
		if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
			getIndexBuffer().setDirty();
	}
	// Separate IDs let a reader tell which of the two buffers changed.
	u32 getChangedID_Vertex() const override { return getVertexBuffer().getChangedID(); }
	u32 getChangedID_Index() const override { return getIndexBuffer().getChangedID(); }
};

} // namespace scene
} // namespace zad
