#pragma once
// The stock dummy transformation node: draws nothing, is never culled, and splits a whole
// matrix into position, rotation and scale.
#include "IDummyTransformationSceneNode.h"

namespace zad
{
namespace scene
{

class CDummyTransformationSceneNode : public IDummyTransformationSceneNode
{
public:
	explicit CDummyTransformationSceneNode(s32 id);
	~CDummyTransformationSceneNode() override {}

	void render(void* value) override { (void)value; }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_DUMMY_TRANSFORMATION; }
	ISceneNode* clone() override;

	core::matrix4& getRelativeTransformationMatrix() override { return RelativeTransformationMatrix; }
	void setRelativeTransformationMatrix(const core::matrix4& matrix) override;

private:
	core::matrix4 RelativeTransformationMatrix;
	core::aabbox3df Box;
};

} // namespace scene
} // namespace zad
