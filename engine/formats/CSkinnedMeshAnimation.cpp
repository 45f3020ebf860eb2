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


//! The track's value at the frame: the key found (A) alone at the track's start or in constant
//! mode, else blended from A (t = 0) back to the key before it (t = 1). A track whose keys
//! all lie before the frame, or an unknown mode, leaves the output.
template <class K, class V, class Blend>
void sampleTrackAt(const core::array<K>& keys, V K::*value, f32 frame, s32& hint, V& out, E_INTERPOLATION_MODE mode,
				   Blend blend)
{
	if (keys.empty())
		return;
	const s32 i = findKey(keys, frame, hint);
	if (i < 0)
		return;
	if (i == 0 || mode == EIM_CONSTANT)
		out = keys[i].*value;
	else if (mode == EIM_LINEAR)
	{
		const K& a = keys[i];
		const K& b = keys[i - 1];
		out = blend(a.*value, b.*value, (frame - a.frame) / (b.frame - a.frame));
	}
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
	auto lerp = [](const core::vector3df& a, const core::vector3df& b, f32 t) { return a + (b - a) * t; };
	auto slerp = [](const core::quaternion& a, const core::quaternion& b, f32 t) {
		core::quaternion q;
		return q.slerp(a, b, t);
	};
	sampleTrackAt(source->positionKeys, &SPositionKey::position, frame, positionHint, position, interpolationMode, lerp);
	sampleTrackAt(source->scaleKeys, &SScaleKey::scale, frame, scaleHint, scale, interpolationMode, lerp);
	sampleTrackAt(source->rotationKeys, &SRotationKey::rotation, frame, rotationHint, rotation, interpolationMode,
				  slerp);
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
			m.postScale(joint->poseScale);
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
	skinViews.set_used(meshBuffers.size());
	for (u32 i = 0; i < meshBuffers.size(); ++i)
	{
		SSkinMeshBuffer* b = meshBuffers[i];
		skinViews[i].base = static_cast<u8*>(b->getVertices());
		skinViews[i].stride = video::getVertexPitchFromType(b->getVertexType());
		skinViews[i].count = skinViews[i].stride ? b->getVertexCount() : 0;
		skinViews[i].moved = i < vertexMoved.size() ? vertexMoved[i].pointer() : nullptr;
		if (!skinViews[i].moved || vertexMoved[i].size() < skinViews[i].count)
			skinViews[i].count = 0;
	}
	for (u32 k = 0; k + 1 < packedStart.size(); ++k)
		SkinJoint(k);
	for (u32 i = 0; i < skinBuffers->size(); ++i)
		(*skinBuffers)[i]->setDirty(EBT_VERTEX);
}

void CSkinnedMesh::SkinJoint(u32 treeIndex)
{
	const u32 first = packedStart[treeIndex];
	const u32 last = packedStart[treeIndex + 1];
	if (first == last)
		return;
	SJoint* joint = treeOrder[treeIndex];
	// Linear blend skinning: the first weight to reach a vertex in this pass overwrites it,
	// later ones add, so no clearing pass over the vertices is needed. The pull matrix is held
	// in locals: the vertex writes could otherwise alias it and force reloads.
	core::matrix4 pull(core::matrix4::EM4CONST_NOTHING);
	joint->animatedGlobalTransform.mult34(joint->inverseGlobalTransform, pull);
	const f32* m = static_cast<const core::matrix4&>(pull).pointer();
	const f32 m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6], m8 = m[8], m9 = m[9], m10 = m[10];
	const f32 m12 = m[12], m13 = m[13], m14 = m[14];
	const bool normals = updateNormals;
	const u32 viewCount = skinViews.size();
	const SSkinBufferView* const views = skinViews.const_pointer();
	const SPackedWeight* const weights = packedWeights.const_pointer();
	const core::vector3df* const restNormals = packedNormals.const_pointer();
	for (u32 i = first; i < last; ++i)
	{
		const SPackedWeight& weight = weights[i];
		if (weight.bufferIndex >= viewCount)
			continue;
		const SSkinBufferView& view = views[weight.bufferIndex];
		// Buffers keep their vertex count while skinned; a vertex past it is passed over.
		if (weight.vertexIndex >= view.count)
			continue;
		video::S3DVertex* v =
			reinterpret_cast<video::S3DVertex*>(view.base + static_cast<size_t>(view.stride) * weight.vertexIndex);
		bool& moved = view.moved[weight.vertexIndex];
		const core::vector3df& r = weight.restPosition;
		const f32 w = weight.influence;
		const f32 x = (r.X * m0 + r.Y * m4 + r.Z * m8 + m12) * w;
		const f32 y = (r.X * m1 + r.Y * m5 + r.Z * m9 + m13) * w;
		const f32 z = (r.X * m2 + r.Y * m6 + r.Z * m10 + m14) * w;
		const bool firstPull = !moved;
		moved = true;
		if (firstPull)
			v->Pos.set(x, y, z);
		else
			v->Pos += core::vector3df(x, y, z);
		if (!normals)
			continue;
		const core::vector3df& n = restNormals[i];
		const core::vector3df normal((n.X * m0 + n.Y * m4 + n.Z * m8) * w, (n.X * m1 + n.Y * m5 + n.Z * m9) * w,
									 (n.X * m2 + n.Y * m6 + n.Z * m10) * w);
		if (firstPull)
			v->Normal = normal;
		else
			v->Normal += normal;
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
