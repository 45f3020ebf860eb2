/*
 * Implements the bone node and the maker that creates it. OnAnimate runs animators and children
 * but leaves the absolute transformation alone. updateAbsolutePositionOfAllChildren then
 * recomputes this bone and each descendant in one depth-first pass. Serialisation adds the bone
 * index and animation mode to the base attributes.
 */
#include "CBoneSceneNode.h"

#include "IAttributes.h"
#include "ISceneNodeAnimator.h"

namespace zad
{
namespace scene
{

namespace
{
// Null-terminated name list for the enum attribute, indexed by the E_BONE_ANIMATION_MODE value.
const c8* const kBoneAnimationModeNames[] = {"automatic", "animated", "unanimated", nullptr};

void refreshSubtree(ISceneNode* node)
{
	// A node is refreshed before its children, so each child combines its parent's new absolute
	// transformation.
	node->updateAbsolutePosition(false);
	const core::list<ISceneNode*>& children = node->getChildren();
	for (core::list<ISceneNode*>::ConstIterator it = children.begin(); it != children.end(); ++it)
		refreshSubtree(*it);
}
} // namespace

CBoneSceneNode::CBoneSceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id, u32 boneIndex, const c8* boneName)
	: IBoneSceneNode(parent, mgr, id), BoneIndex(boneIndex), Box(-1, -1, -1, 1, 1, 1), AnimationMode(EBAM_AUTOMATIC),
	  SkinningSpace(EBSS_LOCAL)
{
	setName(boneName);
}

void CBoneSceneNode::OnAnimate(u32 timeMs)
{
	// An invisible bone runs neither its animators nor anything below it.
	if (!isVisible())
		return;
	for (core::list<ISceneNodeAnimator*>::Iterator it = Animators.begin(); it != Animators.end(); ++it)
		(*it)->animateNode(this, timeMs);
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->OnAnimate(timeMs);
}

void CBoneSceneNode::updateAbsolutePositionOfAllChildren()
{
	refreshSubtree(this);
}

void CBoneSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addInt("BoneIndex", static_cast<s32>(BoneIndex));
	out->addEnum("AnimationMode", static_cast<s32>(AnimationMode), kBoneAnimationModeNames);
}

void CBoneSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// A negative stored index wraps to a large unsigned value.
	BoneIndex = static_cast<u32>(in->getAttributeAsInt("BoneIndex"));
	AnimationMode =
		static_cast<E_BONE_ANIMATION_MODE>(in->getAttributeAsEnumeration("AnimationMode", kBoneAnimationModeNames));
	const core::stringc boneName = in->getAttributeAsString("BoneName");
	ISceneNode::deserializeAttributes(in, options);
	// The base's "Name" replaces the bone's name only when it is there.
	if (!in->existsAttribute("Name"))
		setName(boneName);
}

IBoneSceneNode* makeBoneSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id, u32 boneIndex,
								  const c8* boneName)
{
	return new CBoneSceneNode(parent, manager, id, boneIndex, boneName);
}

} // namespace scene
} // namespace zad
