/*
 * Implements the base scene node, a reference-counted tree in which each parent holds a reference
 * to every child. Setters only raise bits in NodeFlags; getRelativeTransformation rebuilds the
 * local matrix lazily, and updateAbsoluteOfThisNode multiplies it with the parent's absolute
 * matrix. The per-frame passes (registration, animation, time update) run depth-first, and
 * OnAnimate clears a node's changed bit only after its children have used it. The file also holds
 * the name, UID, scope and type look-ups, attribute saving and loading, deep cloning and a debug
 * printout of the tree.
 */
#include "ISceneNode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "IAttributes.h"
#include "ISceneNodeAnimator.h"
#include "ITriangleSelector.h"
#include "os.h"

namespace zad
{
namespace scene
{

// Indexed by culling states 0 to 4 and ended by null for the enumeration reader; EAC_FRUSTUM_BOX_3
// is mapped to index 4 when writing and back when reading.
const c8* const AutomaticCullingNames[] = {"false", "box", "frustum_box", "frustum_sphere", "frustum_box_3", nullptr};

namespace
{
// The three changed bits that the setters raise and getRelativeTransformation clears.
const s32 kTransformChanged = ESNF_SCALE_CHANGED | ESNF_ROTATION_CHANGED | ESNF_POSITION_CHANGED;
// The mask getRelativeTransformation tests: when none of these bits is set, the cached matrix is
// returned untouched.
const s32 kAnyTransformBit = 0x3F;
//! Scale or rotation animated or changed: the rotation block must be rebuilt.
const s32 kRotationBlockBits = ESNF_SCALE_ANIMATED | ESNF_ROTATION_ANIMATED | ESNF_SCALE_CHANGED | ESNF_ROTATION_CHANGED;
//! Any transform bit or the parent-changed bit: the absolute matrix is stale.
const s32 kAbsoluteStaleBits = 0xBF;
// A new node starts with all three changed bits set, so the constructor's first update builds both
// matrices from the given position, rotation and scale.
const s32 kInitialFlags = kTransformChanged;

// True within 1e-6 on either side of 1; for example 1.0000005 counts as unit, so postScale is
// skipped for it.
bool isUnitScale(f32 s)
{
	return s + 0.000001f >= 1.0f && s - 0.000001f <= 1.0f;
}

//! Equal lengths and equal characters with ASCII A to Z folded; other bytes compare unchanged.
bool sameTextIgnoringAsciiCase(const c8* a, const c8* b)
{
	// Comparing lengths first lets the loop stop on a's terminator alone, since b then has the
	// same length.
	if (std::strlen(a) != std::strlen(b))
		return false;
	for (; *a; ++a, ++b)
	{
		c8 ca = *a;
		c8 cb = *b;
		if (ca >= 'A' && ca <= 'Z')
			ca = static_cast<c8>(ca - 'A' + 'a');
		if (cb >= 'A' && cb <= 'Z')
			cb = static_cast<c8>(cb - 'A' + 'a');
		if (ca != cb)
			return false;
	}
	return true;
}

// Chooses which of a node's three texts findByKey compares.
enum ELookUpKey
{
	ELK_NAME,
	ELK_UID,
	ELK_SCOPE
};

// Any value outside the three cases falls back to the name.
const c8* keyOf(const ISceneNode* node, ELookUpKey key)
{
	switch (key)
	{
	case ELK_UID:
		return node->getUID();
	case ELK_SCOPE:
		return node->getScopeID();
	default:
		return node->getName();
	}
}

// Searches pre-order: the node itself, then each child's whole subtree in list order. For a root A
// with children B (which has child D) and C, the order is A, B, D, C, and the first match wins.
const ISceneNode* findByKey(const ISceneNode* node, const c8* text, ELookUpKey key)
{
	if (sameTextIgnoringAsciiCase(keyOf(node, key), text))
		return node;
	for (core::list<ISceneNode*>::ConstIterator it = node->getChildren().begin(); it != node->getChildren().end(); ++it)
	{
		const ISceneNode* found = findByKey(*it, text, key);
		if (found)
			return found;
	}
	return nullptr;
}

//! The quaternion divided by its length unless its squared length is exactly 1 (divides, unlike
//! quaternion::normalize, which multiplies by the reciprocal).
core::quaternion dividedByLength(f32 x, f32 y, f32 z, f32 w)
{
	const f32 n = x * x + y * y + z * z + w * w;
	// The test is exact: a squared length of 1.0000001 is still divided, and only exactly 1 is
	// left as it is.
	if (n != 1.0f)
	{
		const f32 len = std::sqrt(n);
		x /= len;
		y /= len;
		z /= len;
		w /= len;
	}
	return core::quaternion(x, y, z, w);
}

//! The quaternion of a rotation matrix, the inverse of the relative matrix's rotation block.
core::quaternion quaternionFromMatrix(const core::matrix4& m)
{
	f32 x, y, z, w;
	// Branches on the trace: when it is positive, w comes from it; otherwise the largest diagonal
	// element chooses which component the square root yields, keeping s away from zero. For the
	// identity, t = 3, s = 2, r = 0.25, x = y = z = 0 and w = 1.
	const f32 t = m[0] + m[5] + m[10];
	if (t > 0.0f)
	{
		const f32 s = std::sqrt(t + 1.0f);
		const f32 r = 0.5f / s;
		x = r * (m[9] - m[6]);
		y = r * (m[2] - m[8]);
		z = r * (m[4] - m[1]);
		w = 0.5f * s;
	}
	else if (m[0] > m[5] && m[0] > m[10])
	{
		const f32 s = std::sqrt(m[0] + 1.0f - m[5] - m[10]);
		const f32 r = 0.5f / s;
		x = 0.5f * s;
		y = r * (m[1] + m[4]);
		z = r * (m[8] + m[2]);
		w = r * (m[9] - m[6]);
	}
	else if (m[5] > m[10])
	{
		const f32 s = std::sqrt(m[5] + 1.0f - m[0] - m[10]);
		const f32 r = 0.5f / s;
		x = r * (m[1] + m[4]);
		y = 0.5f * s;
		z = r * (m[6] + m[9]);
		w = r * (m[2] - m[8]);
	}
	else
	{
		const f32 s = std::sqrt(m[10] + 1.0f - m[0] - m[5]);
		const f32 r = 0.5f / s;
		x = r * (m[2] + m[8]);
		y = r * (m[6] + m[9]);
		z = 0.5f * s;
		w = r * (m[4] - m[1]);
	}
	return dividedByLength(x, y, z, w);
}

//! Euler degrees of an old-style "Rotation" attribute. The degree factor is the float
//! 0.017453294 on purpose (not the float nearest to pi/180): files written so read back alike.
core::quaternion quaternionFromEulerDegrees(const core::vector3df& degrees)
{
	const f32 k = 0.017453294f;
	// Each angle is turned into radians in float, rounded to f32 and only then halved in double.
	// For (90, 0, 0) the result is x = w ≈ 0.7071 and y = z = 0.
	const f64 hx = static_cast<f32>(degrees.X * k) * 0.5;
	const f64 hy = static_cast<f32>(degrees.Y * k) * 0.5;
	const f64 hz = static_cast<f32>(degrees.Z * k) * 0.5;
	const f64 sr = std::sin(hx), cr = std::cos(hx);
	const f64 sp = std::sin(hy), cp = std::cos(hy);
	const f64 sy = std::sin(hz), cy = std::cos(hz);
	const f32 x = static_cast<f32>(sr * cp * cy - cr * sp * sy);
	const f32 y = static_cast<f32>(cr * sp * cy + sr * cp * sy);
	const f32 z = static_cast<f32>(cr * cp * sy - sr * sp * cy);
	const f32 w = static_cast<f32>(cr * cp * cy + sr * sp * sy);
	return dividedByLength(x, y, z, w);
}

typedef core::list<ISceneNodeAnimator*> AnimatorList;

//! Unbinds animator from node, takes it out of the list and gives up the list's reference;
//! nothing when the list does not hold it.
void unbindAnimator(AnimatorList& animators, ISceneNodeAnimator* animator, ISceneNode* node)
{
	for (AnimatorList::Iterator it = animators.begin(); it != animators.end(); ++it)
	{
		if (*it != animator)
			continue;
		// onUnbind runs before the drop, while the list's reference still keeps the animator
		// alive.
		animator->onUnbind(node);
		animators.erase(it);
		animator->drop();
		// Only the first matching entry goes. addAnimator does not check for duplicates, so an
		// animator added twice keeps its other entry.
		return;
	}
}

//! Unbinds every animator of the list from node and empties the list.
void unbindAnimators(AnimatorList& animators, ISceneNode* node)
{
	// Each animator is unbound and dropped during the walk, and the list is cleared only
	// afterwards, so the iterators stay valid.
	for (AnimatorList::Iterator it = animators.begin(); it != animators.end(); ++it)
	{
		(*it)->onUnbind(node);
		(*it)->drop();
	}
	animators.clear();
}
} // namespace

// The parent link is made before the first updateAbsoluteOfThisNode. With a parent, the absolute
// matrix is the parent's times the relative one; otherwise it is the relative matrix itself.
// addChild gives the parent a reference of its own.
ISceneNode::ISceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id, const core::vector3df& position,
					   const core::quaternion& rotation, const core::vector3df& scale)
	: Position(position), Rotation(rotation), Scale(scale), Parent(nullptr), ID(id), SceneManager(mgr),
	  TriangleSelector(nullptr), AutomaticCullingState(EAC_BOX), OptionFlags(0), NodeFlags(kInitialFlags),
	  QuietSubtree(-1), IsVisible(1), DebugDataVisible(0), GameData(nullptr), CameraOffset(0.0f), RenderingLayer(0)
{
	if (parent)
		parent->addChild(this);
	updateAbsoluteOfThisNode();
}

// Starts detached and without a manager; setParent gives it the parent's manager when it is
// attached.
ISceneNode::ISceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
					   const core::vector3df& scale)
	: Position(position), Rotation(rotation), Scale(scale), Parent(nullptr), ID(id), SceneManager(nullptr),
	  TriangleSelector(nullptr), AutomaticCullingState(EAC_BOX), OptionFlags(0), NodeFlags(kInitialFlags),
	  QuietSubtree(-1), IsVisible(1), DebugDataVisible(0), GameData(nullptr), CameraOffset(0.0f), RenderingLayer(0)
{
	updateAbsoluteOfThisNode();
}

ISceneNode::~ISceneNode()
{
	// Back links are cleared before the drop, so a child still held elsewhere does not point at a
	// destroyed parent or at the manager.
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
	{
		(*it)->Parent = nullptr;
		(*it)->SceneManager = nullptr;
		(*it)->drop();
	}
	Children.clear();
	// Gives up the reference taken by setTriangleSelector.
	if (TriangleSelector)
		TriangleSelector->drop();
	// Already dropped by onDelete; only the list cells go.
	Animators.clear();
	BindedAnimators.clear();
}

// Must run before destruction. The destructor frees only the list cells, so without this call the
// animators are never unbound or dropped.
void ISceneNode::onDelete()
{
	removeBindedAnimators();
	removeAnimators();
}

// ---------------------------------------------------------------------------------------------
// Transformations

const core::matrix4& ISceneNode::getRelativeTransformation() const
{
	// RelativeTransformation and NodeFlags are written inside this const method, so the lazy
	// rebuild stays hidden from callers.
	if ((NodeFlags & kAnyTransformBit) == 0)
		return RelativeTransformation;
	core::matrix4& m = RelativeTransformation;
	// When only the position changed, the rotation block is kept and only the translation is
	// rewritten.
	if (NodeFlags & kRotationBlockBits)
	{
		// Used as stored, without normalising.
		const f32 x = Rotation.X, y = Rotation.Y, z = Rotation.Z, w = Rotation.W;
		// The standard rotation of a unit quaternion. For example (0, 0, 0.7071, 0.7071), 90°
		// about Z, gives m[0] = 0, m[1] = -1, m[4] = 1 and m[5] = 0.
		m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
		m[1] = 2.0f * x * y - 2.0f * z * w;
		m[2] = 2.0f * x * z + 2.0f * y * w;
		m[4] = 2.0f * x * y + 2.0f * z * w;
		m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
		m[6] = 2.0f * y * z - 2.0f * x * w;
		m[8] = 2.0f * x * z - 2.0f * y * w;
		m[9] = 2.0f * y * z + 2.0f * x * w;
		m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
		m[3] = m[7] = m[11] = 0.0f;
		m[15] = 1.0f;
		// All three axes must be near 1 for the scale to be skipped; a single axis off, as in (2,
		// 1, 1), is enough to apply it.
		if (!(isUnitScale(Scale.X) && isUnitScale(Scale.Y) && isUnitScale(Scale.Z)))
			m.postScale(Scale); // the point is scaled before it is rotated
	}
	// Clears the definitely-identity flag, as the rotation block's writes do.
	m.setTranslation(Position);
	// Only the changed bits are cleared here; bits set through setIsAnimated stay until
	// setIsAnimated clears them.
	NodeFlags &= ~kTransformChanged;
	return m;
}

// Splits the matrix into position, rotation and scale and stores it as given. The changed bits
// then make the next getRelativeTransformation rebuild the matrix from those parts, replacing the
// stored one.
void ISceneNode::setRelativeTransformation(const core::matrix4& mat)
{
	setPosition(mat.getTranslation());
	setRotation(quaternionFromMatrix(mat));
	setScale(mat.getScale());
	RelativeTransformation = mat;
	NodeFlags |= kTransformChanged;
}

// Marks the matrix changed so that children recompute against it. The next
// updateAbsoluteOfThisNode overwrites it if any of this node's stale bits is set.
void ISceneNode::setAbsoluteTransformation(core::matrix4& mat)
{
	AbsoluteTransformation = mat;
	NodeFlags |= ESNF_ABSOLUTE_CHANGED;
}

// With a parent, the matrix is recomputed when the parent's absolute matrix changed or this node's
// own bits are stale; a root node checks only its own bits.
void ISceneNode::updateAbsoluteOfThisNode()
{
	if (Parent)
	{
		if ((Parent->NodeFlags & ESNF_ABSOLUTE_CHANGED) || (NodeFlags & kAbsoluteStaleBits))
		{
			// Relative first, then the parent's.
			Parent->getAbsoluteTransformation().mult34(getRelativeTransformation(), AbsoluteTransformation);
			// Marks this node as changed for its own children and its box as stale, and clears the
			// parent-changed bit that setParent raised.
			NodeFlags = (NodeFlags | ESNF_ABSOLUTE_CHANGED | ESNF_BOX_STALE) & ~ESNF_PARENT_CHANGED;
		}
		return;
	}
	if (NodeFlags & kAbsoluteStaleBits)
	{
		AbsoluteTransformation = getRelativeTransformation();
		NodeFlags = (NodeFlags | ESNF_ABSOLUTE_CHANGED | ESNF_BOX_STALE) & ~ESNF_PARENT_CHANGED;
	}
}

// Runs depth-first, so with updateChildren each child recomputes after its parent and uses the
// parent's new matrix.
void ISceneNode::updateAbsolutePosition(bool updateChildren)
{
	updateAbsoluteOfThisNode();
	if (!updateChildren)
		return;
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->updateAbsolutePosition(true);
}

// Each output axis starts at the translation and adds, for every input axis, the smaller and the
// larger of the two products; the result is the tight axis-aligned box. With the 90° Z rotation
// and zero translation, (0,0,0)-(1,2,3) becomes (0,-1,0)-(2,0,3). The stored
// AbsoluteTransformation is used as it is, so it must be current.
const core::aabbox3df& ISceneNode::getTransformedBoundingBox() const
{
	if ((NodeFlags & ESNF_BOX_STALE) == 0)
		return TransformedBoundingBox;
	const core::aabbox3df& b = getBoundingBox();
	const core::matrix4& m = AbsoluteTransformation;
	const f32 bmin[3] = {b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z};
	const f32 bmax[3] = {b.MaxEdge.X, b.MaxEdge.Y, b.MaxEdge.Z};
	f32 outMin[3], outMax[3];
	for (s32 i = 0; i < 3; ++i)
	{
		outMin[i] = outMax[i] = m[12 + i];
		for (s32 j = 0; j < 3; ++j)
		{
			const f32 a = m[i + 4 * j] * bmin[j];
			const f32 c = m[i + 4 * j] * bmax[j];
			outMin[i] += a < c ? a : c;
			outMax[i] += a < c ? c : a;
		}
	}
	TransformedBoundingBox = core::aabbox3df(outMin[0], outMin[1], outMin[2], outMax[0], outMax[1], outMax[2]);
	NodeFlags &= ~ESNF_BOX_STALE;
	return TransformedBoundingBox;
}

// The setters only raise a bit; the matrices are rebuilt later by getRelativeTransformation and
// updateAbsoluteOfThisNode.
void ISceneNode::setScale(const core::vector3df& scale)
{
	Scale = scale;
	NodeFlags |= ESNF_SCALE_CHANGED;
}

void ISceneNode::setRotation(const core::quaternion& rotation)
{
	Rotation = rotation;
	NodeFlags |= ESNF_ROTATION_CHANGED;
}

void ISceneNode::setPosition(const core::vector3df& position)
{
	Position = position;
	NodeFlags |= ESNF_POSITION_CHANGED;
}

// An animated scale or rotation bit makes getRelativeTransformation rebuild the rotation block
// whenever it rebuilds at all, because that method never clears these bits.
void ISceneNode::setIsAnimated(ESCENE_NODE_ANIMATION_FLAG flag, bool animated)
{
	if (animated)
		NodeFlags |= flag;
	else
		NodeFlags &= ~static_cast<s32>(flag);
}

// Setting EOF_STATIC makes OnAnimate and OnUpdateTime skip this node together with its whole
// subtree.
void ISceneNode::SetOption(E_OPTION_FLAG option, bool value)
{
	if (value)
		OptionFlags |= option;
	else
		OptionFlags &= ~static_cast<u32>(option);
}

void ISceneNode::setIsDebugObject(bool debugObject)
{
	if (debugObject)
		NodeFlags |= ESNF_DEBUG_OBJECT;
	else
		NodeFlags &= ~ESNF_DEBUG_OBJECT;
}

// ---------------------------------------------------------------------------------------------
// Per-frame traversals

void ISceneNode::OnRegisterSceneNode()
{
	// An invisible node hides its whole subtree, so none of its children register.
	if (!isVisible())
		return;
	// A crowd's skeletons are most of the tree and register nothing: they are not walked.
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
		if (!(*it)->isQuietSubtree())
			(*it)->OnRegisterSceneNode();
}

// A cached tri-state: -1 unknown, 0 no, 1 yes. A subtree is quiet when this node is a plain group
// and every child's subtree is quiet; the walk stops at the first child that is not. The answer is
// kept until childrenChanged resets it.
bool ISceneNode::isQuietSubtree() const
{
	if (QuietSubtree < 0)
	{
		bool quiet = isPlainGroup();
		for (core::list<ISceneNode*>::ConstIterator it = Children.begin(); quiet && it != Children.end(); ++it)
			quiet = (*it)->isQuietSubtree();
		QuietSubtree = quiet ? 1 : 0;
	}
	return QuietSubtree == 1;
}

// Resets the cache from this node up to the root, because every ancestor's answer depends on this
// subtree; descendants keep theirs.
void ISceneNode::childrenChanged()
{
	for (ISceneNode* n = this; n; n = n->Parent)
		n->QuietSubtree = -1;
}

// The order per node is: its animators move it, its absolute matrix is updated, then its children
// animate against it. Invisible or static nodes skip the whole subtree, so their children's
// matrices stay as they were.
void ISceneNode::OnAnimate(u32 timeMs)
{
	if (!isVisible() || GetOption(EOF_STATIC))
		return;
	for (core::list<ISceneNodeAnimator*>::Iterator it = Animators.begin(); it != Animators.end(); ++it)
		(*it)->animateNode(this, timeMs);
	updateAbsolutePosition(false);
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->OnAnimate(timeMs);
	// Cleared only after the children ran: they see this node's change while they update.
	NodeFlags &= ~ESNF_ABSOLUTE_CHANGED;
}

// Advances only the animators' clocks, without animating or updating matrices; the skipping rules
// are those of OnAnimate.
void ISceneNode::OnUpdateTime(u32 timeMs)
{
	if (!isVisible() || GetOption(EOF_STATIC))
		return;
	for (core::list<ISceneNodeAnimator*>::Iterator it = Animators.begin(); it != Animators.end(); ++it)
		(*it)->updateTime(timeMs);
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->OnUpdateTime(timeMs);
}

// ---------------------------------------------------------------------------------------------
// Tree

void ISceneNode::addChild(ISceneNode* child)
{
	// Null and the node itself are ignored.
	if (!child || child == this)
		return;
	// The reference is taken first because remove() drops the old parent's reference, which could
	// otherwise destroy the child in the middle of the move.
	child->addReference();
	child->remove();
	Children.push_back(child);
	// By now the child has already left its old parent, so setParent only sets the back link and
	// adopts this node's manager.
	child->setParent(this);
	childrenChanged();
}

// Sets only the back link and does not enter newParent's child list; addChild does that before
// calling it. Holding a reference to itself keeps the node alive while it leaves the old parent.
void ISceneNode::setParent(ISceneNode* newParent)
{
	addReference();
	remove();
	Parent = newParent;
	NodeFlags |= ESNF_PARENT_CHANGED;
	// The manager is propagated only when it differs, which saves a walk of the whole subtree.
	if (newParent && newParent->SceneManager != SceneManager)
		setSceneManager(newParent->SceneManager);
	drop();
}

// Switches the whole subtree first, then calls onChangedSceneManager on this node after its
// children have changed managers.
void ISceneNode::setSceneManager(ISceneManager* manager)
{
	SceneManager = manager;
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->setSceneManager(manager);
	onChangedSceneManager();
}

// The back links are cleared before the drop, since the drop may destroy the child. The child list
// holds no duplicates, because addChild removes a child before appending it.
bool ISceneNode::removeChild(ISceneNode* child)
{
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
	{
		if (*it != child)
			continue;
		child->Parent = nullptr;
		child->SceneManager = nullptr;
		Children.erase(it);
		child->drop();
		childrenChanged();
		return true;
	}
	return false;
}

void ISceneNode::removeAll()
{
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
	{
		(*it)->Parent = nullptr;
		(*it)->SceneManager = nullptr;
		(*it)->drop();
	}
	Children.clear();
	childrenChanged();
}

// Nothing happens for a root or a detached node.
void ISceneNode::remove()
{
	if (Parent)
		Parent->removeChild(this);
}

// ---------------------------------------------------------------------------------------------
// Animators

void ISceneNode::addAnimator(ISceneNodeAnimator* animator)
{
	// There is no duplicate check: an animator added twice animates the node twice per frame and
	// needs two removeAnimator calls.
	if (!animator)
		return;
	Animators.push_back(animator);
	animator->addReference();
	// onBind is called once the list holds its reference.
	animator->onBind(this);
}

void ISceneNode::removeAnimator(ISceneNodeAnimator* animator)
{
	unbindAnimator(Animators, animator, this);
}

void ISceneNode::removeAnimators()
{
	unbindAnimators(Animators, this);
}

// Unlike addAnimator, this ignores duplicates and does not call onBind, and OnAnimate never runs
// these animators; they are only unbound and dropped on removal.
void ISceneNode::addBindedAnimator(ISceneNodeAnimator* animator)
{
	if (!animator)
		return;
	for (core::list<ISceneNodeAnimator*>::Iterator it = BindedAnimators.begin(); it != BindedAnimators.end(); ++it)
		if (*it == animator)
			return;
	animator->addReference();
	BindedAnimators.push_back(animator);
}

void ISceneNode::removeBindedAnimator(ISceneNodeAnimator* animator)
{
	unbindAnimator(BindedAnimators, animator, this);
}

void ISceneNode::removeBindedAnimators()
{
	unbindAnimators(BindedAnimators, this);
}

// ---------------------------------------------------------------------------------------------
// Look-ups

ISceneNode* ISceneNode::getSceneNodeFromName(const c8* name)
{
	// The const and non-const pairs share findByKey; the const_cast only gives back the constness
	// the caller already had.
	return const_cast<ISceneNode*>(findByKey(this, name, ELK_NAME));
}

const ISceneNode* ISceneNode::getSceneNodeFromName(const c8* name) const
{
	return findByKey(this, name, ELK_NAME);
}

ISceneNode* ISceneNode::getSceneNodeFromUID(const c8* uid)
{
	return const_cast<ISceneNode*>(findByKey(this, uid, ELK_UID));
}

const ISceneNode* ISceneNode::getSceneNodeFromUID(const c8* uid) const
{
	return findByKey(this, uid, ELK_UID);
}

ISceneNode* ISceneNode::getSceneNodeFromScopeID(const c8* scopeId)
{
	return const_cast<ISceneNode*>(findByKey(this, scopeId, ELK_SCOPE));
}

const ISceneNode* ISceneNode::getSceneNodeFromScopeID(const c8* scopeId) const
{
	return findByKey(this, scopeId, ELK_SCOPE);
}

ISceneNode* ISceneNode::getSceneNodeFromType(ESCENE_NODE_TYPE type)
{
	// ESNT_ANY matches at once, so the start node itself is returned.
	if (type == ESNT_ANY || getType() == type)
		return this;
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
	{
		ISceneNode* found = (*it)->getSceneNodeFromType(type);
		if (found)
			return found;
	}
	return nullptr;
}

void ISceneNode::getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes)
{
	// Collects pre-order; outNodes is appended to and never cleared.
	if (type == ESNT_ANY || getType() == type)
		outNodes.push_back(this);
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->getSceneNodesFromType(type, outNodes);
}

// ---------------------------------------------------------------------------------------------
// Materials and selector

video::SMaterial& ISceneNode::getMaterial(u32 num)
{
	(void)num;
	// The base has no material; callers stay below getMaterialCount (0), so this is never read.
	static video::SMaterial none;
	return none;
}

void ISceneNode::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value)
{
	// Materials 0 to getMaterialCount()-1 are each changed, and the count is read again on every
	// step.
	for (u32 i = 0; i < getMaterialCount(); ++i)
		getMaterial(i).setFlag(flag, value);
}

void ISceneNode::setMaterialType(video::E_MATERIAL_TYPE type)
{
	for (u32 i = 0; i < getMaterialCount(); ++i)
		getMaterial(i).setMaterialType(type);
}

void ISceneNode::setMaterialTexture(u32 layer, video::ITexture* texture)
{
	// A layer out of range is ignored as a whole rather than being passed to every material.
	if (layer >= video::MATERIAL_MAX_TEXTURES)
		return;
	for (u32 i = 0; i < getMaterialCount(); ++i)
		getMaterial(i).setTexture(layer, texture);
}

void ISceneNode::setTriangleSelector(ITriangleSelector* selector)
{
	// Grab before drop: setting the held selector keeps it alive.
	if (selector)
		selector->addReference();
	if (TriangleSelector)
		TriangleSelector->drop();
	TriangleSelector = selector;
}

// ---------------------------------------------------------------------------------------------
// Attributes, cloning, debug listing

void ISceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	if (!out)
		return;
	// Each name written here is read back under the same name in deserializeAttributes.
	out->addString("Name", Name.c_str());
	out->addInt("Id", ID);
	out->addVector3d("Position", getPosition());
	out->addQuaternion("Rotation", getRotation());
	out->addVector3d("Scale", getScale());
	out->addBool("Visible", isVisible());
	// Culling 8 has no literal of its own: it is written as "frustum_box_3".
	const s32 culling = AutomaticCullingState == EAC_FRUSTUM_BOX_3 ? 4 : AutomaticCullingState;
	// States 0 to 4 are written as their names from AutomaticCullingNames; any other value is
	// written as an empty string.
	if (culling >= 0 && culling <= 4)
		out->addEnum("AutomaticCulling", culling, AutomaticCullingNames);
	else
		out->addEnum("AutomaticCulling", "", AutomaticCullingNames);
	out->addInt("DebugDataVisible", DebugDataVisible);
	out->addBool("IsDebugObject", isDebugObject());
	// These editor values are written and read only under EARWF_FOR_EDITOR, so ordinary scene
	// files leave them out.
	if (options && options->Flags == io::EARWF_FOR_EDITOR)
	{
		out->addFloat("Camera Offset", getCameraOffset());
		out->addInt("Rendering Layer", getRenderingLayer());
	}
}

void ISceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	if (!in)
		return;
	Name = in->getAttributeAsString("Name");
	ID = in->getAttributeAsInt("Id");
	setPosition(in->getAttributeAsVector3d("Position"));
	// An older file stores Rotation as a vector of Euler degrees; the attribute's type name
	// decides which conversion applies.
	const wchar_t* rotationType = in->getAttributeTypeString("Rotation");
	if (rotationType && core::stringw(rotationType) == L"vector3d")
		setRotation(quaternionFromEulerDegrees(in->getAttributeAsVector3d("Rotation")));
	else
		setRotation(in->getAttributeAsQuaternion("Rotation"));
	setScale(in->getAttributeAsVector3d("Scale"));
	IsVisible = in->getAttributeAsBool("Visible") ? 1 : 0;
	// The value is an index into AutomaticCullingNames; 4 is turned back into EAC_FRUSTUM_BOX_3,
	// mirroring the write.
	AutomaticCullingState = in->getAttributeAsEnumeration("AutomaticCulling", AutomaticCullingNames);
	if (AutomaticCullingState == 4)
		AutomaticCullingState = EAC_FRUSTUM_BOX_3;
	DebugDataVisible = in->getAttributeAsInt("DebugDataVisible");
	setIsDebugObject(in->getAttributeAsBool("IsDebugObject"));
	if (options && options->Flags == io::EARWF_FOR_EDITOR)
	{
		setCameraOffset(in->getAttributeAsFloat("Camera Offset"));
		setRenderingLayer(in->getAttributeAsInt("Rendering Layer"));
	}
	// The setters above only raised bits; this call rebuilds this node's matrices at once, but not
	// its children's.
	updateAbsolutePosition(false);
}

void ISceneNode::cloneMembers(ISceneNode* source)
{
	if (source != this)
		Name = source->Name;
	// The matrices and flags are copied together, so the copy's cached matrices and stale bits
	// agree as they did in the source.
	AbsoluteTransformation = source->AbsoluteTransformation;
	RelativeTransformation = source->RelativeTransformation;
	ID = source->ID;
	Position = source->Position;
	Rotation = source->Rotation;
	Scale = source->Scale;
	// Goes through setTriangleSelector so that the copy holds a reference of its own to the
	// selector.
	setTriangleSelector(source->TriangleSelector);
	AutomaticCullingState = source->AutomaticCullingState;
	DebugDataVisible = source->DebugDataVisible;
	NodeFlags = source->NodeFlags;
	IsVisible = source->IsVisible;
	// A copy starts detached; it gets its manager when it is attached.
	SceneManager = nullptr;
	// Children are cloned recursively. addChild takes a reference, so the clone's own reference is
	// dropped and the copy is held only by this node. Animators are copied the same way below, but
	// binded animators are not copied.
	for (core::list<ISceneNode*>::Iterator it = source->Children.begin(); it != source->Children.end(); ++it)
	{
		ISceneNode* copy = (*it)->clone();
		if (!copy)
			continue;
		addChild(copy);
		copy->drop();
	}
	for (core::list<ISceneNodeAnimator*>::Iterator it = source->Animators.begin(); it != source->Animators.end(); ++it)
	{
		ISceneNodeAnimator* copy = (*it)->createClone();
		if (!copy)
			continue;
		addAnimator(copy);
		copy->drop();
	}
}

void ISceneNode::LogTree(s32 depth)
{
	// depth is the indent; from 80 on nothing is printed, which also stops any deeper recursion.
	if (depth < 0 || depth >= 80)
		return;
	c8 line[81];
	std::memset(line, ' ', 80);
	line[80] = 0;
	// snprintf writes at most 80 - depth bytes, including its terminator, starting at the indent.
	// Depth 3, for example, gives 3 spaces and up to 76 characters. The text ends at that
	// terminator, so the padding spaces after it are not printed.
	std::snprintf(line + depth, static_cast<size_t>(80 - depth), "%s %s %s", getUID(), getName(), getScopeID());
	os::Printer::print(line);
	for (core::list<ISceneNode*>::Iterator it = Children.begin(); it != Children.end(); ++it)
		(*it)->LogTree(depth + 1);
}

} // namespace scene
} // namespace zad
