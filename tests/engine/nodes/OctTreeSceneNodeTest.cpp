// The octree scene node on the recording driver: what it logs, which buffers each pass draws,
// its debug boxes, buffers of another vertex type, and drawing without a tree.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "COctTreeSceneNode.h"
#include "IAttributes.h"
#include "IMeshCache.h"
#include "NodeTestSupport.h"
#include "SAnimatedMesh.h"

using namespace zad;
using namespace nodetest;

namespace
{
const s32 kAdd = video::EMT_TRANSPARENT_ADD_COLOR;

//! Keeps the material type of every vertex-list draw and the pass it was made in.
class OctTreeDriver : public NodeRecordingDriver
{
public:
	// Remembers the material type, so the draw that follows can be tagged with it.
	void setMaterial(const video::SMaterial& material) override
	{
		current = material.MaterialType;
		NodeRecordingDriver::setMaterial(material);
	}
	void drawVertexPrimitiveList(const void* vertices, const void* indexList, u32 vertexStart, u32 vertexEnd,
								 u32 primitiveCount, video::E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
								 video::E_INDEX_TYPE iType, video::IDriverBinding** binding) override
	{
		// types, sources and passes grow together, one entry per vertex-list draw, so they share
		// an index.
		types.push_back(current);
		sources.push_back(vertices);
		// Records -1 while no manager is linked. OctTreeScene links it right after building the
		// manager.
		passes.push_back(manager ? manager->getSceneNodeRenderPass() : -1);
		NodeRecordingDriver::drawVertexPrimitiveList(vertices, indexList, vertexStart, vertexEnd, primitiveCount,
													 vType, pType, iType, binding);
	}

	s32 current = 0;
	std::vector<s32> types;
	std::vector<const void*> sources;
	std::vector<s32> passes;
	scene::ISceneManager* manager = nullptr;
};

struct OctTreeScene
{
	OctTreeScene()
	{
		scene::registerNodeStockKinds();
		driver = new OctTreeDriver();
		fileSystem = io::createFileSystem();
		smgr = new scene::CSceneManager(driver, fileSystem, nullptr);
		// Must be set before any drawing, or every recorded pass would be -1.
		driver->manager = smgr;
		camera = new scenetest::FakeCamera(core::vector3df(0, 0, -50));
		smgr->getRootSceneNode()->addChild(camera);
		smgr->setActiveCamera(camera);
		camera->drop();
	}
	~OctTreeScene()
	{
		smgr->drop();
		driver->drop();
		fileSystem->drop();
	}
	OctTreeScene(const OctTreeScene&) = delete;
	OctTreeScene& operator=(const OctTreeScene&) = delete;

	OctTreeDriver* driver;
	io::IFileSystem* fileSystem;
	scene::ISceneManager* smgr;
	scenetest::FakeCamera* camera;
};

scene::SMesh* randomTriangles(u32 count)
{
	// The fixed seed 7 yields the same triangles on every run.
	std::mt19937 rng(7);
	std::uniform_real_distribution<f32> coord(-50.0f, 50.0f);
	scene::SMeshBuffer* mb = new scene::SMeshBuffer();
	for (u32 t = 0; t < count; ++t)
	{
		const core::vector3df c(coord(rng), coord(rng), coord(rng));
		for (s32 k = 0; k < 3; ++k)
		{
			// Each triangle gets three new vertices around a centre in [-50, 50] on each axis. The
			// vertex count is therefore 3 × count, and u16 indices allow at most 21845 triangles.
			mb->Vertices.push_back(video::S3DVertex(c + core::vector3df(k == 1 ? 1.0f : 0, k == 2 ? 1.0f : 0, 0),
													core::vector3df(0, 0, -1), video::SColor(255, 255, 255, 255),
													core::vector2df(0, 0)));
			mb->Indices.push_back(static_cast<u16>(mb->Vertices.size() - 1));
		}
	}
	mb->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(mb);
	mb->drop();
	// The buffer is still readable after the drop, because the mesh holds it.
	mesh->BoundingBox = mb->getBoundingBox();
	return mesh;
}
} // namespace

TEST(OctTreeSceneNode, LogsItsPolygonCount)
{
	OctTreeScene s;
	scenetest::LogCapture log;
	scene::SMesh* mesh = randomTriangles(1000);
	scene::ISceneNode* node = s.smgr->addOctTreeSceneNode(mesh, nullptr, -1, 128);
	// The test drops its reference right away; the node still draws below.
	mesh->drop();
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(scene::ESNT_OCT_TREE, node->getType());
	const u32 nodes = static_cast<scene::COctTreeSceneNode*>(node)->getNodeCount();
	// 1000 triangles with at most 128 per node cannot fit in one octree node.
	EXPECT_GT(nodes, 1u);
	EXPECT_TRUE(log.contains("to create OctTree SceneNode.(" + std::to_string(nodes) + " nodes, 1000 polys)"));
	EXPECT_EQ(1u, node->getMaterialCount());
	// Every triangle is in view of the fake camera: one draw of all 1000.
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->lists.size());
	EXPECT_EQ(1000u, s.driver->lists[0].primitiveCount);
}

TEST(OctTreeSceneNode, MixedMaterialsDrawEachBufferInExactlyOnePass)
{
	OctTreeScene s;
	// Four one-triangle buffers, well under 128, so the tree has a single node.
	scene::SMesh* mesh = meshOfTypes({0, kAdd, 0, kAdd});
	scene::COctTreeSceneNode* node =
		static_cast<scene::COctTreeSceneNode*>(s.smgr->addOctTreeSceneNode(mesh, nullptr, -1, 128));
	ASSERT_NE(nullptr, node);
	node->setDebugDataVisible(1 | 32);
	s.smgr->drawAll();
	ASSERT_EQ(4u, s.driver->types.size());
	std::map<const void*, s32> draws;
	for (size_t i = 0; i < s.driver->types.size(); ++i)
	{
		// Counts draws per vertex source. Four draws over four distinct sources means each buffer
		// was drawn exactly once.
		++draws[s.driver->sources[i]];
		const bool transparent = s.driver->types[i] == kAdd;
		// Additive buffers must be drawn in the transparent pass and all the others in the solid
		// pass.
		EXPECT_EQ(transparent ? scene::ESNRP_TRANSPARENT : scene::ESNRP_SOLID, s.driver->passes[i]);
	}
	EXPECT_EQ(4u, draws.size());
	// One mesh box (blue) and the octree's single node box (white), once for the two passes.
	ASSERT_EQ(2u, s.driver->boxes.size());
	EXPECT_EQ(video::SColor(255, 255, 255, 255), s.driver->boxes[0].second);
	EXPECT_EQ(video::SColor(0, 0, 0, 255), s.driver->boxes[1].second);
	mesh->drop();
}

TEST(OctTreeSceneNode, BuffersOfAnotherVertexTypeAreLeftOut)
{
	OctTreeScene s;
	scene::SMesh* mesh = meshOfTypes({0});
	// A light-map buffer of three vertices and three indices, which differs in vertex type from
	// the standard buffer.
	scene::SMeshBufferLightMap* other = new scene::SMeshBufferLightMap();
	other->Vertices.set_used(3);
	for (u16 i = 0; i < 3; ++i)
		other->Indices.push_back(i);
	mesh->addMeshBuffer(other);
	other->drop();
	scene::SMesh* empty = new scene::SMesh();
	// A standard buffer with vertices but no indices. With the light-map buffer, it is not counted
	// in the node's single material.
	scene::SMeshBuffer* noIndices = new scene::SMeshBuffer();
	noIndices->Vertices.set_used(3);
	mesh->addMeshBuffer(noIndices);
	noIndices->drop();
	scene::COctTreeSceneNode* node =
		static_cast<scene::COctTreeSceneNode*>(s.smgr->addOctTreeSceneNode(mesh, nullptr, -1, 128));
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(1u, node->getMaterialCount());
	EXPECT_EQ(video::EVT_STANDARD, node->getVertexType());
	s.smgr->drawAll();
	EXPECT_EQ(1u, s.driver->lists.size());

	// An empty mesh or deleteTree keeps the old vertex type but leaves nothing to draw.
	EXPECT_FALSE(node->createTree(nullptr));
	EXPECT_EQ(1u, node->getMaterialCount());
	EXPECT_TRUE(node->createTree(empty));
	EXPECT_EQ(video::EVT_STANDARD, node->getVertexType());
	s.driver->clearNodeRecords();
	// clearNodeRecords does not know this driver's own vectors, so they are cleared here.
	s.driver->types.clear();
	node->render(nullptr);
	EXPECT_TRUE(s.driver->lists.empty());
	node->createTree(mesh);
	node->deleteTree();
	node->render(nullptr);
	EXPECT_TRUE(s.driver->lists.empty());
	// deleteTree also removes the materials, unlike building from the empty mesh.
	EXPECT_EQ(0u, node->getMaterialCount());
	empty->drop();
	mesh->drop();
}

TEST(OctTreeSceneNode, FactoryMakesANodeWithoutMesh)
{
	OctTreeScene s;
	scene::ISceneNode* node = s.smgr->addSceneNode("octTree");
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(scene::ESNT_OCT_TREE, node->getType());
	EXPECT_EQ(0u, node->getMaterialCount());
	s.smgr->drawAll();
	EXPECT_TRUE(s.driver->lists.empty());
}

TEST(OctTreeSceneNodeAttributes, RebuildOnlyWhenMeshOrMinimalNumberChanges)
{
	OctTreeScene s;
	scene::SMesh* mesh = randomTriangles(300);
	scene::SAnimatedMesh* animated = new scene::SAnimatedMesh();
	animated->addMesh(mesh);
	// The cache keeps the animated mesh and the animated mesh keeps this mesh, so it lives on
	// after the test's drops.
	mesh->drop();
	s.smgr->getMeshCache()->addMesh("field.mesh", animated);
	animated->drop();
	// Capture starts after the mesh is cached, so the count begins with the node's build.
	scenetest::LogCapture log;
	scene::ISceneNode* node = s.smgr->addOctTreeSceneNode(mesh, nullptr, -1, 128);
	ASSERT_NE(nullptr, node);
	ASSERT_EQ(1u, log.count("to create OctTree SceneNode."));
	io::IAttributes* attributes = s.fileSystem->createEmptyAttributes(nullptr);
	node->serializeAttributes(attributes);
	EXPECT_EQ(128, attributes->getAttributeAsInt("MinimalPolysPerNode"));
	EXPECT_EQ("field.mesh", std::string(attributes->getAttributeAsString("Mesh").c_str()));
	// An empty name and the same number: nothing is rebuilt.
	attributes->setAttribute("Mesh", "");
	node->deserializeAttributes(attributes);
	EXPECT_EQ(1u, log.count("to create OctTree SceneNode."));
	// Only the number changed: rebuilt from the mesh the node was built from.
	attributes->setAttribute("MinimalPolysPerNode", 12);
	node->deserializeAttributes(attributes);
	EXPECT_EQ(2u, log.count("to create OctTree SceneNode."));
	// With 12 triangles per node, the 300 triangles need more than one node.
	EXPECT_GT(static_cast<scene::COctTreeSceneNode*>(node)->getNodeCount(), 1u);
	attributes->drop();
}
