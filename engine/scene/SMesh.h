#pragma once
// The general-purpose mesh: buffers in order and a box that its builder sets.
#include "IMesh.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{

class SMesh : public IMesh
{
public:
	SMesh() {}
	~SMesh() override;

	u32 getMeshBufferCount() const override { return MeshBuffers.size(); }
	IMeshBuffer* getMeshBuffer(u32 i) const override { return MeshBuffers[i]; }
	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
	const core::aabbox3df& getBoundingBox() const override { return BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { BoundingBox = box; }
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue) override;
	core::stringc getUserProperty() const override { return UserProperty; }

	//! Grabs the buffer; null is ignored. The box is not updated.
	void addMeshBuffer(IMeshBuffer* buffer);

	core::stringc UserProperty;
	core::array<IMeshBuffer*> MeshBuffers;
	core::aabbox3df BoundingBox;
};

} // namespace scene
} // namespace zad
