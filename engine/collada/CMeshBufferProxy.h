#pragma once
// The buffer a deformable mesh hands out in place of a source buffer: material, indices, range,
// hints and change counters are the source's; the vertex stream description is its own, so the
// owner can point positions and normals at a process buffer, at nothing, or back at the source.
#include "IMeshBuffer.h"
#include "S3DVertexComponentArrays.h"

namespace zad
{
namespace collada
{

class CMeshBufferProxy : public scene::IMeshBuffer
{
public:
	//! The source is not referenced: the owner keeps it alive; box is the owner's (not owned).
	CMeshBufferProxy(scene::IMeshBuffer* source, const core::aabbox3df* box);

	scene::IMeshBuffer* getSource() const { return Source; }
	video::S3DVertexComponentArrays& getStreams() { return Streams; }
	const video::S3DVertexComponentArrays& getStreams() const { return Streams; }
	void setBox(const core::aabbox3df* box) { Box = box; }

	scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return scene::EPT_TRIANGLES; }
	video::SMaterial& getMaterial() override { return Source->getMaterial(); }
	const video::SMaterial& getMaterial() const override { return Source->getMaterial(); }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Streams; }
	void* getVertices() override { return &Streams; }
	u32 getVertexCount() const override { return Source->getVertexCount(); }
	u32 getVertexIndexStart() const override { return Source->getVertexIndexStart(); }
	u32 getVertexIndexEnd() const override { return Source->getVertexIndexEnd(); }
	video::E_INDEX_TYPE getIndexType() const override { return Source->getIndexType(); }
	const void* getIndices() const override { return Source->getIndices(); }
	void* getIndices() override { return Source->getIndices(); }
	u32 getIndexCount() const override { return Source->getIndexCount(); }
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
	void append(const scene::IMeshBuffer*) override {}
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override
	{
		return Source->getHardwareMappingHint_Vertex();
	}
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override
	{
		return Source->getHardwareMappingHint_Index();
	}
	void setHardwareMappingHint(scene::E_HARDWARE_MAPPING hint,
								scene::E_BUFFER_TYPE buffer = scene::EBT_VERTEX_AND_INDEX) override
	{
		Source->setHardwareMappingHint(hint, buffer);
	}
	void setDirty(scene::E_BUFFER_TYPE buffer = scene::EBT_VERTEX_AND_INDEX) override { Source->setDirty(buffer); }
	u32 getChangedID_Vertex() const override { return Source->getChangedID_Vertex(); }
	u32 getChangedID_Index() const override { return Source->getChangedID_Index(); }
	//! The components pointed elsewhere than at the source's own streams (process buffers).
	u32 getStreamedComponents() const override;

	//! Points positions and normals at nothing (no deformed geometry attached).
	void detachStreams();
	//! Points positions and normals back at the source's streams (undeformed geometry).
	void showSourceStreams();

private:
	scene::IMeshBuffer* Source;
	video::S3DVertexComponentArrays Streams;
	const core::aabbox3df* Box;
};

} // namespace collada
} // namespace zad
