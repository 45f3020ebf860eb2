#pragma once
// The engine's billboard: four corners rebuilt from the active camera at every render, turned by
// the node's own rotation; scale and the parent's transformation do not apply.
#include "IBillboardSceneNode.h"
#include "S3DVertex.h"

namespace zad
{
namespace scene
{

class CBillboardSceneNode : public IBillboardSceneNode
{
public:
	CBillboardSceneNode(s32 id, const core::vector3df& position, const core::dimension2df& size,
						video::SColor colorTop = video::SColor(0xFFFFFFFF),
						video::SColor colorBottom = video::SColor(0xFFFFFFFF));
	~CBillboardSceneNode() override {}

	void setSize(const core::dimension2df& size) override;
	const core::dimension2df& getSize() const override { return Size; }
	void setColor(const video::SColor& overallColor) override;
	void setColor(const video::SColor& topColor, const video::SColor& bottomColor) override;
	void getColor(video::SColor& topColor, video::SColor& bottomColor) const override;

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	void OnRegisterSceneNode() override;
	//! Rebuilds the corners from the camera; draws them only for a non-null value.
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return BBox; }
	video::SMaterial& getMaterial(u32 num) override;
	u32 getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_BILLBOARD; }
	//! White corners, this node's material, no parent.
	ISceneNode* clone() override;

	//! The corners as the last render left them (world space).
	const video::S3DVertex* getVertices() const { return Vertices; }

private:
	core::dimension2df Size;
	core::aabbox3df BBox;
	video::SMaterial Material;
	video::S3DVertex Vertices[4];
	u16 Indices[6];
};

} // namespace scene
} // namespace zad
