/*
 * Holds a dynamic mesh buffer: one vertex buffer and one index buffer, each behind an abstract
 * interface, plus a material and a box. Each buffer owns one heap list object templated on its
 * element type and forwards every call to it. setType builds a list of the new type, copies the
 * elements across through that list's converting push_back, then deletes the old list. The mesh
 * buffer holds its two buffers by reference count and drops them when it is destroyed or when they
 * are replaced. Each buffer's ChangedID starts at 1 and is what getChangedID reports.
 */
#pragma once
// The dynamic mesh buffer and its two buffers. Each buffer keeps its elements contiguously in
// the current type, in a list object that a type change replaces by a converted copy.
#include "IDynamicMeshBuffer.h"
#include "zadArray.h"

#include <type_traits>

namespace zad
{
namespace scene
{

namespace dynamicbuffer
{
//! A vertex of type T from a vertex of type S: the same type is copied whole, otherwise the
//! fields of the standard vertex are copied and the others are zero.
template <class T, class S>
inline T convertVertex(const S& v)
{
	if constexpr (std::is_same<T, S>::value)
		return v;
	T out = T();
	out.Pos = v.Pos;
	out.Normal = v.Normal;
	out.Color = v.Color;
	out.TCoords = v.TCoords;
	return out;
}
} // namespace dynamicbuffer

class CVertexBuffer : public IVertexBuffer
{
	// Type-erased interface of the held list: any of the three vertex types can be pushed into any
	// list, and elements are read back as standard vertices.
	class IVertexList
	{
	public:
		virtual ~IVertexList() {}
		virtual u32 stride() const = 0;
		virtual u32 size() const = 0;
		virtual void push_back(const video::S3DVertex& element) = 0;
		virtual void push_back(const video::S3DVertex2TCoords& element) = 0;
		virtual void push_back(const video::S3DVertexTangents& element) = 0;
		virtual video::S3DVertex& operator[](const u32 index) const = 0;
		virtual video::S3DVertex& getLast() = 0;
		virtual void set_used(u32 usedNow) = 0;
		virtual void reallocate(u32 newSize) = 0;
		virtual u32 allocated_size() const = 0;
		virtual video::S3DVertex* pointer() = 0;
		virtual video::E_VERTEX_TYPE getType() const = 0;
		//! Pushes every element, typed as held, into the other list.
		virtual void copyInto(IVertexList& other) const = 0;
	};

	// A list of one concrete vertex type T. Each push_back overload converts its argument to T
	// through convertVertex, so a list never holds mixed types.
	template <class T>
	class CSpecificVertexList : public IVertexList
	{
	public:
		CSpecificVertexList() { Vertices.setAllocationGranularity(1); }
		u32 stride() const override { return sizeof(T); }
		u32 size() const override { return Vertices.size(); }
		void push_back(const video::S3DVertex& element) override { add(element); }
		void push_back(const video::S3DVertex2TCoords& element) override { add(element); }
		void push_back(const video::S3DVertexTangents& element) override { add(element); }
		// Returns a mutable reference from a const method by casting away const, and views the
		// stored T as an S3DVertex.
		video::S3DVertex& operator[](const u32 index) const override
		{
			return const_cast<T&>(Vertices[index]);
		}
		video::S3DVertex& getLast() override { return Vertices.getLast(); }
		void set_used(u32 usedNow) override { Vertices.set_used(usedNow); }
		void reallocate(u32 newSize) override { Vertices.reallocate(newSize); }
		u32 allocated_size() const override { return Vertices.allocated_size(); }
		video::S3DVertex* pointer() override { return Vertices.pointer(); }
		video::E_VERTEX_TYPE getType() const override { return SVertexTypeOfList<T>::Value; }
		// Each element goes through the other list's overload for T, so the conversion happens on
		// the receiving side. For example, a tangent list copied into a standard list keeps only
		// position, normal, colour and texture coordinates.
		void copyInto(IVertexList& other) const override
		{
			for (u32 i = 0; i < Vertices.size(); ++i)
				other.push_back(Vertices[i]);
		}

	private:
		template <class S>
		void add(const S& element)
		{
			Vertices.push_back(dynamicbuffer::convertVertex<T>(element));
		}

		core::array<T> Vertices;
	};

	// Maps a list's element type to its E_VERTEX_TYPE. The primary template is only declared, so
	// only the three types specialised after the class can form a list.
	template <class T> struct SVertexTypeOfList;

public:
	// Vertices must be null before the first setType, so that call builds a fresh list and copies
	// nothing.
	explicit CVertexBuffer(video::E_VERTEX_TYPE type) : Vertices(nullptr), MappingHint(EHM_NEVER), ChangedID(1)
	{
		setType(type);
	}
	~CVertexBuffer() override { delete Vertices; }

	CVertexBuffer(const CVertexBuffer&) = delete;
	CVertexBuffer& operator=(const CVertexBuffer&) = delete;

	//! Any value other than 1 and 2 gives standard vertices.
	void setType(video::E_VERTEX_TYPE type) override
	{
		// A new list is built even when the type is unchanged, so a same-type call copies every
		// element once.
		IVertexList* list;
		if (type == video::EVT_2TCOORDS)
			list = new CSpecificVertexList<video::S3DVertex2TCoords>();
		else if (type == video::EVT_TANGENTS)
			list = new CSpecificVertexList<video::S3DVertexTangents>();
		else
			list = new CSpecificVertexList<video::S3DVertex>();
		if (Vertices)
		{
			// Sizes the new storage to the old element count before the copy loop fills it.
			list->reallocate(Vertices->size());
			Vertices->copyInto(*list);
			// Pointers taken earlier from getData or pointer refer to this deleted storage once
			// the type has changed.
			delete Vertices;
		}
		Vertices = list;
	}

	void* getData() override { return Vertices->pointer(); }
	video::E_VERTEX_TYPE getType() const override { return Vertices->getType(); }
	u32 stride() const override { return Vertices->stride(); }
	u32 size() const override { return Vertices->size(); }
	void push_back(const video::S3DVertex& element) override { Vertices->push_back(element); }
	void push_back(const video::S3DVertex2TCoords& element) override { Vertices->push_back(element); }
	void push_back(const video::S3DVertexTangents& element) override { Vertices->push_back(element); }
	video::S3DVertex& operator[](const u32 index) const override { return (*Vertices)[index]; }
	video::S3DVertex& getLast() override { return Vertices->getLast(); }
	void set_used(u32 usedNow) override { Vertices->set_used(usedNow); }
	void reallocate(u32 newSize) override { Vertices->reallocate(newSize); }
	u32 allocated_size() const override { return Vertices->allocated_size(); }
	video::S3DVertex* pointer() override { return Vertices->pointer(); }
	E_HARDWARE_MAPPING getHardwareMappingHint() const override { return MappingHint; }
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint) override { MappingHint = hint; }
	// Only this call changes ChangedID. Pushes, set_used and setType leave it as it is, so code
	// that edits the data must call this itself.
	void setDirty() override { ++ChangedID; }
	u32 getChangedID() const override { return ChangedID; }

private:
	IVertexList* Vertices;
	E_HARDWARE_MAPPING MappingHint;
	u32 ChangedID;
};

template <> struct CVertexBuffer::SVertexTypeOfList<video::S3DVertex>
{
	static const video::E_VERTEX_TYPE Value = video::EVT_STANDARD;
};
template <> struct CVertexBuffer::SVertexTypeOfList<video::S3DVertex2TCoords>
{
	static const video::E_VERTEX_TYPE Value = video::EVT_2TCOORDS;
};
template <> struct CVertexBuffer::SVertexTypeOfList<video::S3DVertexTangents>
{
	static const video::E_VERTEX_TYPE Value = video::EVT_TANGENTS;
};

// Same shape as the vertex buffer, for u16 or u32 storage. Every index enters and leaves as u32.
class CIndexBuffer : public IIndexBuffer
{
	class IIndexList
	{
	public:
		virtual ~IIndexList() {}
		virtual u32 stride() const = 0;
		virtual u32 size() const = 0;
		virtual void push_back(const u32& element) = 0;
		virtual u32 operator[](u32 index) const = 0;
		virtual u32 getLast() = 0;
		virtual void setValue(u32 index, u32 value) = 0;
		virtual void set_used(u32 usedNow) = 0;
		virtual void reallocate(u32 newSize) = 0;
		virtual u32 allocated_size() const = 0;
		virtual void* pointer() = 0;
		virtual video::E_INDEX_TYPE getType() const = 0;
	};

	template <class T>
	class CSpecificIndexList : public IIndexList
	{
	public:
		CSpecificIndexList() { Indices.setAllocationGranularity(1); }
		u32 stride() const override { return sizeof(T); }
		u32 size() const override { return Indices.size(); }
		// Narrowing cast: in a 16-bit list, 70000 is stored as 4464.
		void push_back(const u32& element) override { Indices.push_back(static_cast<T>(element)); }
		u32 operator[](u32 index) const override { return Indices[index]; }
		u32 getLast() override { return Indices.getLast(); }
		void setValue(u32 index, u32 value) override { Indices[index] = static_cast<T>(value); }
		void set_used(u32 usedNow) override { Indices.set_used(usedNow); }
		void reallocate(u32 newSize) override { Indices.reallocate(newSize); }
		u32 allocated_size() const override { return Indices.allocated_size(); }
		void* pointer() override { return Indices.pointer(); }
		video::E_INDEX_TYPE getType() const override
		{
			// The reported type follows from the element size alone.
			return sizeof(T) == sizeof(u16) ? video::EIT_16BIT : video::EIT_32BIT;
		}

	private:
		core::array<T> Indices;
	};

public:
	explicit CIndexBuffer(video::E_INDEX_TYPE type) : Indices(nullptr), MappingHint(EHM_NEVER), ChangedID(1)
	{
		setType(type);
	}
	~CIndexBuffer() override { delete Indices; }

	CIndexBuffer(const CIndexBuffer&) = delete;
	CIndexBuffer& operator=(const CIndexBuffer&) = delete;

	//! A change to 16 bits keeps the low 16 bits of each index.
	void setType(video::E_INDEX_TYPE type) override
	{
		IIndexList* list;
		// Only EIT_32BIT selects 32-bit storage; any other value gives 16-bit.
		if (type == video::EIT_32BIT)
			list = new CSpecificIndexList<u32>();
		else
			list = new CSpecificIndexList<u16>();
		if (Indices)
		{
			// Copies through the new list's push_back, so a change from 16 to 32 bits keeps every
			// value.
			list->reallocate(Indices->size());
			for (u32 i = 0; i < Indices->size(); ++i)
				list->push_back((*Indices)[i]);
			delete Indices;
		}
		Indices = list;
	}

	void* getData() override { return Indices->pointer(); }
	video::E_INDEX_TYPE getType() const override { return Indices->getType(); }
	u32 stride() const override { return Indices->stride(); }
	u32 size() const override { return Indices->size(); }
	void push_back(const u32& element) override { Indices->push_back(element); }
	u32 operator[](u32 index) const override { return (*Indices)[index]; }
	u32 getLast() override { return Indices->getLast(); }
	void setValue(u32 index, u32 value) override { Indices->setValue(index, value); }
	void set_used(u32 usedNow) override { Indices->set_used(usedNow); }
	void reallocate(u32 newSize) override { Indices->reallocate(newSize); }
	u32 allocated_size() const override { return Indices->allocated_size(); }
	void* pointer() override { return Indices->pointer(); }
	E_HARDWARE_MAPPING getHardwareMappingHint() const override { return MappingHint; }
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint) override { MappingHint = hint; }
	void setDirty() override { ++ChangedID; }
	u32 getChangedID() const override { return ChangedID; }

private:
	IIndexList* Indices;
	E_HARDWARE_MAPPING MappingHint;
	u32 ChangedID;
};

class CDynamicMeshBuffer : public IDynamicMeshBuffer
{
public:
	// The box starts as ±1 around the origin until setBoundingBox or recalculateBoundingBox
	// replaces it. The two buffers are created here and released in the destructor.
	CDynamicMeshBuffer(video::E_VERTEX_TYPE vertexType, video::E_INDEX_TYPE indexType)
		: BoundingBox(-1, -1, -1, 1, 1, 1), VertexBuffer(new CVertexBuffer(vertexType)),
		  IndexBuffer(new CIndexBuffer(indexType))
	{
	}

	// Drops rather than deletes, because the buffers are reference counted and may be shared after
	// setVertexBuffer or setIndexBuffer.
	~CDynamicMeshBuffer() override
	{
		if (VertexBuffer)
			VertexBuffer->drop();
		if (IndexBuffer)
			IndexBuffer->drop();
	}

	CDynamicMeshBuffer(const CDynamicMeshBuffer&) = delete;
	CDynamicMeshBuffer& operator=(const CDynamicMeshBuffer&) = delete;

	IVertexBuffer& getVertexBuffer() const override { return *VertexBuffer; }
	IIndexBuffer& getIndexBuffer() const override { return *IndexBuffer; }

	//! Grabs before it drops, so handing back the held buffer keeps it alive.
	void setVertexBuffer(IVertexBuffer* newVertexBuffer) override
	{
		// A null argument is ignored and the current buffer stays.
		if (!newVertexBuffer)
			return;
		newVertexBuffer->addReference();
		if (VertexBuffer)
			VertexBuffer->drop();
		VertexBuffer = newVertexBuffer;
	}
	void setIndexBuffer(IIndexBuffer* newIndexBuffer) override
	{
		if (!newIndexBuffer)
			return;
		newIndexBuffer->addReference();
		if (IndexBuffer)
			IndexBuffer->drop();
		IndexBuffer = newIndexBuffer;
	}

	E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }

	// Box spans every vertex position; with no vertices it collapses to the origin point. For
	// example, positions (1,2,3) and (-1,0,5) give min (-1,0,3) and max (1,2,5).
	void recalculateBoundingBox() override
	{
		if (getVertexBuffer().size() == 0)
		{
			BoundingBox.reset(0, 0, 0);
			return;
		}
		BoundingBox.reset(getVertexBuffer()[0].Pos);
		for (u32 i = 1; i < getVertexBuffer().size(); ++i)
			BoundingBox.addInternalPoint(getVertexBuffer()[i].Pos);
	}

	video::SMaterial Material;
	core::aabbox3df BoundingBox;

private:
	IVertexBuffer* VertexBuffer;
	IIndexBuffer* IndexBuffer;
};

} // namespace scene
} // namespace zad
