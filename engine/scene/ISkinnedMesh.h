#pragma once
// The engine's general skinned mesh: skin mesh buffers and a tree of joints, each with a bind
// transform, position, scale and rotation key tracks and vertex weights. Loaders build it with
// the create operations and then call finalize once; the animated mesh node samples it
// (animateMesh), may exchange joint transforms with bone nodes, and deforms it (skinMesh).
#include "IAnimatedMesh.h"
#include "IBoneSceneNode.h"
#include "SSkinMeshBuffer.h"
#include "matrix4.h"
#include "quaternion.h"

namespace zad
{
namespace scene
{

class ISceneManager;

enum E_INTERPOLATION_MODE
{
	EIM_CONSTANT = 0,
	EIM_LINEAR = 1
};

//! One joint's pull on one vertex.
struct SSkinWeight
{
	SSkinWeight() : bufferIndex(0), vertexIndex(0), influence(0.0f), movedFlag(nullptr) {}

	u16 bufferIndex;
	u32 vertexIndex;
	f32 influence;
	//! The vertex's flag in the mesh's moved-flag table once skinning is prepared.
	bool* movedFlag;
	core::vector3df restPosition;
	core::vector3df restNormal;
};

class ISkinnedMesh : public IAnimatedMesh
{
public:
	struct SPositionKey
	{
		SPositionKey() : frame(0.0f) {}
		f32 frame;
		core::vector3df position;
	};

	struct SScaleKey
	{
		SScaleKey() : frame(0.0f) {}
		f32 frame;
		core::vector3df scale;
	};

	struct SRotationKey
	{
		SRotationKey() : frame(0.0f) {}
		f32 frame;
		core::quaternion rotation;
	};

	struct SJoint
	{
		SJoint()
			: poseScale(0.0f, 0.0f, 0.0f), animationSource(nullptr), globalSkinning(false), positionKeyHint(-1),
			  scaleKeyHint(-1), rotationKeyHint(-1)
		{
		}

		core::stringc name;
		//! Bind transform relative to the parent joint.
		core::matrix4 localTransform;
		core::array<SJoint*> childJoints;
		//! Indices of buffers that move rigidly with this joint.
		core::array<u32> attachedBuffers;
		core::array<SPositionKey> positionKeys;
		core::array<SScaleKey> scaleKeys;
		core::array<SRotationKey> rotationKeys;
		core::array<SSkinWeight> weights;
		core::matrix4 globalTransform;
		core::matrix4 animatedGlobalTransform;
		core::matrix4 animatedLocalTransform;
		core::vector3df posePosition;
		core::vector3df poseScale;
		core::quaternion poseRotation;
		//! Left at the identity by a loader, computed by finalize.
		core::matrix4 inverseGlobalTransform;
		//! Joint whose keys drive this one.
		SJoint* animationSource;
		//! The animated global transform is the animated local one, the parent ignored.
		bool globalSkinning;
		s32 positionKeyHint;
		s32 scaleKeyHint;
		s32 rotationKeyHint;
	};

	virtual u32 getJointCount() const = 0;
	//! Null when the index is not below the joint count.
	virtual const c8* getJointName(u32 number) const = 0;
	//! Index of the first joint of exactly that name, -1 for none or a null name.
	virtual s32 getJointNumber(const c8* name) const = 0;
	//! Takes the keys of the other mesh's joints of the same names; true when every joint found one.
	virtual bool useAnimationFrom(const ISkinnedMesh* mesh) = 0;
	virtual void updateNormalsWhenAnimating(bool on) = 0;
	virtual void setInterpolationMode(E_INTERPOLATION_MODE mode) = 0;
	//! Samples every joint at the frame and blends the sample into its pose.
	virtual void animateMesh(f32 frame, f32 blend) = 0;
	//! Builds the animated global transforms and deforms the vertices.
	virtual void skinMesh() = 0;
	virtual void convertMeshToTangents() = 0;
	//! True switches software skinning off; returns the new state.
	virtual bool setHardwareSkinning(bool on) = 0;
	virtual core::array<SSkinMeshBuffer*>& getMeshBuffers() = 0;
	virtual core::array<SJoint*>& getAllJoints() = 0;
	virtual const core::array<SJoint*>& getAllJoints() const = 0;
	virtual void finalize() = 0;
	virtual SSkinMeshBuffer* createBuffer() = 0;
	virtual SJoint* createJoint(SJoint* parent = nullptr) = 0;
	virtual SSkinWeight* createWeight(SJoint* joint) = 0;
	virtual SPositionKey* createPositionKey(SJoint* joint) = 0;
	virtual SScaleKey* createScaleKey(SJoint* joint) = 0;
	virtual SRotationKey* createRotationKey(SJoint* joint) = 0;
	//! True when the mesh has neither keys nor weights.
	virtual bool isStatic() = 0;

	// Bone nodes: one per joint, at the joint's index. The arrays' lengths are the caller's to
	// keep; the operations below stop at the shorter of the array and the joint list.
	//! The joints' animated position, rotation and key hints into the nodes.
	virtual void recoverJointsFromMesh(core::array<IBoneSceneNode*>& jointChildSceneNodes) = 0;
	//! The nodes' rotation, position, key hints and skinning space into the joints.
	virtual void transferJointsToMesh(const core::array<IBoneSceneNode*>& jointChildSceneNodes) = 0;
	virtual void transferOnlyJointsHintsToMesh(const core::array<IBoneSceneNode*>& jointChildSceneNodes) = 0;
	//! Makes one bone node per joint through the registered maker and builds their hierarchy
	//! under the animated mesh node.
	virtual void createJoints(core::array<IBoneSceneNode*>& jointChildSceneNodes, ISceneNode* animatedMeshNode,
							  ISceneManager* sceneManager) = 0;
};

} // namespace scene
} // namespace zad
