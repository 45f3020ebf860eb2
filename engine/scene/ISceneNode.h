#pragma once
// The base of every node of the scene graph. Position, rotation (a quaternion) and scale are kept
// apart; the relative and absolute matrices and the world box are caches guarded by the node
// flags. Animators of the Collada system write straight into position, rotation or scale and mark
// the channel animated, which makes the relative matrix rebuild on every request.
#include "ESceneNodeTypes.h"
#include "IAttributeExchangingObject.h"
#include "SMaterial.h"
#include "aabbox3d.h"
#include "matrix4.h"
#include "quaternion.h"
#include "zadArray.h"
#include "zadList.h"
#include "zadString.h"

namespace zad
{
namespace video
{
class ITexture;
}
namespace scene
{
class ISceneManager;
class ISceneNodeAnimator;
class ITriangleSelector;

//! Bits of the node flags word.
enum E_SCENE_NODE_FLAG
{
	ESNF_SCALE_ANIMATED = 0x001,
	ESNF_ROTATION_ANIMATED = 0x002,
	ESNF_POSITION_ANIMATED = 0x004,
	ESNF_SCALE_CHANGED = 0x008,
	ESNF_ROTATION_CHANGED = 0x010,
	ESNF_POSITION_CHANGED = 0x020,
	ESNF_ABSOLUTE_CHANGED = 0x040,
	ESNF_PARENT_CHANGED = 0x080,
	ESNF_DEBUG_OBJECT = 0x100,
	ESNF_BOX_STALE = 0x200
};

class ISceneNode : public virtual io::IAttributeExchangingObject
{
public:
	//! With a parent, the parent's addChild runs first, so the parent holds a second reference.
	ISceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id, const core::vector3df& position,
			   const core::quaternion& rotation, const core::vector3df& scale);
	//! Detached, without a scene manager (the form clones use).
	ISceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
			   const core::vector3df& scale);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	~ISceneNode() override;

	virtual void OnRegisterSceneNode();
	virtual void OnAnimate(u32 timeMs);
	//! This node only hands the registration on to its children: it registers nothing itself,
	//! whatever its place (a bare group node, as a skeleton's joints are).
	virtual bool isPlainGroup() const { return false; }
	//! Nothing in the subtree, this node included, registers for drawing: the registration walk
	//! passes it over. Known once and kept until a child comes or goes anywhere below.
	bool isQuietSubtree() const;
	virtual void OnUpdateTime(u32 timeMs);
	virtual void render(void* value) = 0;
	//! Vertices drawn for the registration value; -1 when the node does not say.
	virtual s32 getRenderVertexCount(void* value)
	{
		(void)value;
		return -1;
	}
	virtual const c8* getName() const { return Name.c_str(); }
	//! Null gives the empty name.
	virtual void setName(const c8* name) { Name = name ? name : ""; }
	virtual void setName(const core::stringc& name) { Name = name; }
	//! The box in the node's own space.
	virtual const core::aabbox3df& getBoundingBox() const = 0;
	virtual const core::aabbox3df& getTransformedBoundingBox() const;
	//! The cached world matrix, never recomputed here.
	virtual const core::matrix4& getAbsoluteTransformation() const { return AbsoluteTransformation; }
	virtual void setAbsoluteTransformation(core::matrix4& mat);
	virtual const core::matrix4& getRelativeTransformation() const;
	virtual void setRelativeTransformation(const core::matrix4& mat);
	virtual bool isVisible() const { return IsVisible != 0; }
	virtual s32& getVisibility() { return IsVisible; }
	//! Stores the flag only; notifyVisibilityChanged is not called.
	virtual void setVisible(bool isVisible) { IsVisible = isVisible ? 1 : 0; }
	virtual bool isAnimated(ESCENE_NODE_ANIMATION_FLAG flag) const { return (NodeFlags & flag) != 0; }
	virtual void setIsAnimated(ESCENE_NODE_ANIMATION_FLAG flag, bool animated);
	virtual s32 getID() const { return ID; }
	virtual void setID(s32 id) { ID = id; }
	virtual const c8* getUID() const { return ""; }
	virtual const c8* getScopeID() const { return ""; }
	virtual void addChild(ISceneNode* child);
	virtual bool removeChild(ISceneNode* child);
	virtual void removeAll();
	virtual void remove();
	virtual void addAnimator(ISceneNodeAnimator* animator);
	virtual void removeAnimator(ISceneNodeAnimator* animator);
	virtual void removeAnimators();
	virtual void addBindedAnimator(ISceneNodeAnimator* animator);
	virtual void removeBindedAnimator(ISceneNodeAnimator* animator);
	virtual void removeBindedAnimators();
	//! Only for indices below getMaterialCount.
	virtual video::SMaterial& getMaterial(u32 num);
	virtual u32 getMaterialCount() const { return 0; }
	virtual void notifyMaterialChanged() {}
	virtual const core::vector3df& getScale() const { return Scale; }
	virtual void setScale(const core::vector3df& scale);
	virtual const core::quaternion& getRotation() const { return Rotation; }
	virtual void setRotation(const core::quaternion& rotation);
	virtual const core::vector3df& getPosition() const { return Position; }
	virtual void setPosition(const core::vector3df& position);
	virtual core::vector3df getAbsolutePosition() const { return AbsoluteTransformation.getTranslation(); }
	virtual void setDebugDataVisible(s32 state) { DebugDataVisible = state; }
	virtual const c8* getUserProperty() const { return nullptr; }
	virtual const c8* getUserPropertyStr() const { return nullptr; }
	virtual ITriangleSelector* getTriangleSelector() const { return TriangleSelector; }
	virtual void setTriangleSelector(ITriangleSelector* selector);
	virtual void updateAbsolutePosition(bool updateChildren);
	virtual ESCENE_NODE_TYPE getType() const { return ESNT_UNKNOWN; }
	//! A new detached copy with one reference for the caller; null in the base.
	virtual ISceneNode* clone() { return nullptr; }
	virtual void setGameData(void* data) { GameData = data; }
	virtual void* getGameData() const { return GameData; }
	virtual void setCameraOffset(f32 offset) { CameraOffset = offset; }
	virtual f32 getCameraOffset() const { return CameraOffset; }
	virtual void setRenderingLayer(s32 layer) { RenderingLayer = layer; }
	virtual s32 getRenderingLayer() const { return RenderingLayer; }
	virtual void onMaterialChanged() {}
	virtual void resetTransform(bool recursive) { (void)recursive; }
	//! Run by the last drop: releases the bound animators, then the own ones.
	void onDelete() override;
	virtual void notifyVisibilityChanged(bool visible) { (void)visible; }
	//! Run after the node's scene manager was replaced.
	virtual void onChangedSceneManager() {}

	// Non-virtual operations
	void SetOption(E_OPTION_FLAG option, bool value);
	bool GetOption(E_OPTION_FLAG option) const { return (OptionFlags & option) != 0; }
	void setAutomaticCulling(s32 state) { AutomaticCullingState = state; }
	s32 getAutomaticCulling() const { return AutomaticCullingState; }
	s32 isDebugDataVisible() const { return DebugDataVisible; }
	void setIsDebugObject(bool debugObject);
	bool isDebugObject() const { return (NodeFlags & ESNF_DEBUG_OBJECT) != 0; }
	void SetNodeFlags(s32 flags) { NodeFlags = flags; }
	s32 getNodeFlags() const { return NodeFlags; }
	ISceneNode* getParent() const { return Parent; }
	ISceneManager* getSceneManager() const { return SceneManager; }
	const core::list<ISceneNode*>& getChildren() const { return Children; }
	const core::list<ISceneNodeAnimator*>& getAnimators() const { return Animators; }
	const core::list<ISceneNodeAnimator*>& getBindedAnimators() const { return BindedAnimators; }
	void setPosition(f32 x, f32 y, f32 z) { setPosition(core::vector3df(x, y, z)); }
	//! Stores the parent without entering this node into its list (the second half of addChild).
	void setParent(ISceneNode* newParent);
	//! Stores the manager in the whole subtree; descendants are told before this node.
	void setSceneManager(ISceneManager* manager);

	// Look-ups: depth first, this node before its children; names compare ASCII letters
	// without case and need equal lengths.
	ISceneNode* getSceneNodeFromName(const c8* name);
	const ISceneNode* getSceneNodeFromName(const c8* name) const;
	ISceneNode* getSceneNodeFromUID(const c8* uid);
	const ISceneNode* getSceneNodeFromUID(const c8* uid) const;
	ISceneNode* getSceneNodeFromScopeID(const c8* scopeId);
	const ISceneNode* getSceneNodeFromScopeID(const c8* scopeId) const;
	ISceneNode* getSceneNodeFromType(ESCENE_NODE_TYPE type);
	//! Appends every match of the subtree; the array is not cleared first.
	void getSceneNodesFromType(ESCENE_NODE_TYPE type, core::array<ISceneNode*>& outNodes);

	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool value);
	void setMaterialType(video::E_MATERIAL_TYPE type);
	//! Layers 0 to 3 only.
	void setMaterialTexture(u32 layer, video::ITexture* texture);

	//! Copies the source's state into this freshly constructed node, then clones its children
	//! and animators.
	void cloneMembers(ISceneNode* source);
	//! Debugging aid: prints the subtree, one indented line per node.
	void LogTree(s32 depth);

protected:
	//! The children of this node changed: the quiet answers of it and of every node above it
	//! are asked again.
	void childrenChanged();
	//! The absolute matrix as updateAbsolutePosition(false) computes it, without the virtual call.
	void updateAbsoluteOfThisNode();

	core::stringc Name;
	core::matrix4 AbsoluteTransformation;
	mutable core::matrix4 RelativeTransformation;
	core::vector3df Position;
	core::quaternion Rotation;
	core::vector3df Scale;
	mutable core::aabbox3df TransformedBoundingBox;
	ISceneNode* Parent;
	core::list<ISceneNode*> Children;
	core::list<ISceneNodeAnimator*> Animators;
	core::list<ISceneNodeAnimator*> BindedAnimators;
	s32 ID;
	ISceneManager* SceneManager;
	ITriangleSelector* TriangleSelector;
	s32 AutomaticCullingState;
	u32 OptionFlags;
	mutable s32 NodeFlags;
	//! isQuietSubtree's answer: -1 not known, 0 no, 1 yes.
	mutable s8 QuietSubtree;
	s32 IsVisible;
	s32 DebugDataVisible;
	void* GameData;
	f32 CameraOffset;
	s32 RenderingLayer;
};

} // namespace scene
} // namespace zad
