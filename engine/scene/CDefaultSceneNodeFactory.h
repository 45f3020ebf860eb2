#pragma once
// Makes the engine's 18 stock node kinds by type code or name through the scene manager's own
// add operations, with fixed defaults.
#include "ISceneNodeFactory.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace scene
{
class ISceneManager;

class CDefaultSceneNodeFactory : public ISceneNodeFactory
{
public:
	//! The manager is not grabbed: it owns the factory.
	explicit CDefaultSceneNodeFactory(ISceneManager* mgr);

	//! The new node, owned by its parent; null for "shdw" and unknown codes.
	ISceneNode* addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent = nullptr) override;
	//! Exact, case-sensitive names; an unknown name asks for "unkn".
	ISceneNode* addSceneNode(const c8* typeName, ISceneNode* parent = nullptr) override;
	u32 getCreatableSceneNodeTypeCount() const override { return SceneNodeTypes.size(); }
	ESCENE_NODE_TYPE getCreateableSceneNodeType(u32 idx) const override;
	const c8* getCreateableSceneNodeTypeName(u32 idx) const override;
	const c8* getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const override;
	ESCENE_NODE_TYPE getTypeFromName(const c8* name) const;

	struct SSceneNodeTypePair
	{
		SSceneNodeTypePair() : Type(ESNT_UNKNOWN) {}
		SSceneNodeTypePair(ESCENE_NODE_TYPE type, const c8* name) : Type(type), TypeName(name) {}
		ESCENE_NODE_TYPE Type;
		core::stringc TypeName;
	};

private:
	core::array<SSceneNodeTypePair> SceneNodeTypes;
	ISceneManager* Manager;
};

} // namespace scene
} // namespace zad
