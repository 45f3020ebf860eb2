#pragma once
// A scene node that plays an animated mesh: a loop range of frames at a speed, once or looping,
// with a callback when a one-shot animation passes its end.
#include "IAnimatedMesh.h"
#include "ISceneNode.h"

namespace zad
{
namespace scene
{

class IAnimatedMeshSceneNode;
class IShadowVolumeSceneNode;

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
};

} // namespace scene
} // namespace zad
