// The mesh node through the scene manager on the recording driver: which passes it registers
// for, which buffers each pass draws, debug data once a frame, material copies and clones.
#include <gtest/gtest.h>

#include "CAttributes.h"
#include "CMeshSceneNode.h"
#include "IMeshCache.h"
#include "NodeTestSupport.h"
#include "SAnimatedMesh.h"

using namespace zad;
using namespace nodetest;

namespace
{
const s32 kSolid = video::EMT_SOLID;
const s32 kAdd = video::EMT_TRANSPARENT_ADD_COLOR;

// The static cast relies on addMeshSceneNode building a CMeshSceneNode. Every caller in this file
// passes a non-null mesh, so the node is not expected to be null.
scene::CMeshSceneNode* addMeshNode(NodeScene& s, scene::IMesh* mesh)
{
	return static_cast<scene::CMeshSceneNode*>(s.smgr->addMeshSceneNode(mesh));
}

//! The buffer indices of the mesh in the order the driver drew them.
std::vector<s32> drawnBuffers(const NodeRecordingDriver& driver, scene::IMesh* mesh)
{
	// Returns one entry per recorded draw, in draw order. For example, a mesh {kAdd, kSolid} whose
	// buffer 1 is drawn and then buffer 0 gives {1, 0}.
	std::vector<s32> order;
	for (const scenetest::DrawRecord& d : driver.draws)
	{
		// Draws of buffers that belong to another mesh, such as debug arrows, stay at -1. If one
		// buffer sits at two indices, the later index wins.
		s32 found = -1;
		for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
			if (mesh->getMeshBuffer(i) == d.buffer)
				found = static_cast<s32>(i);
		order.push_back(found);
	}
	return order;
}

// The name is only used to make the test's suffix, through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct PassCase
{
	const char* name;
	std::vector<s32> types;
	//! Buffers in drawing order: the solid pass first, then the transparent one.
	std::vector<s32> drawn;
};

class MeshNodePasses : public testing::TestWithParam<PassCase>
{
};

TEST_P(MeshNodePasses, EachPassDrawsOnlyItsBuffersOnce)
{
	NodeScene s;
	// meshOfTypes hands over one reference to the test, and the drop at the end releases it. The
	// node keeps its own reference through drawAll.
	scene::SMesh* mesh = meshOfTypes(GetParam().types);
	addMeshNode(s, mesh);
	s.smgr->drawAll();
	EXPECT_EQ(GetParam().drawn, drawnBuffers(*s.driver, mesh));
	mesh->drop();
}

// For TransparentFirst, {kAdd, kSolid, kAdd} draws buffer 1 in the solid pass and then buffers 0
// and 2 in the transparent pass, giving {1, 0, 2}. When every buffer has one kind, it draws them
// in index order.
INSTANTIATE_TEST_SUITE_P(Buffers, MeshNodePasses,
						 testing::Values(PassCase{"AllSolid", {kSolid, kSolid}, {0, 1}},
										 PassCase{"AllTransparent", {kAdd, kAdd}, {0, 1}},
										 PassCase{"TransparentFirst", {kAdd, kSolid, kAdd}, {1, 0, 2}},
										 PassCase{"SolidFirst", {kSolid, kAdd}, {0, 1}}),
						 [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST(MeshNode, RegistersForSolidThenTransparentWhenMixed)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kAdd, kSolid});
	scene::CMeshSceneNode* node = addMeshNode(s, mesh);
	// Registration alone, pass by pass: what the scene manager hands back to render.
	s.driver->clearNodeRecords();
	// render reads the manager's current pass, so setting the pass before each call decides which
	// buffers are drawn. With SOLID, only buffer 1 (kSolid) is drawn.
	s.smgr->setSceneNodeRenderPass(scene::ESNRP_SOLID);
	node->OnRegisterSceneNode();
	node->render(nullptr);
	EXPECT_EQ(std::vector<s32>({1}), drawnBuffers(*s.driver, mesh));
	s.driver->clearNodeRecords();
	s.smgr->setSceneNodeRenderPass(scene::ESNRP_TRANSPARENT);
	node->render(nullptr);
	EXPECT_EQ(std::vector<s32>({0}), drawnBuffers(*s.driver, mesh));
	// Leaves the manager out of any pass, as it is outside drawAll.
	s.smgr->setSceneNodeRenderPass(scene::ESNRP_NONE);
	mesh->drop();
}

TEST(MeshNode, DebugDataDrawnOnceAFrameAcrossTwoPasses)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kSolid, kAdd});
	scene::CMeshSceneNode* node = addMeshNode(s, mesh);
	node->setDebugDataVisible(1 | 32);
	s.smgr->drawAll();
	// One node box and one box per buffer, although the node was drawn in two passes.
	ASSERT_EQ(3u, s.driver->boxes.size());
	EXPECT_EQ(video::SColor(255, 255, 255, 255), s.driver->boxes[0].second);
	EXPECT_EQ(video::SColor(255, 128, 128, 190), s.driver->boxes[1].second);
	// A second frame again gives exactly three boxes. The once-a-frame limit therefore starts over
	// each frame instead of holding only for the first one.
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	EXPECT_EQ(3u, s.driver->boxes.size());
	mesh->drop();
}

TEST(MeshNode, HalfTransparentLookDrawsEveryBufferAdditivelyInTheFirstPass)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kSolid, kAdd});
	scene::CMeshSceneNode* node = addMeshNode(s, mesh);
	node->setDebugDataVisible(16);
	s.smgr->drawAll();
	// Solid pass: both buffers as "trans_add"; transparent pass: the transparent one normally.
	ASSERT_EQ(std::vector<s32>({0, 1, 1}), drawnBuffers(*s.driver, mesh));
	// Every draw is additive, including buffer 0, whose own material is kSolid.
	for (const scenetest::DrawRecord& d : s.driver->draws)
		EXPECT_EQ(kAdd, d.materialType);
	mesh->drop();
}

TEST(MeshNode, NormalsDrawnAsCachedArrowsOncePerVertex)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kSolid});
	scene::CMeshSceneNode* node = addMeshNode(s, mesh);
	node->setDebugDataVisible(2);
	s.smgr->drawAll();
	// The arrow used for normals is kept in the mesh cache under this name.
	scene::IAnimatedMesh* arrow = s.smgr->getMeshCache()->getMeshByFilename("__debugnormal");
	ASSERT_NE(nullptr, arrow);
	scene::IMesh* arrowMesh = arrow->getMesh(0);
	ASSERT_EQ(2u, arrowMesh->getMeshBufferCount());
	// One mesh draw, then shaft and head for each of the three vertices.
	ASSERT_EQ(1u + 3u * 2u, s.driver->draws.size());
	// draws[0] is the triangle's own buffer. The arrow's two buffers follow in their own order,
	// starting with the first vertex.
	EXPECT_EQ(arrowMesh->getMeshBuffer(0), s.driver->draws[1].buffer);
	EXPECT_EQ(arrowMesh->getMeshBuffer(1), s.driver->draws[2].buffer);
	// A second frame adds no cache entry, so the arrow mesh is built once and reused.
	const u32 cached = s.smgr->getMeshCache()->getMeshCount();
	s.smgr->drawAll();
	EXPECT_EQ(cached, s.smgr->getMeshCache()->getMeshCount());
	mesh->drop();
}

TEST(MeshNode, InvisibleNodeRegistersNeitherItselfNorItsChildren)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kSolid});
	scene::CMeshSceneNode* parent = addMeshNode(s, mesh);
	// The child shares the mesh. The draw list still stays empty, so hiding the parent also keeps
	// the child from drawing.
	s.smgr->addMeshSceneNode(mesh, parent);
	parent->setVisible(false);
	s.smgr->drawAll();
	EXPECT_TRUE(s.driver->draws.empty());
	mesh->drop();
}

TEST(MeshNode, NodeWithoutMeshLetsItsChildrenRegister)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kSolid});
	// The final argument true makes the manager return a node even though the mesh is null. That
	// node has no materials.
	scene::ISceneNode* empty = s.smgr->addMeshSceneNode(nullptr, nullptr, -1, core::vector3df(0, 0, 0),
														core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), true);
	ASSERT_NE(nullptr, empty);
	EXPECT_EQ(0u, empty->getMaterialCount());
	s.smgr->addMeshSceneNode(mesh, empty);
	s.smgr->drawAll();
	// Only the child's single buffer is drawn, so the empty parent still lets its child register.
	EXPECT_EQ(std::vector<s32>({0}), drawnBuffers(*s.driver, mesh));
	mesh->drop();
}

TEST(MeshNode, MeshThatGainedBuffersDrawsOnlyThoseWithCopies)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kSolid});
	addMeshNode(s, mesh);
	// The buffer is added after the node was created, so the node holds no material copy for it.
	// Only buffer 0 is drawn.
	scene::SMeshBuffer* extra = triangleBuffer(kAdd);
	mesh->addMeshBuffer(extra);
	// The mesh keeps its own reference to the added buffer.
	extra->drop();
	s.smgr->drawAll();
	EXPECT_EQ(std::vector<s32>({0}), drawnBuffers(*s.driver, mesh));
	mesh->drop();
}

TEST(MeshNode, ReadOnlyModeUsesTheBuffersMaterialsAndOneScratchMaterial)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kSolid, kAdd});
	scene::CMeshSceneNode* node = addMeshNode(s, mesh);
	// This edits the node's copy of material 0 before the switch. The copy comes back into use at
	// the setReadOnlyMaterials(false) call further down.
	node->getMaterial(0).setMaterialType(kAdd);
	node->setReadOnlyMaterials(true);
	// In read-only mode, getMaterial gives one shared object filled from the buffer asked for. It
	// first shows buffer 0's kSolid.
	video::SMaterial& first = node->getMaterial(0);
	EXPECT_EQ(kSolid, first.MaterialType);
	video::SMaterial& second = node->getMaterial(1);
	// The call for index 1 returns the same object, now filled from buffer 1. An earlier reference
	// therefore changes under the caller.
	EXPECT_EQ(&first, &second);
	EXPECT_EQ(kAdd, first.MaterialType);
	s.smgr->drawAll();
	EXPECT_EQ(std::vector<s32>({0, 1}), drawnBuffers(*s.driver, mesh));
	// Back to the copies, with the edit made before.
	node->setReadOnlyMaterials(false);
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	EXPECT_EQ(std::vector<s32>({0, 1}), drawnBuffers(*s.driver, mesh));
	// Both buffers are now kAdd and drawn in the transparent pass in index order. draws[0] is
	// buffer 0 carrying the edit made before read-only mode.
	EXPECT_EQ(kAdd, s.driver->draws[0].materialType);
	mesh->drop();
}

TEST(MeshNode, CloneSharesTheMeshAndCarriesMaterialEdits)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kSolid});
	scene::CMeshSceneNode* node = addMeshNode(s, mesh);
	node->getMaterial(0).setMaterialType(kAdd);
	node->setReadOnlyMaterials(true);
	const s32 before = mesh->getReferenceCount();
	scene::ISceneNode* copy = node->clone();
	ASSERT_NE(nullptr, copy);
	// The clone takes its own reference to the shared mesh, raising the count by one.
	EXPECT_EQ(before + 1, mesh->getReferenceCount());
	// The clone is not attached to the original's parent.
	EXPECT_EQ(nullptr, copy->getParent());
	EXPECT_EQ(scene::ESNT_MESH, copy->getType());
	scene::CMeshSceneNode* meshCopy = static_cast<scene::CMeshSceneNode*>(copy);
	EXPECT_EQ(mesh, meshCopy->getMesh());
	EXPECT_TRUE(meshCopy->isReadOnlyMaterials());
	meshCopy->setReadOnlyMaterials(false);
	// The clone carried both the read-only flag and the material copies, including the kAdd edit
	// made before the flag was set.
	EXPECT_EQ(kAdd, meshCopy->getMaterial(0).MaterialType);
	copy->drop();
	// Dropping the clone gives back exactly the reference it took.
	EXPECT_EQ(before, mesh->getReferenceCount());
	mesh->drop();
}

TEST(MeshNode, SettingTheSameMeshKeepsItAlive)
{
	scene::SMesh* mesh = meshOfTypes({kSolid});
	// The node is built directly, without a scene manager, and takes a reference to the mesh.
	scene::CMeshSceneNode* node = new scene::CMeshSceneNode(mesh, -1, core::vector3df(), core::quaternion(),
															core::vector3df(1, 1, 1));
	// From here on, the node holds the only reference to the mesh.
	mesh->drop();
	// Setting the mesh the node already has must keep it alive. If the old reference were dropped
	// first, this mesh would be freed before it was taken again.
	node->setMesh(mesh);
	// A null mesh leaves the current mesh in place, as the assertion below checks.
	node->setMesh(nullptr);
	ASSERT_EQ(mesh, node->getMesh());
	EXPECT_EQ(1u, node->getMesh()->getMeshBufferCount());
	node->drop();
}

TEST(MeshNode, AttributesKeepTheMeshWhenTheNameIsEmptyOrTheSame)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({kSolid});
	scene::SAnimatedMesh* animated = new scene::SAnimatedMesh();
	animated->addMesh(mesh);
	// Registering the mesh in the cache under a name gives serializeAttributes a name to write.
	s.smgr->getMeshCache()->addMesh("tri.mesh", animated);
	scene::CMeshSceneNode* node = addMeshNode(s, mesh);
	node->getMaterial(0).setMaterialType(kAdd);

	io::CAttributes* attributes = new io::CAttributes();
	node->serializeAttributes(attributes);
	EXPECT_STREQ("tri.mesh", attributes->getAttributeAsString("Mesh").c_str());
	// Reading back the same name keeps the mesh. It also keeps the material edit instead of
	// resetting it from the buffer.
	node->deserializeAttributes(attributes);
	EXPECT_EQ(mesh, node->getMesh());
	EXPECT_EQ(kAdd, node->getMaterial(0).MaterialType);
	// With an empty name the mesh stays, but the other attributes, such as ReadOnlyMaterials, are
	// still applied.
	attributes->setAttribute("Mesh", "");
	attributes->setAttribute("ReadOnlyMaterials", true);
	node->deserializeAttributes(attributes);
	EXPECT_EQ(mesh, node->getMesh());
	EXPECT_TRUE(node->isReadOnlyMaterials());
	// A name nothing can load keeps the mesh.
	attributes->setAttribute("Mesh", "missing.mesh");
	node->deserializeAttributes(attributes);
	EXPECT_EQ(mesh, node->getMesh());
	// The cache keeps the animated mesh, and the animated mesh keeps the mesh, so these drops only
	// release the test's references.
	attributes->drop();
	animated->drop();
	mesh->drop();
}

TEST(MeshNode, DefaultFactoryMakesAnEmptyMeshNode)
{
	NodeScene s;
	// The stock factory makes a mesh node without a mesh, attached under the root.
	scene::ISceneNode* node = s.smgr->addSceneNode("mesh");
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(scene::ESNT_MESH, node->getType());
	EXPECT_EQ(s.smgr->getRootSceneNode(), node->getParent());
	EXPECT_EQ(nullptr, static_cast<scene::IMeshSceneNode*>(node)->getMesh());
}
} // namespace

namespace
{
TEST(GeneratedMeshes, SceneManagerBuildsSphereAndArrowOnceUnderTheirNames)
{
	NodeScene s;
	scene::IAnimatedMesh* ball = s.smgr->addSphereMesh("ball", 2.0f, 8, 6);
	ASSERT_NE(nullptr, ball);
	ASSERT_EQ(1u, ball->getFrameCount());
	// For the 8 and 6 passed, the expected vertex count is (8 + 1) × 6 + 2 = 56.
	EXPECT_EQ(9u * 6u + 2u, ball->getMesh(0)->getMeshBuffer(0)->getVertexCount());
	// The radius of 2 gives a bounding box reaching (2, 2, 2).
	EXPECT_EQ(core::vector3df(2, 2, 2), ball->getBoundingBox().MaxEdge);
	// A second request under the same name returns the cached sphere and ignores the new radius
	// and counts.
	EXPECT_EQ(ball, s.smgr->addSphereMesh("ball", 7.0f, 3, 3));
	scene::IAnimatedMesh* arrow = s.smgr->addArrowMesh("arrow", video::SColor(255, 1, 2, 3),
														 video::SColor(255, 4, 5, 6), 4, 8, 3.0f, 2.0f, 0.1f, 0.4f);
	ASSERT_NE(nullptr, arrow);
	EXPECT_EQ(2u, arrow->getMesh(0)->getMeshBufferCount());
	// The top of the arrow's box equals the 3.0 passed.
	EXPECT_NEAR(3.0f, arrow->getBoundingBox().MaxEdge.Y, 1e-6f);
}
} // namespace
