#pragma once
// An invisible node that only carries a transformation for its children, settable as a whole
// matrix.
#include "ISceneNode.h"
#include "matrix4.h"

namespace zad
{
namespace scene
{

class IDummyTransformationSceneNode : public ISceneNode
{
public:
	IDummyTransformationSceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
								  const core::vector3df& scale)
		: ISceneNode(id, position, rotation, scale)
	{
	}

	//! The stored matrix; writing through it moves nothing (only the setter splits it).
	virtual core::matrix4& getRelativeTransformationMatrix() = 0;
	//! Splits the matrix into the node's position, rotation and scale.
	virtual void setRelativeTransformationMatrix(const core::matrix4& matrix) = 0;
};

} // namespace scene
} // namespace zad
