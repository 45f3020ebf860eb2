#pragma once
// The group node built for a node record: an empty scene node that takes its name and local
// placement from the record and answers UID, scope id and user property from it.
#include "CEmptySceneNode.h"
#include "ESceneNodeTypes.h"
#include "IObject.h"

#include <typeinfo>

namespace zad
{
namespace collada
{

const scene::ESCENE_NODE_TYPE ESNT_COLLADA_NODE = static_cast<scene::ESCENE_NODE_TYPE>(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'n'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_ROOT = static_cast<scene::ESCENE_NODE_TYPE>(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'r'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_FORCE = static_cast<scene::ESCENE_NODE_TYPE>(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'f'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_MESH = static_cast<scene::ESCENE_NODE_TYPE>(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'm'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_SKIN = static_cast<scene::ESCENE_NODE_TYPE>(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 's'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_MODULAR_SKIN =
	static_cast<scene::ESCENE_NODE_TYPE>(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'M'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_PARTICLES = static_cast<scene::ESCENE_NODE_TYPE>(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'p'));
const scene::ESCENE_NODE_TYPE ESNT_COLLADA_CAMERA = static_cast<scene::ESCENE_NODE_TYPE>(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'c'));

class CSceneNode : public scene::CEmptySceneNode, public IObject
{
public:
	//! Without a record (empty handle) the node has an empty UID, empty name and identity placement.
	CSceneNode(const CColladaDatabase& database, const SNode& node);

	const c8* getUID() const override;
	const c8* getScopeID() const override;
	const c8* getUserProperty() const override;
	const c8* getUserPropertyStr() const override;
	scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_NODE; }
	//! This very class only: a derived node may register itself.
	bool isPlainGroup() const override { return typeid(*this) == typeid(CSceneNode); }
	//! Puts the record's placement back (and on every child when recursive).
	void resetTransform(bool recursive) override;

	const SNode& getNodeRecord() const { return Node; }

protected:
	SNode Node;
};

} // namespace collada
} // namespace zad
