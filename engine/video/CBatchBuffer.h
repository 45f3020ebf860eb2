#pragma once
// The driver's draw batch: a mesh buffer of one interleaved vertex array and one 16-bit
// triangle-list index array. Batched draws append to it with their vertices already moved into
// world space (and texture coordinates through the texture matrices), so that unrelated objects
// of one material become one GL draw. The same class holds the compiled copies of compile mode.
#include "IMeshBuffer.h"
#include "IVideoDriver.h"
#include "S3DVertexComponentArrays.h"

namespace zad
{
namespace core
{
//! Box of count points stepping stride bytes; count 0 gives the box (0,0,0)-(0,0,0).
template <class T>
void computeBoundingBox(const vector3d<T>* points, u32 stride, u32 count, aabbox3d<T>& box)
{
	if (count == 0)
	{
		box.reset(vector3d<T>(0, 0, 0));
		return;
	}
	const u8* p = reinterpret_cast<const u8*>(points);
	box.reset(*reinterpret_cast<const vector3d<T>*>(p));
	if (stride == 0)
		return;
	for (u32 i = 1; i < count; ++i)
		box.addInternalPoint(*reinterpret_cast<const vector3d<T>*>(p + static_cast<u64>(i) * stride));
}
} // namespace core

namespace scene
{

class CBatchBuffer : public IMeshBuffer
{
public:
	//! Vertex and index storage; the buffer frees only what it owns.
	struct CBuffers
	{
		u8* VertexBegin = nullptr;
		u8* VertexEnd = nullptr;
		u8* VertexCapacityEnd = nullptr;
		u16* IndexBegin = nullptr;
		u16* IndexEnd = nullptr;
		u16* IndexCapacityEnd = nullptr;
		bool OwnsVertices = false;
		bool OwnsIndices = false;
	};

	explicit CBatchBuffer(video::IVideoDriver* driver);
	//! A self-owned copy of the source's content (compile mode); its capacity is its content.
	explicit CBatchBuffer(const CBatchBuffer* source);
	~CBatchBuffer() override;

	CBatchBuffer(const CBatchBuffer&) = delete;
	CBatchBuffer& operator=(const CBatchBuffer&) = delete;

	// IMeshBuffer
	E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
	video::SMaterial& getMaterial() override { return Material; }
	const video::SMaterial& getMaterial() const override { return Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Components; }
	void* getVertices() override { return &Components; }
	u32 getVertexCount() const override;
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return Buffers.IndexBegin; }
	void* getIndices() override { return Buffers.IndexBegin; }
	u32 getIndexCount() const override;
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
	void recalculateBoundingBox() override;
	// The interface answers references: a component that is not stored as floats answers a
	// shared zero value instead of a pointer into the vertices.
	const core::vector3df& getPosition(u32 i) const override;
	core::vector3df& getPosition(u32 i) override;
	const core::vector3df& getNormal(u32 i) const override;
	core::vector3df& getNormal(u32 i) override;
	const core::vector2df& getTCoords(u32 i, u32 set = 0) const override;
	core::vector2df& getTCoords(u32 i, u32 set = 0) override;
	void append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices) override;
	void append(const IMeshBuffer* other) override;
	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return MappingHint; }
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return EHM_NEVER; }
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	u32 getChangedID_Vertex() const override { return ChangedID; }
	u32 getChangedID_Index() const override { return 0; }

	//! Sets the component mask and lays the interleaved vertex out for it.
	void commitMaterialChanges(u32 mask);
	//! Attaches (data given), allocates (own, no data) or releases vertex storage of size bytes.
	void setVertexBuffer(void* data, u32 size, bool own, bool keepLayout);
	//! The same for index storage; size is rounded up to even.
	void setIndexBuffer(void* data, u32 size, bool own, bool keepContents);

	//! Appends a strip, fan or list as triangle-list indices rebased onto the batch; answers the
	//! index position where they begin. Other kinds append nothing. Capacity is the caller's.
	u32 append(const u16* indices, u16 firstVertex, u32 primitiveCount, E_PRIMITIVE_TYPE type);
	//! Converts and appends vertices first to end - 1; answers the number of the first one.
	u32 append(const video::S3DVertexComponentArrays& source, u16 firstVertex, u16 endVertex);
	//! Converts vertices first to end - 1 to the destination in this buffer's layout.
	void overwrite(const video::S3DVertexComponentArrays& source, u16 firstVertex, u16 endVertex, u8* destination,
				   u32 mask, const video::SMaterial* material) const;
	//! Converts count source indices of a list, strip or fan into triangle-list indices + base.
	static void overwrite(const u16* indices, s32 base, u32 count, E_PRIMITIVE_TYPE type, u16* output);

	void getBoundingBox(u32 firstVertex, u32 endVertex, core::aabbox3df& box) const;
	void quantizeComponents(bool shortNormals, bool quantizePositions);
	void transferToHardwareBuffer(E_HARDWARE_MAPPING hint);

	//! The layout mask a material gets with this driver's renderers.
	static u32 getMaterialLayoutMask(const video::SMaterial& material, video::IVideoDriver* driver);

	//! Forgets the content after a flush; storage, layout and material stay.
	void clear()
	{
		Buffers.VertexEnd = Buffers.VertexBegin;
		Buffers.IndexEnd = Buffers.IndexBegin;
	}

	u32 getComponentMask() const { return Mask; }
	const video::S3DVertexComponentArrays& getComponents() const { return Components; }
	const CBuffers& getBuffers() const { return Buffers; }
	//! Bytes of one interleaved vertex.
	u32 getVertexSize() const { return Components.Position.Stride; }
	u32 getVertexCapacityBytes() const { return static_cast<u32>(Buffers.VertexCapacityEnd - Buffers.VertexBegin); }
	u32 getUsedVertexBytes() const { return static_cast<u32>(Buffers.VertexEnd - Buffers.VertexBegin); }
	u32 getFreeVertexBytes() const { return static_cast<u32>(Buffers.VertexCapacityEnd - Buffers.VertexEnd); }
	//! In 16-bit entries.
	u32 getIndexCapacity() const { return static_cast<u32>(Buffers.IndexCapacityEnd - Buffers.IndexBegin); }
	u32 getFreeIndexCount() const { return static_cast<u32>(Buffers.IndexCapacityEnd - Buffers.IndexEnd); }

private:
	void initComponents();
	void layout();
	u32 appendVertices(const video::S3DVertexComponentArrays& source, u16 firstVertex, u16 endVertex,
					   const video::SMaterial* material);

	video::IVideoDriver* Driver;
	video::SMaterial Material;
	video::S3DVertexComponentArrays Components;
	u32 Mask;
	core::aabbox3df BoundingBox;
	CBuffers Buffers;
	u32 ChangedID;
	E_HARDWARE_MAPPING MappingHint;
};

} // namespace scene
} // namespace zad
