// The avatar pane's camera on the real device's scene manager (off-screen GL ES): created
// once with its fixed view, kept by a reference of its own, and removed by the next
// destruction; the pane's callback draws nothing and changes nothing without a player. With
// the hero's node in the scene, the pane draws it at the origin, turned towards the pane
// camera, in the viewport the GL ES context reports, and puts the level's view back.
#include "CZadDeviceSDL.h"
#include "GameCamera.h"
#include "GameMenus.h"
#include "MenuCharMenu_InvDetails.h"
#include "RenderObject.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "MenuAvatarPane.h"
#include "MenusDesignSupport.h"
#include "ObjectHost.h"

#include <GLES/gl.h>
#include <cmath>

using namespace menustest;

namespace
{
zad::DozazeviDevice* device()
{
	static zad::DozazeviDevice* made = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480),
														  16, false, false, false, nullptr);
	return made;
}

class SceneHost : public IObjectHost
{
public:
	SceneHost() { SetObjectHost(this); }
	~SceneHost() override { SetObjectHost(nullptr); }
	bool HasLevel() override { return true; }
	bool IsLevelLoaded() override { return true; }
	GameObject* GetPlayer() override { return nullptr; }
	CameraTarget* GetLevelCamera() override { return camera; }
	int GetConditionIdFromName(const char*) override { return -1; }
	bool DoesMeetCondition(int) override { return true; }
	zad::u32 GetDt() override { return 40; }
	bool IsLevelPaused() override { return false; }
	void AddUnderlayNode(zad::scene::ISceneNode*) override {}
	void RemoveUnderlayNode(zad::scene::ISceneNode*) override {}
	zad::scene::ISceneManager* GetSceneManager() override { return device() ? device()->getSceneManager() : nullptr; }
	IObjectWorld* GetWorld() override { return nullptr; }

	CameraTarget* camera = nullptr;
};

//! A node in the hero's place that notes, when the scene draws it, the GL ES viewport, the
//! active camera and its own placement.
class PaneProbe : public zad::scene::ISceneNode
{
public:
	explicit PaneProbe(zad::scene::ISceneManager* scene)
		: zad::scene::ISceneNode(scene->getRootSceneNode(), scene, -1, zad::core::vector3df(),
								 zad::core::quaternion(0, 0, 0, 1), zad::core::vector3df(1, 1, 1)),
		  m_box(-10, -10, -10, 10, 10, 10)
	{
		setAutomaticCulling(zad::scene::EAC_OFF);
	}
	void OnRegisterSceneNode() override
	{
		if (!isVisible())
			return;
		SceneManager->registerNodeForRendering(this, &m_material, nullptr, zad::scene::ESNRP_SOLID);
		zad::scene::ISceneNode::OnRegisterSceneNode();
	}
	void render(void*) override
	{
		++draws;
		glGetIntegerv(GL_VIEWPORT, viewport);
		camera = SceneManager->getActiveCamera();
		position = getAbsolutePosition();
		rotation = getRotation();
	}
	const zad::core::aabbox3df& getBoundingBox() const override { return m_box; }

	int draws = 0;
	GLint viewport[4] = {0, 0, 0, 0};
	zad::scene::ICameraSceneNode* camera = nullptr;
	zad::core::vector3df position;
	zad::core::quaternion rotation;

private:
	zad::core::aabbox3df m_box;
	zad::video::SMaterial m_material;
};

//! The hero's render object: the probe as its node.
class ProbeRender : public RenderObject
{
public:
	ProbeRender(GameObject* owner, zad::scene::ISceneNode* node) : RenderObject(owner) { _takeNode(node); }
};

void expectRotation(const zad::core::quaternion& q, const zad::core::quaternion& expected)
{
	EXPECT_NEAR(q.X, expected.X, 1e-5f);
	EXPECT_NEAR(q.Y, expected.Y, 1e-5f);
	EXPECT_NEAR(q.Z, expected.Z, 1e-5f);
	EXPECT_NEAR(q.W, expected.W, 1e-5f);
}

class MenuAvatarPaneTest : public MenusDesignTest
{
protected:
	void SetUp() override
	{
		MenusDesignTest::SetUp();
		if (!device())
			GTEST_SKIP() << "no GL ES context";
	}
	void TearDown() override
	{
		MenuAvatarPane::DestroyAvatarCamera();
		MenusDesignTest::TearDown();
	}
	SceneHost m_host;
};
} // namespace

TEST_F(MenuAvatarPaneTest, CameraIsCreatedOnceWithItsViewAndGoesWithTheNextDestruction)
{
	zad::scene::ISceneManager* scene = device()->getSceneManager();
	const size_t before = scene->getRootSceneNode()->getChildren().size();
	Character hero;
	MakeHero(hero);
	RunLevelWith(&hero);

	MenuAvatarPane::CreateAvatarCamera();
	zad::scene::ICameraSceneNode* camera = MenuAvatarPane::GetCamera();
	ASSERT_NE(camera, nullptr);
	MenuAvatarPane::CreateAvatarCamera();
	EXPECT_EQ(MenuAvatarPane::GetCamera(), camera) << "a second creation keeps the camera";
	// The inventory sheet holds it for every pane user.
	EXPECT_EQ(MenuCharMenu_InvMain::m_inventoryPaneCam, camera);
	EXPECT_EQ(scene->getRootSceneNode()->getChildren().size(), before + 1);

	const zad::core::vector3df position = camera->getPosition();
	const zad::core::vector3df target = camera->getTarget();
	const zad::core::vector3df up = camera->getUpVector();
	EXPECT_EQ(position, zad::core::vector3df(0, -800, 150));
	EXPECT_EQ(target, zad::core::vector3df(0, 0, 150));
	EXPECT_EQ(up, zad::core::vector3df(-1, -1, 0));
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 0.6666667f);
	EXPECT_FLOAT_EQ(camera->getFOV(), 0.644445f);
	EXPECT_FLOAT_EQ(camera->getNearValue(), 10.0f);
	EXPECT_FLOAT_EQ(camera->getFarValue(), 1000.0f);

	MenuAvatarPane::DestroyAvatarCamera();
	EXPECT_EQ(MenuAvatarPane::GetCamera(), nullptr);
	EXPECT_EQ(MenuCharMenu_InvMain::m_inventoryPaneCam, nullptr);
	EXPECT_EQ(scene->getRootSceneNode()->getChildren().size(), before);
	MenuAvatarPane::DestroyAvatarCamera();
	EXPECT_EQ(MenuAvatarPane::GetCamera(), nullptr);
}

TEST_F(MenuAvatarPaneTest, PaneDrawsNothingWithoutAPlayer)
{
	zad::video::IVideoDriver* driver = device()->getVideoDriver();
	MenuAvatarPane::CreateAvatarCamera();
	zad::scene::ISceneManager* scene = device()->getSceneManager();
	zad::scene::ICameraSceneNode* active = scene->getActiveCamera();
	const zad::core::rect<zad::s32> viewport = driver->getViewPort();
	gameswf::render_state state{};
	MenuAvatarPane::RenderCharacterPane(state, nullptr);
	EXPECT_EQ(scene->getActiveCamera(), active);
	EXPECT_EQ(driver->getViewPort(), viewport);
}

TEST_F(MenuAvatarPaneTest, PaneDrawsTheHeroAtTheOriginInItsViewportAndPutsTheLevelViewBack)
{
	MenuManager* menus = MenusWorld::Get().Menus();
	ASSERT_NE(menus, nullptr);
	MenuCharMenu_InvMain* sheet = MenuCharMenu_InvMain::GetInstance();
	ASSERT_TRUE(sheet->IsValidMenu());
	zad::scene::ISceneManager* scene = device()->getSceneManager();
	zad::video::IVideoDriver* driver = device()->getVideoDriver();

	// The hero stands somewhere in the level, heading 1.2 radian; the level camera follows it.
	Character hero;
	MakeHero(hero);
	PaneProbe* probe = new PaneProbe(scene);
	hero.SetRenderObject(new ProbeRender(&hero, probe));
	hero.SetPosition(Point3D<float>(300, -200, 40));
	hero.SetRotation(Point3D<float>(0, 0, 1.2f));
	hero.GetRenderObject()->Update();
	const zad::core::quaternion levelRotation = probe->getRotation();
	RunLevelWith(&hero);
	CameraTarget level;
	level.m_cameraNode = scene->addCameraSceneNode(nullptr, zad::core::vector3df(0, -500, 500), zad::core::vector3df(),
												   -1);
	m_host.camera = &level;
	level.SetActive();
	const zad::core::rect<zad::s32> screen(0, 0, 320, 480);
	driver->setViewPort(screen);

	sheet->GetMovie()->PopAll();
	menus->PushMenu(sheet);
	zad::scene::ICameraSceneNode* paneCamera = MenuCharMenu_InvMain::GetAvatarCamera();
	ASSERT_NE(paneCamera, nullptr);
	sheet->Show();
	EXPECT_EQ(MenuCharMenu_InvMain::GetAvatarCamera(), paneCamera) << "shown twice, one camera";
	gameswf::render_state state{};
	MenuCharMenu_InvMain::RenderCharacterPane(state, sheet);

	// The sample movie's pane spans x 170 to 310 and y 67 to 277 of the 480 x 320 movie:
	// on the portrait buffer x 320 - 277 = 43 to 320 - 67 = 253, and 1.33 times its height
	// centred on x 240: y 100 to 379, which GL counts from the bottom: 480 - 379 = 101.
	const gameswf::character* pane = sheet->GetMovie()->Find("avatarpane", sheet->GetCurrentMenuContext());
	ASSERT_NE(pane, nullptr);
	ASSERT_EQ(probe->draws, 1);
	EXPECT_EQ(probe->viewport[0], 43);
	EXPECT_EQ(probe->viewport[1], 101);
	EXPECT_EQ(probe->viewport[2], 210);
	EXPECT_EQ(probe->viewport[3], 279);
	EXPECT_EQ(probe->camera, paneCamera);
	EXPECT_EQ(probe->position, zad::core::vector3df(0, 0, 0));
	// Turned by -0.5 radian about the vertical axis, whatever the heading.
	expectRotation(probe->rotation, zad::core::quaternion(0, 0, -0.5f));

	// Back in the level's view: the viewport, the level camera, the hero's place and heading.
	GLint viewport[4] = {0, 0, 0, 0};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[0], 0);
	EXPECT_EQ(viewport[1], 0);
	EXPECT_EQ(viewport[2], 320);
	EXPECT_EQ(viewport[3], 480);
	EXPECT_EQ(driver->getViewPort(), screen);
	EXPECT_EQ(scene->getActiveCamera(), level.m_cameraNode);
	EXPECT_EQ(level.GetTarget(), &hero);
	EXPECT_EQ(probe->getAbsolutePosition(), zad::core::vector3df(300, -200, 40));
	expectRotation(probe->getRotation(), levelRotation);

	// Hiding the details sheet takes the camera away while this sheet still shows: its pane
	// then draws nothing.
	MenuCharMenu_InvDetails::GetInstance()->Hide();
	EXPECT_EQ(MenuCharMenu_InvMain::GetAvatarCamera(), nullptr);
	MenuCharMenu_InvMain::RenderCharacterPane(state, sheet);
	EXPECT_EQ(probe->draws, 1);

	sheet->GetMovie()->PopAll();
	m_host.camera = nullptr;
	level.m_cameraNode->remove();
	scene->setActiveCamera(nullptr);
	RunLevelWith(nullptr);
}
