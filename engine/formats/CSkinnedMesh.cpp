/*
 * Builds and finalizes the skinned mesh. Loaders fill it through the create methods and then call
 * finalize. Finalize finds the root joints and orders the joint tree, binds and normalizes the
 * weights, trims the key tracks and computes the bind matrices and the bounding box. Last, it
 * packs the weights that skinning streams. Each bound weight keeps a pointer into vertexMoved,
 * which holds one flag per vertex, so that table must be rebuilt before weights are bound again.
 * The file also holds the joint quaternion and matrix conversions and tangent generation.
 */
#include "CSkinnedMesh.h"

#include "ISceneManager.h"
#include "os.h"

#include <cmath>
#include <unordered_map>

namespace zad
{
namespace scene
{

namespace
{
// Shared by key comparison, identity snapping and the singular-determinant test below.
const f32 KEY_TOLERANCE = 0.000001f;
//! Weights below this pull too little to be worth a vertex write.
const f32 MIN_SKIN_INFLUENCE = 0.01f;

// Compares component by component, so (1, 2, 3) and (1.0000005, 2, 3) count as equal.
bool nearlyEqual(const core::vector3df& a, const core::vector3df& b)
{
	return core::equals(a.X, b.X, KEY_TOLERANCE) && core::equals(a.Y, b.Y, KEY_TOLERANCE) &&
		   core::equals(a.Z, b.Z, KEY_TOLERANCE);
}

// These overloads let cleanTrack compare keys by value alone; the frame never takes part.
bool sameKeyValue(const ISkinnedMesh::SPositionKey& a, const ISkinnedMesh::SPositionKey& b)
{
	return nearlyEqual(a.position, b.position);
}

bool sameKeyValue(const ISkinnedMesh::SScaleKey& a, const ISkinnedMesh::SScaleKey& b)
{
	return nearlyEqual(a.scale, b.scale);
}

//! Rotations count as equal only when every component is.
bool sameKeyValue(const ISkinnedMesh::SRotationKey& a, const ISkinnedMesh::SRotationKey& b)
{
	return a.rotation.X == b.rotation.X && a.rotation.Y == b.rotation.Y && a.rotation.Z == b.rotation.Z &&
		   a.rotation.W == b.rotation.W;
}

// push_back grows the array by one, the loop shifts every key up one slot from the end, and slot 0
// then takes the new key.
template <class K>
void insertAtFront(core::array<K>& keys, const K& key)
{
	keys.push_back(key);
	for (u32 i = keys.size() - 1; i > 0; --i)
		keys[i] = keys[i - 1];
	keys[0] = key;
}

//! Drops the middle of three equal keys and every key not later than its predecessor, then
//! makes the track run from frame 0 to the end frame.
template <class K>
void cleanTrack(core::array<K>& keys)
{
	// First pass: in a run A, A, A, B the middle A goes, leaving A, A, B. A constant run keeps
	// only its ends, which still hold the value between them.
	if (keys.size() > 2)
	{
		for (u32 k = 0; k + 2 < keys.size();)
		{
			if (sameKeyValue(keys[k + 1], keys[k]) && sameKeyValue(keys[k + 2], keys[k + 1]))
				keys.remove_at(k + 1);
			else
				++k;
		}
	}
	// Second pass keeps frames strictly increasing, which the forward key search relies on. For
	// example, frames 0, 5, 5, 3, 8 become 0, 5, 8, because each key not later than the one kept
	// before it is removed.
	if (keys.size() > 1)
	{
		for (u32 k = 0; k + 1 < keys.size();)
		{
			if (keys[k].frame >= keys[k + 1].frame)
				keys.remove_at(k + 1);
			else
				++k;
		}
	}
}

// Pads the track with copies of its first and last key so that it covers frame 0 and endFrame. For
// example, keys at 2 and 7 with endFrame 10 become 0, 2, 7, 10. An empty track stays empty.
template <class K>
void completeTrack(core::array<K>& keys, f32 endFrame)
{
	if (keys.empty())
		return;
	if (keys[0].frame != 0.0f)
	{
		K first = keys[0];
		first.frame = 0.0f;
		insertAtFront(keys, first);
	}
	if (keys.getLast().frame != endFrame)
	{
		K last = keys.getLast();
		last.frame = endFrame;
		keys.push_back(last);
	}
}

// Gives the tightest axis-aligned box around the transformed box without transforming all eight
// corners. Each output axis starts at the translation and adds, per input axis, the smaller and
// larger product of the matrix element with the min and max edge. For example, a scale of -1 on X
// maps the range [1, 3] to [-3, -1].
void transformBoxExact(const core::matrix4& m, core::aabbox3df& b)
{
	const f32 inMin[3] = {b.MinEdge.X, b.MinEdge.Y, b.MinEdge.Z};
	const f32 inMax[3] = {b.MaxEdge.X, b.MaxEdge.Y, b.MaxEdge.Z};
	f32 outMin[3];
	f32 outMax[3];
	for (u32 r = 0; r < 3; ++r)
	{
		outMin[r] = outMax[r] = m[12 + r];
		for (u32 c = 0; c < 3; ++c)
		{
			const f32 a = m[r + 4 * c] * inMin[c];
			const f32 e = m[r + 4 * c] * inMax[c];
			outMin[r] += a < e ? a : e;
			outMax[r] += a < e ? e : a;
		}
	}
	b.MinEdge.set(outMin[0], outMin[1], outMin[2]);
	b.MaxEdge.set(outMax[0], outMax[1], outMax[2]);
}

// Returns true when every element lies within KEY_TOLERANCE of identity, and then replaces the
// matrix with an exact identity.
bool isNearIdentity(core::matrix4& m)
{
	if (m.getDefinitelyIdentityMatrix())
		return true;
	// Read through a const view: the writable element access clears the flag.
	const core::matrix4& view = m;
	const core::matrix4 identity;
	for (u32 i = 0; i < 16; ++i)
		if (!core::equals(view[i], identity[i], KEY_TOLERANCE))
			return false;
	m.makeIdentity();
	return true;
}

//! Inverse unless the determinant is within the tolerance of 0; then the matrix stays.
void invertBind(core::matrix4& m)
{
	// Determinant of the upper-left 3x3 block, worked in f64. A uniform scale of 0.005 gives
	// 1.25e-7, which is within the tolerance, so such a matrix is left as it is.
	const f32* a = m.pointer();
	const f64 det = static_cast<f64>(a[0]) * (static_cast<f64>(a[5]) * a[10] - static_cast<f64>(a[9]) * a[6]) -
					static_cast<f64>(a[4]) * (static_cast<f64>(a[1]) * a[10] - static_cast<f64>(a[9]) * a[2]) +
					static_cast<f64>(a[8]) * (static_cast<f64>(a[1]) * a[6] - static_cast<f64>(a[5]) * a[2]);
	if (std::fabs(det) <= KEY_TOLERANCE)
		return;
	// If getInverse reports failure, m keeps its value.
	core::matrix4 inverse(core::matrix4::EM4CONST_NOTHING);
	if (m.getInverse(inverse))
		m = inverse;
}
} // namespace

// skinBuffers points at this mesh's own buffer list; skinMesh marks the buffers dirty through it.
CSkinnedMesh::CSkinnedMesh()
	: skinBuffers(&meshBuffers), animated(false), skinningPrepared(false), endFrame(0.0f), animatedFrame(0.0f),
	  updateNormals(false), hardwareSkinning(false), interpolationMode(EIM_LINEAR)
{
}

// Every joint came from createJoint and is deleted here; each buffer is dropped once, which
// balances the new in createBuffer.
CSkinnedMesh::~CSkinnedMesh()
{
	for (u32 i = 0; i < joints.size(); ++i)
		delete joints[i];
	for (u32 i = 0; i < meshBuffers.size(); ++i)
		meshBuffers[i]->drop();
}

IMeshBuffer* CSkinnedMesh::getMeshBuffer(u32 index) const
{
	// An index past the end yields null.
	return index < meshBuffers.size() ? meshBuffers[index] : nullptr;
}

IMeshBuffer* CSkinnedMesh::getMeshBuffer(const video::SMaterial& material) const
{
	// Returns the first buffer whose material compares equal, or null.
	for (u32 i = 0; i < meshBuffers.size(); ++i)
		if (meshBuffers[i]->getMaterial() == material)
			return meshBuffers[i];
	return nullptr;
}

void CSkinnedMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue)
{
	for (u32 i = 0; i < meshBuffers.size(); ++i)
		meshBuffers[i]->getMaterial().setFlag(flag, newvalue);
}

// A NaN or negative endFrame fails the test and gives 0. Values from 2^31 - 1 upward clamp to that
// number. Any other value is floored, so 12.7 gives 12.
u32 CSkinnedMesh::getFrameCount() const
{
	// Key frames from a file may be huge or no number at all.
	if (!(endFrame >= 0.0f))
		return 0;
	if (endFrame >= 2147483647.0f)
		return 0x7FFFFFFF;
	return static_cast<u32>(static_cast<s32>(std::floor(endFrame)));
}

IMesh* CSkinnedMesh::getMesh(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop)
{
	(void)detailLevel;
	(void)startFrameLoop;
	(void)endFrameLoop;
	// Frame -1 returns the mesh unchanged. Any other frame is sampled at full blend, and then the
	// local matrices, the global matrices and the vertices are rebuilt. The remaining parameters
	// are ignored.
	if (frame == -1)
		return this;
	animateMesh(static_cast<f32>(frame), 1.0f);
	buildAll_LocalAnimatedMatrices();
	buildAll_GlobalAnimatedMatrices();
	skinMesh();
	return this;
}

const c8* CSkinnedMesh::getJointName(u32 number) const
{
	// Returns null for a number past the end.
	return number < joints.size() ? joints[number]->name.c_str() : nullptr;
}

s32 CSkinnedMesh::getJointNumber(const c8* name) const
{
	// Returns -1 for a null name or no match. With duplicate names, the lowest index wins.
	if (!name)
		return -1;
	for (u32 i = 0; i < joints.size(); ++i)
		if (joints[i]->name == name)
			return static_cast<s32>(i);
	return -1;
}

// ---------------------------------------------------------------------------------------------
// Construction

SSkinMeshBuffer* CSkinnedMesh::createBuffer()
{
	SSkinMeshBuffer* buffer = new SSkinMeshBuffer();
	meshBuffers.push_back(buffer);
	return buffer;
}

ISkinnedMesh::SJoint* CSkinnedMesh::createJoint(SJoint* parent)
{
	// The joint goes into the flat list and into its parent's children; finalize later derives the
	// roots from these child lists.
	SJoint* joint = new SJoint();
	joints.push_back(joint);
	if (parent)
		parent->childJoints.push_back(joint);
	return joint;
}

SSkinWeight* CSkinnedMesh::createWeight(SJoint* joint)
{
	if (!joint)
		return nullptr;
	// The returned pointer points into the joint's weight array. A later create call on the same
	// joint may grow that array, so fill each weight before making the next one.
	joint->weights.push_back(SSkinWeight());
	return &joint->weights.getLast();
}

ISkinnedMesh::SPositionKey* CSkinnedMesh::createPositionKey(SJoint* joint)
{
	if (!joint)
		return nullptr;
	joint->positionKeys.push_back(SPositionKey());
	return &joint->positionKeys.getLast();
}

ISkinnedMesh::SScaleKey* CSkinnedMesh::createScaleKey(SJoint* joint)
{
	if (!joint)
		return nullptr;
	joint->scaleKeys.push_back(SScaleKey());
	return &joint->scaleKeys.getLast();
}

ISkinnedMesh::SRotationKey* CSkinnedMesh::createRotationKey(SJoint* joint)
{
	if (!joint)
		return nullptr;
	joint->rotationKeys.push_back(SRotationKey());
	return &joint->rotationKeys.getLast();
}

// ---------------------------------------------------------------------------------------------
// Finalisation

void CSkinnedMesh::finalize()
{
	// Set to -1 so that the next animateMesh call is not skipped as a repeat of the current frame.
	animatedFrame = -1.0f;
	for (u32 i = 0; i < meshBuffers.size(); ++i)
		meshBuffers[i]->recalculateBoundingBox();

	if (!joints.empty())
	{
		// Roots are every joint that is nobody's child; the joint list itself stays whole.
		rootJoints.clear();
		// Any joint named in some child list counts as a child, even when it is its own child.
		std::unordered_map<const SJoint*, bool> isChild;
		for (u32 j = 0; j < joints.size(); ++j)
			for (u32 c = 0; c < joints[j]->childJoints.size(); ++c)
				isChild[joints[j]->childJoints[c]] = true;
		for (u32 i = 0; i < joints.size(); ++i)
			if (isChild.find(joints[i]) == isChild.end())
				rootJoints.push_back(joints[i]);
		// Each joint starts out sampling its own keys; useAnimationFrom can point this at another
		// mesh's joints.
		for (u32 i = 0; i < joints.size(); ++i)
			joints[i]->animationSource = joints[i];
	}
	buildTreeOrder();

	// A second run rebuilds the moved flags and binds the weights to the new table, so no
	// weight keeps a pointer into freed storage.
	vertexMoved.clear();
	// One flag array per buffer, sized to that buffer's vertex count.
	vertexMoved.reallocate(meshBuffers.size());
	for (u32 i = 0; i < meshBuffers.size(); ++i)
	{
		vertexMoved.push_back(core::array<bool>());
		vertexMoved.getLast().set_used(meshBuffers[i]->getVertexCount());
	}
	for (u32 i = 0; i < vertexMoved.size(); ++i)
		for (u32 v = 0; v < vertexMoved[i].size(); ++v)
			vertexMoved[i][v] = false;
	// On the first finalize, prepareSkinning does the binding from within checkForAnimation. On a
	// later finalize, only the flag pointers are rebound, because the vertices may already be
	// skinned and no longer hold the rest pose.
	if (skinningPrepared)
		bindWeights(false);

	// Must run before cleanTracks, since it sets the endFrame that completeTrack pads to.
	checkForAnimation();

	if (animated)
		for (u32 i = 0; i < joints.size(); ++i)
			cleanTracks(joints[i]);

	// Null arguments select the tree-order pass, which sets the bind-pose matrices.
	CalculateGlobalMatrices(nullptr, nullptr);
	// Buffers that hang from joints take their joint's global transform before the bounds are
	// measured.
	attachBuffersToJoints();

	if (meshBuffers.empty())
		box.reset(0.0f, 0.0f, 0.0f);
	else
	{
		for (u32 i = 0; i < meshBuffers.size(); ++i)
		{
			core::aabbox3df b = meshBuffers[i]->getBoundingBox();
			transformBoxExact(meshBuffers[i]->transform, b);
			if (i == 0)
				box = b;
			else
				box.addInternalBox(b);
		}
	}
	// Needs treeOrder and the bound weights, so it comes after both.
	packWeights();
	// Grows the box by 5% of its extent on each side, so an X range of 0 to 10 becomes -0.5 to
	// 10.5.
	const core::vector3df grow = (box.MaxEdge - box.MinEdge) * 0.05f;
	box.MaxEdge += grow;
	box.MinEdge -= grow;
}

void CSkinnedMesh::cleanTracks(SJoint* joint)
{
	// Cleaning comes first, so that the padding copies the surviving first and last keys.
	cleanTrack(joint->positionKeys);
	cleanTrack(joint->scaleKeys);
	cleanTrack(joint->rotationKeys);
	completeTrack(joint->positionKeys, endFrame);
	completeTrack(joint->scaleKeys, endFrame);
	completeTrack(joint->rotationKeys, endFrame);
}

void CSkinnedMesh::attachBuffersToJoints()
{
	// The entries are buffer indices, and out-of-range ones are ignored. When several joints list
	// the same buffer, the later joint in the list wins.
	for (u32 i = 0; i < joints.size(); ++i)
		for (u32 a = 0; a < joints[i]->attachedBuffers.size(); ++a)
		{
			const u32 b = joints[i]->attachedBuffers[a];
			if (b < meshBuffers.size())
				meshBuffers[b]->transform = joints[i]->animatedGlobalTransform;
		}
}

void CSkinnedMesh::checkForAnimation()
{
	// Once animated, a mesh stays so: after useAnimationFrom leaves every joint unbound,
	// skinning still puts the vertices in the bind pose.
	for (u32 i = 0; i < joints.size() && !animated; ++i)
	{
		const SJoint* source = joints[i]->animationSource;
		if (source && (!source->positionKeys.empty() || !source->scaleKeys.empty() || !source->rotationKeys.empty()))
			animated = true;
	}
	for (u32 i = 0; i < joints.size() && !animated; ++i)
		if (!joints[i]->weights.empty())
			animated = true;
	if (!animated)
		return;

	// endFrame is the largest frame among the last keys of all source tracks. For example, tracks
	// ending at 30, 45 and 40 give 45.
	endFrame = 0.0f;
	for (u32 i = 0; i < joints.size(); ++i)
	{
		const SJoint* source = joints[i]->animationSource;
		if (!source)
			continue;
		if (!source->positionKeys.empty() && source->positionKeys.getLast().frame > endFrame)
			endFrame = source->positionKeys.getLast().frame;
		if (!source->scaleKeys.empty() && source->scaleKeys.getLast().frame > endFrame)
			endFrame = source->scaleKeys.getLast().frame;
		if (!source->rotationKeys.empty() && source->rotationKeys.getLast().frame > endFrame)
			endFrame = source->rotationKeys.getLast().frame;
	}

	if (!skinningPrepared)
	{
		skinningPrepared = true;
		prepareSkinning();
	}
}

// Both the buffer and its flag table must cover the indices, so a moved-flag pointer never leaves
// vertexMoved.
bool CSkinnedMesh::isWeightInRange(const SSkinWeight& weight) const
{
	return weight.bufferIndex < meshBuffers.size() && weight.bufferIndex < vertexMoved.size() &&
		   weight.vertexIndex < meshBuffers[weight.bufferIndex]->getVertexCount() &&
		   weight.vertexIndex < vertexMoved[weight.bufferIndex].size();
}

// Order matters here. Out-of-range weights are dropped first, because normalizeWeights indexes its
// sums without a range check. The flags are cleared before the weights are bound with their rest
// pose.
void CSkinnedMesh::prepareSkinning()
{
	// A weight that names no vertex is dropped: redirecting it to a fixed vertex would pull a
	// vertex it never meant to, or one that does not exist.
	for (u32 i = 0; i < joints.size(); ++i)
	{
		core::array<SSkinWeight>& weights = joints[i]->weights;
		for (u32 w = 0; w < weights.size();)
		{
			if (weights[w].bufferIndex >= meshBuffers.size())
			{
				os::Printer::log("Skinned Mesh: Weight buffer id too large", ELL_WARNING);
				weights.remove_at(w);
			}
			else if (!isWeightInRange(weights[w]))
			{
				os::Printer::log("Skinned Mesh: Weight vertex id too large", ELL_WARNING);
				weights.remove_at(w);
			}
			else
				++w;
		}
	}
	for (u32 i = 0; i < vertexMoved.size(); ++i)
		for (u32 v = 0; v < vertexMoved[i].size(); ++v)
			vertexMoved[i][v] = false;
	bindWeights(true);
	normalizeWeights();
}

void CSkinnedMesh::bindWeights(bool takeRestPose)
{
	for (u32 i = 0; i < joints.size(); ++i)
	{
		core::array<SSkinWeight>& weights = joints[i]->weights;
		for (u32 w = 0; w < weights.size(); ++w)
		{
			SSkinWeight& weight = weights[w];
			if (!isWeightInRange(weight))
			{
				// An unbound weight gets a null flag pointer, and packWeights skips any such
				// weight.
				weight.movedFlag = nullptr;
				continue;
			}
			weight.movedFlag = &vertexMoved[weight.bufferIndex][weight.vertexIndex];
			if (!takeRestPose)
				continue;
			// The rest pose is read from the current vertex, so this is only valid while the
			// vertices are still unskinned.
			const video::S3DVertex* v = meshBuffers[weight.bufferIndex]->getVertex(weight.vertexIndex);
			weight.restPosition = v->Pos;
			weight.restNormal = v->Normal;
		}
	}
}

// Joints in tree order with 2, 0 and 3 kept weights give packedStart 0, 2, 2, 5. Joints not
// reachable from a root get no entry.
void CSkinnedMesh::packWeights()
{
	packedWeights.clear();
	packedNormals.clear();
	packedStart.clear();
	for (u32 k = 0; k < treeOrder.size(); ++k)
	{
		packedStart.push_back(packedWeights.size());
		const core::array<SSkinWeight>& weights = treeOrder[k]->weights;
		for (u32 w = 0; w < weights.size(); ++w)
		{
			const SSkinWeight& weight = weights[w];
			if (!weight.movedFlag || weight.influence < MIN_SKIN_INFLUENCE)
				continue;
			SPackedWeight packed;
			packed.vertexIndex = weight.vertexIndex;
			packed.bufferIndex = weight.bufferIndex;
			packed.influence = weight.influence;
			packed.restPosition = weight.restPosition;
			packedWeights.push_back(packed);
			packedNormals.push_back(weight.restNormal);
		}
	}
	packedStart.push_back(packedWeights.size());
}

void CSkinnedMesh::normalizeWeights()
{
	// Flattens all buffers into one index space. With buffers of 4 and 6 vertices, vertex 2 of
	// buffer 1 is slot 6.
	core::array<u32> firstVertex;
	u32 total = 0;
	for (u32 b = 0; b < meshBuffers.size(); ++b)
	{
		firstVertex.push_back(total);
		total += meshBuffers[b]->getVertexCount();
	}
	core::array<f32> sums;
	sums.set_used(total);
	for (u32 i = 0; i < total; ++i)
		sums[i] = 0.0f;

	for (u32 i = 0; i < joints.size(); ++i)
	{
		core::array<SSkinWeight>& weights = joints[i]->weights;
		for (u32 w = 0; w < weights.size();)
		{
			// The negated test drops zero, negative and NaN influences.
			if (!(weights[w].influence > 0.0f))
			{
				weights.remove_at(w);
				continue;
			}
			sums[firstVertex[weights[w].bufferIndex] + weights[w].vertexIndex] += weights[w].influence;
			++w;
		}
	}
	for (u32 i = 0; i < joints.size(); ++i)
	{
		core::array<SSkinWeight>& weights = joints[i]->weights;
		for (u32 w = 0; w < weights.size(); ++w)
		{
			const f32 sum = sums[firstVertex[weights[w].bufferIndex] + weights[w].vertexIndex];
			// Each influence is divided by its vertex's total, so two weights of 0.6 become 0.5
			// each. A total of exactly 1 is left untouched.
			if (sum != 0.0f && sum != 1.0f)
				weights[w].influence /= sum;
		}
	}
}

// treeParent runs in parallel with treeOrder, and every parent appears before its children. A
// joint missing from the joint list is skipped.
void CSkinnedMesh::buildTreeOrder()
{
	// Breadth first from the roots. A joint listed as the child of several joints (or of a
	// joint below itself) is taken once, at its first parent.
	treeOrder.clear();
	treeParent.clear();
	core::array<bool> seen;
	seen.set_used(joints.size());
	for (u32 i = 0; i < joints.size(); ++i)
		seen[i] = false;
	std::unordered_map<const SJoint*, u32> indices;
	for (u32 i = 0; i < joints.size(); ++i)
		indices.emplace(joints[i], i);
	auto indexOf = [&indices](const SJoint* joint) {
		const auto it = indices.find(joint);
		return it == indices.end() ? -1 : static_cast<s32>(it->second);
	};
	for (u32 i = 0; i < rootJoints.size(); ++i)
	{
		const s32 index = indexOf(rootJoints[i]);
		if (index < 0 || seen[index])
			continue;
		seen[index] = true;
		treeOrder.push_back(rootJoints[i]);
		treeParent.push_back(nullptr);
	}
	// treeOrder grows while this loop reads it, so the loop works as a breadth-first queue.
	for (u32 k = 0; k < treeOrder.size(); ++k)
	{
		SJoint* parent = treeOrder[k];
		for (u32 c = 0; c < parent->childJoints.size(); ++c)
		{
			const s32 index = indexOf(parent->childJoints[c]);
			if (index < 0 || seen[index])
				continue;
			seen[index] = true;
			treeOrder.push_back(parent->childJoints[c]);
			treeParent.push_back(parent);
		}
	}
}

// Only a call with two null arguments does any work. Each global matrix is the parent's global
// times the local, and the animated matrices are reset to the bind pose. A stored inverse is
// recomputed only when it is identity or near it; any other stored inverse is kept.
void CSkinnedMesh::CalculateGlobalMatrices(SJoint* joint, SJoint* parent)
{
	if (joint || parent)
		return;
	for (u32 k = 0; k < treeOrder.size(); ++k)
	{
		SJoint* j = treeOrder[k];
		const SJoint* p = treeParent[k];
		j->globalTransform = p ? p->globalTransform * j->localTransform : j->localTransform;
		j->animatedLocalTransform = j->localTransform;
		j->animatedGlobalTransform = j->globalTransform;
		if (isNearIdentity(j->inverseGlobalTransform))
		{
			j->inverseGlobalTransform = j->globalTransform;
			if (!j->inverseGlobalTransform.getDefinitelyIdentityMatrix())
				invertBind(j->inverseGlobalTransform);
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Rotations of the skinned formats

void CSkinnedMesh::makeJointRotationMatrix(const core::quaternion& q, core::matrix4& m)
{
	// For 90 degrees about Z, with z = w = 0.7071, this gives m[1] = -1 and m[4] = 1. The
	// translation is cleared, so callers write m[12] to m[14] afterwards.
	const f32 x = q.X, y = q.Y, z = q.Z, w = q.W;
	m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
	m[1] = 2.0f * x * y - 2.0f * z * w;
	m[2] = 2.0f * x * z + 2.0f * y * w;
	m[3] = 0.0f;
	m[4] = 2.0f * x * y + 2.0f * z * w;
	m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
	m[6] = 2.0f * y * z - 2.0f * x * w;
	m[7] = 0.0f;
	m[8] = 2.0f * x * z - 2.0f * y * w;
	m[9] = 2.0f * y * z + 2.0f * x * w;
	m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
	m[11] = 0.0f;
	m[12] = m[13] = m[14] = 0.0f;
	m[15] = 1.0f;
}

core::quaternion CSkinnedMesh::jointRotationFromMatrix(const core::matrix4& m)
{
	// Divide by the largest of the four components, so that the square root stays well away
	// from 0.
	core::quaternion q;
	// For the identity matrix, the trace is 3 and s = 2, which gives W = 1 and X = Y = Z = 0. In
	// this branch X = (m[9] - m[6]) * f undoes makeJointRotationMatrix, since m[9] - m[6] = 4xw.
	const f32 trace = m[0] + m[5] + m[10];
	if (trace > 0.0f)
	{
		const f32 s = std::sqrt(trace + 1.0f);
		const f32 f = 0.5f / s;
		q.W = s * 0.5f;
		q.X = (m[9] - m[6]) * f;
		q.Y = (m[2] - m[8]) * f;
		q.Z = (m[4] - m[1]) * f;
	}
	else if (m[0] > m[5] && m[0] > m[10])
	{
		const f32 s = std::sqrt(1.0f + m[0] - m[5] - m[10]);
		const f32 f = 0.5f / s;
		q.X = s * 0.5f;
		q.Y = (m[1] + m[4]) * f;
		q.Z = (m[2] + m[8]) * f;
		q.W = (m[9] - m[6]) * f;
	}
	else if (m[5] > m[10])
	{
		const f32 s = std::sqrt(1.0f + m[5] - m[0] - m[10]);
		const f32 f = 0.5f / s;
		q.Y = s * 0.5f;
		q.X = (m[1] + m[4]) * f;
		q.Z = (m[6] + m[9]) * f;
		q.W = (m[2] - m[8]) * f;
	}
	else
	{
		const f32 s = std::sqrt(1.0f + m[10] - m[0] - m[5]);
		const f32 f = 0.5f / s;
		q.Z = s * 0.5f;
		q.X = (m[2] + m[8]) * f;
		q.Y = (m[6] + m[9]) * f;
		q.W = (m[4] - m[1]) * f;
	}
	return q.normalize();
}

// ---------------------------------------------------------------------------------------------
// Tangents

void CSkinnedMesh::convertMeshToTangents()
{
	for (u32 b = 0; b < meshBuffers.size(); ++b)
	{
		SSkinMeshBuffer* buffer = meshBuffers[b];
		if (!buffer)
			continue;
		// Only buffers that end up holding tangent vertices are processed.
		buffer->MoveTo_Tangents();
		if (buffer->vertexType != video::EVT_TANGENTS)
			continue;
		core::array<video::S3DVertexTangents>& v = buffer->tangentVertices;
		const u32 vertexCount = v.size();
		const core::array<u16>& idx = buffer->indices;
		// Every triangle writes all three of its corners, so a vertex shared by several triangles
		// keeps the values from the last triangle processed.
		for (u32 i = 0; i + 2 < idx.size(); i += 3)
		{
			const u32 a = idx[i], bb = idx[i + 1], c = idx[i + 2];
			// Loaders keep their indices in range; a triangle that is not is left alone.
			if (a >= vertexCount || bb >= vertexCount || c >= vertexCount)
				continue;
			calculateTangents(v[a].Normal, v[a].Tangent, v[a].Binormal, v[a].Pos, v[bb].Pos, v[c].Pos, v[a].TCoords,
							  v[bb].TCoords, v[c].TCoords);
			calculateTangents(v[bb].Normal, v[bb].Tangent, v[bb].Binormal, v[bb].Pos, v[c].Pos, v[a].Pos,
							  v[bb].TCoords, v[c].TCoords, v[a].TCoords);
			calculateTangents(v[c].Normal, v[c].Tangent, v[c].Binormal, v[c].Pos, v[a].Pos, v[bb].Pos, v[c].TCoords,
							  v[a].TCoords, v[bb].TCoords);
		}
	}
}

void CSkinnedMesh::calculateTangents(core::vector3df& normal, core::vector3df& tangent, core::vector3df& binormal,
									 const core::vector3df& p1, const core::vector3df& p2, const core::vector3df& p3,
									 const core::vector2df& t1, const core::vector2df& t2, const core::vector2df& t3)
{
	const core::vector3df e1 = p1 - p2;
	const core::vector3df e2 = p3 - p1;
	// A degenerate triangle leaves a zero normal, because zero-length vectors are not normalized.
	normal = e1.crossProduct(e2);
	if (normal.getLength() != 0.0f)
		normal.normalize();
	// The binormal comes from the U differences and the tangent from the V differences of the
	// texture coordinates.
	binormal = e1 * (t3.X - t1.X) - e2 * (t1.X - t2.X);
	if (binormal.getLength() != 0.0f)
		binormal.normalize();
	tangent = e1 * (t3.Y - t1.Y) - e2 * (t1.Y - t2.Y);
	if (tangent.getLength() != 0.0f)
		tangent.normalize();
	// Both vectors flip when binormal cross tangent points against the normal, which keeps the
	// frame's handedness consistent with the normal.
	if (binormal.crossProduct(tangent).dotProduct(normal) < 0.0f)
	{
		tangent *= -1.0f;
		binormal *= -1.0f;
	}
}

} // namespace scene
} // namespace zad
