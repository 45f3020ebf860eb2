#pragma once
// One material, one vertex array and one index array: what the driver draws. The interface lives
// with the video layer, which draws it; the scene layer implements it. The buffer owns the driver
// binding that a driver attached to it.
#include "EPrimitiveTypes.h"
#include "IDriverBinding.h"
#include "IReferenceCounted.h"
#include "S3DVertex.h"
#include "SMaterial.h"
#include "aabbox3d.h"

namespace zad
{
namespace scene
{

class IMeshBuffer : public virtual IReferenceCounted
{
public:
	IMeshBuffer() : DriverBinding(nullptr), Flag(false) {}

	virtual ~IMeshBuffer()
	{
		delete DriverBinding;
		DriverBinding = nullptr;
	}

	//! Tells the binding before the buffer goes.
	virtual void onDelete()
	{
		if (DriverBinding)
			DriverBinding->onDelete();
	}

	virtual E_PRIMITIVE_TYPE getPrimitiveType() const = 0;
	virtual video::SMaterial& getMaterial() = 0;
	virtual const video::SMaterial& getMaterial() const = 0;
	virtual video::E_VERTEX_TYPE getVertexType() const = 0;
	virtual const void* getVertices() const = 0;
	virtual void* getVertices() = 0;
	virtual u32 getVertexCount() const = 0;
	//! The driver draws the vertex range from start to end.
	virtual u32 getVertexIndexStart() const { return 0; }
	virtual u32 getVertexIndexEnd() const { return getVertexCount(); }
	virtual video::E_INDEX_TYPE getIndexType() const = 0;
	virtual const void* getIndices() const = 0;
	virtual void* getIndices() = 0;
	virtual u32 getIndexCount() const = 0;
	virtual const core::aabbox3df& getBoundingBox() const = 0;
	virtual void setBoundingBox(const core::aabbox3df& box) = 0;
	virtual void recalculateBoundingBox() = 0;
	virtual const core::vector3df& getPosition(u32 i) const = 0;
	virtual core::vector3df& getPosition(u32 i) = 0;
	virtual const core::vector3df& getNormal(u32 i) const = 0;
	virtual core::vector3df& getNormal(u32 i) = 0;
	virtual const core::vector2df& getTCoords(u32 i, u32 set = 0) const = 0;
	virtual core::vector2df& getTCoords(u32 i, u32 set = 0) = 0;
	virtual void append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices) = 0;
	virtual void append(const IMeshBuffer* other) = 0;
	virtual E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const = 0;
	virtual E_HARDWARE_MAPPING getHardwareMappingHint_Index() const = 0;
	virtual void setHardwareMappingHint(E_HARDWARE_MAPPING newMappingHint,
										E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
	virtual void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) = 0;
	virtual u32 getChangedID_Vertex() const = 0;
	virtual u32 getChangedID_Index() const = 0;
	//! The vertex components (E_VERTEX_COMPONENT_MASK bits) the owner rewrites before every draw
	//! without counting a change, as a deformable mesh does with its process buffers; all of them
	//! unless a buffer knows better. A driver may keep the others, and the indices, in buffer
	//! objects until the change counters move.
	virtual u32 getStreamedComponents() const { return ~0u; }

	//! Null until a driver creates one on first use; owned by the buffer.
	video::IDriverBinding* DriverBinding;
	//! Read and changed by no operation of the buffer itself.
	bool Flag;
};

} // namespace scene
} // namespace zad
