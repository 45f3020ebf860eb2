// The avatar pane's camera on the real device's scene manager (off-screen GL ES): created
// once with its fixed view, kept by a reference of its own, and removed by the next
// destruction; the pane's callback draws nothing and changes nothing without a player.
#include "CZadDeviceSDL.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "MenuAvatarPane.h"
#include "MenusDesignSupport.h"
#include "ObjectHost.h"

#include <cmath>

using namespace menustest;

namespace
{
// Builds the device on the first call only, as a function-local static, and hands the same pointer
// to every test in the process; a null result is kept as well, so a failed creation is not retried
// and each test skips in SetUp.
zad::DozazeviDevice* device()
{
	static zad::DozazeviDevice* made = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480),
														  16, false, false, false, nullptr);
	return made;
}

// Acts as the object host for exactly as long as it lives: the constructor registers it and the
// destructor clears the registration. It reports a loaded, unpaused level with no player, camera
// or world, and gives the device's scene manager, or null when there is no device.
class SceneHost : public IObjectHost
{
public:
	SceneHost() { SetObjectHost(this); }
	~SceneHost() override { SetObjectHost(nullptr); }
	bool HasLevel() override { return true; }
	bool IsLevelLoaded() override { return true; }
	GameObject* GetPlayer() override { return nullptr; }
	CameraTarget* GetLevelCamera() override { return nullptr; }
	int GetConditionIdFromName(const char*) override { return -1; }
	bool DoesMeetCondition(int) override { return true; }
	zad::u32 GetDt() override { return 40; }
	bool IsLevelPaused() override { return false; }
	void AddUnderlayNode(zad::scene::ISceneNode*) override {}
	void RemoveUnderlayNode(zad::scene::ISceneNode*) override {}
	zad::scene::ISceneManager* GetSceneManager() override { return device() ? device()->getSceneManager() : nullptr; }
	IObjectWorld* GetWorld() override { return nullptr; }
};

class MenuAvatarPaneTest : public MenusDesignTest
{
protected:
	// The base SetUp runs first, asserting the design data and setting up the strings, and only
	// then is a missing device turned into a skip.
	void SetUp() override
	{
		MenusDesignTest::SetUp();
		if (!device())
			GTEST_SKIP() << "no GL ES context";
	}
	void TearDown() override
	{
		// Destroys the camera after every test, so a camera made by one test is gone before the
		// next test creates its own.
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
	// Two creations add exactly one node under the root.
	EXPECT_EQ(scene->getRootSceneNode()->getChildren().size(), before + 1);

	const zad::core::vector3df position = camera->getPosition();
	const zad::core::vector3df target = camera->getTarget();
	const zad::core::vector3df up = camera->getUpVector();
	EXPECT_EQ(position, zad::core::vector3df(0, -800, 150));
	EXPECT_EQ(target, zad::core::vector3df(0, 0, 150));
	EXPECT_EQ(up, zad::core::vector3df(-1, -1, 0));
	// 0.6666667 equals 320 / 480, the device's width over its height.
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 0.6666667f);
	EXPECT_FLOAT_EQ(camera->getFOV(), 0.644445f);
	EXPECT_FLOAT_EQ(camera->getNearValue(), 10.0f);
	EXPECT_FLOAT_EQ(camera->getFarValue(), 1000.0f);

	MenuAvatarPane::DestroyAvatarCamera();
	EXPECT_EQ(MenuAvatarPane::GetCamera(), nullptr);
	EXPECT_EQ(scene->getRootSceneNode()->getChildren().size(), before);
	// A second destruction, with no camera left, keeps the camera null.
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
	// A value-initialised render state and a null player: the call must leave both the active
	// camera and the viewport as they were.
	MenuAvatarPane::RenderCharacterPane(state, nullptr);
	EXPECT_EQ(scene->getActiveCamera(), active);
	EXPECT_EQ(driver->getViewPort(), viewport);
}
