// The per-frame side of the skinned mesh: key sampling with per-track hints, pose blending,
// animated joint matrices, software skinning and the exchange with bone nodes.
#include "CSkinnedMesh.h"

#include "ISceneManager.h"
#include "os.h"

#include <cmath>

namespace zad
{
namespace scene
{

namespace
{
//! Weights below this pull too little to be worth a vertex write.
const f32 MIN_SKIN_INFLUENCE = 0.01f;

//! The key at or after the frame, trying the hint and its successor before a scan (playing
//! forward costs one or two comparisons). -1 when every key lies before the frame.
template <class K>
s32 findKey(const core::array<K>& keys, f32 frame, s32& hint)
{
	const s32 count = static_cast<s32>(keys.size());
	if (hint >= 0 && hint < count)
	{
		if (hint > 0 && keys[hint].frame >= frame && keys[hint - 1].frame < frame)
			return hint;
		if (hint + 1 < count && keys[hint + 1].frame >= frame && keys[hint].frame < frame)
			return ++hint;
	}
	for (s32 i = 0; i < count; ++i)
		if (keys[i].frame >= frame)
		{
			hint = i;
			return i;
		}
	return -1;
}

template <class K>
f32 blendFactor(const K& a, const K& b, f32 frame)
{
	return (frame - a.frame) / (b.frame - a.frame);
}

bool hasKeys(const ISkinnedMesh::SJoint* joint)
{
	return joint && (!joint->positionKeys.empty() || !joint->scaleKeys.empty() || !joint->rotationKeys.empty());
}
} // namespace

void CSkinnedMesh::getFrameData(f32 frame, SJoint* joint, core::vector3df& position, s32& positionHint,
								core::vector3df& scale, s32& scaleHint, core::quaternion& rotation,
								s32& rotationHint) const
{
	const SJoint* source = joint ? joint->animationSource : nullptr;
	if (!source)
		return;

	const core::array<SPositionKey>& positions = source->positionKeys;
	if (!positions.empty())
	{
		const s32 i = findKey(positions, frame, positionHint);
		if (i == 0 || (i > 0 && interpolationMode == EIM_CONSTANT))
			position = positions[i].position;
		else if (i > 0 && interpolationMode == EIM_LINEAR)
		{
			const SPositionKey& a = positions[i];
			const SPositionKey& b = positions[i - 1];
			position = a.position + (b.position - a.position) * blendFactor(a, b, frame);
		}
	}

	const core::array<SScaleKey>& scales = source->scaleKeys;
	if (!scales.empty())
	{
		const s32 i = findKey(scales, frame, scaleHint);
		if (i == 0 || (i > 0 && interpolationMode == EIM_CONSTANT))
			scale = scales[i].scale;
		else if (i > 0 && interpolationMode == EIM_LINEAR)
		{
			const SScaleKey& a = scales[i];
			const SScaleKey& b = scales[i - 1];
			scale = a.scale + (b.scale - a.scale) * blendFactor(a, b, frame);
		}
	}

	const core::array<SRotationKey>& rotations = source->rotationKeys;
	if (!rotations.empty())
	{
		const s32 i = findKey(rotations, frame, rotationHint);
		if (i == 0 || (i > 0 && interpolationMode == EIM_CONSTANT))
			rotation = rotations[i].rotation;
		else if (i > 0 && interpolationMode == EIM_LINEAR)
		{
			const SRotationKey& a = rotations[i];
			const SRotationKey& b = rotations[i - 1];
			rotation.slerp(a.rotation, b.rotation, blendFactor(a, b, frame));
		}
	}
}

void CSkinnedMesh::animateMesh(f32 frame, f32 blend)
{
	if (!animated || frame == animatedFrame)
		return;
	animatedFrame = frame;
	if (blend <= 0.0f)
		return;

	for (u32 i = 0; i < joints.size(); ++i)
	{
		SJoint* joint = joints[i];
		core::vector3df position = joint->posePosition;
		core::vector3df scale = joint->poseScale;
		core::quaternion rotation = joint->poseRotation;
		getFrameData(frame, joint, position, joint->positionKeyHint, scale, joint->scaleKeyHint, rotation,
					 joint->rotationKeyHint);
		if (blend == 1.0f)
		{
			joint->posePosition = position;
			joint->poseScale = scale;
			joint->poseRotation = rotation;
			continue;
		}
		joint->posePosition += (position - joint->posePosition) * blend;
		joint->poseScale += (scale - joint->poseScale) * blend;
		core::quaternion blended;
		blended.slerp(joint->poseRotation, rotation, blend);
		joint->poseRotation = blended;
	}
	buildAll_LocalAnimatedMatrices();
}

void CSkinnedMesh::buildAll_LocalAnimatedMatrices()
{
	for (u32 i = 0; i < joints.size(); ++i)
	{
		SJoint* joint = joints[i];
		if (!hasKeys(joint->animationSource))
		{
			joint->animatedLocalTransform = joint->localTransform;
			continue;
		}
		core::matrix4& m = joint->animatedLocalTransform;
		makeJointRotationMatrix(joint->poseRotation, m);
		m[12] = joint->posePosition.X;
		m[13] = joint->posePosition.Y;
		m[14] = joint->posePosition.Z;
		joint->globalSkinning = false;
		if (!joint->scaleKeys.empty())
		{
			const core::vector3df& s = joint->poseScale;
			m[0] *= s.X;
			m[1] *= s.X;
			m[2] *= s.X;
			m[4] *= s.Y;
			m[5] *= s.Y;
			m[6] *= s.Y;
			m[8] *= s.Z;
			m[9] *= s.Z;
			m[10] *= s.Z;
		}
	}
}

void CSkinnedMesh::buildAll_GlobalAnimatedMatrices(SJoint* joint, SJoint* parent)
{
	if (!joint)
	{
		for (u32 k = 0; k < treeOrder.size(); ++k)
		{
			SJoint* j = treeOrder[k];
			const SJoint* p = treeParent[k];
			if (!p || j->globalSkinning)
				j->animatedGlobalTransform = j->animatedLocalTransform;
			else
				j->animatedGlobalTransform = p->animatedGlobalTransform * j->animatedLocalTransform;
		}
		return;
	}
	if (!parent || joint->globalSkinning)
		joint->animatedGlobalTransform = joint->animatedLocalTransform;
	else
		joint->animatedGlobalTransform = parent->animatedGlobalTransform * joint->animatedLocalTransform;
	for (u32 i = 0; i < joint->childJoints.size(); ++i)
		buildAll_GlobalAnimatedMatrices(joint->childJoints[i], joint);
}

void CSkinnedMesh::skinMesh()
{
	if (!animated)
		return;
	buildAll_GlobalAnimatedMatrices();
	if (hardwareSkinning)
		return;
	attachBuffersToJoints();
	for (u32 i = 0; i < vertexMoved.size(); ++i)
	{
		bool* flags = vertexMoved[i].pointer();
		for (u32 v = 0; v < vertexMoved[i].size(); ++v)
			flags[v] = false;
	}
	for (u32 k = 0; k < treeOrder.size(); ++k)
		SkinJoint(treeOrder[k]);
	for (u32 i = 0; i < skinBuffers->size(); ++i)
		(*skinBuffers)[i]->setDirty(EBT_VERTEX);
}

void CSkinnedMesh::SkinJoint(SJoint* joint)
{
	if (!joint->weights.empty())
	{
		// Linear blend skinning: the first weight to reach a vertex in this pass overwrites
		// it, later ones add, so no clearing pass over the vertices is needed.
		core::matrix4 pull(core::matrix4::EM4CONST_NOTHING);
		joint->animatedGlobalTransform.mult34(joint->inverseGlobalTransform, pull);
		const u32 bufferCount = meshBuffers.size();
		for (u32 w = 0; w < joint->weights.size(); ++w)
		{
			const SSkinWeight& weight = joint->weights[w];
			if (weight.influence < MIN_SKIN_INFLUENCE || !weight.movedFlag || weight.bufferIndex >= bufferCount)
				continue;
			video::S3DVertex* v = meshBuffers[weight.bufferIndex]->getVertex(weight.vertexIndex);
			core::vector3df position;
			pull.transformVect(position, weight.restPosition);
			if (!*weight.movedFlag)
			{
				*weight.movedFlag = true;
				v->Pos = position * weight.influence;
				if (updateNormals)
				{
					core::vector3df normal;
					pull.rotateVect(normal, weight.restNormal);
					v->Normal = normal * weight.influence;
				}
			}
			else
			{
				v->Pos += position * weight.influence;
				if (updateNormals)
				{
					core::vector3df normal;
					pull.rotateVect(normal, weight.restNormal);
					v->Normal += normal * weight.influence;
				}
			}
		}
	}
}

bool CSkinnedMesh::setHardwareSkinning(bool on)
{
	if (on != hardwareSkinning && on)
	{
		for (u32 i = 0; i < joints.size(); ++i)
			for (u32 w = 0; w < joints[i]->weights.size(); ++w)
			{
				const SSkinWeight& weight = joints[i]->weights[w];
				if (!weight.movedFlag || weight.bufferIndex >= meshBuffers.size())
					continue;
				video::S3DVertex* v = meshBuffers[weight.bufferIndex]->getVertex(weight.vertexIndex);
				v->Pos = weight.restPosition;
				v->Normal = weight.restNormal;
			}
	}
	hardwareSkinning = on;
	return hardwareSkinning;
}

bool CSkinnedMesh::useAnimationFrom(const ISkinnedMesh* mesh)
{
	bool unmatched = false;
	for (u32 i = 0; i < joints.size(); ++i)
	{
		SJoint* joint = joints[i];
		joint->animationSource = nullptr;
		if (joint->name.size() == 0 || !mesh)
		{
			unmatched = true;
			continue;
		}
		const core::array<SJoint*>& others = mesh->getAllJoints();
		for (u32 j = 0; j < others.size(); ++j)
			if (others[j]->name == joint->name)
				joint->animationSource = others[j];
		if (!joint->animationSource)
			unmatched = true;
	}
	checkForAnimation();
	return !unmatched;
}

// ---------------------------------------------------------------------------------------------
// Bone nodes

void CSkinnedMesh::createJoints(core::array<IBoneSceneNode*>& jointChildSceneNodes, ISceneNode* animatedMeshNode,
								ISceneManager* sceneManager)
{
	const BoneSceneNodeMaker maker = getBoneSceneNodeMaker();
	if (!maker)
	{
		os::Printer::log("Skinned Mesh: no bone scene node maker registered", ELL_WARNING);
		return;
	}
	const u32 first = jointChildSceneNodes.size();
	for (u32 i = 0; i < joints.size(); ++i)
		jointChildSceneNodes.push_back(maker(nullptr, sceneManager, 0, i, joints[i]->name.c_str()));

	for (u32 i = 0; i < joints.size(); ++i)
	{
		IBoneSceneNode* node = jointChildSceneNodes[first + i];
		if (!node)
			continue;
		ISceneNode* parent = animatedMeshNode;
		for (u32 j = 0; j < joints.size() && parent == animatedMeshNode; ++j)
		{
			if (j == i)
				continue;
			for (u32 c = 0; c < joints[j]->childJoints.size(); ++c)
				if (joints[j]->childJoints[c] == joints[i])
				{
					if (jointChildSceneNodes[first + j])
						parent = jointChildSceneNodes[first + j];
					break;
				}
		}
		if (parent)
			parent->addChild(node);
		node->drop();
	}
}

void CSkinnedMesh::transferJointsToMesh(const core::array<IBoneSceneNode*>& jointChildSceneNodes)
{
	const u32 count = core::min_(joints.size(), jointChildSceneNodes.size());
	for (u32 i = 0; i < count; ++i)
	{
		const IBoneSceneNode* node = jointChildSceneNodes[i];
		if (!node)
			continue;
		SJoint* joint = joints[i];
		// The node's rotation turns the joint exactly as it turns the node in the scene graph,
		// so that the skin follows what hangs from the bone.
		core::matrix4& m = joint->animatedLocalTransform;
		makeJointRotationMatrix(node->getRotation(), m);
		const core::vector3df& p = node->getPosition();
		m[12] = p.X;
		m[13] = p.Y;
		m[14] = p.Z;
		joint->positionKeyHint = node->positionHint;
		joint->scaleKeyHint = node->scaleHint;
		joint->rotationKeyHint = node->rotationHint;
		joint->globalSkinning = node->getSkinningSpace() == EBSS_GLOBAL;
	}
	animatedFrame = -1.0f;
}

void CSkinnedMesh::transferOnlyJointsHintsToMesh(const core::array<IBoneSceneNode*>& jointChildSceneNodes)
{
	const u32 count = core::min_(joints.size(), jointChildSceneNodes.size());
	for (u32 i = 0; i < count; ++i)
	{
		const IBoneSceneNode* node = jointChildSceneNodes[i];
		if (!node)
			continue;
		joints[i]->positionKeyHint = node->positionHint;
		joints[i]->scaleKeyHint = node->scaleHint;
		joints[i]->rotationKeyHint = node->rotationHint;
	}
}

void CSkinnedMesh::recoverJointsFromMesh(core::array<IBoneSceneNode*>& jointChildSceneNodes)
{
	const u32 count = core::min_(joints.size(), jointChildSceneNodes.size());
	for (u32 i = 0; i < count; ++i)
	{
		IBoneSceneNode* node = jointChildSceneNodes[i];
		if (!node)
			continue;
		const SJoint* joint = joints[i];
		const core::matrix4& m = joint->animatedLocalTransform;
		node->setPosition(core::vector3df(m[12], m[13], m[14]));

		// The bone node's own relative matrix must turn as the joint does, or whatever hangs
		// from the bone would swing the mirrored way of the skin: the joints' rotation matrix is
		// the scene nodes' one, so the joint's quaternion is the node's. Scale keys are taken
		// out of the block first.
		core::matrix4 r = m;
		for (u32 col = 0; col < 3; ++col)
		{
			const f32 len = std::sqrt(r[4 * col] * r[4 * col] + r[4 * col + 1] * r[4 * col + 1] +
									  r[4 * col + 2] * r[4 * col + 2]);
			if (len > 0.0f)
				for (u32 row = 0; row < 3; ++row)
					r[4 * col + row] /= len;
		}
		core::quaternion q = jointRotationFromMatrix(r);
		q.normalize();
		node->setRotation(q);
		node->positionHint = joint->positionKeyHint;
		node->scaleHint = joint->scaleKeyHint;
		node->rotationHint = joint->rotationKeyHint;
	}
}

} // namespace scene
} // namespace zad
