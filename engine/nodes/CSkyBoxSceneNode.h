#pragma once
// Six textured squares around the viewer, drawn first (sky box pass) without depth test or
// depth writing and always centred on the active camera. An orthogonal camera gets the face it
// looks at as a flat picture over the whole render target.
#include "ISceneNode.h"
#include "S3DVertex.h"

namespace zad
{
namespace scene
{

class CSkyBoxSceneNode : public ISceneNode
{
public:
	CSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left, video::ITexture* right,
					 video::ITexture* front, video::ITexture* back, s32 id);
	~CSkyBoxSceneNode() override {}

	void OnRegisterSceneNode() override;
	//! value: the face number plus one that the node registered.
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return 6; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_SKY_BOX; }
	ISceneNode* clone() override;

	//! The face an orthogonal camera looking along the direction shows.
	static u32 faceForLook(const core::vector3df& look);

private:
	core::aabbox3df Box;
	u16 Indices[4];
	video::S3DVertex Vertices[24];
	video::SMaterial Material[6];
};

} // namespace scene
} // namespace zad
