#pragma once
// Creates animators by kind or kind name (scene files name kinds by their names).
#include "ESceneNodeTypes.h"
#include "IReferenceCounted.h"

namespace zad
{
namespace scene
{
class ISceneNode;
class ISceneNodeAnimator;

class ISceneNodeAnimatorFactory : public virtual IReferenceCounted
{
public:
	~ISceneNodeAnimatorFactory() override {}
	//! Creates the animator, adds it to the node when there is one, and returns it (the caller
	//! drops it); null for an unknown kind.
	virtual ISceneNodeAnimator* createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type, ISceneNode* target) = 0;
	virtual ISceneNodeAnimator* createSceneNodeAnimator(const c8* typeName, ISceneNode* target) = 0;
	virtual u32 getCreatableSceneNodeAnimatorTypeCount() const = 0;
	virtual ESCENE_NODE_ANIMATOR_TYPE getCreateableSceneNodeAnimatorType(u32 idx) const = 0;
	virtual const c8* getCreateableSceneNodeAnimatorTypeName(u32 idx) const = 0;
	virtual const c8* getCreateableSceneNodeAnimatorTypeName(ESCENE_NODE_ANIMATOR_TYPE type) const = 0;
};

} // namespace scene
} // namespace zad
