#pragma once
// A node that holds one dynamic light.
#include "ISceneNode.h"
#include "SLight.h"

namespace zad
{
namespace scene
{

class ILightSceneNode : public ISceneNode
{
public:
	ILightSceneNode(s32 id, const core::vector3df& position)
		: ISceneNode(id, position, core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1))
	{
	}

	virtual void setLightData(const video::SLight& light) = 0;
	virtual const video::SLight& getLightData() const = 0;
	virtual video::SLight& getLightData() = 0;
};

} // namespace scene
} // namespace zad
