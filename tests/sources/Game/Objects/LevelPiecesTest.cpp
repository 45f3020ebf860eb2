// The small level objects: sound emitters by the player's distance, point lights and their
// light data, billboards and where they hang.
#include <gtest/gtest.h>

#include "Arrays.h"
#include "Billboard.h"
#include "IBillboardSceneNode.h"
#include "ILightSceneNode.h"
#include "Light.h"
#include "ObjectsTestSupport.h"
#include "RenderObject.h"
#include "SLight.h"
#include "SceneSupport.h"
#include "SoundEmitter.h"
#include "tinyxml.h"

namespace
{
class LevelPieces : public testing::Test
{
protected:
	// The scene manager comes from scenesupport and outlives the fixture.
	void SetUp() override
	{
		PropertyMap::DestroyPropertyMaps();
		host.sceneManager = scenesupport::sceneManager();
		// The global sound name table is swapped for two local names and restored in TearDown, so
		// a row is an index into names.
		oldNames = Arrays::Sounds::m_memberNames;
		oldSize = Arrays::Sounds::size;
		Arrays::Sounds::m_memberNames = names;
		Arrays::Sounds::size = 2;
	}
	void TearDown() override
	{
		manager.Flush();
		Arrays::Sounds::m_memberNames = oldNames;
		Arrays::Sounds::size = oldSize;
		PropertyMap::DestroyPropertyMaps();
	}
	ObjectBase* load(const char* xml)
	{
		TiXmlDocument doc;
		doc.Parse(xml);
		ObjectHandle h = manager.LoadFromXML(doc.RootElement(), nullptr);
		ObjectBase* object = h.GetObject();
		if (object)
			object->InitPost();
		return object;
	}

	TestHost host;
	ObjectManager manager;
	FactoryOverride characters{"Character", &GetNewInstance<GameObject>};
	// The names point into these arrays, so the swapped table is valid only while the fixture
	// exists.
	char wind[5] = "Wind";
	char birds[9] = "Birdsong";
	char* names[2] = {wind, birds};
	char** oldNames = nullptr;
	zad::u32 oldSize = 0;
};
} // namespace

TEST_F(LevelPieces, EmitterPlaysStrictlyInsideItsMaximumDistance)
{
	GameObject* player = static_cast<GameObject*>(load("<o gametype='Character' name='hero'/>"));
	host.player = player;
	SoundEmitter* emitter =
		static_cast<SoundEmitter*>(load("<o gametype='SoundEmitter' name='e' sound='Birdsong' distMax='500'/>"));
	ASSERT_NE(emitter, nullptr);
	// Birdsong is index 1 of names. Looping defaults to on and the minimum distance to 300.
	EXPECT_EQ(emitter->m_soundRow, 1);
	EXPECT_TRUE(emitter->m_loop);
	EXPECT_EQ(emitter->m_distMin, 300.0f);
	EXPECT_TRUE(emitter->IsActive());
	const struct
	{
		float x;
		bool playing;
	} steps[] = {{600, false}, {499, true}, {400, true}, {500, false}, {100, true}};
	for (const auto& s : steps)
	{
		player->m_position = Point3D<float>(s.x, 0, 0);
		emitter->Update();
		EXPECT_EQ(emitter->m_playing, s.playing) << s.x;
	}
	// Not before the level has finished loading.
	host.loaded = false;
	player->m_position = Point3D<float>(900, 0, 0);
	emitter->Update();
	EXPECT_TRUE(emitter->m_playing);
	host.player = nullptr;
}

TEST_F(LevelPieces, EmitterWithoutRangeOrRowStaysSilent)
{
	GameObject* player = static_cast<GameObject*>(load("<o gametype='Character' name='hero'/>"));
	host.player = player;
	// A zero maximum distance never plays.
	SoundEmitter* never = static_cast<SoundEmitter*>(load("<o gametype='SoundEmitter' name='n' distMax='0'/>"));
	never->Update();
	EXPECT_FALSE(never->m_playing);
	SoundEmitter* unknown =
		static_cast<SoundEmitter*>(load("<o gametype='SoundEmitter' name='u' sound='birdsong' loop='0'/>"));
	// Name lookup is case-sensitive: birdsong matches no row and gives -1, yet with the default
	// range it still plays at distance 0.
	EXPECT_EQ(unknown->m_soundRow, -1);
	EXPECT_FALSE(unknown->m_loop);
	unknown->Update();
	EXPECT_TRUE(unknown->m_playing);
	host.player = nullptr;
}

TEST_F(LevelPieces, PointLightFillsItsLightData)
{
	// Skipped when no rendering device is available.
	if (!scenesupport::device())
		GTEST_SKIP() << "no GL ES context";
	LightPoint* light = static_cast<LightPoint*>(load("<o gametype='LightPoint' name='l' diffuseColor='1,0.5,0' "
													   "specularColor='0,0,1' ambientColor='1,1,1' attenuation='1,2,3'/>"));
	ASSERT_NE(light->m_node, nullptr);
	const zad::video::SLight& data = light->m_node->getLightData();
	// A radius of 2 comes with attenuation 0,0.5,0 in place of the given 1,2,3. Colours are scaled
	// by 255, so 0.5 becomes 127.5.
	EXPECT_EQ(data.Radius, 2.0f);
	EXPECT_EQ(data.Attenuation, zad::core::vector3df(0, 0.5f, 0));
	EXPECT_EQ(data.DiffuseColor.r, 255.0f);
	EXPECT_EQ(data.DiffuseColor.g, 127.5f);
	EXPECT_EQ(data.DiffuseColor.b, 0.0f);
	EXPECT_EQ(data.SpecularColor.b, 255.0f);
	EXPECT_EQ(data.AmbientColor.r, 0.0f);
	EXPECT_EQ(data.Type, static_cast<zad::u32>(zad::video::ELT_POINT));

	LightPoint* noRadius =
		static_cast<LightPoint*>(load("<o gametype='LightPoint' name='z' radius='0' attenuation='1,2,3'/>"));
	// With a zero radius the attenuation is kept as given and the radius reads 100.
	EXPECT_EQ(noRadius->m_node->getLightData().Attenuation, zad::core::vector3df(1, 2, 3));
	EXPECT_EQ(noRadius->m_node->getLightData().Radius, 100.0f);
	// The nodes are removed by hand because they live in the shared scene manager.
	noRadius->m_node->remove();
	light->m_node->remove();
}

TEST_F(LevelPieces, AttachedLightFollowsItsObjectUntilItIsGone)
{
	if (!scenesupport::device())
		GTEST_SKIP() << "no GL ES context";
	GameObject* torch = static_cast<GameObject*>(load("<o gametype='Character' name='torch' position='100,0,0'/>"));
	LightPoint* light = static_cast<LightPoint*>(
		load("<o gametype='LightPoint' name='l' attachedTo='torch' attachedOffset='0,0,50'/>"));
	light->Update();
	// An attached light sits at its object's position plus the offset: 100,0,0 plus 0,0,50.
	EXPECT_EQ(light->m_node->getPosition(), zad::core::vector3df(100, 0, 50));
	torch->m_position = Point3D<float>(200, 0, 0);
	light->Update();
	EXPECT_EQ(light->m_node->getPosition(), zad::core::vector3df(200, 0, 50));
	torch->Delete();
	// The torch is deleted and marked, and the manager's update processes the deletion.
	manager.MarkForDeletion(torch);
	manager.Update(40);
	light->Update();
	// Once its object is gone, the light falls back to the offset alone.
	EXPECT_EQ(light->m_node->getPosition(), zad::core::vector3df(0, 0, 50));
	LightPoint* lost = static_cast<LightPoint*>(
		load("<o gametype='LightPoint' name='x' attachedTo='nobody' attachedOffset='5,6,7'/>"));
	// An unknown attachment name gives the offset alone, and no object by that name is created.
	lost->Update();
	EXPECT_EQ(lost->m_node->getPosition(), zad::core::vector3df(5, 6, 7));
	EXPECT_TRUE(manager.GetObjectByName("nobody", false).IsNull());
	light->m_node->remove();
	lost->m_node->remove();
}

TEST_F(LevelPieces, BillboardsHangUnderTheirTargets)
{
	if (!scenesupport::device())
		GTEST_SKIP() << "no GL ES context";
	zad::video::IVideoDriver* driver = scenesupport::sceneManager()->getVideoDriver();
	driver->addTexture(zad::core::dimension2d<zad::s32>(4, 4), "sun.tga");
	zad::scene::ISceneNode* root = scenesupport::sceneManager()->getRootSceneNode();

	// A texture the driver lacks leaves no node, and Update still runs without one.
	Billboard* missing = static_cast<Billboard*>(load("<o gametype='Billboard' name='m' tga='missing.tga'/>"));
	EXPECT_EQ(missing->m_node, nullptr);
	missing->Update();

	Billboard* fixed = static_cast<Billboard*>(
		load("<o gametype='Billboard' name='f' tga='sun.tga' AttachTo='nobody' position='1,2,3' size='10,20'/>"));
	ASSERT_NE(fixed->m_node, nullptr);
	EXPECT_EQ(fixed->m_node->getParent(), root);
	EXPECT_EQ(fixed->m_node->getPosition(), zad::core::vector3df(1, 2, 3));
	EXPECT_EQ(fixed->m_node->getSize().Height, 20.0f);
	EXPECT_EQ(fixed->m_node->getMaterial(0).MaterialType, zad::video::EMT_SOLID);

	Billboard* additive = static_cast<Billboard*>(
		load("<o gametype='Billboard' name='a' tga='sun.tga' AttachTo='ActiveCamera' isAdditive='1'/>"));
	EXPECT_EQ(additive->m_node->getMaterial(0).MaterialType, zad::video::EMT_TRANSPARENT_ADD_COLOR);
	// ActiveCamera hangs the billboard under the root until a camera is active, and the next
	// Update moves it under that camera.
	EXPECT_EQ(additive->m_node->getParent(), root);
	scenesupport::ColladaCamera* camera = new scenesupport::ColladaCamera();
	root->addChild(camera);
	scenesupport::sceneManager()->setActiveCamera(camera);
	additive->Update();
	EXPECT_EQ(additive->m_node->getParent(), camera);
	scenesupport::sceneManager()->setActiveCamera(nullptr);

	fixed->m_node->remove();
	additive->m_node->remove();
	// remove drops the parent's reference, and drop releases the reference from new.
	camera->remove();
	camera->drop();
}
