#pragma once
// A scene node that shows a wide-character text.
#include "ISceneNode.h"
#include "SColor.h"

namespace zad
{
namespace scene
{

class IText
{
public:
	virtual ~IText() {}
	//! Null gives an empty text.
	virtual void setText(const wchar_t* text) = 0;
	virtual void setTextColor(video::SColor color) = 0;
};

class ITextSceneNode : public IText, public ISceneNode
{
public:
	ITextSceneNode(s32 id, const core::vector3df& position)
		: ISceneNode(id, position, core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1))
	{
	}
	ESCENE_NODE_TYPE getType() const override { return ESNT_TEXT; }
};

} // namespace scene
} // namespace zad
