/*
 * Removes its node once an absolute time has passed, by handing it to the scene manager's deletion
 * queue rather than deleting it inside the animation call.
 */
#include "CSceneNodeAnimatorDelete.h"

#include "IAttributes.h"
#include "ISceneManager.h"

namespace zad
{
namespace scene
{

CSceneNodeAnimatorDelete::CSceneNodeAnimatorDelete(ISceneManager* manager, u32 when)
	: DeleteTime(when), SceneManager(manager)
{
}

void CSceneNodeAnimatorDelete::animateNode(ISceneNode* node, u32 timeMs)
{
	// The check is strictly later, so at exactly DeleteTime nothing is queued.
	if (!node || timeMs <= DeleteTime || !SceneManager)
		return;
	io::IAttributes* parameters = SceneManager->getParameters();
	if (parameters && parameters->getAttributeAsBool("ZAD_Editor"))
		return;
	SceneManager->addToDeletionQueue(node);
}

ISceneNodeAnimator* CSceneNodeAnimatorDelete::createClone()
{
	return new CSceneNodeAnimatorDelete(SceneManager, DeleteTime);
}

} // namespace scene
} // namespace zad
