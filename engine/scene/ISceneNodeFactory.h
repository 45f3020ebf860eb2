#pragma once
// Creates scene nodes by kind code or kind name (scene files name kinds by their names).
#include "ESceneNodeTypes.h"
#include "IReferenceCounted.h"

namespace zad
{
namespace scene
{
class ISceneNode;

class ISceneNodeFactory : public virtual IReferenceCounted
{
public:
	~ISceneNodeFactory() override {}
	//! Creates and attaches a node (null parent: the root); null when the kind is unknown.
	virtual ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent = nullptr) = 0;
	virtual ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) = 0;
	virtual u32 getCreatableSceneNodeTypeCount() const = 0;
	virtual ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 idx) const = 0;
	virtual const c8* getCreateableSceneNodeTypeName(u32 idx) const = 0;
	virtual const c8* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const = 0;
};

} // namespace scene
} // namespace zad
