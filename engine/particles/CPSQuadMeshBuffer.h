#pragma once
// The template quad of particle billboards: which vertex components exist, the texture
// coordinates and index pattern of one quad, and the material the particles are drawn with.
#include "IMeshBuffer.h"
#include "S3DVertexComponentArrays.h"
#include "zadArray.h"

namespace zad
{
namespace ps
{

class CPSQuadMeshBuffer : public scene::IMeshBuffer
{
public:
	CPSQuadMeshBuffer();
	~CPSQuadMeshBuffer() override;

	scene::E_PRIMITIVE_TYPE getPrimitiveType() const override { return scene::EPT_TRIANGLES; }
	//! The bound material, or a default one until a material is bound.
	video::SMaterial& getMaterial() override { return material ? *material : defaultMaterial; }
	const video::SMaterial& getMaterial() const override { return material ? *material : defaultMaterial; }
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &templateArrays; }
	void* getVertices() override { return &templateArrays; }
	u32 getVertexCount() const override { return 4; }
	video::E_INDEX_TYPE getIndexType() const override { return video::EIT_16BIT; }
	const void* getIndices() const override { return templateIndices.const_pointer(); }
	void* getIndices() override { return templateIndices.pointer(); }
	u32 getIndexCount() const override { return templateIndices.size(); }
	const core::aabbox3df& getBoundingBox() const override { return boundingBox; }
	void setBoundingBox(const core::aabbox3df&) override {}
	void recalculateBoundingBox() override {}
	const core::vector3df& getPosition(u32) const override { return zeroVector; }
	core::vector3df& getPosition(u32) override { return zeroVector; }
	const core::vector3df& getNormal(u32) const override { return zeroVector; }
	core::vector3df& getNormal(u32) override { return zeroVector; }
	const core::vector2df& getTCoords(u32, u32) const override { return templateTexCoords[0]; }
	core::vector2df& getTCoords(u32, u32) override { return templateTexCoords[0]; }
	void append(const void*, u32, const u16*, u32) override {}
	void append(const scene::IMeshBuffer*) override {}
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Vertex() const override { return scene::EHM_STREAM; }
	scene::E_HARDWARE_MAPPING getHardwareMappingHint_Index() const override { return scene::EHM_STREAM; }
	void setHardwareMappingHint(scene::E_HARDWARE_MAPPING, scene::E_BUFFER_TYPE) override {}
	void setDirty(scene::E_BUFFER_TYPE) override {}
	u32 getChangedID_Vertex() const override { return 0; }
	u32 getChangedID_Index() const override { return 0; }

	//! Not owned; null until the particle node binds a material.
	video::SMaterial* material;
	video::S3DVertexComponentArrays templateArrays;
	core::array<u16> templateIndices;
	core::aabbox3df boundingBox;
	core::vector3df zeroVector;
	video::SColor templateColor;
	core::vector2df templateTexCoords[4];
	//! Answered while no material is bound.
	video::SMaterial defaultMaterial;
};

} // namespace ps
} // namespace zad
