// Sampling, blending and skinning of the skinned mesh, and its exchange with bone nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CSkinnedMesh.h"
#include "SkinnedMeshTestSupport.h"

using namespace zad;
using scene::CSkinnedMesh;
using scene::ISkinnedMesh;
using namespace skinnedmesh;

namespace
{
//! One joint with position keys x = 0 at frame 0 and x = 10 at frame 10, plus a second joint
//! whose track ends at frame 20.
CSkinnedMesh* makeSlider()
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	SJoint* joint = mesh->createJoint();
	addPositionKey(*mesh, joint, 0, core::vector3df(0, 0, 0));
	addPositionKey(*mesh, joint, 10, core::vector3df(10, 0, 0));
	// The second joint's only key, at frame 20, pushes the animation's end past the first joint's
	// last key at 10, so the first joint's track is filled out to frame 20 and the "track end
	// filled to end frame" case samples x = 10 at frame 15.
	addPositionKey(*mesh, mesh->createJoint(), 20, core::vector3df(0, 0, 0));
	mesh->finalize();
	return mesh;
}

// One parameter row: an interpolation mode, the animateMesh calls to make on a fresh slider, and
// the x that joint 0's pose position must hold after the last call.
struct SampleCase
{
	const char* name;
	scene::E_INTERPOLATION_MODE mode;
	std::vector<std::pair<f32, f32> > frameBlend; // animateMesh calls in order
	// Compared with EXPECT_FLOAT_EQ, so the expected values are exact key values or exact
	// midpoints.
	f32 expectedX;
};

// Empty fixture; it only ties SampleCase rows to the TEST_P below.
class SliderSampling : public testing::TestWithParam<SampleCase>
{
};

//! The turning child of a two-joint chain: the root sits at the origin, the child one unit up
//! the y axis and turns a quarter about z between frames 0 and 10. Vertex 0 rides the root,
//! vertex 1 (two units up) the child.
struct Chain
{
	CSkinnedMesh* mesh;
	SJoint* root;
	SJoint* child;
};

// childInfluenceOnTop is the share of vertex 1 that follows the child; below 1 the rest goes to
// the root so the two weights add to one (0.5 gives 0.5 child and 0.5 root), while at 1 the root
// gets no weight on that vertex.
Chain makeChain(f32 childInfluenceOnTop)
{
	Chain c;
	c.mesh = new CSkinnedMesh();
	scene::SSkinMeshBuffer* b = c.mesh->createBuffer();
	// Both normals point along x, so a turn about z visibly moves them when normals are updated.
	const core::vector3df n(1, 0, 0);
	b->standardVertices.push_back(
		video::S3DVertex(core::vector3df(0.5f, 0, 0), n, video::SColor(0xFFFFFFFFu), core::vector2df()));
	b->standardVertices.push_back(
		video::S3DVertex(core::vector3df(0, 2, 0), n, video::SColor(0xFFFFFFFFu), core::vector2df()));
	c.root = c.mesh->createJoint();
	c.child = c.mesh->createJoint(c.root);
	// The bind translation puts the child one unit up; the frame-0 position key below repeats it,
	// so sampling keeps the child there while only its rotation changes.
	c.child->localTransform.setTranslation(core::vector3df(0, 1, 0));
	scene::SSkinWeight* w = c.mesh->createWeight(c.root);
	w->vertexIndex = 0;
	w->influence = 1.0f;
	w = c.mesh->createWeight(c.child);
	w->vertexIndex = 1;
	w->influence = childInfluenceOnTop;
	if (childInfluenceOnTop < 1.0f)
	{
		w = c.mesh->createWeight(c.root);
		w->vertexIndex = 1;
		w->influence = 1.0f - childInfluenceOnTop;
	}
	addPositionKey(*c.mesh, c.child, 0, core::vector3df(0, 1, 0));
	addRotationKey(*c.mesh, c.child, 0, core::quaternion(0, 0, 0, 1));
	// A quarter turn about z, in the joints' rotation convention.
	const f32 h = std::sqrt(0.5f);
	addRotationKey(*c.mesh, c.child, 10, core::quaternion(0, 0, h, h));
	c.mesh->finalize();
	return c;
}

// Builds the expected turned direction with the mesh's own rotation-matrix builder, so the
// skinning tests follow the joints' convention rather than assuming a turning sense.
core::vector3df quarterTurnOfUnitY()
{
	core::matrix4 m;
	const f32 h = std::sqrt(0.5f);
	CSkinnedMesh::makeJointRotationMatrix(core::quaternion(0, 0, h, h), m);
	core::vector3df v(0, 1, 0);
	m.rotateVect(v);
	return v;
}

// Compares component by component within 1e-5 and tags each failure with the label.
void expectNear(const core::vector3df& expected, const core::vector3df& actual, const char* what)
{
	EXPECT_NEAR(expected.X, actual.X, 1e-5f) << what;
	EXPECT_NEAR(expected.Y, actual.Y, 1e-5f) << what;
	EXPECT_NEAR(expected.Z, actual.Z, 1e-5f) << what;
}

// Minimal bone node: rendering and child updates do nothing, the box stays empty, the animation
// mode always reads automatic, and the skinning space can be set by the test.
class TestBone : public scene::IBoneSceneNode
{
public:
	// No parent, no manager and id 0; the skinning space starts local.
	TestBone(u32 index, const c8* name) : scene::IBoneSceneNode(nullptr, nullptr, 0), Index(index), Space(scene::EBSS_LOCAL)
	{
		setName(name);
	}
	void render(void*) override {}
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	scene::E_BONE_SKINNING_SPACE getSkinningSpace() const override { return Space; }
	u32 getBoneIndex() const override { return Index; }
	bool setAnimationMode(scene::E_BONE_ANIMATION_MODE) override { return true; }
	scene::E_BONE_ANIMATION_MODE getAnimationMode() const override { return scene::EBAM_AUTOMATIC; }
	void setSkinningSpace(scene::E_BONE_SKINNING_SPACE space) override { Space = space; }
	void updateAbsolutePositionOfAllChildren() override {}

	u32 Index;
	// Public so a test can switch it to global directly before handing the nodes back to the mesh.
	scene::E_BONE_SKINNING_SPACE Space;
	core::aabbox3df Box;
};

// Has the signature registerBoneSceneNodeMaker expects; parent, manager and id are ignored, and
// only the index and name reach the node.
scene::IBoneSceneNode* makeTestBone(scene::ISceneNode*, scene::ISceneManager*, s32, u32 index, const c8* name)
{
	return new TestBone(index, name);
}
} // namespace

TEST_P(SliderSampling, GivesExpectedPose)
{
	const SampleCase& c = GetParam();
	// A new mesh per row, so the key hints and the previous pose come only from that row's own
	// calls.
	CSkinnedMesh* mesh = makeSlider();
	mesh->setInterpolationMode(c.mode);
	for (const auto& fb : c.frameBlend)
		mesh->animateMesh(fb.first, fb.second);
	EXPECT_FLOAT_EQ(c.expectedX, mesh->getAllJoints()[0]->posePosition.X) << c.name;
	mesh->drop();
}

// Worked rows: linear at 5 gives 5; constant at 2 jumps to the later key, 10; frame -3 gives the
// frame-0 key, 0; after 4, frame 25 leaves 4; 8 then 2 at blend 0.5 gives (8 + 2) / 2 = 5; blend 0
// leaves 8; 6 twice stays 6; 9 then 1 gives 1 although the hint must move back.
INSTANTIATE_TEST_SUITE_P(
	Sampling, SliderSampling,
	testing::Values(SampleCase{"linear half-way", scene::EIM_LINEAR, {{5, 1}}, 5},
					SampleCase{"constant takes later key", scene::EIM_CONSTANT, {{2, 1}}, 10},
					SampleCase{"before first key gives frame 0 key", scene::EIM_LINEAR, {{-3, 1}}, 0},
					SampleCase{"beyond end keeps previous", scene::EIM_LINEAR, {{4, 1}, {25, 1}}, 4},
					SampleCase{"track end filled to end frame", scene::EIM_LINEAR, {{15, 1}}, 10},
					SampleCase{"blend half moves half-way", scene::EIM_LINEAR, {{8, 1}, {2, 0.5f}}, 5},
					SampleCase{"blend zero records only", scene::EIM_LINEAR, {{8, 1}, {2, 0}}, 8},
					SampleCase{"same frame twice samples once", scene::EIM_LINEAR, {{6, 1}, {6, 0.5f}}, 6},
					SampleCase{"hint walks backwards by scan", scene::EIM_LINEAR, {{9, 1}, {1, 1}}, 1}));

// After finalize the first joint has keys at 0, 10 and 20 (the last one filled in from the second
// joint). Frame 3 lies between keys 0 and 1, so the hint becomes 1; frame 12 lies between keys 1
// and 2, so it becomes 2, and both of those keys hold x = 10.
TEST(SkinnedMeshAnimation, HintFollowsForwardPlay)
{
	CSkinnedMesh* mesh = makeSlider();
	SJoint* joint = mesh->getAllJoints()[0];
	mesh->animateMesh(3, 1);
	EXPECT_EQ(1, joint->positionKeyHint);
	mesh->animateMesh(12, 1);
	EXPECT_EQ(2, joint->positionKeyHint);
	EXPECT_FLOAT_EQ(10.0f, joint->posePosition.X);
	mesh->drop();
}

// Half-way between identity and a quarter turn about z is an eighth turn, so the slerped
// quaternion has z = sin(pi/8) and w = cos(pi/8); the single scale key of 2 shows up in the matrix
// scale.
TEST(SkinnedMeshAnimation, RotationSlerpsAndScaleAppliesOnlyWithScaleKeys)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	SJoint* joint = mesh->createJoint();
	const f32 h = std::sqrt(0.5f);
	addRotationKey(*mesh, joint, 0, core::quaternion(0, 0, 0, 1));
	addRotationKey(*mesh, joint, 10, core::quaternion(0, 0, h, h));
	addScaleKey(*mesh, joint, 0, core::vector3df(2, 2, 2));
	SJoint* unscaled = mesh->createJoint();
	addPositionKey(*mesh, unscaled, 0, core::vector3df(1, 2, 3));
	mesh->finalize();
	mesh->animateMesh(5, 1);
	const core::quaternion& q = joint->poseRotation;
	EXPECT_NEAR(std::sin(core::PI / 8), q.Z, 1e-5f);
	EXPECT_NEAR(std::cos(core::PI / 8), q.W, 1e-5f);
	EXPECT_NEAR(2.0f, joint->animatedLocalTransform.getScale().X, 1e-5f);
	// This joint has only a position key, so its matrix carries that translation.
	const core::matrix4& m = unscaled->animatedLocalTransform;
	EXPECT_EQ(core::vector3df(1, 2, 3), m.getTranslation());
	// Its scale pose stays at (0, 0, 0) and is not applied.
	EXPECT_FLOAT_EQ(1.0f, m[0]);
	mesh->drop();
}

TEST(SkinnedMeshSkinning, TurningChildDeformsItsVertices)
{
	// Vertex 1 is skinned by the child alone.
	Chain c = makeChain(1.0f);
	scene::IMeshBuffer* b = c.mesh->getMeshBuffer(0u);
	// Samples and skins at frame 10, where the child has made its full quarter turn.
	c.mesh->getMesh(10);
	// Vertex 1 sits one unit above the child joint: it turns with the child.
	expectNear(core::vector3df(0, 1, 0) + quarterTurnOfUnitY(), b->getPosition(1), "child vertex");
	expectNear(core::vector3df(0.5f, 0, 0), b->getPosition(0), "root vertex");
	// Each getMesh that skins is expected to raise the vertex change counter by exactly one.
	const u32 dirtyBefore = b->getChangedID_Vertex();
	c.mesh->getMesh(5);
	EXPECT_EQ(dirtyBefore + 1, b->getChangedID_Vertex());
	c.mesh->drop();
}

TEST(SkinnedMeshSkinning, BlendsWeightsAndMovesNormalsOnRequest)
{
	// Vertex 1 is split evenly between the child and the root.
	Chain c = makeChain(0.5f);
	c.mesh->updateNormalsWhenAnimating(true);
	scene::IMeshBuffer* b = c.mesh->getMeshBuffer(0u);
	c.mesh->getMesh(10);
	const core::vector3df turned = core::vector3df(0, 1, 0) + quarterTurnOfUnitY();
	// The root does not move, so half of the rest position (0,2,0) is averaged with half of the
	// turned position.
	expectNear((turned + core::vector3df(0, 2, 0)) * 0.5f, b->getPosition(1), "half-weighted vertex");
	core::matrix4 m;
	const f32 h = std::sqrt(0.5f);
	CSkinnedMesh::makeJointRotationMatrix(core::quaternion(0, 0, h, h), m);
	core::vector3df n(1, 0, 0);
	m.rotateVect(n);
	expectNear((n + core::vector3df(1, 0, 0)) * 0.5f, b->getNormal(1), "blended normal, not renormalised");
	c.mesh->drop();
}

// Two weights on one vertex: 0.005 on a joint keyed to x = 5 and 0.995 on a joint with no keys, so
// finalize leaves the sum of 1 unchanged.
TEST(SkinnedMeshSkinning, TinyWeightDoesNotMoveItsVertex)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	scene::SSkinMeshBuffer* b = mesh->createBuffer();
	b->standardVertices.push_back(
		video::S3DVertex(core::vector3df(2, 2, 2), core::vector3df(), video::SColor(), core::vector2df()));
	SJoint* mover = mesh->createJoint();
	addPositionKey(*mesh, mover, 0, core::vector3df(5, 0, 0));
	scene::SSkinWeight* w = mesh->createWeight(mover);
	w->influence = 0.005f;
	w = mesh->createWeight(mesh->createJoint());
	w->influence = 0.995f;
	mesh->finalize();
	mesh->getMesh(0);
	// The mover would add 0.025 to x; only the resting joint's pull arrives.
	expectNear(core::vector3df(2, 2, 2) * 0.995f, b->getPosition(0), "only the large weight pulls");
	mesh->drop();
}

// Frame -1 skips sampling: the mesh itself is returned, the animated frame stays -1 and vertex 1
// keeps its rest position (0,2,0).
TEST(SkinnedMeshSkinning, FrameMinusOneReturnsMeshUnsampled)
{
	Chain c = makeChain(1.0f);
	EXPECT_EQ(c.mesh, c.mesh->getMesh(-1));
	EXPECT_EQ(-1.0f, c.mesh->getAnimatedFrame());
	EXPECT_EQ(core::vector3df(0, 2, 0), c.mesh->getMeshBuffer(0u)->getPosition(1));
	c.mesh->drop();
}

// Turning hardware skinning on after a CPU skin at frame 10 is expected to put the rest positions
// back once; the second call leaves the edited (7,7,7) alone, a later getMesh does not skin on the
// CPU, and turning it off returns false here.
TEST(SkinnedMeshSkinning, HardwareSkinningRestoresRestPoseOnce)
{
	Chain c = makeChain(1.0f);
	scene::IMeshBuffer* b = c.mesh->getMeshBuffer(0u);
	c.mesh->getMesh(10);
	EXPECT_TRUE(c.mesh->setHardwareSkinning(true));
	EXPECT_EQ(core::vector3df(0, 2, 0), b->getPosition(1));
	b->getPosition(1).set(7, 7, 7);
	EXPECT_TRUE(c.mesh->setHardwareSkinning(true));
	EXPECT_EQ(core::vector3df(7, 7, 7), b->getPosition(1));
	c.mesh->getMesh(5);
	EXPECT_EQ(core::vector3df(7, 7, 7), b->getPosition(1));
	EXPECT_FALSE(c.mesh->setHardwareSkinning(false));
	c.mesh->drop();
}

// No weights and no keys make the mesh static, so neither animateMesh nor skinMesh touches the
// vertex or its change counter, which stays at 1.
TEST(SkinnedMeshSkinning, StaticMeshIsLeftUntouched)
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	scene::SSkinMeshBuffer* b = mesh->createBuffer();
	b->standardVertices.push_back(
		video::S3DVertex(core::vector3df(1, 2, 3), core::vector3df(), video::SColor(), core::vector2df()));
	mesh->createJoint()->localTransform.setTranslation(core::vector3df(4, 4, 4));
	mesh->finalize();
	mesh->setHardwareSkinning(false);
	mesh->animateMesh(3, 1);
	mesh->skinMesh();
	EXPECT_EQ(core::vector3df(1, 2, 3), b->getPosition(0));
	EXPECT_EQ(1u, b->getChangedID_Vertex());
	mesh->drop();
}

TEST(SkinnedMeshSkinning, UseAnimationFromLacksOneNameAndThatJointKeepsBindPose)
{
	// The target names its joints "root" and "child", and the source holds only "root", so only
	// one name matches.
	Chain target = makeChain(1.0f);
	target.root->name = "root";
	target.child->name = "child";
	CSkinnedMesh* source = new CSkinnedMesh();
	SJoint* sourceRoot = source->createJoint();
	sourceRoot->name = "root";
	// Two equal keys hold the source root at z = 3 for every frame, including frame 2.
	addPositionKey(*source, sourceRoot, 0, core::vector3df(0, 0, 3));
	addPositionKey(*source, sourceRoot, 4, core::vector3df(0, 0, 3));
	source->finalize();

	// useAnimationFrom returns false because one target joint found no match; the matched root
	// still takes the source joint, and the unmatched child is left with no source.
	EXPECT_FALSE(target.mesh->useAnimationFrom(source));
	EXPECT_EQ(sourceRoot, target.root->animationSource);
	EXPECT_EQ(nullptr, target.child->animationSource);
	target.mesh->getMesh(2);
	scene::IMeshBuffer* b = target.mesh->getMeshBuffer(0u);
	// The root follows the other mesh; the child keeps its bind transform below it.
	expectNear(core::vector3df(0.5f, 0, 3), b->getPosition(0), "root vertex");
	expectNear(core::vector3df(0, 2, 3), b->getPosition(1), "child vertex");
	source->drop();
	target.mesh->drop();
}

TEST(SkinnedMeshBones, CreateJointsBuildsTheHierarchyAndTransfersRoundTrip)
{
	// Makes createJoints build TestBone nodes; the maker is reset to null at the end so other
	// tests are unaffected.
	scene::registerBoneSceneNodeMaker(makeTestBone);
	Chain c = makeChain(1.0f);
	c.root->name = "root";
	c.child->name = "child";
	TestBone* holder = new TestBone(99, "mesh node");
	core::array<scene::IBoneSceneNode*> bones;
	// One node per joint, in joint order, with the mesh node given as the parent of the root bone.
	c.mesh->createJoints(bones, holder, nullptr);
	ASSERT_EQ(2u, bones.size());
	EXPECT_STREQ("child", bones[1]->getName());
	EXPECT_EQ(bones[0], bones[1]->getParent());
	EXPECT_EQ(holder, bones[0]->getParent());

	// Frame 10 gives the child its full quarter turn, while its position stays (0,1,0).
	c.mesh->animateMesh(10, 1);
	// Copies each joint's sampled pose and key hints onto its node.
	c.mesh->recoverJointsFromMesh(bones);
	EXPECT_EQ(core::vector3df(0, 1, 0), bones[1]->getPosition());
	EXPECT_EQ(c.child->rotationKeyHint, bones[1]->rotationHint);

	// Back into the mesh: the same local transform is rebuilt from the node's rotation.
	const core::matrix4 sampled = c.child->animatedLocalTransform;
	c.child->animatedLocalTransform.makeIdentity();
	bones[1]->positionHint = 0;
	// Global skinning space on the node must come back as the joint's globalSkinning flag.
	static_cast<TestBone*>(bones[1])->Space = scene::EBSS_GLOBAL;
	c.mesh->transferJointsToMesh(bones);
	for (u32 i = 0; i < 16; ++i)
		EXPECT_NEAR(sampled[i], static_cast<const core::matrix4&>(c.child->animatedLocalTransform)[i], 1e-5f) << i;
	EXPECT_TRUE(c.child->globalSkinning);
	EXPECT_EQ(0, c.child->positionKeyHint);
	// The transfer is expected to leave the animated frame at -1.
	EXPECT_EQ(-1.0f, c.mesh->getAnimatedFrame());

	// A short node array is not read past its end.
	core::array<scene::IBoneSceneNode*> one;
	one.push_back(bones[0]);
	// Only bones[0] is in the array, so only the root's scale hint can change.
	bones[0]->scaleHint = 3;
	c.mesh->transferOnlyJointsHintsToMesh(one);
	EXPECT_EQ(3, c.root->scaleKeyHint);
	holder->drop();
	c.mesh->drop();
	scene::registerBoneSceneNodeMaker(nullptr);
}

TEST(SkinnedMeshSkinning, JointsLeftWithoutKeysSkinToTheBindPose)
{
	// The first skin at frame 10 must move vertex 1, otherwise the later return to the bind pose
	// would prove nothing.
	Chain c = makeChain(1.0f);
	scene::IMeshBuffer* b = c.mesh->getMeshBuffer(0u);
	c.mesh->getMesh(10);
	ASSERT_NE(core::vector3df(0, 2, 0), b->getPosition(1));
	CSkinnedMesh* other = new CSkinnedMesh();
	other->finalize();
	// The empty mesh has no joints, so no name matches and every joint in the chain loses its
	// animation source.
	EXPECT_FALSE(c.mesh->useAnimationFrom(other));
	c.mesh->getMesh(5);
	expectNear(core::vector3df(0, 2, 0), b->getPosition(1), "bind pose");
	other->drop();
	c.mesh->drop();
}
