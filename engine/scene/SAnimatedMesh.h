#pragma once
// The general-purpose animated mesh: one mesh per frame; buffer queries go to frame 0.
#include "IAnimatedMesh.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{

class SAnimatedMesh : public IAnimatedMesh
{
public:
	explicit SAnimatedMesh(E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) : Type(type) {}
	~SAnimatedMesh() override;

	u32 getFrameCount() const override { return Meshes.size(); }
	//! Null without meshes; no bound check otherwise. The loop arguments are ignored.
	IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) override;
	u32 getMeshBufferCount() const override { return Meshes.empty() ? 0 : Meshes[0]->getMeshBufferCount(); }
	IMeshBuffer* getMeshBuffer(u32 i) const override { return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(i); }
	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override
	{
		return Meshes.empty() ? nullptr : Meshes[0]->getMeshBuffer(material);
	}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue) override;
	E_ANIMATED_MESH_TYPE getMeshType() const override { return Type; }

	//! Grabs the mesh as the next frame; null is ignored. The box is not updated.
	void addMesh(IMesh* mesh);
	//! Frame 0's box grown by the others'; the zero box without frames.
	void recalculateBoundingBox();

	core::aabbox3df Box;
	core::array<IMesh*> Meshes;
	E_ANIMATED_MESH_TYPE Type;
};

} // namespace scene
} // namespace zad
