/*
 * Builds a group node from a node record: the constructor copies the record's name and local
 * placement once, the getters read straight from the record, and resetTransform restores that
 * placement, optionally down the subtree.
 */
#include "CSceneNode.h"

namespace zad
{
namespace collada
{

namespace
{
// Null ids become empty strings, so callers can compare the result without a null check.
const c8* orEmpty(const c8* text) { return text ? text : ""; }
} // namespace

CSceneNode::CSceneNode(const CColladaDatabase& database, const SNode& node)
	: scene::CEmptySceneNode(-1), IObject(database), Node(node)
{
	if (!Node)
		return;
	setName(Node.name());
	setPosition(Node.position());
	setRotation(Node.rotation());
	setScale(Node.scale());
}

const c8* CSceneNode::getUID() const { return Node ? orEmpty(Node.id()) : ""; }

const c8* CSceneNode::getScopeID() const { return Node ? orEmpty(Node.scopeId()) : ""; }

const c8* CSceneNode::getUserProperty() const { return Node ? Node.userProperty() : nullptr; }

const c8* CSceneNode::getUserPropertyStr() const { return Node ? Node.userProperty() : nullptr; }

void CSceneNode::resetTransform(bool recursive)
{
	if (Node)
	{
		setPosition(Node.position());
		setRotation(Node.rotation());
		setScale(Node.scale());
	}
	if (!recursive)
		return;
	for (core::list<scene::ISceneNode*>::ConstIterator it = getChildren().begin(); it != getChildren().end(); ++it)
		(*it)->resetTransform(true);
}

} // namespace collada
} // namespace zad
