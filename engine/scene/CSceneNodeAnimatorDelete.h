#pragma once
// Queues its node for deletion once the scene time passes the deletion time.
#include "ISceneNodeAnimator.h"

namespace zad
{
namespace scene
{
class ISceneManager;

class CSceneNodeAnimatorDelete : public ISceneNodeAnimator
{
public:
	//! The scene manager is borrowed; the deletion time is absolute.
	CSceneNodeAnimatorDelete(ISceneManager* manager, u32 when);

	//! Queues the node on every call after the deletion time until it is gone, unless the
	//! manager's "ZAD_Editor" parameter is set.
	void animateNode(ISceneNode* node, u32 timeMs) override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_DELETION; }
	ISceneNodeAnimator* createClone() override;

private:
	u32 DeleteTime;
	ISceneManager* SceneManager;
};

} // namespace scene
} // namespace zad
