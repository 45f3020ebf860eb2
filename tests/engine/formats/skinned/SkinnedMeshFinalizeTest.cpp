// Finalising a skinned mesh: root joints, track cleaning, weight checks and normalisation,
// bind matrices and the mesh box.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CSkinnedMesh.h"
#include "EngineLogCapture.h"
#include "SkinnedMeshTestSupport.h"

using namespace zad;
using scene::CSkinnedMesh;
using scene::ISkinnedMesh;
using namespace skinnedmesh;

namespace
{
// One row: the x values of a joint's position keys, an optional second joint whose key sets the
// end frame, and the keys expected after finalize.
struct TrackCase
{
	const char* name;
	std::vector<std::pair<f32, f32> > keys; // frame, x of the position
	f32 otherJointEnd;						// last key of a second joint (0: none)
	std::vector<std::pair<f32, f32> > expected;
};

class PositionTrackCleaning : public testing::TestWithParam<TrackCase>
{
};
} // namespace

TEST_P(PositionTrackCleaning, GivesExpectedKeys)
{
	const TrackCase& c = GetParam();
	CSkinnedMesh* mesh = new CSkinnedMesh();
	SJoint* joint = mesh->createJoint();
	for (const auto& k : c.keys)
		addPositionKey(*mesh, joint, k.first, core::vector3df(k.second, 0, 0));
	// With no second joint the end frame comes from the first joint's own keys.
	if (c.otherJointEnd > 0.0f)
		addPositionKey(*mesh, mesh->createJoint(), c.otherJointEnd, core::vector3df());
	mesh->finalize();
	// The key count is checked first, so a wrong count stops the row before any key is indexed.
	ASSERT_EQ(c.expected.size(), joint->positionKeys.size()) << c.name;
	for (size_t i = 0; i < c.expected.size(); ++i)
	{
		EXPECT_EQ(c.expected[i].first, joint->positionKeys[i].frame) << c.name << " key " << i;
		EXPECT_EQ(c.expected[i].second, joint->positionKeys[i].position.X) << c.name << " key " << i;
	}
	mesh->drop();
}

// Worked rows: keys 5 and 10 with the end at 20 gain copies at frame 0 (x 1) and frame 20 (x 2); a
// run of equal x keeps only its first and last key; 3.0000005 counts as equal to 3; a second key
// at frame 4 is dropped in favour of the first; a single key at 7 gains a copy at 0.
INSTANTIATE_TEST_SUITE_P(
	Tracks, PositionTrackCleaning,
	testing::Values(TrackCase{"ends filled", {{5, 1}, {10, 2}}, 20, {{0, 1}, {5, 1}, {10, 2}, {20, 2}}},
					TrackCase{"three equal collapse", {{0, 3}, {1, 3}, {2, 3}}, 0, {{0, 3}, {2, 3}}},
					TrackCase{"four equal collapse", {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, 0, {{0, 3}, {3, 3}}},
					TrackCase{"within tolerance", {{0, 3}, {1, 3.0000005f}, {2, 3}}, 0, {{0, 3}, {2, 3}}},
					TrackCase{"same frame keeps first", {{0, 1}, {4, 2}, {4, 3}}, 0, {{0, 1}, {4, 2}}},
					TrackCase{"single key", {{7, 9}}, 0, {{0, 9}, {7, 9}}}));

// Joint a's middle key differs from its neighbours by 1e-7 in z and is kept, so its three keys
// stay; joint b's three identical keys collapse to two. Positions, by contrast, collapse within a
// tolerance.
TEST(SkinnedMeshFinalize, RotationKeysMustBeExactlyEqualToCollapse)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	SJoint* a = mesh->createJoint();
	addRotationKey(*mesh, a, 0, core::quaternion(0, 0, 0, 1));
	addRotationKey(*mesh, a, 1, core::quaternion(0, 0, 0.0000001f, 1));
	addRotationKey(*mesh, a, 2, core::quaternion(0, 0, 0, 1));
	SJoint* b = mesh->createJoint();
	for (int i = 0; i < 3; ++i)
		addRotationKey(*mesh, b, static_cast<f32>(i), core::quaternion(0, 0, 0, 1));
	mesh->finalize();
	EXPECT_EQ(3u, a->rotationKeys.size());
	EXPECT_EQ(2u, b->rotationKeys.size());
	mesh->drop();
}

// One row: the weights of several joints on the same vertex, and the weights finalize is expected
// to keep.
struct WeightCase
{
	const char* name;
	std::vector<f32> influences; // one joint each, all on vertex 0
	std::vector<f32> expected;	 // the weights kept, in joint order
};

class WeightNormalisation : public testing::TestWithParam<WeightCase>
{
};

TEST_P(WeightNormalisation, SumsToOne)
{
	const WeightCase& c = GetParam();
	CSkinnedMesh* mesh = new CSkinnedMesh();
	// One buffer with a single vertex, so vertex 0 of buffer 0 is always in range.
	addBuffer(*mesh, {core::vector3df(1, 2, 3)});
	std::vector<SJoint*> joints;
	for (f32 influence : c.influences)
	{
		joints.push_back(mesh->createJoint());
		addWeight(*mesh, joints.back(), 0, 0, influence);
	}
	mesh->finalize();
	std::vector<f32> kept;
	for (SJoint* j : joints)
		for (u32 w = 0; w < j->weights.size(); ++w)
			kept.push_back(j->weights[w].influence);
	ASSERT_EQ(c.expected.size(), kept.size()) << c.name;
	for (size_t i = 0; i < kept.size(); ++i)
		EXPECT_FLOAT_EQ(c.expected[i], kept[i]) << c.name;
	mesh->drop();
}

INSTANTIATE_TEST_SUITE_P(Weights, WeightNormalisation,
						 testing::Values(WeightCase{"two thirds", {0.3f, 0.3f}, {0.5f, 0.5f}},
										 WeightCase{"single above one", {2.0f}, {1.0f}},
										 WeightCase{"exact sum kept", {0.25f, 0.75f}, {0.25f, 0.75f}},
										 WeightCase{"zero removed", {0.0f, 0.4f}, {1.0f}},
										 WeightCase{"negative removed", {-1.0f, 0.5f, 0.5f}, {0.5f, 0.5f}}));

// The union of (0,0,0), (10,20,0) and (-10,0,40) spans (-10,0,0) to (10,20,40); 5 percent of the
// extent (20,20,40) is (1,1,2) on each side, giving (-11,-1,-2) to (11,21,42). With no keys the
// mesh is static and has 0 frames.
TEST(SkinnedMeshFinalize, StaticMeshBoxIsUnionGrownFivePercent)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	addBuffer(*mesh, {core::vector3df(0, 0, 0), core::vector3df(10, 20, 0)});
	addBuffer(*mesh, {core::vector3df(-10, 0, 40)});
	mesh->finalize();
	EXPECT_TRUE(mesh->isStatic());
	EXPECT_EQ(0u, mesh->getFrameCount());
	const core::aabbox3df& box = mesh->getBoundingBox();
	EXPECT_FLOAT_EQ(-11.0f, box.MinEdge.X);
	EXPECT_FLOAT_EQ(21.0f, box.MaxEdge.Y);
	EXPECT_FLOAT_EQ(11.0f, box.MaxEdge.X);
	EXPECT_FLOAT_EQ(-1.0f, box.MinEdge.Y);
	EXPECT_FLOAT_EQ(-2.0f, box.MinEdge.Z);
	EXPECT_FLOAT_EQ(42.0f, box.MaxEdge.Z);
	mesh->drop();
}

// No buffers means no vertices, so the box collapses to the origin.
TEST(SkinnedMeshFinalize, MeshWithoutBuffersHasPointBox)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	mesh->createJoint();
	mesh->finalize();
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), mesh->getBoundingBox());
	mesh->drop();
}

// A weight alone makes the mesh non-static even though the end frame stays 0.
TEST(SkinnedMeshFinalize, WeightsWithoutKeysAnimateWithEndFrameZero)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	addBuffer(*mesh, {core::vector3df(1, 0, 0)});
	addWeight(*mesh, mesh->createJoint(), 0, 0, 1.0f);
	mesh->finalize();
	EXPECT_FALSE(mesh->isStatic());
	EXPECT_EQ(0u, mesh->getFrameCount());
	mesh->drop();
}

// Joints stay in creation order, the grandchild at index 2, roots are listed in creation order,
// and after finalize each joint's animation source is itself.
TEST(SkinnedMeshFinalize, KeepsEveryJointAndTheRootsApart)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	SJoint* root = mesh->createJoint();
	SJoint* child = mesh->createJoint(root);
	SJoint* grandChild = mesh->createJoint(child);
	SJoint* second = mesh->createJoint();
	mesh->finalize();
	ASSERT_EQ(4u, mesh->getJointCount());
	EXPECT_EQ(grandChild, mesh->getAllJoints()[2]);
	ASSERT_EQ(2u, mesh->getRootJoints().size());
	EXPECT_EQ(root, mesh->getRootJoints()[0]);
	EXPECT_EQ(second, mesh->getRootJoints()[1]);
	for (u32 i = 0; i < mesh->getJointCount(); ++i)
		EXPECT_EQ(mesh->getAllJoints()[i], mesh->getAllJoints()[i]->animationSource);
	mesh->drop();
}

// The child's bind translation chains (1,2,3) + (0,5,0) = (1,7,3), and its inverse is (-1,-7,-3);
// an inverse already set before finalize is kept.
TEST(SkinnedMeshFinalize, BindMatricesChainAndInvert)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	SJoint* root = mesh->createJoint();
	root->localTransform.setTranslation(core::vector3df(1, 2, 3));
	SJoint* child = mesh->createJoint(root);
	child->localTransform.setTranslation(core::vector3df(0, 5, 0));
	SJoint* preset = mesh->createJoint(root);
	preset->inverseGlobalTransform.setTranslation(core::vector3df(9, 9, 9));
	SJoint* flat = mesh->createJoint();
	// Zero y scale makes this joint's bind matrix singular.
	flat->localTransform.setScale(core::vector3df(1, 0, 1));
	mesh->finalize();
	EXPECT_EQ(core::vector3df(1, 7, 3), child->globalTransform.getTranslation());
	EXPECT_EQ(core::vector3df(-1, -7, -3), child->inverseGlobalTransform.getTranslation());
	EXPECT_EQ(core::vector3df(9, 9, 9), preset->inverseGlobalTransform.getTranslation());
	// A bind matrix that cannot be inverted stays as it is.
	EXPECT_EQ(flat->globalTransform, flat->inverseGlobalTransform);
	mesh->drop();
}

// The only buffer has one vertex: the weight on buffer 1 and the weight on vertex 1 are each
// dropped with one log line, and the remaining 0.5 is scaled up to 1.
TEST(SkinnedMeshFinalize, WeightsNamingNoVertexAreDroppedWithLogLine)
{
	zadtest::EngineLogCapture log;
	CSkinnedMesh* mesh = new CSkinnedMesh();
	addBuffer(*mesh, {core::vector3df(1, 0, 0)});
	SJoint* joint = mesh->createJoint();
	addWeight(*mesh, joint, 1, 0, 1.0f);
	addWeight(*mesh, joint, 0, 1, 1.0f);
	addWeight(*mesh, joint, 0, 0, 0.5f);
	mesh->finalize();
	EXPECT_EQ(1u, log.count("Skinned Mesh: Weight buffer id too large"));
	EXPECT_EQ(1u, log.count("Skinned Mesh: Weight vertex id too large"));
	ASSERT_EQ(1u, joint->weights.size());
	EXPECT_EQ(0u, joint->weights[0].vertexIndex);
	EXPECT_FLOAT_EQ(1.0f, joint->weights[0].influence);
	mesh->drop();
}

// getMesh(0) must still run after the only weight has been dropped.
TEST(SkinnedMeshFinalize, WeightOnMeshWithoutBuffersIsDropped)
{
	zadtest::EngineLogCapture log;
	CSkinnedMesh* mesh = new CSkinnedMesh();
	SJoint* joint = mesh->createJoint();
	addWeight(*mesh, joint, 0, 0, 1.0f);
	mesh->finalize();
	mesh->getMesh(0);
	EXPECT_TRUE(joint->weights.empty());
	EXPECT_TRUE(log.contains("Weight buffer id too large"));
	mesh->drop();
}

// The first finalize adds a frame-0 copy to the keys at 5 and 10, and the second must add nothing
// more. At frame 10 the joint moves by (0,2,0), so vertex 1 at (2,0,0) goes to (2,2,0).
TEST(SkinnedMeshFinalize, SecondFinalizeRebindsWeightsAndKeepsTracks)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	addBuffer(*mesh, {core::vector3df(1, 0, 0), core::vector3df(2, 0, 0)});
	SJoint* joint = mesh->createJoint();
	addWeight(*mesh, joint, 0, 1, 1.0f);
	addPositionKey(*mesh, joint, 5, core::vector3df(0, 1, 0));
	addPositionKey(*mesh, joint, 10, core::vector3df(0, 2, 0));
	mesh->finalize();
	const core::aabbox3df firstBox = mesh->getBoundingBox();
	mesh->finalize();
	EXPECT_EQ(3u, joint->positionKeys.size());
	EXPECT_EQ(firstBox, mesh->getBoundingBox());
	// Skinning writes through the weights' flags: under the address sanitizer a flag left in
	// the first table would be a use after free.
	mesh->getMesh(10);
	EXPECT_EQ(core::vector3df(2, 2, 0), mesh->getMeshBuffers()[0]->getPosition(1));
	mesh->drop();
}

// Buffer 0 takes the joint's translation of 10, so its x range 0..2 becomes 10..12; 5 percent of
// the width 2 is 0.1, giving 9.9 and 12.1. The attached index 7 names no buffer and is skipped.
TEST(SkinnedMeshFinalize, AttachedBufferTakesJointTransformAndBadIndexIsIgnored)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	scene::SSkinMeshBuffer* b = addBuffer(*mesh, {core::vector3df(0, 0, 0), core::vector3df(2, 2, 2)});
	SJoint* joint = mesh->createJoint();
	joint->localTransform.setTranslation(core::vector3df(10, 0, 0));
	joint->attachedBuffers.push_back(0);
	joint->attachedBuffers.push_back(7);
	mesh->finalize();
	EXPECT_EQ(core::vector3df(10, 0, 0), b->transform.getTranslation());
	EXPECT_FLOAT_EQ(12.1f, mesh->getBoundingBox().MaxEdge.X);
	EXPECT_FLOAT_EQ(9.9f, mesh->getBoundingBox().MinEdge.X);
	mesh->drop();
}

// Duplicate names resolve to the first joint; unknown or null names give -1; an out-of-range joint
// or buffer gives null; creating a weight or key without a joint returns null; a material lookup
// returns the buffer whose material equals the one given.
TEST(SkinnedMeshQueries, JointNamesAndBuffers)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	mesh->createJoint()->name = "arm";
	mesh->createJoint()->name = "arm";
	EXPECT_EQ(0, mesh->getJointNumber("arm"));
	EXPECT_EQ(-1, mesh->getJointNumber("leg"));
	EXPECT_EQ(-1, mesh->getJointNumber(nullptr));
	EXPECT_STREQ("arm", mesh->getJointName(1));
	EXPECT_EQ(nullptr, mesh->getJointName(2));
	EXPECT_EQ(nullptr, mesh->getMeshBuffer(0u));
	EXPECT_EQ(nullptr, mesh->createWeight(nullptr));
	EXPECT_EQ(nullptr, mesh->createPositionKey(nullptr));
	EXPECT_EQ(nullptr, mesh->createScaleKey(nullptr));
	EXPECT_EQ(nullptr, mesh->createRotationKey(nullptr));
	EXPECT_EQ(scene::EAMT_SKINNED, mesh->getMeshType());
	scene::SSkinMeshBuffer* first = mesh->createBuffer();
	scene::SSkinMeshBuffer* second = mesh->createBuffer();
	second->material.setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
	EXPECT_EQ(second, mesh->getMeshBuffer(second->material));
	EXPECT_EQ(first, mesh->getMeshBuffer(video::SMaterial()));
	mesh->drop();
}

// With all three texture coordinates equal the texture gradient is degenerate, so tangent and
// binormal come out zero while the normal is still of unit length.
TEST(SkinnedMeshTangents, EqualTexCoordsGiveZeroTangentAndIntactNormal)
{
	core::vector3df n, t, b;
	const core::vector2df uv(0.5f, 0.5f);
	CSkinnedMesh::calculateTangents(n, t, b, core::vector3df(0, 0, 0), core::vector3df(1, 0, 0),
									core::vector3df(0, 1, 0), uv, uv, uv);
	EXPECT_EQ(core::vector3df(0, 0, 0), t);
	EXPECT_EQ(core::vector3df(0, 0, 0), b);
	EXPECT_FLOAT_EQ(1.0f, n.getLength());
}

// The second triangle names vertex 9 of three and is skipped; the first triangle, lying in the xy
// plane with matching uv, gives unit tangent and binormal and a normal along z.
TEST(SkinnedMeshTangents, ConvertSkipsTrianglesOutsideTheVertices)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	scene::SSkinMeshBuffer* b =
		addBuffer(*mesh, {core::vector3df(0, 0, 0), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0)});
	b->standardVertices[1].TCoords.set(1, 0);
	b->standardVertices[2].TCoords.set(0, 1);
	const u16 idx[6] = {0, 1, 2, 0, 1, 9};
	for (u16 i : idx)
		b->indices.push_back(i);
	mesh->convertMeshToTangents();
	ASSERT_EQ(video::EVT_TANGENTS, b->getVertexType());
	EXPECT_FLOAT_EQ(1.0f, b->tangentVertices[0].Tangent.getLength());
	EXPECT_FLOAT_EQ(1.0f, b->tangentVertices[0].Binormal.getLength());
	EXPECT_FLOAT_EQ(1.0f, std::fabs(b->tangentVertices[0].Normal.Z));
	mesh->drop();
}
