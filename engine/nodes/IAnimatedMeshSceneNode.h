#pragma once
// A scene node that plays an animated mesh: a loop range of frames at a speed, once or looping,
// with a callback when a one-shot animation passes its end.
#include "IAnimatedMesh.h"
#include "IAnimatedMeshMD2.h"
#include "IBoneSceneNode.h"
#include "ISceneNode.h"
#include "SMD3QuaterionTagList.h"

namespace zad
{
namespace scene
{

class IAnimatedMeshSceneNode;
class IShadowVolumeSceneNode;

//! What each drawing of a skinned mesh does with the bone nodes.
enum E_JOINT_UPDATE_ON_RENDER
{
	//! The skeleton follows the animation; the bone nodes are left alone.
	EJUOR_NONE = 0,
	//! The skeleton follows the animation and the bone nodes are set from it.
	EJUOR_READ,
	//! The bone nodes pose the skeleton instead of the animation.
	EJUOR_CONTROL
};

//! Told when a one-shot animation has passed its end, at every frame computation after that.
class IAnimationEndCallBack : public virtual IReferenceCounted
{
public:
	virtual void animationEnded(IAnimatedMeshSceneNode* node) = 0;
};

class IAnimatedMeshSceneNode : public ISceneNode
{
public:
	IAnimatedMeshSceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
						   const core::vector3df& scale)
		: ISceneNode(id, position, rotation, scale)
	{
	}

	//! Clamped to the loop range; the animation continues from there.
	virtual void setCurrentFrame(f32 frame) = 0;
	//! Ordered and clamped to the mesh's frames; always true.
	virtual bool setFrameLoop(s32 begin, s32 end) = 0;
	//! Frames per second; negative plays backward.
	virtual void setAnimationSpeed(f32 framesPerSecond) = 0;
	//! A stencil shadow child, or null when the driver has no stencil buffer or the node has a
	//! shadow already. A null mesh casts the node's own mesh.
	virtual IShadowVolumeSceneNode* addShadowVolumeSceneNode(const IMesh* shadowMesh = nullptr, s32 id = -1,
															 bool zfailmethod = true, f32 infinity = 10000.0f) = 0;
	virtual f32 getFrameNr() const = 0;
	virtual s32 getStartFrame() const = 0;
	virtual s32 getEndFrame() const = 0;
	virtual void setLoopMode(bool playAnimationLooped) = 0;
	//! Takes a reference; null removes the callback.
	virtual void setAnimationEndCallback(IAnimationEndCallBack* callback = nullptr) = 0;
	virtual void setReadOnlyMaterials(bool readonly) = 0;
	virtual bool isReadOnlyMaterials() const = 0;
	//! Takes a reference; null is ignored.
	virtual void setMesh(IAnimatedMesh* mesh) = 0;
	virtual IAnimatedMesh* getMesh() = 0;
	virtual void setRenderFromIdentity(bool on) = 0;

	//! Joints of a skinned mesh, 0 for other meshes.
	virtual u32 getJointCount() const = 0;
	//! A bone node made already, or null with a warning; does not make them.
	virtual IBoneSceneNode* getJointNode(u32 jointID) = 0;
	//! Makes the bone nodes when missing; null with a warning for a name the skeleton lacks.
	virtual IBoneSceneNode* getJointNode(const c8* jointName) = 0;
	virtual IBoneSceneNode* getMS3DJointNode(const c8* jointName) = 0;
	virtual IBoneSceneNode* getXJointNode(const c8* jointName) = 0;
	//! Makes the bone nodes of a skinned mesh when missing, then stores the mode.
	virtual void setJointMode(E_JOINT_UPDATE_ON_RENDER mode) = 0;
	//! Seconds over which the bones blend from their pose into each newly started animation;
	//! 0 changes nothing, anything else lets the bone nodes pose the skeleton.
	virtual void setTransitionTime(f32 seconds) = 0;
	//! Poses the bone nodes at the current frame, blended by a running transition.
	virtual void animateJoints(bool calculateAbsolutePositions = true) = 0;
	//! An MD2 mesh's animation from its fixed table; false for other meshes.
	virtual bool setMD2Animation(EMD2_ANIMATION_TYPE anim) = 0;
	//! An MD2 mesh's animation by the name its frames carry; false when unknown.
	virtual bool setMD2Animation(const c8* animationName) = 0;
	//! This node's absolute tag of that name; a missing name gets the node's own placement.
	//! Valid until the tag list next grows.
	virtual const SMD3QuaterionTag* getMD3TagTransformation(const core::stringc& tagname) = 0;
};

} // namespace scene
} // namespace zad
