#pragma once
// One texture stretched over part of a sphere around the viewer, drawn in the sky box pass
// without depth test or writing and centred on the active camera.
#include "CMeshBuffer.h"
#include "ISceneNode.h"

namespace zad
{
namespace scene
{

class CSkyDomeSceneNode : public ISceneNode
{
public:
	//! horiRes and vertRes are limited to 1..255 so that every vertex has a 16-bit index.
	CSkyDomeSceneNode(video::ITexture* texture, u32 horiRes, u32 vertRes, f64 texturePercentage,
					  f64 spherePercentage, s32 id);
	~CSkyDomeSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return Buffer->getBoundingBox(); }
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }

	const SMeshBuffer* getBuffer() const { return Buffer; }

private:
	SMeshBuffer* Buffer;
};

} // namespace scene
} // namespace zad
