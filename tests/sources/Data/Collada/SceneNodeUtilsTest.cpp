// The scene-node utilities on scenes built by the Collada database from fixture files, and on
// hand-made nodes where a node kind cannot come from a file (static meshes by id, lights).
#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "CColladaDatabase.h"
#include "AssetManager.h"
#include "CEmptySceneNode.h"
#include "CSceneManager.h"
#include "ICameraSceneNode.h"
#include "ISceneCollisionManager.h"
#include "line3d.h"
#include "CLightSceneNode.h"
#include "SMaterial.h"
#include "SceneNodeUtils.h"
#include "matrix4.h"
#include "quaternion.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace zad;

namespace
{
//! A node of a chosen kind, name and id, with one material.
class KindNode : public scene::CEmptySceneNode
{
public:
	// Passes -1 as the node id. The kind and uid are kept in this class, so the overrides below
	// report them to the utilities under test.
	KindNode(scene::ESCENE_NODE_TYPE type, const char* name, const char* uid = "") : scene::CEmptySceneNode(-1), m_type(type), m_uid(uid)
	{
		setName(name);
	}
	// Reporting the chosen kind lets one plain node stand in as a group, mesh or static mesh for
	// the utilities' type checks.
	scene::ESCENE_NODE_TYPE getType() const override { return m_type; }
	const c8* getUID() const override { return m_uid.c_str(); }
	u32 getMaterialCount() const override { return 1; }
	// The index is ignored and the count is 1, so any material change a utility makes lands in
	// m_material, which the tests read directly.
	video::SMaterial& getMaterial(u32) override { return m_material; }

	// Public, so tests can clear ChangeMask and read EmissiveColor, MaterialType and the
	// wire-frame flag.
	video::SMaterial m_material;

private:
	scene::ESCENE_NODE_TYPE m_type;
	// The uid is owned as a std::string, so getUID's c_str stays valid after the constructor's
	// argument is gone.
	std::string m_uid;
};

//! A new child of parent held by the parent alone.
KindNode* addKind(scene::ISceneNode* parent, scene::ESCENE_NODE_TYPE type, const char* name, const char* uid = "")
{
	KindNode* node = new KindNode(type, name, uid);
	parent->addChild(node);
	// Dropping the creator's reference leaves the parent holding the node alone. Removing it from
	// the parent frees it, so the returned pointer is good only while the node stays attached.
	node->drop();
	return node;
}

class SceneNodeUtils : public ::testing::Test
{
protected:
	scene::ISceneNode* load(const char* file)
	{
		// Returns the built root, or null on failure. Each test that loads drops the root itself.
		return collada::CColladaDatabase::constructScene(file, true, &collada::CColladaDatabase::DefaultFactory);
	}
	std::string tree(scene::ISceneNode* node)
	{
		std::string text;
		// Appends an outline with two spaces per depth and a leading newline, as the expected
		// strings below show.
		assettest::describe(node, text);
		return text;
	}
	void updateAll(scene::ISceneNode* node)
	{
		// The node is updated before its children, so each child builds its absolute transform
		// from a parent already brought up to date.
		node->updateAbsolutePosition(false);
		for (scene::ISceneNode* child : node->getChildren())
			updateAll(child);
	}
	// Supplies the driver and file system for the scene manager built in
	// ScreenPointsMeetTheGroundPlane.
	assettest::Fixture fx;
};
} // namespace

TEST_F(SceneNodeUtils, LoadersStripAuxiliaryLeavesAndFoldNamelessGroups)
{
	scene::ISceneNode* root = load("hierarchy.bdae");
	ASSERT_NE(root, nullptr);
	// Four auxiliary leaves removed and one nameless group folded.
	EXPECT_EQ(5, OptimizeHierarchy(root, false));
	// The mesh below HandMesh is a nameless mesh node, not a group: it stays.
	EXPECT_EQ("\n"
			  "  scene\n"
			  "    Bip01\n"
			  "      Keep\n"
			  "      Bone_Hand\n"
			  "        HandMesh\n"
			  "          \n"
			  "      A\n"
			  "      B\n",
			  tree(root));
	root->drop();
}

TEST_F(SceneNodeUtils, FoldedChildrenKeepTheirWorldPlacement)
{
	scene::ISceneNode* root = load("hierarchy.bdae");
	ASSERT_NE(root, nullptr);
	// Absolute transforms are current only after an update, so the world matrices must be read
	// after this call.
	updateAll(root);
	scene::ISceneNode* a = root->getSceneNodeFromName("A");
	scene::ISceneNode* b = root->getSceneNodeFromName("B");
	ASSERT_TRUE(a && b);
	const core::matrix4 worldA = a->getAbsoluteTransformation();
	const core::matrix4 worldB = b->getAbsoluteTransformation();

	// The fold reparents A and B. The second update rebuilds their absolute matrices from the new
	// parent chain.
	OptimizeHierarchy(root, false);
	updateAll(root);
	// The nameless group that sat between Bip01 and A is gone.
	EXPECT_STREQ("Bip01", a->getParent()->getName());
	for (int i = 0; i < 16; ++i)
	{
		EXPECT_NEAR(worldA[i], a->getAbsoluteTransformation()[i], 1e-4f) << i;
		EXPECT_NEAR(worldB[i], b->getAbsoluteTransformation()[i], 1e-4f) << i;
	}
	// By hand: the engine applies the file's quarter turn (0, 0, sin 45, cos 45) taking +y to
	// +x, so (1, 2, 3) becomes (2, -1, 3), moved by (10, 0, 0); B keeps its scale of 2.
	const core::vector3df pa = a->getAbsolutePosition();
	// X is 2 from the rotation plus 10 from the move.
	EXPECT_NEAR(12.0f, pa.X, 1e-4f);
	EXPECT_NEAR(-1.0f, pa.Y, 1e-4f);
	EXPECT_NEAR(3.0f, pa.Z, 1e-4f);
	EXPECT_NEAR(2.0f, b->getAbsoluteTransformation().getScale().X, 1e-4f);
	root->drop();
}

TEST_F(SceneNodeUtils, LeafGroupsByName)
{
	struct Case
	{
		const char* name;
		bool keepToes;
		bool withChild;
		bool removed;
	};
	// Each case puts one group under an empty parent. Toe0 goes unless toes are kept, while
	// Toe0Nub goes even when they are. Bone_Hand and Hand_PIVOT go only without a child, and a
	// prefix such as "My " or a plain name keeps the node.
	const Case cases[] = {
		{"Bip01 R Toe0", false, false, true},	 {"Bip01 R Toe0", true, false, false},
		{"Bip01 R Toe0Nub", true, false, true}, {"Bone_Hand", false, true, false},
		{"Bone_Hand", false, false, true},		 {"My Bone_Hand", false, false, false},
		{"Hand_PIVOT", false, false, true},	 {"Hand_PIVOT", false, true, false},
		{"Keep", false, false, false},
	};
	for (const Case& c : cases)
	{
		scene::CEmptySceneNode parent(-1);
		KindNode* node = addKind(&parent, SceneNodeType::k_group, c.name);
		if (c.withChild)
			addKind(node, SceneNodeType::k_mesh, "child");
		const int count = OptimizeHierarchy(&parent, c.keepToes);
		EXPECT_EQ(c.removed ? 1 : 0, count) << c.name;
		// A removed node must also be gone from the parent, not just counted.
		EXPECT_EQ(c.removed, parent.getChildren().empty()) << c.name;
		// The parent lives on the stack, so its children are dropped here each round instead of
		// leaking into the next case.
		parent.removeAll();
	}
}

TEST_F(SceneNodeUtils, BoxMeshesByIdAndAmbientLightsAreRemoved)
{
	scene::CEmptySceneNode parent(-1);
	// Removed by its uid "Box01-mesh" despite the name Door, while the node below is named Box01
	// but has uid Mesh01 and stays.
	addKind(&parent, SceneNodeType::k_staticMesh, "Door", "Box01-mesh");
	KindNode* namedBox = addKind(&parent, SceneNodeType::k_staticMesh, "Box01", "Mesh01");
	scene::CLightSceneNode* ambient = new scene::CLightSceneNode(-1, core::vector3df(), video::SColorf(1, 1, 1), 10);
	// Light type 3 is removed. The second light keeps its constructor's type and stays.
	ambient->getLightData().Type = 3;
	parent.addChild(ambient);
	ambient->drop();
	scene::CLightSceneNode* point = new scene::CLightSceneNode(-1, core::vector3df(), video::SColorf(1, 1, 1), 10);
	parent.addChild(point);
	point->drop();

	EXPECT_EQ(2, OptimizeHierarchy(&parent, false));
	std::vector<scene::ISceneNode*> left;
	for (scene::ISceneNode* n : parent.getChildren())
		left.push_back(n);
	ASSERT_EQ(2u, left.size());
	// The survivors keep their original order.
	EXPECT_EQ(namedBox, left[0]);
	EXPECT_EQ(point, left[1]);
	parent.removeAll();
}

TEST_F(SceneNodeUtils, FindByNameIsPreOrderAndExact)
{
	scene::CEmptySceneNode root(-1);
	root.setName("root");
	KindNode* a = addKind(&root, SceneNodeType::k_group, "a");
	KindNode* deep = addKind(a, SceneNodeType::k_group, "target");
	addKind(&root, SceneNodeType::k_group, "target");
	// The start node itself is tested first.
	EXPECT_EQ(&root, findSceneNodeRef(&root, "root"));
	// Pre-order: a's subtree is searched before the root's later child, so the deep "target" wins.
	EXPECT_EQ(deep, findSceneNodeRef(&root, "target"));
	// Matching is case sensitive, and a null start gives null.
	EXPECT_EQ(nullptr, findSceneNodeRef(&root, "TARGET"));
	EXPECT_EQ(nullptr, findSceneNodeRef(nullptr, "root"));
	root.removeAll();
}

TEST_F(SceneNodeUtils, StaticScenesBakeTheirWorldPlacement)
{
	scene::CEmptySceneNode root(-1);
	root.setPosition(core::vector3df(5, 0, 0));
	root.setRotation(core::quaternion(0.0f, 0.0f, 0.5f));
	KindNode* child = addKind(&root, SceneNodeType::k_group, "child");
	child->setPosition(core::vector3df(0, 4, 0));
	child->setRotation(core::quaternion(0.2f, 0.0f, 0.0f));
	// Root then child, so the child's world matrix includes the root's move and turn.
	root.updateAbsolutePosition(false);
	child->updateAbsolutePosition(false);
	const core::matrix4 world = child->getAbsoluteTransformation();

	OptimizeStatic(&root);
	EXPECT_TRUE(child->GetOption(scene::EOF_STATIC));
	EXPECT_TRUE(root.GetOption(scene::EOF_STATIC));
	// The child's relative placement is now its former world placement.
	const core::matrix4 relative = child->getRelativeTransformation();
	// Only the 3x3 rotation and scale part is compared here. The translation is checked through
	// getPosition below.
	for (int row = 0; row < 3; ++row)
		for (int col = 0; col < 3; ++col)
			EXPECT_NEAR(world[row * 4 + col], relative[row * 4 + col], 1e-5f) << row << col;
	EXPECT_NEAR(world.getTranslation().X, child->getPosition().X, 1e-5f);
	EXPECT_NEAR(world.getTranslation().Y, child->getPosition().Y, 1e-5f);
	root.removeAll();
}

TEST_F(SceneNodeUtils, RecursiveSettersReachEveryNode)
{
	scene::ISceneNode* root = load("hierarchy.bdae");
	ASSERT_NE(root, nullptr);
	const int count = RecursiveCount(root);
	EXPECT_EQ(14, count);
	// These two calls must reach all nodes, the root included. collect gathers them in pre-order
	// to check.
	SetNodeVisibleRecur(root, false);
	disableCullingMode(root);
	std::vector<scene::ISceneNode*> all;
	// std::function lets the lambda call itself.
	std::function<void(scene::ISceneNode*)> collect = [&](scene::ISceneNode* n) {
		all.push_back(n);
		for (scene::ISceneNode* c : n->getChildren())
			collect(c);
	};
	collect(root);
	for (scene::ISceneNode* n : all)
	{
		EXPECT_FALSE(n->isVisible()) << n->getName();
		EXPECT_EQ(0, n->getAutomaticCulling()) << n->getName();
	}
	root->drop();
}

TEST_F(SceneNodeUtils, SelfIlluminationAndMaterialChanges)
{
	scene::CEmptySceneNode root(-1);
	KindNode* a = addKind(&root, SceneNodeType::k_staticMesh, "a");
	KindNode* b = addKind(a, SceneNodeType::k_mesh, "b");
	// Cleared so that a nonzero mask afterwards shows the call marked the material changed.
	a->m_material.ChangeMask = 0;
	SetNodeToSelfIlluminated(&root);
	// Emissive becomes opaque white on both the static mesh and its mesh child.
	EXPECT_EQ(video::SColor(255, 255, 255, 255), a->m_material.EmissiveColor);
	EXPECT_EQ(video::SColor(255, 255, 255, 255), b->m_material.EmissiveColor);
	EXPECT_NE(0u, a->m_material.ChangeMask);

	// Collada mesh nodes are changed when there are any; the plain mesh node is not.
	ChangeMaterials(&root, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
	EXPECT_EQ(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, a->m_material.MaterialType);
	EXPECT_EQ(video::EMT_SOLID, b->m_material.MaterialType);
	// The two-type form changes only materials of the first type. a is not EMT_SOLID, so it stays,
	// and the next call with its actual type turns it into ADD_COLOR.
	ChangeMaterials(&root, video::EMT_SOLID, video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_EQ(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, a->m_material.MaterialType);
	ChangeMaterials(&root, video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_EQ(video::EMT_TRANSPARENT_ADD_COLOR, a->m_material.MaterialType);
	root.removeAll();
}

TEST_F(SceneNodeUtils, PivotCleanUpAndChildRemoval)
{
	scene::CEmptySceneNode root(-1);
	KindNode* pivot = addKind(&root, SceneNodeType::k_group, "Arm_PIVOT");
	addKind(pivot, SceneNodeType::k_group, "Hand_PIVOT");
	addKind(&root, SceneNodeType::k_group, "Leg");
	CleanNode(&root);
	// The inner pivot goes first, then its parent has no child left and goes too.
	ASSERT_EQ(1u, root.getChildren().size());
	EXPECT_STREQ("Leg", (*root.getChildren().begin())->getName());
	// This also frees Leg, so unlike the other stack-root tests no removeAll follows.
	NodeRemoveAllChildren(&root);
	EXPECT_TRUE(root.getChildren().empty());
}

TEST_F(SceneNodeUtils, DetailedNodeNameListsFileObjectAndTextures)
{
	// With a null node only the prefix is returned.
	EXPECT_EQ("Node Info : ", DBG_GetDetailedNodeName(nullptr));
	scene::ISceneNode* root = load("door.bdae");
	ASSERT_NE(root, nullptr);
	// The root's id is its file; its first child is the visual scene, whose first child has
	// no textured material.
	EXPECT_EQ("Node Info : File: door.bdae\nObject: scene\nTextures: ", DBG_GetDetailedNodeName(root));
	root->drop();
}

TEST_F(SceneNodeUtils, MeshKindTests)
{
	// Stack nodes with no parent, freed at scope end.
	KindNode mesh(SceneNodeType::k_staticMesh, "m");
	KindNode skin(SceneNodeType::k_skinnedMesh, "s");
	KindNode group(SceneNodeType::k_group, "g");
	EXPECT_TRUE(IsNodeMesh(&mesh));
	EXPECT_TRUE(IsNodeMesh(&skin));
	EXPECT_FALSE(IsNodeMesh(&group));
	skin.setVisible(false);
	// A visible-mesh check needs both a mesh kind and visibility, so the hidden skinned mesh
	// fails.
	EXPECT_TRUE(IsVisibleMeshNode(&mesh));
	EXPECT_FALSE(IsVisibleMeshNode(&skin));
	EXPECT_FALSE(IsNodeVisible(&skin));
}

TEST_F(SceneNodeUtils, ScreenPointsMeetTheGroundPlane)
{
	scene::CSceneManager* manager = new scene::CSceneManager(fx.driver, fx.fileSystem, nullptr);
	scene::ISceneManager* smgr = manager;
	scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, -500, 300), core::vector3df(0, 0, 0));
	camera->setUpVector(core::vector3df(0, 0, 1));
	smgr->setActiveCamera(camera);
	// Animate, update and render in turn so the camera's position and matrices are set before any
	// pick ray or projection is taken.
	camera->OnAnimate(0);
	camera->updateAbsolutePosition(false);
	camera->render(nullptr);
	// Registers the manager the screen and world helpers use. It is reset to null before the
	// manager is dropped.
	SetSceneNodeUtilsSceneManager(smgr);

	const Point2D<float> points[] = {Point2D<float>(160.0f, 240.0f), Point2D<float>(10.5f, 400.9f),
									 Point2D<float>(300.0f, 100.0f)};
	for (const Point2D<float>& p : points)
	{
		// Starting at (1, 1, 1) makes a Z of 0 afterwards show the call wrote the point.
		core::vector3df world(1, 1, 1);
		GetWorldPosFromScreenPos(p, world, 123.0f);
		EXPECT_EQ(0.0f, world.Z);
		// The point lies on the pick ray of the truncated pixel.
		const core::line3df ray = smgr->getSceneCollisionManager()->getRayFromScreenCoordinates(
			core::position2di(static_cast<int>(p.x), static_cast<int>(p.y)), camera);
		// off is the part of offset at right angles to the ray. Its length is the point's distance
		// from the ray, allowed to grow with distance from the ray's start.
		const core::vector3df along = (ray.end - ray.start).normalize();
		const core::vector3df offset = world - ray.start;
		const core::vector3df off = offset - along * offset.dotProduct(along);
		EXPECT_LT(off.getLength(), 1e-2f * (1.0f + offset.getLength()));
		// Starts at (-1, -1) so an unwritten result fails the comparison.
		core::position2d<int> screen(-1, -1);
		GetScreenPosFromWorldPos(world, screen);
		EXPECT_EQ(smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(world, camera), screen);
	}
	// The wire-frame switch reaches every node under the root and flips back.
	KindNode* node = addKind(smgr->getRootSceneNode(), SceneNodeType::k_staticMesh, "mesh");
	AssetManager::GetAssetManager().ToggleWireFrame();
	EXPECT_TRUE(node->m_material.getFlag(video::EMF_WIREFRAME));
	AssetManager::GetAssetManager().ToggleWireFrame();
	EXPECT_FALSE(node->m_material.getFlag(video::EMF_WIREFRAME));
	SetSceneNodeUtilsSceneManager(nullptr);
	manager->drop();
}

TEST_F(SceneNodeUtils, PolygonsAreCountedFromTheMeshBuffers)
{
	scene::ISceneNode* root = load("hierarchy.bdae");
	ASSERT_NE(root, nullptr);
	core::array<scene::ISceneNode*> meshes;
	root->getSceneNodesFromType(SceneNodeType::k_staticMesh, meshes);
	// If the database builds no static mesh nodes, the counts below cannot apply, so the test is
	// skipped after freeing the root.
	if (meshes.size() == 0)
	{
		root->drop();
		GTEST_SKIP() << "the scene database builds no Collada static mesh nodes";
	}
	// One buffer of six indices: two triangles, below HandMesh only.
	EXPECT_EQ(2u, GetNodePolyCount(root, true));
	EXPECT_EQ(0u, GetNodePolyCount(root, false));
	// Filtered by IsNodeMesh, this records one mesh entry holding 2 polygons.
	DBG_TraceSceneNodePolyStats(root, 0, &IsNodeMesh);
	ASSERT_EQ(1u, s_dbg_statDataHack.size());
	EXPECT_EQ(2u, s_dbg_statDataHack[0].second);
	DBG_TraceSceneNode(root, 0, nullptr);
	EXPECT_TRUE(PrintNodeProperties(root, true, 0));
	root->drop();
}
