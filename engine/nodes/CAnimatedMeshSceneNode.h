#pragma once
// A node that plays a key-frame animated mesh: it turns the animation time into a frame number
// within a loop range at a speed (looping, once, or backward with a negative speed), asks the
// mesh for that frame and draws it in the solid pass, the transparent pass or both, with one
// material copy per buffer of frame 0. It can carry a stencil shadow volume child. A skinned
// mesh is posed and deformed at every drawing, with one bone node per joint when asked for;
// an MD3 mesh's tags are kept in absolute terms for nodes that hang from them.
#include "IAnimatedMeshSceneNode.h"
#include "zadArray.h"

namespace zad
{
namespace video
{
class IVideoDriver;
}
namespace scene
{

class ISkinnedMesh;

class CAnimatedMeshSceneNode : public IAnimatedMeshSceneNode
{
public:
	CAnimatedMeshSceneNode(IAnimatedMesh* mesh, s32 id, const core::vector3df& position,
						   const core::quaternion& rotation, const core::vector3df& scale);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	~CAnimatedMeshSceneNode() override;

	void OnRegisterSceneNode() override;
	void OnAnimate(u32 timeMs) override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override;
	bool removeChild(ISceneNode* child) override;
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return Materials.size(); }
	ESCENE_NODE_TYPE getType() const override { return ESNT_ANIMATED_MESH; }
	ISceneNode* clone() override;
	//! The base update, then this node's absolute MD3 tags.
	void updateAbsolutePosition(bool updateChildren) override;

	void setCurrentFrame(f32 frame) override;
	bool setFrameLoop(s32 begin, s32 end) override;
	void setAnimationSpeed(f32 framesPerSecond) override { FramesPerMillisecond = framesPerSecond * 0.001f; }
	IShadowVolumeSceneNode* addShadowVolumeSceneNode(const IMesh* shadowMesh = nullptr, s32 id = -1,
													 bool zfailmethod = true, f32 infinity = 10000.0f) override;
	f32 getFrameNr() const override { return CurrentFrame; }
	s32 getStartFrame() const override { return StartFrame; }
	s32 getEndFrame() const override { return EndFrame; }
	void setLoopMode(bool playAnimationLooped) override { Looping = playAnimationLooped; }
	void setAnimationEndCallback(IAnimationEndCallBack* callback = nullptr) override;
	void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
	bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
	void setMesh(IAnimatedMesh* mesh) override;
	IAnimatedMesh* getMesh() override { return Mesh; }
	void setRenderFromIdentity(bool on) override { RenderFromIdentity = on; }

	u32 getJointCount() const override;
	IBoneSceneNode* getJointNode(u32 jointID) override;
	IBoneSceneNode* getJointNode(const c8* jointName) override;
	IBoneSceneNode* getMS3DJointNode(const c8* jointName) override { return getJointNode(jointName); }
	IBoneSceneNode* getXJointNode(const c8* jointName) override { return getJointNode(jointName); }
	void setJointMode(E_JOINT_UPDATE_ON_RENDER mode) override;
	void setTransitionTime(f32 seconds) override;
	void animateJoints(bool calculateAbsolutePositions = true) override;
	bool setMD2Animation(EMD2_ANIMATION_TYPE anim) override;
	bool setMD2Animation(const c8* animationName) override;
	const SMD3QuaterionTag* getMD3TagTransformation(const core::stringc& tagname) override;

	//! The frame shown at the animation time t (milliseconds).
	f32 buildFrameNr(u32 timeMs);
	//! Makes the bone nodes of a skinned mesh once.
	void checkJoints();
	//! Saves the bones' pose for a transition into the animation just started.
	void beginTransition();

	//! The name of the parent's tag this node hangs from and this node's absolute tags.
	struct SMD3Special
	{
		core::stringc TagName;
		SMD3QuaterionTagList AbsoluteTags;
	};

private:
	//! The skinned mesh shown, or null for other meshes.
	ISkinnedMesh* skinnedMesh() const;
	//! Where a buffer is drawn: the identity, the node, or the node times a skinned buffer's own
	//! transformation.
	core::matrix4 bufferWorld(u32 bufferIndex) const;
	//! Every bone hanging directly from this node refreshes its subtree.
	void refreshRootBones();
	void drawSkeletonAndTags(video::IVideoDriver* driver);
	//! The mesh of the current frame, or null.
	IMesh* frameMesh();
	void drawBuffers(video::IVideoDriver* driver, IMesh* mesh, bool transparentPass);
	void drawDebugData(video::IVideoDriver* driver, IMesh* mesh);

	core::array<video::SMaterial> Materials;
	core::aabbox3df Box;
	IAnimatedMesh* Mesh;
	u32 LoopStartTime;
	s32 StartFrame;
	s32 EndFrame;
	f32 FramesPerMillisecond;
	f32 CurrentFrame;
	bool Looping;
	bool ReadOnlyMaterials;
	bool RenderFromIdentity;
	IAnimationEndCallBack* EndCallback;
	s32 PassCount;
	IShadowVolumeSceneNode* Shadow;
	E_JOINT_UPDATE_ON_RENDER JointMode;
	bool JointsCreated;
	s32 TransitionTime;
	f32 TransitionRate;
	f32 TransitionBlend;
	//! One per joint, in joint order; each holds a reference of this node so that a bone taken
	//! out of the scene graph elsewhere never leaves a dangling entry.
	core::array<IBoneSceneNode*> JointNodes;
	core::array<core::matrix4> SavedJointTransforms;
	SMD3Special MD3Tags;
};

} // namespace scene
} // namespace zad
