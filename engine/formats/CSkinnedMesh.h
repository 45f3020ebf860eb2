#pragma once
// The engine's general skinned mesh (see ISkinnedMesh). The joint list keeps every joint; the
// roots are kept apart, so children are owned, sampled and skinned like their parents.
#include "ISkinnedMesh.h"

namespace zad
{
namespace scene
{

class CSkinnedMesh : public ISkinnedMesh
{
public:
	CSkinnedMesh();
	~CSkinnedMesh() override;

	u32 getMeshBufferCount() const override { return meshBuffers.size(); }
	IMeshBuffer* getMeshBuffer(u32 index) const override;
	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
	const core::aabbox3df& getBoundingBox() const override { return box; }
	void setBoundingBox(const core::aabbox3df& newBox) override { box = newBox; }
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue) override;

	u32 getFrameCount() const override;
	IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) override;
	E_ANIMATED_MESH_TYPE getMeshType() const override { return EAMT_SKINNED; }

	u32 getJointCount() const override { return joints.size(); }
	const c8* getJointName(u32 number) const override;
	s32 getJointNumber(const c8* name) const override;
	bool useAnimationFrom(const ISkinnedMesh* mesh) override;
	void updateNormalsWhenAnimating(bool on) override { updateNormals = on; }
	void setInterpolationMode(E_INTERPOLATION_MODE mode) override { interpolationMode = mode; }
	void animateMesh(f32 frame, f32 blend) override;
	void skinMesh() override;
	void convertMeshToTangents() override;
	bool setHardwareSkinning(bool on) override;
	core::array<SSkinMeshBuffer*>& getMeshBuffers() override { return meshBuffers; }
	core::array<SJoint*>& getAllJoints() override { return joints; }
	const core::array<SJoint*>& getAllJoints() const override { return joints; }
	void finalize() override;
	SSkinMeshBuffer* createBuffer() override;
	SJoint* createJoint(SJoint* parent = nullptr) override;
	SSkinWeight* createWeight(SJoint* joint) override;
	SPositionKey* createPositionKey(SJoint* joint) override;
	SScaleKey* createScaleKey(SJoint* joint) override;
	SRotationKey* createRotationKey(SJoint* joint) override;
	bool isStatic() override { return !animated; }

	void recoverJointsFromMesh(core::array<IBoneSceneNode*>& jointChildSceneNodes) override;
	void transferJointsToMesh(const core::array<IBoneSceneNode*>& jointChildSceneNodes) override;
	void transferOnlyJointsHintsToMesh(const core::array<IBoneSceneNode*>& jointChildSceneNodes) override;
	void createJoints(core::array<IBoneSceneNode*>& jointChildSceneNodes, ISceneNode* animatedMeshNode,
					  ISceneManager* sceneManager) override;

	//! Samples the joint's key source at the frame into the outputs, moving the hints.
	void getFrameData(f32 frame, SJoint* joint, core::vector3df& position, s32& positionHint, core::vector3df& scale,
					  s32& scaleHint, core::quaternion& rotation, s32& rotationHint) const;
	void buildAll_LocalAnimatedMatrices();
	void buildAll_GlobalAnimatedMatrices(SJoint* joint = nullptr, SJoint* parent = nullptr);

	//! The joints' rotation matrix of a quaternion. It is the transpose of the one the scene
	//! nodes use (quaternion::getMatrix): the skinned formats store their rotations that way.
	static void makeJointRotationMatrix(const core::quaternion& rotation, core::matrix4& out);
	//! The quaternion whose joint rotation matrix is the rotation block of m.
	static core::quaternion jointRotationFromMatrix(const core::matrix4& m);
	//! Normal, tangent and binormal of the first corner of a triangle.
	static void calculateTangents(core::vector3df& normal, core::vector3df& tangent, core::vector3df& binormal,
								  const core::vector3df& p1, const core::vector3df& p2, const core::vector3df& p3,
								  const core::vector2df& t1, const core::vector2df& t2, const core::vector2df& t3);

	//! Joints without a parent, kept apart from the full joint list.
	const core::array<SJoint*>& getRootJoints() const { return rootJoints; }
	f32 getAnimatedFrame() const { return animatedFrame; }

private:
	void CalculateGlobalMatrices(SJoint* joint, SJoint* parent);
	void checkForAnimation();
	void prepareSkinning();
	//! Points every weight at its moved flag, and with takeRestPose reads its rest pose.
	void bindWeights(bool takeRestPose);
	void normalizeWeights();
	void cleanTracks(SJoint* joint);
	void SkinJoint(u32 treeIndex);
	void packWeights();
	void attachBuffersToJoints();
	void buildTreeOrder();
	bool isWeightInRange(const SSkinWeight& weight) const;

	core::array<SSkinMeshBuffer*>* skinBuffers;
	core::array<SSkinMeshBuffer*> meshBuffers;
	core::array<SJoint*> joints;
	core::array<SJoint*> rootJoints;
	bool animated;
	bool skinningPrepared;
	f32 endFrame;
	f32 animatedFrame;
	bool updateNormals;
	bool hardwareSkinning;
	E_INTERPOLATION_MODE interpolationMode;
	core::aabbox3df box;
	core::array<core::array<bool> > vertexMoved;
	//! Every joint reachable from a root with its parent, parents first: the joint tree is
	//! walked with loops, so a deep chain of joints cannot exhaust the stack.
	core::array<SJoint*> treeOrder;
	core::array<SJoint*> treeParent;
	//! Each buffer's active vertex array as skinning sees it during one pass.
	struct SSkinBufferView
	{
		u8* base;
		u32 stride;
		u32 count;
		bool* moved;
	};
	core::array<SSkinBufferView> skinViews;
	//! The weights that move vertices (bound, 0.01 or more), packed joint by joint in tree
	//! order when finalize binds them: skinning streams these 24-byte records instead of the
	//! full weights. Weights are not to be changed after finalize.
	struct SPackedWeight
	{
		u32 vertexIndex;
		u16 bufferIndex;
		f32 influence;
		core::vector3df restPosition;
	};
	core::array<SPackedWeight> packedWeights;
	core::array<core::vector3df> packedNormals;
	//! Per tree-order joint, its first packed weight; one more entry ends the last joint.
	core::array<u32> packedStart;
};

} // namespace scene
} // namespace zad
