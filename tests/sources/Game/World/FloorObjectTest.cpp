// Floors built from the level's floor objects: a ".bdae" floor scene written by the shared
// fixture writer, constructed by the Collada database, held by a floor object's render
// object in the object manager.
#include "AppPath.h"
#include "CColladaDatabase.h"
#include "CNullDriver.h"
#include "CResFileManager.h"
#include "GameObject.h"
#include "IFileSystem.h"
#include "ISceneNode.h"
#include "ObjectManager.h"
#include "PhysicalWorld.h"
#include "RenderObject.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class HeldScene : public RenderObject
{
public:
	HeldScene(GameObject* owner, zad::scene::ISceneNode* node) : RenderObject(owner) { _takeNode(node); }
};

class FloorObject : public GameObject
{
};
} // namespace

TEST(FloorObjects, EveryFloorObjectsStaticMeshBecomesAFloor)
{
	zadtest::TempDir dir;
	const std::string script = std::string(ZAD_TEST_SOURCE_DIR) + "/make_floor_scene.py";
	ASSERT_EQ(0, zadtest::runCommand("/usr/bin/python3 '" + script + "' '" + dir.path() + "'"));
	char savedPath[sizeof(g_appPath)];
	std::memcpy(savedPath, g_appPath, sizeof(savedPath));
	std::strncpy(g_appPath, (dir.path() + "/").c_str(), sizeof(g_appPath) - 1);
	zad::io::IFileSystem* files = zad::io::createFileSystem();
	zad::video::CNullDriver* driver = new zad::video::CNullDriver(files, zad::core::dimension2d<zad::s32>(320, 480));
	zad::collada::CResFileManager* resources = new zad::collada::CResFileManager(nullptr);
	resources->setServices(files, driver);
	{
		zad::scene::ISceneNode* scene = zad::collada::CColladaDatabase::constructScene(
			"floor.bdae", false, &zad::collada::CColladaDatabase::DefaultFactory);
		ASSERT_NE(nullptr, scene);
		ObjectManager objects;
		FloorObject* floor = new FloorObject();
		floor->m_position = Point3D<float>(3000, 3000, 0);
		floor->SetRenderObject(new HeldScene(floor, scene));
		objects.Add(floor, "ground", "Floor");
		FloorObject* decor = new FloorObject();
		objects.Add(decor, "statue", "Decor");
		FloorObject* bare = new FloorObject();
		objects.Add(bare, "bare", "Floor"); // no render object: no floor

		PhysicalWorld world;
		world.loadFloor(nullptr);
		ASSERT_EQ(1u, world.getFloorCount());
		PhysicalWorld::Floor* f = world.getFloor(0);
		EXPECT_EQ(floor, f->object);
		// The mesh box (x, y 2000 across, z -60 to 140) centred on the object's position.
		EXPECT_NEAR(2000.0f, f->box.minEdge.x, 0.01f);
		EXPECT_NEAR(4000.0f, f->box.maxEdge.x, 0.01f);
		EXPECT_NEAR(-1100.0f, f->box.minEdge.z, 0.01f);
		EXPECT_FLOAT_EQ(10.0f, f->gridWidth);
		// Without a navigation file the tiles are generated on the mesh, which lies where the
		// scene puts it: at the node's own place, z = 0.1 x + 40 in scene coordinates.
		EXPECT_EQ(0u, f->getNodeCount()); // the scene stands at the origin, outside the box
		scene->setPosition(zad::core::vector3df(3000, 3000, 0));
		scene->updateAbsolutePosition(true);
		for (auto* child : scene->getChildren())
			child->updateAbsolutePosition(true);
		world.clear();
		world.loadFloor(nullptr);
		ASSERT_EQ(1u, world.getFloorCount());
		EXPECT_EQ(100u, world.getFloor(0)->getNodeCount());
		// A second load without a clear makes the same floors again rather than adding them.
		world.loadFloor(nullptr);
		ASSERT_EQ(1u, world.getFloorCount());
		EXPECT_EQ(100u, world.getFloor(0)->getNodeCount());
		float h = 0.0f;
		ASSERT_TRUE(world.getPreciseFloorHeightAt(Point3Df(3500, 2900, 0), h));
		EXPECT_NEAR(0.1f * 500.0f + 40.0f, h, 0.05f);
	}
	resources->drop();
	driver->drop();
	files->drop();
	std::memcpy(g_appPath, savedPath, sizeof(savedPath));
}
