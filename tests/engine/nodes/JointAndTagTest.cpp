// The animated mesh node over skinned, MD2 and MD3 meshes: bone nodes made for the joints,
// looked up, driving the skeleton and blended by transitions; MD2 animations by type and name;
// MD3 tags composed into absolute ones and found by name. The MD2 and MD3 files come from the
// project's independent Python writer of those formats.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "CAnimatedMeshSceneNode.h"
#include "CAttributes.h"
#include "CBoneSceneNode.h"
#include "CEmptySceneNode.h"
#include "CMD2MeshFileLoader.h"
#include "CMD3MeshFileLoader.h"
#include "IAnimatedMeshMD3.h"
#include "CSkinnedMesh.h"
#include "NodeTestSupport.h"
#include "SceneTestHelpers.h"
#include "IReadFile.h"
#include "TestFiles.h"
#include "os.h"

using namespace zad;
using namespace nodetest;
using scene::CSkinnedMesh;
using scene::ISkinnedMesh;

namespace
{
// Fixed clock value set before each node is made, so OnAnimate calls can pass exact offsets such
// as kStart + 125 and the tests can count elapsed milliseconds from it.
const u32 kStart = 9000;

// Checks each axis separately against the same tolerance; `what` labels any failing component so
// the failing position can be told apart.
void expectNear(const core::vector3df& expected, const core::vector3df& actual, const char* what, f32 tol = 1e-4f)
{
	EXPECT_NEAR(expected.X, actual.X, tol) << what;
	EXPECT_NEAR(expected.Y, actual.Y, tol) << what;
	EXPECT_NEAR(expected.Z, actual.Z, tol) << what;
}

//! Same turn: q and -q turn alike.
void expectSameTurn(const core::quaternion& a, const core::quaternion& b, const char* what)
{
	// For unit quaternions, |a·b| is 1 exactly when they turn alike. Taking the absolute value
	// accepts a sign flip: (0,0,h,h) against (0,0,-h,-h) gives a dot of -1, which counts as a
	// match.
	const f32 d = std::fabs(a.dotProduct(b));
	EXPECT_NEAR(1.0f, d, 1e-4f) << what;
}

//! A two-joint chain: "root" at the origin, "child" one unit up. The child slides from x = 4
//! at frame 10 to x = 0 at frame 0 and turns a quarter about z over the same frames. Vertex 0
//! rides the root, vertex 1 (two units up) the child.
CSkinnedMesh* makeChain()
{
	CSkinnedMesh* mesh = new CSkinnedMesh();
	scene::SSkinMeshBuffer* b = mesh->createBuffer();
	const core::vector3df n(0, 0, -1);
	// Vertex 0 is right of the root and vertex 2 left of it; both are weighted only to the root,
	// so neither should move while the child animates.
	b->standardVertices.push_back(video::S3DVertex(core::vector3df(0.5f, 0, 0), n, video::SColor(0xFFFFFFFFu),
												   core::vector2df()));
	b->standardVertices.push_back(video::S3DVertex(core::vector3df(0, 2, 0), n, video::SColor(0xFFFFFFFFu),
												   core::vector2df()));
	b->standardVertices.push_back(video::S3DVertex(core::vector3df(-0.5f, 0, 0), n, video::SColor(0xFFFFFFFFu),
												   core::vector2df()));
	b->indices.push_back(0);
	b->indices.push_back(1);
	b->indices.push_back(2);
	ISkinnedMesh::SJoint* root = mesh->createJoint();
	root->name = "root";
	// Passing the root makes "child" its child, so its localTransform offset of (0,1,0) is
	// measured from the root.
	ISkinnedMesh::SJoint* child = mesh->createJoint(root);
	child->name = "child";
	child->localTransform.setTranslation(core::vector3df(0, 1, 0));
	scene::SSkinWeight* w = mesh->createWeight(root);
	w->vertexIndex = 0;
	w->influence = 1.0f;
	w = mesh->createWeight(root);
	w->vertexIndex = 2;
	w->influence = 1.0f;
	w = mesh->createWeight(child);
	w->vertexIndex = 1;
	w->influence = 1.0f;
	// h = sqrt(0.5) is both the sine and the cosine of 45°. With W last, (0,0,h,h) is therefore a
	// turn of 90° about z, the half-angle being 45°.
	const f32 h = std::sqrt(0.5f);
	ISkinnedMesh::SPositionKey* p = mesh->createPositionKey(child);
	p->frame = 0;
	p->position = core::vector3df(0, 1, 0);
	p = mesh->createPositionKey(child);
	p->frame = 10;
	// Position keys run from (0,1,0) at frame 0 to (4,1,0) at frame 10. Linear blending puts frame
	// 5 at (2,1,0), which the read-mode test expects.
	p->position = core::vector3df(4, 1, 0);
	ISkinnedMesh::SRotationKey* r = mesh->createRotationKey(child);
	r->frame = 0;
	r->rotation = core::quaternion(0, 0, 0, 1);
	r = mesh->createRotationKey(child);
	r->frame = 10;
	r->rotation = core::quaternion(0, 0, h, h);
	// finalize is called after every joint, weight and key is in place and before any node sees
	// the mesh. The caller owns the single reference that is returned.
	mesh->finalize();
	return mesh;
}

// Owns one skinned scene. `s` is declared first, so the scene manager exists before the
// constructor body adds the node. The node is dropped after addChild, so the root keeps it alive;
// the mesh reference from makeChain is the fixture's, and the destructor releases it.
struct SkinnedScene
{
	SkinnedScene()
	{
		// Time is set before the node is built, so the node's animation clock starts at kStart.
		os::Timer::setTime(kStart);
		mesh = makeChain();
		node = new scene::CAnimatedMeshSceneNode(mesh, -1, core::vector3df(), core::quaternion(),
												 core::vector3df(1, 1, 1));
		s.smgr->getRootSceneNode()->addChild(node);
		node->drop();
	}
	~SkinnedScene() { mesh->drop(); }
	NodeScene s;
	CSkinnedMesh* mesh;
	scene::CAnimatedMeshSceneNode* node;
};

std::string fixturePath(const char* name)
{
	// ZAD_SKINNED_FIXTURES is the directory that holds the MD2 and MD3 test files.
	return std::string(ZAD_SKINNED_FIXTURES) + "/" + name;
}

scene::IAnimatedMesh* loadFixture(scene::IMeshLoader& loader, const char* name)
{
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(fixturePath(name));
	// EXPECT rather than ASSERT, because a fatal assertion cannot return a value here. The empty
	// case instead returns nullptr, and each caller ASSERTs on that.
	EXPECT_FALSE(bytes.empty()) << fixturePath(name);
	if (bytes.empty())
		return nullptr;
	// The bytes are copied element by element into a c8 array, which is the buffer type handed to
	// the memory file.
	c8* copy = new c8[bytes.size()];
	for (size_t i = 0; i < bytes.size(); ++i)
		copy[i] = static_cast<c8>(bytes[i]);
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), name, true);
	scene::IAnimatedMesh* mesh = loader.createMesh(file);
	// The file is dropped once the loader is done with it. The returned mesh carries a reference
	// that the caller must drop.
	file->drop();
	return mesh;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Bone node

TEST(BoneSceneNode, FixedBoxNoTypeAndAttributesRoundTrip)
{
	NodeScene s;
	// Made with a parent, id 7, bone index 3 and bone name "elbow"; the test removes it and drops
	// it at the end.
	scene::CBoneSceneNode* bone = new scene::CBoneSceneNode(s.smgr->getRootSceneNode(), s.smgr, 7, 3, "elbow");
	EXPECT_EQ(s.smgr->getRootSceneNode(), bone->getParent());
	EXPECT_STREQ("elbow", bone->getBoneName());
	EXPECT_EQ(3u, bone->getBoneIndex());
	EXPECT_EQ(scene::ESNT_UNKNOWN, bone->getType());
	EXPECT_EQ(core::aabbox3df(-1, -1, -1, 1, 1, 1), bone->getBoundingBox());
	EXPECT_EQ(0u, bone->getMaterialCount());
	// setAnimationMode reports success for the unanimated mode.
	EXPECT_TRUE(bone->setAnimationMode(scene::EBAM_UNANIMATED));
	bone->setSkinningSpace(scene::EBSS_GLOBAL);
	EXPECT_EQ(scene::EBSS_GLOBAL, bone->getSkinningSpace());

	io::CAttributes* a = new io::CAttributes();
	bone->serializeAttributes(a);
	EXPECT_EQ(3, a->getAttributeAsInt("BoneIndex"));
	EXPECT_STREQ("unanimated", a->getAttributeAsEnumeration("AnimationMode"));
	EXPECT_FALSE(a->existsAttribute("BoneName"));

	// Made with no parent, so the final drop alone ends it.
	scene::CBoneSceneNode* other = new scene::CBoneSceneNode(nullptr, s.smgr, 0, 0, "x");
	other->deserializeAttributes(a);
	EXPECT_EQ(3u, other->getBoneIndex());
	EXPECT_EQ(scene::EBAM_UNANIMATED, other->getAnimationMode());
	EXPECT_STREQ("elbow", other->getName());
	a->drop();

	// Missing values: index 0 and no known mode; "BoneName" names the bone when "Name" is absent.
	io::CAttributes* sparse = new io::CAttributes();
	sparse->addString("BoneName", "wrist");
	other->deserializeAttributes(sparse);
	EXPECT_EQ(0u, other->getBoneIndex());
	// A missing AnimationMode reads back as -1, which is outside the named modes.
	EXPECT_EQ(-1, static_cast<s32>(other->getAnimationMode()));
	EXPECT_STREQ("wrist", other->getName());
	sparse->drop();
	other->drop();
	// remove detaches the bone from the root; drop then releases the reference taken by new.
	bone->remove();
	bone->drop();
}

TEST(BoneSceneNode, AnimatesChildrenButLeavesTheRefreshToTheMeshNode)
{
	NodeScene s;
	scene::CBoneSceneNode* bone = new scene::CBoneSceneNode(s.smgr->getRootSceneNode(), s.smgr, 0, 0, "b");
	scene::ISceneNode* ordinary = new scene::CEmptySceneNode(bone, s.smgr, -1);
	scene::ISceneNode* grandChild = new scene::CEmptySceneNode(ordinary, s.smgr, -1);
	bone->setPosition(core::vector3df(5, 0, 0));
	ordinary->setPosition(core::vector3df(0, 2, 0));
	grandChild->setPosition(core::vector3df(0, 0, 1));

	// OnAnimate updates the children but not the bone itself, which stays at the origin until the
	// skeleton is posed.
	bone->OnAnimate(100);
	// Its own absolute transformation waits for the skeleton to be posed.
	expectNear(core::vector3df(0, 0, 0), bone->getAbsolutePosition(), "bone after OnAnimate");

	// Chain of positions: bone (5,0,0); ordinary adds (0,2,0) for (5,2,0); grandchild adds (0,0,1)
	// for (5,2,1).
	bone->updateAbsolutePositionOfAllChildren();
	expectNear(core::vector3df(5, 0, 0), bone->getAbsolutePosition(), "bone");
	expectNear(core::vector3df(5, 2, 0), ordinary->getAbsolutePosition(), "ordinary child");
	expectNear(core::vector3df(5, 2, 1), grandChild->getAbsolutePosition(), "grandchild");
	// Each node was made with a parent holding it, so these drops release only the creators'
	// references.
	grandChild->drop();
	ordinary->drop();
	bone->drop();
}

// ---------------------------------------------------------------------------------------------
// Joints of the animated mesh node

TEST(AnimatedMeshJoints, LookupsMakeTheBonesOnceInTheShapeOfTheSkeleton)
{
	SkinnedScene k;
	scene::CAnimatedMeshSceneNode* node = k.node;
	// Two joints, root and child, as built by makeChain.
	EXPECT_EQ(2u, node->getJointCount());
	// By index nothing is made.
	EXPECT_EQ(nullptr, node->getJointNode(0u));

	// A lookup by name builds the bone nodes for every joint, which is why index 0 now returns the
	// root.
	scene::IBoneSceneNode* child = node->getJointNode("child");
	ASSERT_NE(nullptr, child);
	scene::IBoneSceneNode* root = node->getJointNode(0u);
	ASSERT_NE(nullptr, root);
	EXPECT_STREQ("root", root->getBoneName());
	EXPECT_EQ(1u, child->getBoneIndex());
	// The bones repeat the joint tree: root hangs on the mesh node and child hangs on root.
	EXPECT_EQ(node, root->getParent());
	EXPECT_EQ(root, child->getParent());
	EXPECT_EQ(child, node->getMS3DJointNode("child"));
	EXPECT_EQ(child, node->getXJointNode("child"));
	// Name lookup is case sensitive; an index past the joint count and a null name both give
	// nullptr.
	EXPECT_EQ(nullptr, node->getJointNode("Child"));
	EXPECT_EQ(nullptr, node->getJointNode(2u));
	EXPECT_EQ(nullptr, node->getJointNode(static_cast<const c8*>(nullptr)));
	// The bones took the skeleton's pose.
	expectNear(core::vector3df(0, 1, 0), child->getPosition(), "child pose");

	// A bone taken out of the node is forgotten; the others stay.
	EXPECT_TRUE(node->removeChild(root));
	EXPECT_EQ(nullptr, node->getJointNode(0u));
	EXPECT_EQ(child, node->getJointNode(1u));
}

TEST(AnimatedMeshJoints, OtherMeshesHaveNoJoints)
{
	NodeScene s;
	// A null mesh: every joint call below must run without effect and without a crash.
	scene::CAnimatedMeshSceneNode* node =
		new scene::CAnimatedMeshSceneNode(nullptr, -1, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1));
	EXPECT_EQ(0u, node->getJointCount());
	EXPECT_EQ(nullptr, node->getJointNode("root"));
	node->setJointMode(scene::EJUOR_CONTROL);
	node->animateJoints();
	node->setTransitionTime(0.5f);
	EXPECT_EQ(0u, node->getMaterialCount());
	node->drop();
}

TEST(AnimatedMeshJoints, ReadModeMovesBonesWithTheAnimation)
{
	SkinnedScene k;
	// At 1000 frames per second one millisecond is one frame, so kStart + 5 is frame 5.
	k.node->setAnimationSpeed(1000.0f); // a frame per millisecond
	scene::IBoneSceneNode* child = k.node->getJointNode("child");
	ASSERT_NE(nullptr, child);
	k.node->setFrameLoop(0, 10);
	// Looping is off, so the frame stops at the loop end instead of wrapping.
	k.node->setLoopMode(false);
	k.node->OnAnimate(kStart + 5);
	// Drawing does the skinning and, in the mode the node is created with, copies the pose back
	// into the bone nodes.
	k.s.smgr->drawAll();
	// Mode 1 after creation: drawing reads the animated pose back into the bones.
	expectNear(core::vector3df(2, 1, 0), child->getPosition(), "child at frame 5");
	expectNear(core::vector3df(2, 1, 0), child->getAbsolutePosition(), "child refreshed");
	// What hangs one unit up the bone sits where the skinning put the vertex riding it.
	core::vector3df tip(0, 1, 0);
	child->getAbsoluteTransformation().transformVect(tip);
	expectNear(tip, k.mesh->getMeshBuffer(0)->getPosition(1), "bone and skin agree");
	// At frame 5 the child has turned about 45° of its quarter, so the tip lies about 0.707 away
	// from x = 2.
	EXPECT_GT(std::fabs(tip.X - 2.0f), 0.5f); // turned, not only moved
}

TEST(AnimatedMeshJoints, ControlModeLetsATurnedBoneDeformTheMesh)
{
	SkinnedScene k;
	scene::IBoneSceneNode* child = k.node->getJointNode("child");
	ASSERT_NE(nullptr, child);
	// Control mode: the bone nodes' transforms drive the skeleton instead of the animation.
	k.node->setJointMode(scene::EJUOR_CONTROL);
	child->setPosition(core::vector3df(0, 1, 0));
	// Euler angles (0,0,π/2) give a quarter turn about z. That takes the local point (0,1,0) to
	// |x| = 1, which satisfies the > 0.9 check.
	child->setRotation(core::quaternion(0.0f, 0.0f, core::PI / 2.0f));
	k.s.smgr->drawAll();
	// The vertex sits one unit up the child joint: wherever the bone's own matrix takes it.
	core::vector3df expected(0, 1, 0);
	// The root joint stays unposed at the origin, so the child's relative transform is enough to
	// place the vertex.
	child->getRelativeTransformation().transformVect(expected);
	const scene::IMeshBuffer* mb = k.mesh->getMeshBuffer(0);
	expectNear(expected, mb->getPosition(1), "turned vertex");
	EXPECT_GT(std::fabs(expected.X), 0.9f);
	expectNear(core::vector3df(0.5f, 0, 0), mb->getPosition(0), "root vertex stays");
}

TEST(AnimatedMeshJoints, TransitionBlendsFromTheSavedPoseOverItsTime)
{
	SkinnedScene k;
	scene::CAnimatedMeshSceneNode* node = k.node;
	// 25 frames per second. The transition time is in seconds and is measured separately from this
	// rate.
	node->setAnimationSpeed(25.0f);
	// Pose A: the last frame held (the child slid and turned most of the way).
	node->setFrameLoop(10, 10);
	// The end frame may differ from 10, so pose A is worked out from `last` rather than from fixed
	// numbers.
	const f32 last = static_cast<f32>(node->getEndFrame());
	ASSERT_GT(last, 5.0f);
	node->OnAnimate(kStart);
	node->animateJoints();
	scene::IBoneSceneNode* child = node->getJointNode("child");
	ASSERT_NE(nullptr, child);
	// The slide is 4 units over 10 frames, so x = 0.4 × last; with last = 10, x = 4.
	const core::vector3df poseA(0.4f * last, 1, 0);
	expectNear(poseA, child->getPosition(), "pose A");
	const core::quaternion turnA = child->getRotation();
	// The turn angle is recovered as 2·acos|W|. For a quarter turn W = h, giving 2·(π/4) = π/2.
	const f32 angleA = 2.0f * std::acos(std::fabs(turnA.W));
	EXPECT_NEAR(core::PI / 2.0f * last / 10.0f, angleA, 1e-3f);

	// A zero time is set first, then 0.25 s (250 ms). The frame loop is switched only after that,
	// so the pose at the switch is the one saved for blending.
	node->setTransitionTime(0.0f); // nothing
	node->setTransitionTime(0.25f);
	node->setFrameLoop(0, 0);

	// No time has passed yet, so the blend factor is 0 and the saved pose is still shown.
	node->OnAnimate(kStart);
	node->animateJoints();
	expectNear(poseA, child->getPosition(), "blend 0 keeps the saved pose");
	expectSameTurn(turnA, child->getRotation(), "blend 0 keeps the saved turn");

	// 125 of 250 ms is blend 0.5. The position is the midpoint of pose A and (0,1,0), and the turn
	// is halved to angleA/2, so W = cos(angleA/4); for angleA = π/2 that is cos(π/8) ≈ 0.924.
	node->OnAnimate(kStart + 125);
	node->animateJoints();
	expectNear((poseA + core::vector3df(0, 1, 0)) * 0.5f, child->getPosition(), "halfway after 125 ms");
	EXPECT_NEAR(std::cos(angleA / 4.0f), std::fabs(child->getRotation().W), 1e-4f) << "half the turn";

	// 251 ms is past the 250 ms transition, so only the new loop's frame-0 pose remains.
	node->OnAnimate(kStart + 251);
	node->animateJoints();
	expectNear(core::vector3df(0, 1, 0), child->getPosition(), "transition over");
	expectSameTurn(core::quaternion(0, 0, 0, 1), child->getRotation(), "new pose");
	// The transition is over for good: earlier times no longer blend.
	node->OnAnimate(kStart + 125);
	node->animateJoints();
	expectNear(core::vector3df(0, 1, 0), child->getPosition(), "no second transition");
}

TEST(AnimatedMeshJoints, CopyMakesItsOwnBones)
{
	SkinnedScene k;
	ASSERT_NE(nullptr, k.node->getJointNode("child"));
	// clone returns a reference that this test drops at the end.
	scene::ISceneNode* copy = k.node->clone();
	ASSERT_NE(nullptr, copy);
	scene::CAnimatedMeshSceneNode* c = static_cast<scene::CAnimatedMeshSceneNode*>(copy);
	scene::IBoneSceneNode* child = c->getJointNode("child");
	ASSERT_NE(nullptr, child);
	EXPECT_NE(k.node->getJointNode("child"), child);
	// The copy's child bone hangs on the copy's root bone, which hangs on the copy itself.
	EXPECT_EQ(c, child->getParent()->getParent());
	copy->drop();
}

// ---------------------------------------------------------------------------------------------
// MD2 animations

TEST(AnimatedMeshMD2, AnimationsByTypeAndName)
{
	NodeScene s;
	os::Timer::setTime(kStart);
	scene::CMD2MeshFileLoader loader;
	scene::IAnimatedMesh* mesh = loadFixture(loader, "stand_run.md2");
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(scene::EAMT_MD2, mesh->getMeshType());
	scene::CAnimatedMeshSceneNode* node =
		new scene::CAnimatedMeshSceneNode(mesh, -1, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1));
	// A static cast is enough here because the mesh type was asserted to be MD2 just above.
	scene::IAnimatedMeshMD2* md2 = static_cast<scene::IAnimatedMeshMD2*>(mesh);

	s32 b = 0, e = 0, fps = 0;
	// The mesh's own loop for "run" is the reference; the node must end up with the same start and
	// end.
	ASSERT_TRUE(md2->getFrameLoop("run", b, e, fps));
	EXPECT_TRUE(node->setMD2Animation("run"));
	EXPECT_EQ(b, node->getStartFrame());
	EXPECT_EQ(e, node->getEndFrame());
	// The start must be past a fixed frame, so a loop that stayed at zero fails.
	EXPECT_GT(node->getStartFrame(), 39 * 4);
	io::CAttributes* a = new io::CAttributes();
	node->serializeAttributes(a);
	// The animation's frame rate reaches the node and is written under FramesPerSecond.
	EXPECT_FLOAT_EQ(static_cast<f32>(fps), a->getAttributeAsFloat("FramesPerSecond"));
	a->drop();

	EXPECT_FALSE(node->setMD2Animation("walk"));
	EXPECT_FALSE(node->setMD2Animation(static_cast<const c8*>(nullptr)));
	// Neither the unknown name nor the null name changed the loop set by "run".
	EXPECT_EQ(b, node->getStartFrame());

	md2->getFrameLoop(scene::EMAT_STAND, b, e, fps);
	EXPECT_TRUE(node->setMD2Animation(scene::EMAT_STAND));
	EXPECT_EQ(b, node->getStartFrame());
	// The node's end frame is capped at the mesh's last frame (frame count - 1), while the mesh's
	// loop end may lie beyond it.
	EXPECT_EQ(core::min_(e, static_cast<s32>(mesh->getFrameCount()) - 1), node->getEndFrame());
	node->drop();
	mesh->drop();

	// Not an MD2 mesh: nothing changes.
	CSkinnedMesh* skinned = makeChain();
	node = new scene::CAnimatedMeshSceneNode(skinned, -1, core::vector3df(), core::quaternion(),
											 core::vector3df(1, 1, 1));
	// On a non-MD2 mesh both the type and the name overloads fail.
	EXPECT_FALSE(node->setMD2Animation(scene::EMAT_RUN));
	EXPECT_FALSE(node->setMD2Animation("run"));
	node->drop();
	skinned->drop();
}

TEST(AnimatedMeshMD2, NodesSharingAMeshEachDrawTheirOwnFrame)
{
	NodeScene s;
	os::Timer::setTime(kStart);
	scene::CMD2MeshFileLoader loader;
	scene::IAnimatedMesh* mesh = loadFixture(loader, "stand_run.md2");
	ASSERT_NE(nullptr, mesh);
	// The stand key frames shift every vertex by (key frame mod 3) tenths along x.
	scene::CAnimatedMeshSceneNode* a =
		new scene::CAnimatedMeshSceneNode(mesh, -1, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1));
	scene::CAnimatedMeshSceneNode* b =
		new scene::CAnimatedMeshSceneNode(mesh, -1, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1));
	// Speed 0 freezes each node on the first frame of its loop.
	a->setAnimationSpeed(0.0f);
	b->setAnimationSpeed(0.0f);
	a->setFrameLoop(4, 4);  // key frame 1: +0.1
	b->setFrameLoop(8, 8);  // key frame 2: +0.2
	a->OnAnimate(kStart);
	b->OnAnimate(kStart);
	// Each asks for its frame when it draws; the vertices read are that frame's.
	const scene::IMeshBuffer* mbA = mesh->getMesh(static_cast<s32>(a->getFrameNr()), 255, 4, 4)->getMeshBuffer(0);
	const f32 xA = mbA->getPosition(0).X;
	const scene::IMeshBuffer* mbB = mesh->getMesh(static_cast<s32>(b->getFrameNr()), 255, 8, 8)->getMeshBuffer(0);
	// B is read through the raw vertex array rather than getPosition, so both access paths are
	// checked against the same frame data.
	const f32 xB = static_cast<const video::S3DVertex*>(mbB->getVertices())[0].Pos.X;
	EXPECT_NEAR(0.1f, xA, 1e-5f);
	EXPECT_NEAR(0.2f, xB, 1e-5f);
	// Asking for a frame moves the box at once, before any vertex is read.
	mesh->getMesh(4, 255, 4, 4);
	// boxA is a copy by value. getBoundingBox returns a reference, and the next getMesh call
	// changes what it refers to.
	const core::aabbox3df boxA = mesh->getBoundingBox();
	mesh->getMesh(8, 255, 8, 8);
	// Frame 8's box is shifted +0.1 in x against frame 4's, matching the 0.2 - 0.1 shift of the
	// vertices.
	EXPECT_NEAR(0.1f, mesh->getBoundingBox().MinEdge.X - boxA.MinEdge.X, 1e-5f);
	a->drop();
	b->drop();
	mesh->drop();
}

// ---------------------------------------------------------------------------------------------
// MD3 tags

namespace
{
//! Every frame tag, carried by the node's own transformation, is the node's absolute tag of
//! the same name: position and turn.
void expectTagsFollowTheNodes(const scene::SMD3QuaterionTagList& frameTags,
							  std::initializer_list<scene::CAnimatedMeshSceneNode*> nodes)
{
	for (scene::CAnimatedMeshSceneNode* n : nodes)
	{
		// The node's name labels every failure, so a wrong tag can be traced to its node.
		const std::string which = n->getName();
		for (u32 t = 0; t < frameTags.size(); ++t)
		{
			const scene::SMD3QuaterionTag& frameTag = frameTags[t];
			const scene::SMD3QuaterionTag* abs = n->getMD3TagTransformation(frameTag.Name);
			ASSERT_NE(nullptr, abs) << which;
			EXPECT_EQ(frameTag.Name, abs->Name) << which;
			core::vector3df expected = frameTag.position;
			// The frame tag's position is carried through the node's full absolute transform,
			// translation included.
			n->getAbsoluteTransformation().transformVect(expected);
			expectNear(expected, abs->position, which.c_str());
			// Rotating two unit axes pins the whole turn down, and comparing the rotated vectors
			// avoids the q / -q sign question. rotateVect ignores translation.
			for (const core::vector3df& unit : {core::vector3df(1, 0, 0), core::vector3df(0, 1, 0)})
			{
				core::vector3df axis = unit;
				frameTag.rotation.getMatrix().rotateVect(axis);
				n->getAbsoluteTransformation().rotateVect(axis);
				core::vector3df got = unit;
				abs->rotation.getMatrix().rotateVect(got);
				expectNear(axis, got, which.c_str());
			}
		}
	}
}

//! An MD3 mesh of one empty frame whose tags are given, turned any way.
class TagOnlyMD3 : public scene::IAnimatedMeshMD3
{
public:
	// Any frame request returns this same empty mesh, and getTagList returns Tags for every frame,
	// so the tags never change.
	u32 getMeshBufferCount() const override { return 0; }
	scene::IMeshBuffer* getMeshBuffer(u32) const override { return nullptr; }
	scene::IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	void setBoundingBox(const core::aabbox3df& box) override { Box = box; }
	void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
	u32 getFrameCount() const override { return 1; }
	scene::IMesh* getMesh(s32, s32, s32, s32) override { return this; }
	scene::E_ANIMATED_MESH_TYPE getMeshType() const override { return scene::EAMT_MD3; }
	void setInterpolationShift(u32, u32) override {}
	// The frame and loop arguments are ignored; the one tag list is shared by every request.
	scene::SMD3QuaterionTagList* getTagList(s32, s32, s32, s32) override { return &Tags; }
	scene::SMD3Mesh* getOriginalMesh() override { return nullptr; }

	scene::SMD3QuaterionTagList Tags;
	core::aabbox3df Box;
};
} // namespace

TEST(MD3TagList, FindsOnlyExactNames)
{
	scene::SMD3QuaterionTagList list;
	list.push_back(scene::SMD3QuaterionTag("tag_head", core::vector3df(1, 2, 3), core::quaternion()));
	ASSERT_NE(nullptr, list.get("tag_head"));
	EXPECT_EQ(core::vector3df(1, 2, 3), list.get("tag_head")->position);
	// Only exact names match: different case, a prefix or a longer name all give nullptr.
	EXPECT_EQ(nullptr, list.get("TAG_HEAD"));
	EXPECT_EQ(nullptr, list.get("tag_hea"));
	EXPECT_EQ(nullptr, list.get("tag_head2"));
}

TEST(AnimatedMeshMD3, TagsAreTurnedAndNamedThroughTheChain)
{
	NodeScene s;
	os::Timer::setTime(kStart);
	scene::CMD3MeshFileLoader loader;
	scene::IAnimatedMesh* mesh = loadFixture(loader, "two_frames.md3");
	ASSERT_NE(nullptr, mesh);
	ASSERT_EQ(scene::EAMT_MD3, mesh->getMeshType());

	// The parent node hangs under the root, turned a quarter about y and moved; the child
	// hangs from it (from its tag of the empty name, as no tag name is set).
	scene::CAnimatedMeshSceneNode* parent = new scene::CAnimatedMeshSceneNode(
		mesh, -1, core::vector3df(10, 0, 0), core::quaternion(0.0f, core::PI / 2.0f, 0.0f), core::vector3df(1, 1, 1));
	s.smgr->getRootSceneNode()->addChild(parent);
	parent->drop();
	parent->setName("parent");
	parent->setAnimationSpeed(0.0f);
	scene::CAnimatedMeshSceneNode* child = new scene::CAnimatedMeshSceneNode(
		mesh, -1, core::vector3df(0, 3, 0), core::quaternion(core::PI / 2.0f, 0.0f, 0.0f), core::vector3df(1, 1, 1));
	parent->addChild(child);
	child->drop();
	child->setName("child");
	child->setAnimationSpeed(0.0f);
	// Animating from the root updates both nodes and their absolute transforms before the tags are
	// checked.
	s.smgr->getRootSceneNode()->OnAnimate(kStart);
	// The tag list is taken for the parent's current frame within its loop.
	scene::SMD3QuaterionTagList* frameTags = static_cast<scene::IAnimatedMeshMD3*>(mesh)->getTagList(
		static_cast<s32>(parent->getFrameNr()), 255, parent->getStartFrame(), parent->getEndFrame());
	ASSERT_NE(nullptr, frameTags);
	ASSERT_EQ(2u, frameTags->size());
	expectTagsFollowTheNodes(*frameTags, {parent, child});
	// The child hangs from the parent's tag of the empty name: made once from the parent.
	const scene::SMD3QuaterionTag* own = parent->getMD3TagTransformation("");
	ASSERT_NE(nullptr, own);
	expectNear(core::vector3df(10, 0, 0), own->position, "own placement");
	// The same pointer on a second call shows the empty-name tag is kept and not rebuilt.
	EXPECT_EQ(own, parent->getMD3TagTransformation(""));
	mesh->drop();
}

TEST(AnimatedMeshMD3, TurnedFrameTagsComposeWithTurnedNodes)
{
	NodeScene s;
	os::Timer::setTime(kStart);
	TagOnlyMD3* mesh = new TagOnlyMD3();
	core::quaternion tilt;
	// The tilt is 0.7 rad about the normalized axis (1,2,3), so no coordinate axis is left fixed.
	tilt.fromAngleAxis(0.7f, core::vector3df(1, 2, 3).normalize());
	mesh->Tags.push_back(scene::SMD3QuaterionTag("tag_torso", core::vector3df(1, 2, 3), tilt));
	core::quaternion quarter;
	quarter.fromAngleAxis(core::PI / 2.0f, core::vector3df(0, 0, 1));
	mesh->Tags.push_back(scene::SMD3QuaterionTag("tag_weapon", core::vector3df(-4, 0, 1), quarter));

	scene::CAnimatedMeshSceneNode* legs = new scene::CAnimatedMeshSceneNode(
		mesh, -1, core::vector3df(5, 0, -2), core::quaternion(0.3f, 1.1f, -0.4f), core::vector3df(1, 1, 1));
	legs->setName("legs");
	s.smgr->getRootSceneNode()->addChild(legs);
	legs->drop();
	scene::CAnimatedMeshSceneNode* torso = new scene::CAnimatedMeshSceneNode(
		mesh, -1, core::vector3df(0, 2, 1), core::quaternion(-0.8f, 0.2f, 0.5f), core::vector3df(1, 1, 1));
	torso->setName("torso");
	legs->addChild(torso);
	torso->drop();
	s.smgr->getRootSceneNode()->OnAnimate(kStart);
	expectTagsFollowTheNodes(mesh->Tags, {legs, torso});
	// A plain sum of positions would put the torso's weapon tag here instead.
	const core::vector3df summed = core::vector3df(5, 0, -2) + core::vector3df(-4, 0, 1) + core::vector3df(0, 2, 1);
	EXPECT_GT(torso->getMD3TagTransformation("tag_weapon")->position.getDistanceFrom(summed), 0.5f);
	mesh->drop();
}

TEST(AnimatedMeshMD3, DebugFlagFourShowsAnArrowPerTag)
{
	NodeScene s;
	os::Timer::setTime(kStart);
	scene::CMD3MeshFileLoader loader;
	scene::IAnimatedMesh* mesh = loadFixture(loader, "two_frames.md3");
	ASSERT_NE(nullptr, mesh);
	scene::CAnimatedMeshSceneNode* node =
		new scene::CAnimatedMeshSceneNode(mesh, -1, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1));
	s.smgr->getRootSceneNode()->addChild(node);
	node->drop();
	// Debug flag 4 asks for a marker at each tag of the frame.
	node->setDebugDataVisible(4);
	s.driver->draws.clear();
	s.smgr->drawAll();
	// Drawing registered the arrow mesh under this name with the scene manager.
	scene::IAnimatedMesh* arrow = s.smgr->getMesh("__tag_show");
	ASSERT_NE(nullptr, arrow);
	const u32 arrowBuffers = arrow->getMesh(0, 255, -1, -1)->getMeshBufferCount();
	ASSERT_GT(arrowBuffers, 0u);
	// The model's buffer once, then every arrow buffer once per tag of the frame.
	EXPECT_EQ(1u + 2u * arrowBuffers, s.driver->draws.size());
	s.driver->draws.clear();
	node->setDebugDataVisible(1);
	s.smgr->drawAll();
	EXPECT_EQ(1u, s.driver->draws.size()) << "no tags without flag 4";
	mesh->drop();
}

TEST(AnimatedMeshJoints, DebugFlagFourDrawsTheSkeleton)
{
	SkinnedScene k;
	k.node->setDebugDataVisible(4);
	k.node->setAnimationSpeed(0.0f);
	// Frame 0 with speed 0 holds the root at the origin and the child at (0,1,0).
	k.node->setFrameLoop(0, 0);
	// Old records are cleared so that only this draw's lines are counted.
	k.s.driver->clearNodeRecords();
	k.s.smgr->drawAll();
	// One line from the root joint to its only child, at their animated places.
	ASSERT_EQ(1u, k.s.driver->lines.size());
	expectNear(core::vector3df(0, 0, 0), k.s.driver->lines[0].start, "root");
	expectNear(core::vector3df(0, 1, 0), k.s.driver->lines[0].end, "child");
	EXPECT_EQ(video::SColor(255, 255, 66, 51), k.s.driver->lines[0].color);
}

TEST(AnimatedMeshMD3, OtherMeshesLeaveTheTagsAlone)
{
	SkinnedScene k;
	k.node->setPosition(core::vector3df(1, 2, 3));
	// The absolute position is updated at once so the tag below sees (1,2,3) without a frame being
	// animated.
	k.node->updateAbsolutePosition(true);
	const scene::SMD3QuaterionTag* tag = k.node->getMD3TagTransformation("anything");
	ASSERT_NE(nullptr, tag);
	expectNear(core::vector3df(1, 2, 3), tag->position, "made from the node");
	// The same pointer comes back, so the tag is kept after it is first made.
	EXPECT_EQ(tag, k.node->getMD3TagTransformation("anything"));
}

TEST(AnimatedMeshJoints, SinglePoseSkinnedMeshIsDrawnAndModeNoneLeavesTheBones)
{
	NodeScene s;
	os::Timer::setTime(kStart);
	// One key only: the animation is a single pose and the mesh counts no frames.
	CSkinnedMesh* mesh = new CSkinnedMesh();
	scene::SSkinMeshBuffer* b = mesh->createBuffer();
	for (const core::vector3df& p : {core::vector3df(0, 0, 0), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0)})
		b->standardVertices.push_back(
			video::S3DVertex(p, core::vector3df(0, 0, -1), video::SColor(0xFFFFFFFFu), core::vector2df()));
	for (u16 i : {0, 1, 2})
		b->indices.push_back(i);
	ISkinnedMesh::SJoint* joint = mesh->createJoint();
	joint->name = "only";
	scene::SSkinWeight* w = mesh->createWeight(joint);
	w->vertexIndex = 1;
	w->influence = 1.0f;
	ISkinnedMesh::SPositionKey* k = mesh->createPositionKey(joint);
	k->frame = 0;
	k->position = core::vector3df(0, 0, 0);
	mesh->finalize();
	// With a single key the mesh reports zero frames.
	ASSERT_EQ(0u, mesh->getFrameCount());

	scene::CAnimatedMeshSceneNode* node =
		new scene::CAnimatedMeshSceneNode(mesh, -1, core::vector3df(), core::quaternion(), core::vector3df(1, 1, 1));
	s.smgr->getRootSceneNode()->addChild(node);
	node->drop();
	// One material, matching the one buffer.
	EXPECT_EQ(1u, node->getMaterialCount());
	scene::IBoneSceneNode* bone = node->getJointNode("only");
	ASSERT_NE(nullptr, bone);
	// Mode none: the bone is neither read from nor written to by drawing.
	node->setJointMode(scene::EJUOR_NONE);
	bone->setPosition(core::vector3df(7, 0, 0));
	s.driver->clearNodeRecords();
	s.driver->draws.clear();
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->draws.size());
	EXPECT_EQ(mesh->getMeshBuffer(0), s.driver->draws[0].buffer);
	// Mode 0: the skeleton follows the animation and the bone is neither read nor written.
	expectNear(core::vector3df(7, 0, 0), bone->getPosition(), "bone untouched");
	// The only key is at the origin and vertex 1 has full weight, so the skin leaves it at (1,0,0)
	// no matter where the bone node is.
	expectNear(core::vector3df(1, 0, 0), mesh->getMeshBuffer(0)->getPosition(1), "skin from the animation");
	mesh->drop();
}

TEST(AnimatedMeshJoints, SceneWithBonesIsSavedAndLoadedWithoutThem)
{
	zadtest::TempDir dir;
	// The scene is saved and loaded by the relative name "bones.xml" while this scope is active.
	scenetest::AppFolderScope folder(dir.path());
	{
		SkinnedScene k;
		k.node->setName("skinned");
		scene::IBoneSceneNode* child = k.node->getJointNode("child");
		ASSERT_NE(nullptr, child);
		// The sword hangs on the child bone with id 12, so the saved tree contains a bone node
		// with a child.
		scene::ISceneNode* sword = new scene::CEmptySceneNode(child, k.s.smgr, 12);
		sword->setName("sword");
		sword->drop();
		ASSERT_TRUE(k.s.smgr->saveScene("bones.xml"));
	}
	NodeScene loaded;
	ASSERT_TRUE(loaded.smgr->loadScene("bones.xml"));
	scene::ISceneNode* skinned = loaded.smgr->getSceneNodeFromName("skinned");
	ASSERT_NE(nullptr, skinned);
	EXPECT_EQ(scene::ESNT_ANIMATED_MESH, skinned->getType());
	// Bone nodes are the skinned mesh's to make: none comes back from the file on its own.
	EXPECT_EQ(nullptr, loaded.smgr->getSceneNodeFromName("child"));
}
