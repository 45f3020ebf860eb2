/*
 * Draws a wide string with a grabbed GUI font at the screen point the collision manager computes
 * from the node's absolute position, during the transparent pass.
 */
#include "CTextSceneNode.h"

#include "IGUIFont.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"

namespace zad
{
namespace scene
{

CTextSceneNode::CTextSceneNode(s32 id, gui::IGUIFont* font, ISceneCollisionManager* collisionManager,
							   const core::vector3df& position, const wchar_t* text, video::SColor color)
	: ITextSceneNode(id, position), Text(text ? text : L""), TextColor(color), Font(font),
	  CollisionManager(collisionManager), Box(-1, -1, -1, 1, 1, 1)
{
	// Grabbed here and dropped in the destructor; a null font is kept and makes render draw
	// nothing.
	if (Font)
		Font->addReference();
	setAutomaticCulling(0);
}

CTextSceneNode::~CTextSceneNode()
{
	if (Font)
		Font->drop();
}

void CTextSceneNode::setText(const wchar_t* text)
{
	// Copied through a temporary: the text may be this node's own buffer.
	const core::stringw copy(text ? text : L"");
	Text = copy;
}

void CTextSceneNode::OnRegisterSceneNode()
{
	// Registered in the transparent pass so the text comes after solid geometry; the base call
	// still registers the children.
	if (isVisible())
		SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT);
	ISceneNode::OnRegisterSceneNode();
}

void CTextSceneNode::render(void* value)
{
	(void)value;
	if (!Font || !CollisionManager)
		return;
	const core::position2di p = CollisionManager->getScreenCoordinatesFrom3DPosition(
		getAbsolutePosition(), SceneManager ? SceneManager->getActiveCamera() : nullptr);
	// A one-pixel rectangle at p with both centring flags set centres the text on that point.
	Font->drawText(Text.c_str(), core::rect<s32>(p.X, p.Y, p.X + 1, p.Y + 1), TextColor, true, true, nullptr);
}

} // namespace scene
} // namespace zad
