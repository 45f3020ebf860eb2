#pragma once
// A mesh buffer that owns no geometry: a material, a stream description, a vertex range, 16-bit
// indices and a box, all belonging to its creator, which re-points it when that memory moves.
#include "IMeshBuffer.h"
#include "S3DVertexComponentArrays.h"
#include "SMaterial.h"

namespace zad
{
namespace scene
{

class CColladaMeshBufferRef : public IMeshBuffer
{
public:
	CColladaMeshBufferRef(video::SMaterial& material, const video::S3DVertexComponentArrays& streams, u32 start,
						  u32 end, u16* indices, u32 indexCount, const core::aabbox3df& box);

	//! Replaces every reference at once; both change ids grow so cached copies are refreshed.
	void setReferences(video::SMaterial& material, const video::S3DVertexComponentArrays& streams, u32 start,
					   u32 end, u16* indices, u32 indexCount, const core::aabbox3df& box);

	E_PRIMITIVE_TYPE getPrimitiveType() const override { return EPT_TRIANGLES; }
	video::SMaterial& getMaterial() override { return *Material; }
	const video::SMaterial& getMaterial() const override { return *Material; }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Streams; }
	void* getVertices() override { return &Streams; }
	u32 getVertexCount() const override { return End - Start; }
	u32 getVertexIndexStart() const override { return Start; }
	u32 getVertexIndexEnd() const override { return End; }
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return Indices; }
	void* getIndices() override { return Indices; }
	u32 getIndexCount() const override { return IndexCount; }
	const core::aabbox3df& getBoundingBox() const override { return *Box; }
	void setBoundingBox(const core::aabbox3df&) override {}
	void recalculateBoundingBox() override {}
	const core::vector3df& getPosition(u32 i) const override;
	core::vector3df& getPosition(u32 i) override;
	const core::vector3df& getNormal(u32 i) const override;
	core::vector3df& getNormal(u32 i) override;
	const core::vector2df& getTCoords(u32 i, u32 set = 0) const override;
	core::vector2df& getTCoords(u32 i, u32 set = 0) override;
	void append(const void*, u32, const u16*, u32) override {}
	void append(const IMeshBuffer*) override {}
	E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return VertexHint; }
	E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return IndexHint; }
	void setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	void setDirty(E_BUFFER_TYPE buffer = EBT_VERTEX_AND_INDEX) override;
	u32 getChangedID_Vertex() const override { return VertexChangedId; }
	u32 getChangedID_Index() const override { return IndexChangedId; }
	//! What the creator said it rewrites before every draw; all components until it says so.
	u32 getStreamedComponents() const override { return Streamed; }
	void setStreamedComponents(u32 components) { Streamed = components; }

	video::S3DVertexComponentArrays& getStreams() { return Streams; }

private:
	video::SMaterial* Material;
	video::S3DVertexComponentArrays Streams;
	u32 Start;
	u32 End;
	u16* Indices;
	u32 IndexCount;
	const core::aabbox3df* Box;
	u32 VertexChangedId;
	u32 IndexChangedId;
	E_HARDWARE_MAPPING VertexHint;
	E_HARDWARE_MAPPING IndexHint;
	u32 Streamed;
};

} // namespace scene
} // namespace zad
