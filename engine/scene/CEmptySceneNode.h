#pragma once
// A node without geometry that groups its children under one transformation.
#include "ISceneNode.h"

#include <typeinfo>

namespace zad
{
namespace scene
{

class CEmptySceneNode : public ISceneNode
{
public:
	//! Culling off.
	CEmptySceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id);
	//! Detached; culling stays box.
	explicit CEmptySceneNode(s32 id);

	void render(void* value) override { (void)value; }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_EMPTY; }
	//! This very class only: a derived node may register itself.
	bool isPlainGroup() const override { return typeid(*this) == typeid(CEmptySceneNode); }
	//! Null parent or manager mean this node's own; under a parent the parent holds the copy.
	using ISceneNode::clone;
	virtual ISceneNode* clone(ISceneNode* newParent, ISceneManager* newManager);

private:
	core::aabbox3df Box;
};

} // namespace scene
} // namespace zad
