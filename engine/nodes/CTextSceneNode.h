#pragma once
// A text drawn in screen space with a GUI font, centred where the node's absolute position
// lands on the screen; it keeps its pixel size at any distance.
#include "ITextSceneNode.h"
#include "zadString.h"

namespace zad
{
namespace gui
{
class IGUIFont;
}
namespace scene
{
class ISceneCollisionManager;

class CTextSceneNode : public ITextSceneNode
{
public:
	CTextSceneNode(s32 id, gui::IGUIFont* font, ISceneCollisionManager* collisionManager,
				   const core::vector3df& position, const wchar_t* text, video::SColor color);
	~CTextSceneNode() override;

	void setText(const wchar_t* text) override;
	void setTextColor(video::SColor color) override { TextColor = color; }
	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }

	const core::stringw& getText() const { return Text; }

private:
	core::stringw Text;
	video::SColor TextColor;
	gui::IGUIFont* Font;
	//! Borrowed from the scene manager.
	ISceneCollisionManager* CollisionManager;
	core::aabbox3df Box;
};

} // namespace scene
} // namespace zad
