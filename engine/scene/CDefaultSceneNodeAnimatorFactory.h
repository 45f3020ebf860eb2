#pragma once
// Makes the engine's stock animators by kind or kind name with fixed defaults, for scene files.
#include "ISceneNodeAnimatorFactory.h"

namespace zad
{
namespace gui
{
class ICursorControl;
}
namespace scene
{
class ISceneManager;

class CDefaultSceneNodeAnimatorFactory : public ISceneNodeAnimatorFactory
{
public:
	//! The scene manager is borrowed (it owns the factory); the cursor control is grabbed.
	CDefaultSceneNodeAnimatorFactory(ISceneManager* mgr, gui::ICursorControl* crs);
	~CDefaultSceneNodeAnimatorFactory() override;

	ISceneNodeAnimator* createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type, ISceneNode* target) override;
	ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, ISceneNode* target) override;
	u32 getCreatableSceneNodeAnimatorTypeCount() const override;
	ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32 idx) const override;
	const c8* getCreateableSceneNodeAnimatorTypeName(u32 idx) const override;
	const c8* getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const override;

private:
	ESCENE_NODE_ANIMATOR_TYPE getTypeFromName(const c8* name) const;
	ISceneNodeAnimator* createCameraAnimator(ESCENE_NODE_ANIMATOR_TYPE type) const;

	ISceneManager* Manager;
	gui::ICursorControl* CursorControl;
};

} // namespace scene
} // namespace zad
