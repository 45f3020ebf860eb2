// Render objects on the real GL ES context: a level object's scene appears on screen, placed
// and turned with its owner, hides and shows, and takes tint, transparency, fog and alpha test
// over its whole hierarchy; scenery built on it (decor, floors, billboards, underlay).
#include <gtest/gtest.h>

#include "Billboard.h"
#include "ClipAnimator.h"
#include "ColladaDeformableMeshes.h"
#include "Decor.h"
#include "IBillboardSceneNode.h"
#include "ICameraSceneNode.h"
#include "ObjectsTestSupport.h"
#include "Quad2D.h"
#include "SceneSupport.h"
#include "UnderlaySceneNode.h"
#include "CMeshBuffer.h"
#include "AppPath.h"
#include "tinyxml.h"

#include <cstring>

#include <vector>

namespace
{
using namespace zad;

//! A quad in the z = 0 plane from (x0, y0) to (x1, y1), white, unlit, drawn with the
//! camera's view; its node type is chosen ("mesh" or the Collada mesh type).
class QuadNode : public scene::ISceneNode
{
public:
	// Vertices run counter-clockwise from (x0, y0), indexed as triangles 0-1-2 and 0-2-3. Lighting
	// off keeps the white visible without lights, back-face culling off draws either side, and
	// automatic culling 0 keeps the box from dropping the node.
	QuadNode(f32 x0, f32 y0, f32 x1, f32 y1, s32 materialType, scene::ESCENE_NODE_TYPE type)
		: scene::ISceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)), Type(type),
		  Box(x0, y0, 0, x1, y1, 0)
	{
		const video::SColor white(255, 255, 255, 255);
		const core::vector3df n(0, 0, 1);
		const video::S3DVertex v[4] = {
			video::S3DVertex(core::vector3df(x0, y0, 0), n, white, core::vector2df(0, 0)),
			video::S3DVertex(core::vector3df(x1, y0, 0), n, white, core::vector2df(1, 0)),
			video::S3DVertex(core::vector3df(x1, y1, 0), n, white, core::vector2df(1, 1)),
			video::S3DVertex(core::vector3df(x0, y1, 0), n, white, core::vector2df(0, 1))};
		const u16 indices[6] = {0, 1, 2, 0, 2, 3};
		Buffer.append(v, 4, indices, 6);
		Material.setFlag(video::EMF_LIGHTING, false);
		Material.setFlag(video::EMF_BACK_FACE_CULLING, false);
		Material.setMaterialType(materialType);
		setAutomaticCulling(0);
		setSceneManager(scenesupport::sceneManager());
	}
	// A hidden node registers neither itself nor its children, which are reached only through the
	// base call; visible ones go to the solid pass.
	void OnRegisterSceneNode() override
	{
		if (!isVisible())
			return;
		SceneManager->registerNodeForRendering(this, &Material, nullptr, scene::ESNRP_SOLID);
		scene::ISceneNode::OnRegisterSceneNode();
	}
	// Records the value each render call receives, so tests can tell which pass drew the node and
	// with what index; the world transform is the absolute one, so parent moves apply.
	void render(void* value) override
	{
		renders.push_back(value);
		video::IVideoDriver* driver = SceneManager->getVideoDriver();
		driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
		driver->setMaterial(Material);
		driver->drawMeshBuffer(&Buffer);
	}
	// Flat box at z = 0, matching the mesh and local boxes the tests expect.
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	u32 getMaterialCount() const override { return 1; }
	video::SMaterial& getMaterial(u32) override { return Material; }
	scene::ESCENE_NODE_TYPE getType() const override { return Type; }

	scene::ESCENE_NODE_TYPE Type;
	core::aabbox3df Box;
	scene::SMeshBuffer Buffer;
	video::SMaterial Material;
	std::vector<void*> renders;
};

//! A detached quad node with one reference for the caller, or a child of parent.
scene::ISceneNode* quadNode(f32 x0, f32 y0, f32 x1, f32 y1, s32 materialType, scene::ISceneNode* parent = nullptr,
							scene::ESCENE_NODE_TYPE type = NodeTypes::k_mesh)
{
	// The new node starts with one reference; addChild takes the parent's own and drop releases
	// the creator's, so a parented node belongs to its parent and the returned pointer is only
	// borrowed.
	QuadNode* node = new QuadNode(x0, y0, x1, y1, materialType, type);
	if (parent)
	{
		parent->addChild(node);
		node->drop();
	}
	return node;
}

// The scene "quad.bdae": a 200-unit square centred on the origin.
scene::ISceneNode* centredQuad()
{
	// Built with the Collada mesh type, the type the underlay pass draws.
	return quadNode(-100, -100, 100, 100, video::EMT_SOLID, nullptr, NodeTypes::k_colladaMesh);
}

// The scene "corner.bdae": a group with two squares at positive coordinates, the second
// blended, the third additive.
scene::ISceneNode* cornerScene()
{
	scene::ISceneNode* group = scenesupport::emptyNode();
	quadNode(10, 20, 60, 80, video::EMT_TRANSPARENT_ALPHA_CHANNEL, group, NodeTypes::k_colladaMesh);
	quadNode(30, 30, 90, 50, video::EMT_TRANSPARENT_ALPHA_CHANNEL, group, NodeTypes::k_colladaMesh);
	quadNode(0, 0, 5, 5, video::EMT_TRANSPARENT_ADD_COLOR, group, NodeTypes::k_colladaMesh);
	return group;
}

class RenderObjectTest : public testing::Test
{
protected:
	// Without a GL ES context every test here skips, and TearDown checks smgr for that case.
	// "quad.bdae" and "corner.bdae" are mapped to the builder functions above. The camera sits 600
	// units up the z axis looking at the origin, so the origin projects to the screen centre, over
	// a black clear.
	void SetUp() override
	{
		PropertyMap::DestroyPropertyMaps();
		smgr = scenesupport::sceneManager();
		if (!smgr)
			GTEST_SKIP() << "no GL ES context";
		driver = smgr->getVideoDriver();
		host.sceneManager = smgr;
		scenesupport::scenes()["quad.bdae"] = &centredQuad;
		scenesupport::scenes()["corner.bdae"] = &cornerScene;
		camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 600), core::vector3df(0, 0, 0));
		camera->setUpVector(core::vector3df(0, 1, 0));
		smgr->setActiveCamera(camera);
		driver->setClearColor(video::SColor(255, 0, 0, 0));
	}
	void TearDown() override
	{
		manager.Flush();
		PropertyMap::DestroyPropertyMaps();
		if (smgr)
		{
			smgr->setActiveCamera(nullptr);
			camera->remove();
		}
	}
	void drawFrame()
	{
		driver->beginScene();
		driver->clearBuffers(3);
		smgr->drawAll();
		driver->endScene();
	}
	//! The pixel at the screen centre, where the origin projects.
	video::SColor centre() { return scenesupport::readPixel(scenesupport::k_width / 2, scenesupport::k_height / 2); }
	// Loads one element and runs InitPost on the object directly, outside the manager's passes;
	// the handle converts to a GameObject pointer, null when nothing was created.
	GameObject* load(const char* xml)
	{
		TiXmlDocument doc;
		doc.Parse(xml);
		ObjectHandle h = manager.LoadFromXML(doc.RootElement(), nullptr);
		GameObject* object = h;
		if (object)
			object->InitPost();
		return object;
	}

	scenesupport::SceneLoaderOverride loader;
	TestHost host;
	ObjectManager manager;
	FactoryOverride characters{"Character", &GetNewInstance<GameObject>};
	scene::ISceneManager* smgr = nullptr;
	video::IVideoDriver* driver = nullptr;
	scene::ICameraSceneNode* camera = nullptr;
};
} // namespace

TEST_F(RenderObjectTest, SceneOfALevelObjectAppearsAndHides)
{
	GameObject* object = load("<o gametype='Character' name='c' dae='quad.bdae'/>");
	ASSERT_NE(object->GetRenderObject(), nullptr);
	ASSERT_NE(object->GetRenderObject()->GetNode(), nullptr);
	object->GetRenderObject()->Update();
	drawFrame();
	const video::SColor shown = centre();
	EXPECT_GT(shown.getRed(), 200u);
	EXPECT_GT(shown.getGreen(), 200u);

	// Hiding detaches the node from its parent, so drawAll no longer reaches it; showing puts it
	// back.
	object->SetVisible(false);
	drawFrame();
	EXPECT_LT(centre().getRed(), 20u);
	EXPECT_EQ(object->GetRenderObject()->GetNode()->getParent(), nullptr);
	object->SetVisible(true);
	drawFrame();
	EXPECT_GT(centre().getRed(), 200u);

	// Moved away by its owner, the quad leaves the centre.
	object->SetPosition(Point3D<float>(400, 0, 0));
	// Update moves the node to the owner's position; the quad, 100 to each side, then spans x 300
	// to 500 and misses the centre.
	object->Update();
	drawFrame();
	EXPECT_LT(centre().getRed(), 20u);
}

TEST_F(RenderObjectTest, TintRecoloursAndUnlightsEveryMaterialKeepingAlpha)
{
	GameObject* object = load("<o gametype='Character' name='c' dae='quad.bdae'/>");
	RenderObject* render = object->GetRenderObject();
	render->Update();
	// Type -1 applies to every material; the scene-file cases show that a given type tints only
	// materials of that type.
	render->SetDiffuse(255, 0, 0, -1);
	video::SMaterial& material = render->GetNode()->getMaterial(0);
	EXPECT_EQ(material.DiffuseColor.getRed(), 255u);
	EXPECT_EQ(material.DiffuseColor.getGreen(), 0u);
	EXPECT_FALSE(material.getFlag(video::EMF_LIGHTING));
	EXPECT_TRUE(material.getFlag(zad::video::EMF_DIFFUSE_BATCHABLE_BIT));
	EXPECT_EQ(material.DiffuseColor.getAlpha(), 255u);
}

TEST_F(RenderObjectTest, WholeHierarchyMaterialChanges)
{
	GameObject* object = load("<o gametype='Character' name='c' dae='corner.bdae'/>");
	RenderObject* render = object->GetRenderObject();
	ASSERT_NE(render->GetNode(), nullptr);
	std::vector<scene::ISceneNode*> meshes;
	for (scene::ISceneNode* child : render->GetNode()->getChildren())
		meshes.push_back(child);
	ASSERT_EQ(meshes.size(), 3u);

	// 0.5 × 255 = 127.5 is stored as 127; 1.0 gives 255.
	render->SetAlpha(0.5f);
	EXPECT_EQ(meshes[0]->getMaterial(0).DiffuseColor.getAlpha(), 127u);
	render->SetAlpha(1.0f);
	EXPECT_EQ(meshes[1]->getMaterial(0).DiffuseColor.getAlpha(), 255u);

	// The additive third mesh stays unfogged while the blended first one takes fog.
	render->EnableFog(true);
	EXPECT_TRUE(meshes[0]->getMaterial(0).getFlag(video::EMF_FOG_ENABLE));
	EXPECT_FALSE(meshes[2]->getMaterial(0).getFlag(video::EMF_FOG_ENABLE));

	// Only the additive mesh takes the colour; the blended ones keep theirs.
	render->SetDiffuse(1, 2, 3, video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_EQ(meshes[2]->getMaterial(0).DiffuseColor.getBlue(), 3u);
	EXPECT_NE(meshes[0]->getMaterial(0).DiffuseColor.getBlue(), 3u);

	// Alpha test only on the first mesh node found.
	render->ChangeAlphaBlendingToTest();
	EXPECT_EQ(meshes[0]->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
	EXPECT_EQ(meshes[1]->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);

	// The mesh box ignores transformations and always holds the origin.
	aabb<float> box;
	// Union of the untransformed quads: x from 0 (third quad) to 90 (second), y from 0 (third) to
	// 80 (first).
	render->GetMeshBox(box);
	EXPECT_EQ(box.minEdge, Point3D<float>(0, 0, 0));
	EXPECT_EQ(box.maxEdge, Point3D<float>(90, 80, 0));
	EXPECT_FALSE(render->PlayBuiltinAnim(0, true));
	EXPECT_FALSE(render->PlayBuiltinAnim("Idle", true));
	EXPECT_EQ(render->GetModularCategoryCount(), 0);
	EXPECT_STREQ(render->GetModularModuleName(0, 0), "???");
	EXPECT_EQ(render->GetModularModuleId("MC_Torso", "x"), -1);
}

TEST_F(RenderObjectTest, OwnersPlaceAndTurnTheirNodes)
{
	// The 90 in "rotation" appears as 1.5707964, π/2, in the expected quaternion; only Z and W are
	// compared, within 1e-6.
	GameObject* mover = load("<o gametype='Character' name='m' dae='quad.bdae' position='10,20,30' "
							 "rotation='0,0,90' scale='2,2,2'/>");
	mover->GetRenderObject()->Update();
	scene::ISceneNode* node = mover->GetRenderObject()->GetNode();
	EXPECT_EQ(node->getPosition(), core::vector3df(10, 20, 30));
	EXPECT_EQ(node->getScale(), core::vector3df(2, 2, 2));
	const core::quaternion expected(0.0f, -0.0f, -1.5707964f);
	EXPECT_NEAR(node->getRotation().Z, expected.Z, 1e-6);
	EXPECT_NEAR(node->getRotation().W, expected.W, 1e-6);

	// Static objects are placed once when their scene loads.
	GameObject* decor = load("<o gametype='Decor' name='d' dae='quad.bdae' position='5,6,7'/>");
	// No Update call: the static decor's node is already placed once its scene loads, and its
	// local box comes from the mesh, -100 to 100 flat in z.
	EXPECT_EQ(decor->GetRenderObject()->GetNode()->getPosition(), core::vector3df(5, 6, 7));
	EXPECT_EQ(decor->GetLocalBox().minEdge, Point3D<float>(-100, -100, 0));
	EXPECT_TRUE(decor->GetRenderObject()->GetNode()->getMaterial(0).getFlag(video::EMF_FOG_ENABLE));
}

TEST_F(RenderObjectTest, FloorsAreHiddenAndFailedAnimatedDecorToo)
{
	GameObject* floor = load("<o gametype='Floor' name='f' dae='corner.bdae'/>");
	EXPECT_FALSE(floor->GetRenderObject()->IsVisible());
	EXPECT_EQ(floor->GetLocalBox().maxEdge, Point3D<float>(90, 80, 0));
	// "Never" maps to condition 4, which metConditions never holds, so DoesMeetCondition is false
	// and the animated decor stays hidden and unzonable.
	host.conditionIds["Never"] = 4;
	GameObject* decor = load("<o gametype='AnimatedDecor' name='a' dae='quad.bdae' condition_desc='Never'/>");
	EXPECT_FALSE(decor->IsVisible());
	EXPECT_FALSE(decor->IsZonable());
	drawFrame();
	EXPECT_LT(centre().getRed(), 20u);
}

TEST_F(RenderObjectTest, ZoningShowsAndHidesTheNode)
{
	GameObject* object = load("<o gametype='Character' name='c' dae='quad.bdae'/>");
	RenderObject* render = object->GetRenderObject();
	// Zoning counts: after two entries one exit keeps the node shown and the second hides it.
	object->ZoneEntered();
	object->ZoneEntered();
	object->ZoneExited();
	EXPECT_TRUE(render->IsVisible());
	object->ZoneExited();
	EXPECT_FALSE(render->IsVisible());
	// Entering shows the node only for a visible object.
	object->m_visible = false;
	object->ZoneEntered();
	EXPECT_FALSE(render->IsVisible());
	// EnableZoning shows the node even with m_visible false, and the object reports batch visible.
	object->EnableZoning();
	EXPECT_TRUE(render->IsVisible());
	EXPECT_TRUE(object->IsBatchVisible());
}

TEST_F(RenderObjectTest, UnderlayObjectsGoThroughTheUnderlayList)
{
	GameObject* object = load("<o gametype='Character' name='u' dae='quad.bdae' isUnderlay='1'/>");
	RenderObject* render = object->GetRenderObject();
	ASSERT_TRUE(render->IsUnderlay());
	scene::ISceneNode* node = render->GetNode();
	// Showing lists the node once through the host's AddUnderlayNode, which hides it from ordinary
	// drawing.
	object->SetVisible(true);
	ASSERT_EQ(host.underlay.size(), 1u);
	EXPECT_EQ(host.underlay[0], node);
	EXPECT_FALSE(node->isVisible());
	// The extra reference keeps the node alive after FreeRenderObject for the checks; the drop at
	// the end releases it.
	node->addReference();
	object->FreeRenderObject();
	EXPECT_TRUE(host.underlay.empty());
	EXPECT_FALSE(node->isVisible());
	EXPECT_EQ(node->getParent(), nullptr);
	node->drop();
}

TEST_F(RenderObjectTest, UnderlayPassDrawsBehindInItsOwnDepthRange)
{
	// The underlay node of the application, with the level camera's node as its camera.
	UnderlaySceneNode* underlay =
		new UnderlaySceneNode(-1, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1));
	smgr->getRootSceneNode()->addChild(underlay);
	// Culling off, so the pass runs whatever the node's box.
	underlay->setAutomaticCulling(0);
	underlay->setRenderingLayer(-64);
	CameraTarget level;
	// The pass takes its camera from the level camera target that the host returns.
	level.m_cameraNode = camera;
	host.camera = &level;
	// Nothing listed: nothing registered, nothing drawn.
	drawFrame();
	EXPECT_LT(centre().getRed(), 20u);
	// A listed hierarchy: its hidden Collada mesh node is drawn, once per buffer, with value
	// buffer index + 1; the plain mesh node beside it draws nothing in this pass.
	scene::ISceneNode* group = scenesupport::emptyNode();
	group->setSceneManager(smgr);
	QuadNode* collada = static_cast<QuadNode*>(
		quadNode(-100, -100, 100, 100, video::EMT_SOLID, group, NodeTypes::k_colladaMesh));
	QuadNode* plain = static_cast<QuadNode*>(quadNode(-100, -100, 100, 100, video::EMT_SOLID, group));
	// Both quads are hidden, as the host hides listed nodes; the pass draws the Collada one
	// anyway.
	collada->setVisible(false);
	plain->setVisible(false);
	underlay->m_nodes.push_back(group);
	drawFrame();
	EXPECT_GT(centre().getRed(), 200u);
	ASSERT_EQ(collada->renders.size(), 1u);
	// One buffer, index 0, so the value is 1.
	EXPECT_EQ(collada->renders[0], reinterpret_cast<void*>(1));
	EXPECT_TRUE(plain->renders.empty());
	// The camera's own range is back after the pass.
	EXPECT_NE(camera->getFarValue(), 50000.0f);
	// The group is unlisted before it is dropped and the host's camera cleared before the local
	// target dies; remove detaches the underlay from the root and drop releases the reference from
	// new.
	underlay->m_nodes.clear();
	group->drop();
	host.camera = nullptr;
	level.m_cameraNode = nullptr;
	underlay->remove();
	underlay->drop();
}

TEST_F(RenderObjectTest, BillboardHangsUnderItsObjectsNode)
{
	// A 4 × 4 texture registered under "flag.tga" lets the billboard's "tga" attribute find it by
	// name.
	driver->addTexture(core::dimension2d<s32>(4, 4), "flag.tga");
	GameObject* pole = load("<o gametype='Character' name='pole' dae='quad.bdae'/>");
	TiXmlDocument doc;
	// AttachTo names the owner object; its render node becomes the billboard node's parent.
	doc.Parse("<o gametype='Billboard' name='b' tga='flag.tga' AttachTo='pole' size='5,5'/>");
	ObjectHandle h = manager.LoadFromXML(doc.RootElement(), nullptr);
	Billboard* billboard = static_cast<Billboard*>(h.GetObject());
	billboard->InitPost();
	ASSERT_NE(billboard->m_node, nullptr);
	EXPECT_EQ(billboard->m_node->getParent(), pole->GetRenderObject()->GetNode());
}

namespace
{
//! Loose files resolve under the fixture folder written at build time.
class FixtureFolder
{
public:
	// Saves the whole path buffer, then writes the fixture root with a trailing '/'; strncpy
	// copies at most one byte less than the buffer, leaving its last byte as it was. The
	// destructor copies the saved bytes back, so g_appPath must hold at least the 256 of m_saved.
	FixtureFolder()
	{
		std::memcpy(m_saved, g_appPath, sizeof(m_saved));
		const std::string root = std::string(ZAD_OBJECTS_FIXTURES) + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
	}
	~FixtureFolder() { std::memcpy(g_appPath, m_saved, sizeof(m_saved)); }

private:
	char m_saved[256];
};
} // namespace

TEST_F(RenderObjectTest, SceneFileFromTheDatabaseAppearsOnScreen)
{
	FixtureFolder folder;
	// With the original loader the scene is read from the fixture file instead of built from the
	// test scene map.
	ColladaRenderObject::s_loader = loader.original();
	GameObject* object = load("<o gametype='Character' name='c' dae='quad.bdae'/>");
	ASSERT_NE(object->GetRenderObject(), nullptr);
	scene::ISceneNode* node = object->GetRenderObject()->GetNode();
	ASSERT_NE(node, nullptr) << "quad.bdae did not load";
	object->GetRenderObject()->Update();
	drawFrame();
	EXPECT_GT(centre().getRed(), 200u);
	EXPECT_GT(centre().getGreen(), 200u);

	// Hidden: gone from the screen; shown again: back.
	object->SetVisible(false);
	drawFrame();
	EXPECT_LT(centre().getRed(), 20u);
	object->SetVisible(true);
	drawFrame();
	EXPECT_GT(centre().getRed(), 200u);
	// Placed by its owner.
	object->SetPosition(Point3D<float>(0, 400, 0));
	object->Update();
	// The node's absolute position follows the owner after one Update.
	EXPECT_EQ(node->getAbsolutePosition(), core::vector3df(0, 400, 0));
	object->FreeRenderObject();
	drawFrame();
	EXPECT_LT(centre().getRed(), 20u);
}

TEST(Quad2DTest, CornersFollowCentreAndSize)
{
	// Centre (10, 20), size 100 × 50: corner 0 lies at 10 − 50 = −40, 20 + 25 = 45 and corner 3 at
	// 60, −5; the colour reads as alpha 0x80, red 0xFF, blue 0x10.
	Quad2D quad(10, 20, 100, 50, 0x80FF0010u);
	EXPECT_EQ(quad.m_vertices[0].Pos, core::vector3df(-40, 45, 735));
	EXPECT_EQ(quad.m_vertices[3].Pos, core::vector3df(60, -5, 735));
	EXPECT_EQ(quad._getWidth(), 100.0f);
	EXPECT_EQ(quad._getHeight(), 50.0f);
	// Recentred at the origin, corner 1 lands at half the size, (50, 25); at 512 × 256 corner 2
	// lands at (−256, −128).
	quad.setPosition(0, 0);
	EXPECT_EQ(quad.m_vertices[1].Pos, core::vector3df(50, 25, 735));
	quad.setDimension(512, 256);
	EXPECT_EQ(quad.m_vertices[2].Pos, core::vector3df(-256, -128, 735));
	EXPECT_EQ(quad.m_vertices[0].Color.getAlpha(), 0x80u);
	EXPECT_EQ(quad.m_vertices[0].Color.getRed(), 0xFFu);
	EXPECT_EQ(quad.m_vertices[0].Color.getBlue(), 0x10u);
	EXPECT_EQ(quad.m_vertices[0].Normal, core::vector3df(0, 0, -1));
	// At 512 × 256 the tile style gives corner 3 the coordinates (2, 1), the stretch style (1, 1);
	// EFFECT_NONE picks the alpha-channel material, EFFECT_SOLID the solid one with lighting on.
	quad.setTexture(Quad2D::EFFECT_NONE, Quad2D::STYLE_TILE, static_cast<video::ITexture*>(nullptr), nullptr);
	EXPECT_EQ(quad.m_vertices[3].TCoords, core::vector2df(2, 1));
	EXPECT_EQ(quad.m_material.MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	quad.setTexture(Quad2D::EFFECT_SOLID, Quad2D::STYLE_STRETCH, static_cast<video::ITexture*>(nullptr), nullptr);
	EXPECT_EQ(quad.m_vertices[3].TCoords, core::vector2df(1, 1));
	EXPECT_EQ(quad.m_material.MaterialType, video::EMT_SOLID);
	EXPECT_TRUE(quad.m_material.getFlag(video::EMF_LIGHTING));
	float a = 1, b = 2;
	// change leaves a holding b's old value, 2.
	change(a, b);
	EXPECT_EQ(a, 2.0f);
	EXPECT_EQ(Quad2D::INDICES[2], 3);
}

TEST_F(RenderObjectTest, ScreenQuadDrawsInCameraSpace)
{
	// Lighting off so the green shows without lights; only the centre pixel is read.
	Quad2D quad(0, 0, 2000, 2000, 0xFF00FF00u);
	quad.setTexture(Quad2D::EFFECT_SOLID, Quad2D::STYLE_STRETCH, static_cast<video::ITexture*>(nullptr), nullptr);
	quad.m_material.setFlag(video::EMF_LIGHTING, false);
	// The camera turned and moved: the quad stays in front of it.
	camera->setPosition(core::vector3df(300, -200, 50));
	camera->setTarget(core::vector3df(-500, 100, 0));
	driver->beginScene();
	driver->clearBuffers(3);
	smgr->drawAll();
	quad.draw(driver);
	driver->endScene();
	const video::SColor c = centre();
	EXPECT_LT(c.getRed(), 40u);
	EXPECT_GT(c.getGreen(), 200u);
}

namespace
{
// Clip order fixes the timeline indices the camera test checks: direction (0, −1, 0) selects index
// 2, "_90", and (1, 1, 0) index 3, "_315"; a direction whose clip is missing, such as (−1, 0, 0),
// plays nothing.
std::vector<std::string> g_cameraClips = {"Idle", "cam_crithit_0", "cam_crithit_90", "cam_crithit_315"};
// Set by each scene builder to the animator it adds last; after drop the node holds its reference,
// so the pointer is valid while that node exists and is replaced at each load.
ClipAnimator* g_rigAnimator = nullptr;

// The scene "animated.bdae": a quad whose animator has two clips (a first animator without
// clips comes before it).
scene::ISceneNode* animatedQuad()
{
	scene::ISceneNode* node = quadNode(-100, -100, 100, 100, video::EMT_SOLID, nullptr, NodeTypes::k_colladaMesh);
	// The clip-less animator comes first so that the node's first animator and the rig animator
	// are different objects.
	ClipAnimator* empty = new ClipAnimator({});
	node->addAnimator(empty);
	empty->drop();
	g_rigAnimator = new ClipAnimator({"Idle", "Open"});
	node->addAnimator(g_rigAnimator);
	g_rigAnimator->drop();
	return node;
}

// The scene "camrig.bdae": a rig with directional camera clips.
scene::ISceneNode* cameraRig()
{
	scene::ISceneNode* rig = scenesupport::emptyNode();
	scenesupport::ColladaCamera* cam = new scenesupport::ColladaCamera();
	rig->addChild(cam);
	cam->drop();
	g_rigAnimator = new ClipAnimator(g_cameraClips);
	rig->addAnimator(g_rigAnimator);
	g_rigAnimator->drop();
	return rig;
}
} // namespace

TEST_F(RenderObjectTest, BuiltInClipsPlayByIndexAndName)
{
	scenesupport::scenes()["animated.bdae"] = &animatedQuad;
	GameObject* object = load("<o gametype='Character' name='c' dae='animated.bdae'/>");
	RenderObject* render = object->GetRenderObject();
	// Two clips: index 2 is out of range and fails, index 1 plays looping.
	EXPECT_FALSE(render->PlayBuiltinAnim(2, true));
	EXPECT_TRUE(render->PlayBuiltinAnim(1, true));
	EXPECT_EQ(g_rigAnimator->timeline()->current, 1);
	EXPECT_TRUE(g_rigAnimator->timeline()->loop);
	EXPECT_TRUE(render->PlayBuiltinAnim("Idle", false));
	EXPECT_EQ(g_rigAnimator->timeline()->current, 0);
	EXPECT_FALSE(g_rigAnimator->timeline()->loop);
	EXPECT_FALSE(render->PlayBuiltinAnim("Close", false));
	// The speed goes to the node's first animator only, as the animation manager sets it.
	render->SetAnimSpeed(2.0f);
	ClipAnimator* first = static_cast<ClipAnimator*>(*render->GetNode()->getAnimators().begin());
	EXPECT_EQ(first->timeline()->scale, 2.0f);
	EXPECT_EQ(g_rigAnimator->timeline()->scale, 1.0f);

	// Animated decor plays clip 0 looping when its condition holds.
	GameObject* decor = load("<o gametype='AnimatedDecor' name='d' dae='animated.bdae'/>");
	EXPECT_EQ(g_rigAnimator->timeline()->current, 0);
	EXPECT_TRUE(g_rigAnimator->timeline()->loop);
	EXPECT_TRUE(decor->IsZonable());
}

TEST_F(RenderObjectTest, CameraPlaysDirectionalClipsUntilTheirEnd)
{
	scenesupport::scenes()["camrig.bdae"] = &cameraRig;
	CameraTarget camera;
	// Loaded through the test scene map, which runs cameraRig and sets g_rigAnimator.
	camera.Load("camrig.bdae", "");
	ASSERT_NE(camera.m_cameraNode, nullptr);
	camera.PlayAnim("cam_crithit", true, Point3D<float>(0, -1, 0));
	EXPECT_TRUE(camera.IsPlaying());
	EXPECT_EQ(g_rigAnimator->timeline()->current, 2);
	EXPECT_FALSE(g_rigAnimator->timeline()->loop);
	g_rigAnimator->timeline()->finish();
	EXPECT_FALSE(camera.IsPlaying());
	// A clip the rig lacks leaves the flag as it was.
	camera.PlayAnim("cam_crithit", true, Point3D<float>(-1, 0, 0));
	EXPECT_FALSE(camera.IsPlaying());
	camera.PlayAnim("cam_crithit", true, Point3D<float>(1, 1, 0));
	EXPECT_TRUE(camera.IsPlaying());
	EXPECT_EQ(g_rigAnimator->timeline()->current, 3);
	camera.PlayAnim("Nothing", false, Point3D<float>());
	EXPECT_TRUE(camera.IsPlaying());
}

namespace
{
//! A level object of a fixture scene loaded from its file through the Collada database.
class SceneFileTest : public RenderObjectTest
{
protected:
	// Returns null when the object, its render object or its node is missing, so callers fail one
	// assertion naming the file; Update places the node before any drawing.
	RenderObject* loadFile(const char* file)
	{
		ColladaRenderObject::s_loader = loader.original();
		const std::string xml = std::string("<o gametype='Character' name='c' dae='") + file + "'/>";
		GameObject* object = load(xml.c_str());
		if (!object || !object->GetRenderObject() || !object->GetRenderObject()->GetNode())
			return nullptr;
		object->GetRenderObject()->Update();
		return object->GetRenderObject();
	}
	void TearDown() override
	{
		// Fog is put back after tests that change it; a null driver means the fixture skipped.
		if (driver)
			driver->setFog(video::SColor(0, 255, 255, 255), true, 50.0f, 100.0f, 0.01f, false, false);
		RenderObjectTest::TearDown();
	}
	// Built after the base fixture's members, so every loadFile resolves under the fixture folder,
	// restored when the fixture is destroyed.
	FixtureFolder folder;
};

//! The centre pixel within tolerance of an expected colour.
::testing::AssertionResult near(const video::SColor& got, u32 red, u32 green, u32 blue, u32 tolerance = 8)
{
	// The difference is taken larger minus smaller, since u32 subtraction would wrap.
	const auto off = [tolerance](u32 a, u32 b) { return (a > b ? a - b : b - a) > tolerance; };
	if (off(got.getRed(), red) || off(got.getGreen(), green) || off(got.getBlue(), blue))
		return ::testing::AssertionFailure() << "pixel (" << got.getRed() << ", " << got.getGreen() << ", "
											 << got.getBlue() << "), expected (" << red << ", " << green << ", "
											 << blue << ")";
	return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(SceneFileTest, TintUnlightsTheSceneAndColoursItOnScreen)
{
	RenderObject* render = loadFile("plain.bdae");
	ASSERT_NE(render, nullptr) << "plain.bdae did not load";
	aabb<float> box;
	render->GetMeshBox(box);
	EXPECT_EQ(box.minEdge, Point3D<float>(-100, -100, 0));
	EXPECT_EQ(box.maxEdge, Point3D<float>(100, 100, 0));
	// Lit, without lights or emission: dark.
	drawFrame();
	EXPECT_LT(centre().getRed(), 80u);

	const struct
	{
		u8 red, green, blue;
		int type;
		u32 shownRed, shownGreen, shownBlue;
	} cases[] = {
		{255, 0, 0, -1, 255, 0, 0},
		{0, 255, 0, -1, 0, 255, 0},
		// Only additive materials: the solid square keeps its colour.
		{0, 0, 255, video::EMT_TRANSPARENT_ADD_COLOR, 0, 255, 0},
		{0, 0, 255, video::EMT_SOLID, 0, 0, 255},
	};
	// Cases run in order on one scene: the additive case leaves the solid square green from the
	// case before, and the solid case then turns it blue.
	for (const auto& c : cases)
	{
		render->SetDiffuse(c.red, c.green, c.blue, c.type);
		drawFrame();
		EXPECT_TRUE(near(centre(), c.shownRed, c.shownGreen, c.shownBlue)) << "tint type " << c.type;
	}
}

TEST_F(SceneFileTest, FadeBlendsTheSceneOverTheBackground)
{
	RenderObject* render = loadFile("faded.bdae");
	ASSERT_NE(render, nullptr) << "faded.bdae did not load";
	scene::ISceneNode* mesh = render->GetSpecificNode(NodeTypes::k_colladaMesh);
	ASSERT_NE(mesh, nullptr);
	ASSERT_EQ(mesh->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	render->SetDiffuse(255, 255, 255, -1);
	const struct
	{
		float alpha;
		u32 stored, shown;
	} cases[] = {{1.0f, 255, 255}, {0.5f, 127, 127}, {0.25f, 63, 63}, {0.0f, 0, 0}};
	for (const auto& c : cases)
	{
		// Stored alpha is alpha × 255 truncated: 0.5 gives 127, 0.25 gives 63; over the black
		// clear the shown grey equals the stored alpha.
		render->SetAlpha(c.alpha);
		EXPECT_EQ(mesh->getMaterial(0).DiffuseColor.getAlpha(), c.stored);
		drawFrame();
		EXPECT_TRUE(near(centre(), c.shown, c.shown, c.shown, 3)) << "alpha " << c.alpha;
	}
	// Half faded over a grey background: half of each.
	render->SetAlpha(0.5f);
	driver->setClearColor(video::SColor(255, 100, 100, 100));
	drawFrame();
	// 255 × 0.5 + 100 × 0.5 = 177.5, read as 177 within 3.
	EXPECT_TRUE(near(centre(), 177, 177, 177, 3));

	// Alpha test instead of blending: fragments above half alpha are drawn whole, the rest not.
	render->ChangeAlphaBlendingToTest();
	EXPECT_EQ(mesh->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
	const struct
	{
		float alpha;
		u32 shown;
	} tested[] = {{0.25f, 100}, {0.75f, 255}, {1.0f, 255}};
	for (const auto& c : tested)
	{
		render->SetAlpha(c.alpha);
		drawFrame();
		EXPECT_TRUE(near(centre(), c.shown, c.shown, c.shown, 3)) << "tested alpha " << c.alpha;
	}
}

TEST_F(SceneFileTest, FogTurnsTheSceneToTheFogColourUntilSwitchedOff)
{
	RenderObject* render = loadFile("plain.bdae");
	ASSERT_NE(render, nullptr) << "plain.bdae did not load";
	render->SetDiffuse(255, 255, 255, -1);
	// The camera is 600 units away: beyond the fog's end everything is fog.
	driver->setFog(video::SColor(255, 0, 0, 255), true, 0.0f, 100.0f, 0.01f, false, false);
	drawFrame();
	EXPECT_TRUE(near(centre(), 255, 255, 255)) << "fog off by default";
	render->EnableFog(true);
	drawFrame();
	EXPECT_TRUE(near(centre(), 0, 0, 255));
	// Half-way through a linear fog: half of each colour.
	driver->setFog(video::SColor(255, 0, 0, 255), true, 200.0f, 1000.0f, 0.01f, false, false);
	drawFrame();
	EXPECT_TRUE(near(centre(), 127, 127, 255, 6));
	render->EnableFog(false);
	drawFrame();
	EXPECT_TRUE(near(centre(), 255, 255, 255));
}

TEST_F(SceneFileTest, ModularSkinAnswersByCategoryAndModuleName)
{
	RenderObject* render = loadFile("modular.bdae");
	ASSERT_NE(render, nullptr) << "modular.bdae did not load";
	collada::CModularSkinnedMeshSceneNode* modular = static_cast<ColladaRenderObject*>(render)->GetModularNode();
	ASSERT_NE(modular, nullptr);
	EXPECT_EQ(modular->getType(), NodeTypes::k_modularMesh);

	EXPECT_EQ(render->GetModularCategoryCount(), 2);
	const struct
	{
		const char* name;
		int id, modules;
	} categories[] = {{"MC_Torso", 0, 2}, {"MC_Head", 1, 2}, {"MC_Legs", -1, 0}, {nullptr, -1, 0}};
	// Unknown and null names give id −1, and category −1 has 0 modules.
	for (const auto& c : categories)
	{
		EXPECT_EQ(render->GetModularCategoryId(c.name), c.id) << (c.name ? c.name : "(null)");
		EXPECT_EQ(render->GetModularModuleCount(c.id), c.modules) << (c.name ? c.name : "(null)");
	}
	EXPECT_STREQ(render->GetModularModuleName(0, 1), "#torso_b-mesh-skin");
	EXPECT_STREQ(render->GetModularModuleName(1, 0), "#head_a-mesh-skin");
	EXPECT_STREQ(render->GetModularModuleName(1, 2), "???");
	EXPECT_STREQ(render->GetModularModuleName(-1, 0), "???");

	// Module ids come from "#", the name and "-mesh-skin", whatever the category.
	const struct
	{
		const char* category;
		const char* module;
		int id;
	} modules[] = {
		{"MC_Torso", "torso_b", 1},
		{"MC_Head", "head_b", 1},
		{"MC_Torso", "head_b", 1},
		{"MC_Legs", "torso_b", 1},
		{"MC_Head", "head_a", 0},
		{"MC_Torso", "#torso_b-mesh-skin", -1},
		{"MC_Torso", "torso", -1},
		{"MC_Torso", nullptr, -1},
	};
	// Each id comes from "#" + name + "-mesh-skin", so "MC_Legs" or a mismatched category still
	// finds "torso_b"; a name already given in that full form gives −1, as do "torso" and null.
	for (const auto& m : modules)
		EXPECT_EQ(render->GetModularModuleId(m.category, m.module), m.id)
			<< m.category << " / " << (m.module ? m.module : "(null)");
	EXPECT_EQ(render->GetModularModuleId(7, "head_b"), 1);

	// The equipment path: category by name, module by mesh name, then show it.
	EXPECT_EQ(modular->getCurrentModuleId(0), 0);
	EXPECT_EQ(modular->getCurrentModuleId(1), -1);
	render->SetModularSkin(render->GetModularCategoryId("MC_Head"), render->GetModularModuleId("MC_Head", "head_b"));
	EXPECT_STREQ(modular->getCurrentModuleName(1), "#head_b-mesh-skin");
	// Category −1 changes nothing; module −1 empties category 0.
	render->SetModularSkin(-1, 0);
	EXPECT_EQ(modular->getCurrentModuleId(0), 0);
	EXPECT_EQ(modular->getCurrentModuleId(1), 1);
	render->SetModularSkin(0, 1);
	EXPECT_STREQ(modular->getCurrentModuleName(0), "#torso_b-mesh-skin");
	render->SetModularSkin(0, -1);
	EXPECT_EQ(modular->getCurrentModuleId(0), -1);
	drawFrame();

	// A plain render object and a scene without a modular node answer as having none.
	RenderObject plainObject(nullptr);
	EXPECT_EQ(plainObject.GetModularCategoryCount(), 0);
	EXPECT_STREQ(plainObject.GetModularModuleName(0, 0), "--not supported--");
	EXPECT_EQ(plainObject.GetModularModuleId("MC_Torso", "torso_b"), -1);
	ColladaRenderObject missing(nullptr, "nothing.bdae", "");
	EXPECT_EQ(missing.GetModularNode(), nullptr);
	EXPECT_EQ(missing.GetModularCategoryId("MC_Torso"), -1);
	EXPECT_STREQ(missing.GetModularModuleName(0, 0), "???");
	missing.SetModularSkin(0, 1);
}

TEST_F(SceneFileTest, CameraRigFromItsFilePlaysDirectionalClipsUntilTheirEnd)
{
	ColladaRenderObject::s_loader = loader.original();
	CameraTarget camera;
	camera.Load("camrig.bdae", "");
	ASSERT_NE(camera.GetRig(), nullptr);
	scene::ISceneNode* rig = camera.GetRig()->GetNode();
	ASSERT_NE(rig, nullptr) << "camrig.bdae did not load";
	ASSERT_NE(camera.m_cameraNode, nullptr);
	EXPECT_EQ(camera.m_cameraNode->getType(), NodeTypes::k_colladaCamera);
	// The camera node is the Collada camera found under the rig node named "eye".
	EXPECT_EQ(camera.m_cameraNode, camera.GetRig()->GetSpecificNode("eye")->getSceneNodeFromType(
									   NodeTypes::k_colladaCamera));

	// Direction +x picks the "_0" clip; its end clears the playing flag.
	camera.PlayAnim("cam_crithit", true, Point3D<float>(1, 0, 0));
	EXPECT_TRUE(camera.IsPlaying());
	// Still playing at each of these animation times; by 4750 the clip has ended and the flag is
	// cleared.
	const u32 frames[] = {4000, 4125, 4250, 4375};
	for (u32 t : frames)
	{
		rig->OnAnimate(t);
		EXPECT_TRUE(camera.IsPlaying()) << "at " << t;
	}
	rig->OnAnimate(4750);
	EXPECT_FALSE(camera.IsPlaying());

	// A direction whose clip the rig lacks plays nothing; one it has plays.
	camera.PlayAnim("cam_crithit", true, Point3D<float>(-1, 0, 0));
	EXPECT_FALSE(camera.IsPlaying());
	camera.PlayAnim("Idle", false, Point3D<float>());
	EXPECT_TRUE(camera.IsPlaying());
}
