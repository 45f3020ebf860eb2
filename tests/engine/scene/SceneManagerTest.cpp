// Scene manager construction, mesh loading, registries, the kind-registration seam and node
// creation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CAttributes.h"
#include "CSceneManager.h"
#include "IFileSystem.h"
#include "CMeshBuffer.h"
#include "IMeshManipulator.h"
#include "SMesh.h"
#include "SceneKindRegistry.h"
#include "SceneTestFactories.h"
#include "SceneTestHelpers.h"
#include "TestFiles.h"

using namespace zad;
using namespace scenetest;

namespace
{
class SceneManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		fs = io::createFileSystem();
		driver = new RecordingDriver();
		cache = new MapMeshCache();
		// The manager is given the fixture's MapMeshCache, so tests can inspect exactly what it
		// caches.
		smgr = new scene::CSceneManager(driver, fs, nullptr, cache);
	}
	void TearDown() override
	{
		// Dropped in the reverse order of creation, the manager first, while the objects it was
		// built on still have the fixture's references.
		smgr->drop();
		cache->drop();
		driver->drop();
		fs->drop();
	}

	//! Calls through the interface, which carries the default arguments.
	scene::ISceneManager* api() { return smgr; }

	//! A file in the application folder; the engine names it relative to that folder.
	std::string makeFile(const std::string& name)
	{
		// The content "mesh bytes" is never parsed as a mesh. The test loaders decide by name
		// alone. The bare name is returned so the engine resolves it against the application
		// folder.
		zadtest::writeWholeFile(dir.file(name), std::string("mesh bytes"));
		return name;
	}

	zadtest::TempDir dir;
	AppFolderScope folder{dir.path()};
	io::IFileSystem* fs;
	RecordingDriver* driver;
	MapMeshCache* cache;
	scene::CSceneManager* smgr;
	std::vector<std::string> calls;
};

// The maker signature carries no context, so makeStlLoader reaches the test's call log through
// this global. A test sets it before loading and puts it back to null afterwards.
std::vector<std::string>* g_seamLog = nullptr;

scene::IMeshLoader* makeStlLoader(scene::ISceneManager*, io::IFileSystem*, video::IVideoDriver*, io::IAttributes*)
{
	// All four arguments are ignored. The loader records into whatever g_seamLog points at when it
	// is built, tagged "stock".
	return new CountingLoader(".stl", g_seamLog, "stock");
}

scene::ISceneNode* makeCube(const scene::SSceneNodeArgs& args)
{
	// Takes only the id, position and rotation from the arguments. The fixed name "cube" makes the
	// node easy to find in the tree.
	scene::CEmptySceneNode* node = new scene::CEmptySceneNode(args.Id);
	node->setPosition(args.Position);
	node->setRotation(args.Rotation);
	node->setName("cube");
	return node;
}

scene::ISceneNode* makeCamera(const scene::SSceneNodeArgs& args)
{
	FakeCamera* camera = new FakeCamera(args.Position);
	// Keeps the requested look-at point so the FPS camera test can check the default it was given.
	camera->target = args.LookAt;
	return camera;
}

scene::ISceneNodeAnimator* makeSpin(const scene::SAnimatorArgs&)
{
	return new SpinAnimator();
}

s32 g_sphereBuilds = 0;
scene::IMesh* makeSphere(const scene::SGeometryArgs& args)
{
	// Counts every build so the test can tell a cached mesh from a rebuilt one.
	++g_sphereBuilds;
	scene::SMesh* mesh = new scene::SMesh();
	// An axis-aligned box from -Radius to +Radius on each axis, e.g. radius 2 gives MaxEdge (2, 2,
	// 2).
	mesh->BoundingBox = core::aabbox3df(-args.Radius, -args.Radius, -args.Radius, args.Radius, args.Radius, args.Radius);
	return mesh;
}

//! Registers test makers for the lifetime of the object and puts back what was there before:
//! the tables are process-wide.
struct ScopedKinds
{
	// Captures the current maker, plus the finisher for node kinds, before overwriting them. The
	// destructor can then restore the process-wide tables even when another test had its own
	// makers in place.
	ScopedKinds()
		: loader(scene::getMeshLoaderMaker(scene::ESML_STL)), cube(scene::getSceneNodeMaker(scene::ESSN_CUBE)),
		  cubeFinisher(scene::getSceneNodeFinisher(scene::ESSN_CUBE)), camera(scene::getSceneNodeMaker(scene::ESSN_CAMERA)),
		  cameraFinisher(scene::getSceneNodeFinisher(scene::ESSN_CAMERA)), fps(scene::getAnimatorMaker(scene::ESA_CAMERA_FPS)),
		  sphere(scene::getGeometryMaker(scene::ESG_SPHERE))
	{
		scene::registerMeshLoaderKind(scene::ESML_STL, makeStlLoader);
		scene::registerSceneNodeKind(scene::ESSN_CUBE, makeCube);
		scene::registerSceneNodeKind(scene::ESSN_CAMERA, makeCamera);
		scene::registerAnimatorKind(scene::ESA_CAMERA_FPS, makeSpin);
		scene::registerGeometryKind(scene::ESG_SPHERE, makeSphere);
	}
	~ScopedKinds()
	{
		// Node kinds are restored together with their saved finishers. The other kinds have no
		// finisher to put back.
		scene::registerMeshLoaderKind(scene::ESML_STL, loader);
		scene::registerSceneNodeKind(scene::ESSN_CUBE, cube, cubeFinisher);
		scene::registerSceneNodeKind(scene::ESSN_CAMERA, camera, cameraFinisher);
		scene::registerAnimatorKind(scene::ESA_CAMERA_FPS, fps);
		scene::registerGeometryKind(scene::ESG_SPHERE, sphere);
	}

	scene::MeshLoaderMaker loader;
	scene::SceneNodeMaker cube;
	scene::SceneNodeFinisher cubeFinisher;
	scene::SceneNodeMaker camera;
	scene::SceneNodeFinisher cameraFinisher;
	scene::AnimatorMaker fps;
	scene::GeometryMaker sphere;
};
} // namespace

TEST_F(SceneManagerTest, RootIsTheManagerItself)
{
	// The manager is its own root node, with id -1. It holds no children yet, so its bounding box
	// is empty.
	EXPECT_EQ(static_cast<scene::ISceneNode*>(smgr), smgr->getRootSceneNode());
	EXPECT_EQ(-1, smgr->getID());
	EXPECT_EQ(scene::ESNT_SCENE_MANAGER, smgr->getType());
	EXPECT_TRUE(smgr->getBoundingBox().isEmpty());
	EXPECT_EQ(video::SColor(150, 0, 0, 0), smgr->getShadowColor());
	EXPECT_EQ(0.0f, smgr->getAmbientLight().a);
	// The cache is the one passed to the constructor, not a new one of its own.
	EXPECT_EQ(cache, smgr->getMeshCache());
	EXPECT_NE(nullptr, smgr->getMeshManipulator());
	EXPECT_EQ(nullptr, smgr->getGUIEnvironment());
}

TEST(SceneManagerDriver, DriverAnswersTheManipulatorOnceASceneManagerExists)
{
	// Code written to the driver's interface asks the driver, not the scene manager.
	scenetest::RecordingDriver* driver = new scenetest::RecordingDriver();
	// Before any scene manager exists on this driver, it has no manipulator to hand out.
	EXPECT_EQ(nullptr, driver->getMeshManipulator());
	// This manager is built with a null file system. The test only needs the driver's side.
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	video::IVideoDriver* asInterface = driver;
	scene::IMeshManipulator* manipulator = asInterface->getMeshManipulator();
	ASSERT_NE(nullptr, manipulator);
	// Through the driver's interface, the same manipulator object comes back as the scene
	// manager's own.
	EXPECT_EQ(smgr->getMeshManipulator(), manipulator);

	// It works on a mesh, and outlives the scene manager that handed it over.
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	const core::vector3df normal(0, 0, 1);
	const video::SColor white(0xFFFFFFFF);
	const video::S3DVertex corners[3] = {
		video::S3DVertex(core::vector3df(0, 0, 0), normal, white, core::vector2df(0, 0)),
		video::S3DVertex(core::vector3df(1, 0, 0), normal, white, core::vector2df(0, 0)),
		video::S3DVertex(core::vector3df(0, 1, 0), normal, white, core::vector2df(0, 0))};
	const u16 triangle[3] = {0, 1, 2};
	buffer->append(corners, 3, triangle, 3);
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	// The mesh keeps the buffer alive after this drop, so the buffer can still be read below.
	buffer->drop();
	smgr->drop();
	// Called after the scene manager is gone. Flipping swaps the second and third index of each
	// triangle, so {0, 1, 2} becomes {0, 2, 1}.
	manipulator->flipSurfaces(mesh);
	EXPECT_EQ(2, buffer->Indices[1]);
	EXPECT_EQ(1, buffer->Indices[2]);

	// A second scene manager on the same driver keeps what the driver has.
	scene::CSceneManager* second = new scene::CSceneManager(driver, nullptr, nullptr);
	// The second manager does not replace the manipulator the driver already holds.
	EXPECT_EQ(manipulator, driver->getMeshManipulator());
	second->drop();
	mesh->drop();
	driver->drop();
}

TEST_F(SceneManagerTest, MeshIsLoadedOnceAndCachedUnderTheGivenName)
{
	scenetest::LogCapture log;
	CountingLoader* loader = new CountingLoader(".bdae", &calls, "x");
	smgr->addExternalMeshLoader(loader);
	// The manager keeps the loader after this drop.
	loader->drop();
	const std::string path = makeFile("Hero.BDAE");
	// "Hero.BDAE" matches the ".bdae" loader even though the case differs.
	scene::IAnimatedMesh* first = smgr->getMesh(path.c_str());
	ASSERT_NE(nullptr, first);
	EXPECT_TRUE(log.contains("Loaded mesh"));
	const size_t linesAfterFirst = log.lines.size();
	EXPECT_EQ(first, smgr->getMesh(path.c_str()));
	// The second request is answered from the cache, so the loader is not asked again.
	EXPECT_EQ(linesAfterFirst, log.lines.size()) << "a cached mesh is returned without a log line";
	EXPECT_EQ(first, cache->getMeshByFilename(path.c_str()));
	// The loader saw the lower-cased name and a rewound file, and built one mesh.
	ASSERT_EQ(2u, calls.size());
	EXPECT_NE(std::string::npos, calls[0].find("hero.bdae"));
	EXPECT_EQ("x.create@0", calls[1]);
	// The caller got a pointer but no reference of its own: the cache's reference is the only one.
	EXPECT_EQ(1, first->getReferenceCount()) << "the cache holds the only reference";
}

TEST_F(SceneManagerTest, LaterLoadersAreAskedFirstAndRegisteredKindsComeBeforeExternalOnes)
{
	ScopedKinds kinds;
	g_seamLog = &calls;
	// The manager is built while ScopedKinds is in effect, so its stock ".stl" loader comes from
	// makeStlLoader and would log to calls as "stock".
	scene::CSceneManager* manager = new scene::CSceneManager(driver, fs, nullptr, cache);
	CountingLoader* external = new CountingLoader(".stl", &calls, "external");
	manager->addExternalMeshLoader(external);
	// A null loader is ignored rather than stored.
	manager->addExternalMeshLoader(nullptr);
	external->drop();
	EXPECT_NE(nullptr, manager->getMesh(makeFile("part.stl").c_str()));
	// Exactly two entries, both from the external loader. It was added after the stock one and is
	// asked first, so the stock loader never records anything.
	ASSERT_EQ(2u, calls.size());
	EXPECT_EQ(0u, calls[0].find("external?"));
	EXPECT_EQ("external.create@0", calls[1]);
	manager->drop();
	g_seamLog = nullptr;
}

TEST_F(SceneManagerTest, MeshLoadFailuresAreLogged)
{
	scenetest::LogCapture log;
	EXPECT_EQ(nullptr, smgr->getMesh(std::string("missing.obj").c_str()));
	EXPECT_TRUE(log.contains("Could not load mesh, because file could not be opened."));
	// A file that exists but matches no loader gets a different message than a missing file.
	EXPECT_EQ(nullptr, smgr->getMesh(makeFile("thing.unknown").c_str()));
	EXPECT_TRUE(log.contains("Could not load mesh, file format seems to be unsupported"));
	EXPECT_EQ(nullptr, smgr->getMesh(static_cast<io::IReadFile*>(nullptr)));
}

TEST_F(SceneManagerTest, ColladaSceneLoadRestoresTheInstancesParameter)
{
	scenetest::LogCapture log;
	for (const bool before : {false, true})
	{
		// Both false and true are tried, to show the load puts back whatever value was there
		// rather than forcing one.
		smgr->getParameters()->setAttribute("COLLADA_CreateSceneInstances", before);
		// The fake ".dae" content loads nothing, so null comes back. The parameter is still
		// restored on this failure path.
		EXPECT_EQ(nullptr, smgr->loadColladaScene(makeFile("level.dae").c_str()));
		EXPECT_EQ(before, smgr->getParameters()->getAttributeAsBool("COLLADA_CreateSceneInstances"));
	}
	EXPECT_TRUE(log.contains("Could not load mesh, file format seems to be unsupported"));
	EXPECT_EQ(nullptr, smgr->loadColladaScene(std::string("none.bdae").c_str()));
	EXPECT_TRUE(log.contains("Could not load mesh, because file could not be opened."));
}

TEST_F(SceneManagerTest, ActiveCameraSurvivesBeingSetAgainAndTakesEvents)
{
	SEvent event;
	event.EventType = EET_MOUSE_INPUT_EVENT;
	EXPECT_FALSE(smgr->postEventFromUser(event));
	FakeCamera* camera = new FakeCamera(core::vector3df());
	smgr->setActiveCamera(camera);
	camera->drop();
	// Setting the same camera again, after the test dropped its own reference, must neither
	// release it nor grab it twice. Its count stays at 1.
	smgr->setActiveCamera(camera);
	EXPECT_EQ(1, camera->getReferenceCount());
	// With an active camera, the mouse event is passed to it and reported as handled. Before,
	// nothing took it.
	EXPECT_TRUE(smgr->postEventFromUser(event));
	EXPECT_EQ(1, camera->events);
	// clear() lets go of the active camera as well as the nodes.
	smgr->clear();
	EXPECT_EQ(nullptr, smgr->getActiveCamera());
}

TEST_F(SceneManagerTest, RegistriesIgnoreNullAndAskTheLatestFactoryFirst)
{
	// The stock factories sit at index 0 of both lists.
	const u32 nodeFactories = smgr->getRegisteredSceneNodeFactoryCount();
	// The counts are taken first so indices of later registrations can be computed from them.
	const u32 animatorFactories = smgr->getRegisteredSceneNodeAnimatorFactoryCount();
	EXPECT_EQ(smgr->getSceneNodeFactory(0), smgr->getDefaultSceneNodeFactory());
	EXPECT_EQ(smgr->getSceneNodeAnimatorFactory(0), smgr->getDefaultSceneNodeAnimatorFactory());
	smgr->registerSceneNodeFactory(nullptr);
	smgr->registerSceneNodeAnimatorFactory(nullptr);
	// Registering null changes neither count.
	EXPECT_EQ(nodeFactories, smgr->getRegisteredSceneNodeFactoryCount());
	EXPECT_EQ(animatorFactories, smgr->getRegisteredSceneNodeAnimatorFactoryCount());
	TestNodeFactory* nodes = new TestNodeFactory(smgr);
	SpinAnimatorFactory* animators = new SpinAnimatorFactory();
	smgr->registerSceneNodeFactory(nodes);
	smgr->registerSceneNodeAnimatorFactory(animators);
	nodes->drop();
	animators->drop();
	// A new factory goes at the index equal to the old count. One past the end, or further,
	// answers null.
	EXPECT_EQ(nodes, smgr->getSceneNodeFactory(nodeFactories));
	EXPECT_EQ(nullptr, smgr->getSceneNodeFactory(nodeFactories + 1));
	EXPECT_EQ(animators, smgr->getSceneNodeAnimatorFactory(animatorFactories));
	EXPECT_EQ(nullptr, smgr->getSceneNodeAnimatorFactory(animatorFactories + 5));
	// "testMesh" comes from the test factory, which is asked before the stock one for this type.
	EXPECT_STREQ("testMesh", smgr->getSceneNodeTypeName(scene::ESNT_UNKNOWN));
	// A type no factory knows has no name.
	EXPECT_EQ(nullptr, smgr->getSceneNodeTypeName(static_cast<scene::ESCENE_NODE_TYPE>(0x12345678)));
	EXPECT_STREQ("spin", smgr->getAnimatorTypeName(SPIN_ANIMATOR_TYPE));
	// The stock factory builds the light and attaches it under the root.
	scene::ISceneNode* light = smgr->addSceneNode("light");
	ASSERT_NE(nullptr, light);
	EXPECT_EQ(scene::ESNT_LIGHT, light->getType());
	EXPECT_EQ(smgr, light->getParent());
	EXPECT_EQ(nullptr, smgr->addSceneNode("noSuchKind"));
	EXPECT_EQ(nullptr, smgr->createMeshWriter(static_cast<scene::EMESH_WRITER_TYPE>(0x1234)));
}

TEST_F(SceneManagerTest, UnregisteredKindsAnswerNullAndRegisteredOnesAreAttached)
{
	// Before ScopedKinds runs, the cube kind has no maker, so the call returns null.
	EXPECT_EQ(nullptr, api()->addCubeSceneNode(10.0f, nullptr, 3, core::vector3df(1, 2, 3)));
	ScopedKinds kinds;
	scene::ISceneNode* parent = smgr->addEmptySceneNode(nullptr, 1);
	scene::ISceneNode* cube = api()->addCubeSceneNode(10.0f, parent, 3, core::vector3df(1, 2, 3),
													 core::vector3df(0, core::PI / 2.0f, 0));
	ASSERT_NE(nullptr, cube);
	EXPECT_EQ(parent, cube->getParent());
	// The parent holds the only reference. The creator keeps none, so the caller gets a pointer it
	// does not own.
	EXPECT_EQ(1, cube->getReferenceCount());
	EXPECT_EQ(smgr, cube->getSceneManager());
	EXPECT_NEAR(std::sqrt(0.5f), cube->getRotation().Y, 1e-6f);
	EXPECT_NEAR(std::sqrt(0.5f), cube->getRotation().W, 1e-6f);
}

TEST_F(SceneManagerTest, NodeCreatorsRefuseMissingInputs)
{
	ScopedKinds kinds;
	scenetest::LogCapture log;
	// Each creator is given a null first argument. Each one returns null, and nothing is attached,
	// as the last check shows.
	EXPECT_EQ(nullptr, api()->addMeshSceneNode(nullptr));
	EXPECT_EQ(nullptr, api()->addAnimatedMeshSceneNode(nullptr));
	EXPECT_EQ(nullptr, api()->addWaterSurfaceSceneNode(nullptr));
	EXPECT_EQ(nullptr, api()->addOctTreeSceneNode(static_cast<scene::IAnimatedMesh*>(nullptr)));
	EXPECT_EQ(nullptr, api()->addTextSceneNode(nullptr, L"hi"));
	EXPECT_EQ(nullptr, api()->addBillboardTextSceneNode(nullptr, L"hi"));
	EXPECT_EQ(nullptr, api()->addQuake3SceneNode(nullptr, nullptr));
	// The terrain file is missing, so the failure is logged as an open error.
	EXPECT_EQ(nullptr, api()->addTerrainSceneNode(std::string("height.bmp").c_str()));
	EXPECT_TRUE(log.contains("Could not load terrain, because file could not be opened."));
	EXPECT_TRUE(smgr->getChildren().empty());
}

TEST_F(SceneManagerTest, FpsCameraBecomesActiveWithOneAnimator)
{
	ScopedKinds kinds;
	// Built from the ESSN_CAMERA maker, with makeSpin filling in the FPS animator kind.
	scene::ICameraSceneNode* camera = api()->addCameraSceneNodeFPS();
	ASSERT_NE(nullptr, camera);
	EXPECT_EQ(camera, smgr->getActiveCamera());
	EXPECT_EQ(1u, camera->getAnimators().size());
	// The default look-at point reaches the maker unchanged, as (0, 0, 100).
	EXPECT_EQ(core::vector3df(0, 0, 100), static_cast<FakeCamera*>(camera)->target);
	// One reference is held as the root's child and one as the active camera. The caller holds
	// none.
	EXPECT_EQ(2, camera->getReferenceCount()) << "held by the root and as the active camera";
}

TEST_F(SceneManagerTest, ProceduralMeshIsBuiltOnceUnderItsName)
{
	ScopedKinds kinds;
	g_sphereBuilds = 0;
	scene::IAnimatedMesh* first = api()->addSphereMesh("ball", 2.0f);
	// The same name returns the cached mesh. The radius of 9 is ignored, so the box stays at 2, as
	// checked below.
	scene::IAnimatedMesh* second = api()->addSphereMesh("ball", 9.0f);
	ASSERT_NE(nullptr, first);
	EXPECT_EQ(first, second);
	EXPECT_EQ(1, g_sphereBuilds);
	// The static mesh is wrapped as an animated mesh with a single frame.
	EXPECT_EQ(1u, first->getFrameCount());
	EXPECT_EQ(core::vector3df(2, 2, 2), first->getBoundingBox().MaxEdge);
	// A null name gives null, and so does the arrow kind, which ScopedKinds never registers.
	EXPECT_EQ(nullptr, api()->addSphereMesh(nullptr));
	EXPECT_EQ(nullptr, api()->addArrowMesh("arrow"));
}

TEST_F(SceneManagerTest, SearchesStartAtTheRootDepthFirst)
{
	scene::ISceneNode* a = smgr->addEmptySceneNode(nullptr, 10);
	scene::ISceneNode* b = smgr->addEmptySceneNode(a, 11);
	scene::ISceneNode* c = smgr->addLightSceneNode(nullptr, core::vector3df(), video::SColorf(1, 1, 1), 1, 12);
	b->setName("Deep");
	core::array<scene::ISceneNode*> all;
	// ESNT_ANY collects every node, the root included, in depth-first order: root, a, a's child b,
	// then c.
	smgr->getSceneNodesFromType(scene::ESNT_ANY, all);
	ASSERT_EQ(4u, all.size());
	EXPECT_EQ(static_cast<scene::ISceneNode*>(smgr), all[0]);
	EXPECT_EQ(a, all[1]);
	EXPECT_EQ(b, all[2]);
	EXPECT_EQ(c, all[3]);
	EXPECT_EQ(b, smgr->getSceneNodeFromId(11));
	// Name lookup ignores case, so "dEEP" finds the node named "Deep".
	EXPECT_EQ(b, smgr->getSceneNodeFromName("dEEP"));
	EXPECT_EQ(c, smgr->getSceneNodeFromType(scene::ESNT_LIGHT));
	// Given a start node, the search covers only that node's subtree. c has no child with id 11.
	EXPECT_EQ(nullptr, smgr->getSceneNodeFromId(11, c));
}

TEST_F(SceneManagerTest, RootAttributesResetTheRootTransformation)
{
	smgr->setAmbientLight(video::SColorf(0.1f, 0.2f, 0.3f, 0.4f));
	smgr->setName("world");
	io::CAttributes attributes;
	smgr->serializeAttributes(&attributes);
	// The manager writes three attributes for itself.
	EXPECT_EQ(3u, attributes.getAttributeCount());
	scene::CSceneManager* other = new scene::CSceneManager(driver, fs, nullptr);
	other->setPosition(core::vector3df(5, 5, 5));
	other->setVisible(false);
	// The root transformation and visibility go back to their defaults even though they are not
	// among the saved attributes, while the id stays -1.
	other->deserializeAttributes(&attributes);
	EXPECT_STREQ("world", other->getName());
	EXPECT_EQ(-1, other->getID());
	EXPECT_FLOAT_EQ(0.3f, other->getAmbientLight().b);
	EXPECT_EQ(core::vector3df(0, 0, 0), other->getPosition());
	EXPECT_TRUE(other->isVisible());
	other->drop();
}

namespace
{
class ClonableNode : public scene::CEmptySceneNode
{
public:
	explicit ClonableNode(s32 id) : scene::CEmptySceneNode(id) {}
	// Builds a node with id 0, then cloneMembers copies this node's state, so the copy's id
	// becomes 5.
	scene::ISceneNode* clone() override
	{
		ClonableNode* copy = new ClonableNode(0);
		copy->cloneMembers(this);
		return copy;
	}
};
} // namespace

TEST_F(SceneManagerTest, NewManagerClonesTheChildrenThatCanBeCloned)
{
	ClonableNode* node = new ClonableNode(5);
	smgr->addChild(node);
	node->drop();
	// The light keeps the base clone (), which makes nothing: it is not copied.
	smgr->addLightSceneNode(nullptr, core::vector3df(1, 0, 0), video::SColorf(1, 1, 1), 1, 6);
	// With true, each child that can clone itself is copied into the new manager. The light is
	// skipped.
	scene::ISceneManager* copy = smgr->createNewSceneManager(true);
	scene::ISceneNode* root = copy->getRootSceneNode();
	ASSERT_EQ(1u, root->getChildren().size());
	scene::ISceneNode* copied = *root->getChildren().begin();
	EXPECT_EQ(5, copied->getID());
	EXPECT_EQ(copy, copied->getSceneManager());
	// The new manager shares the original's mesh cache.
	EXPECT_EQ(copy->getMeshCache(), smgr->getMeshCache());
	copy->drop();
	// With false, the new manager starts with no children.
	scene::ISceneManager* empty = smgr->createNewSceneManager(false);
	EXPECT_TRUE(empty->getRootSceneNode()->getChildren().empty());
	empty->drop();
}
