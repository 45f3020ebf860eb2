#pragma once
// A textured quad that always faces the active camera, with a colour per corner.
#include "ISceneNode.h"
#include "SColor.h"
#include "dimension2d.h"

namespace zad
{
namespace scene
{

class IBillboard
{
public:
	virtual ~IBillboard() {}
	//! A zero width or height is stored as 1.
	virtual void setSize(const core::dimension2df& size) = 0;
	virtual const core::dimension2df& getSize() const = 0;
	virtual void setColor(const video::SColor& overallColor) = 0;
	virtual void setColor(const video::SColor& topColor, const video::SColor& bottomColor) = 0;
	virtual void getColor(video::SColor& topColor, video::SColor& bottomColor) const = 0;
};

class IBillboardSceneNode : public IBillboard, public ISceneNode
{
public:
	IBillboardSceneNode(s32 id, const core::vector3df& position)
		: ISceneNode(id, position, core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1))
	{
	}
	~IBillboardSceneNode() override {}
};

} // namespace scene
} // namespace zad
