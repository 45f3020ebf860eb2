#pragma once
// One dynamic light kept in step with the node: registered in the light pass and handed to the
// driver when that pass is drawn.
#include "ILightSceneNode.h"

namespace zad
{
namespace scene
{

//! Attribute literals of the light types, in index order, ended by null.
extern const c8* const LightTypeNames[];

class CLightSceneNode : public ILightSceneNode
{
public:
	CLightSceneNode(s32 id, const core::vector3df& position, video::SColorf color, f32 radius);

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return BBox; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_LIGHT; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void setLightData(const video::SLight& light) override { LightData = light; }
	const video::SLight& getLightData() const override { return LightData; }
	video::SLight& getLightData() override { return LightData; }
	//! Both arguments are ignored: the copy is detached and belongs to the caller.
	using ISceneNode::clone;
	virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager);

	//! Brings transformation, direction, position, box and culling in step with the node.
	void doLightRecalc();

private:
	video::SLight LightData;
	core::aabbox3df BBox;
};

} // namespace scene
} // namespace zad
