// On screen: a monster drawn from a ".bdae" scene stays drawn while it dies (its death row
// is what the animator plays) and disappears from the screen when it despawns.
#include "ActorTestSupport.h"
#include "AppPath.h"
#include "GLPixels.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "LevelHarness.h"
#include "MonsterLevel.h"
#include "ObjectManager.h"

#include <cstring>

using namespace actortest;
using namespace zad;

namespace
{
//! Loose files resolve under the fixture folder written at build time.
class FixtureFolder
{
public:
	FixtureFolder()
	{
		// The whole buffer is saved and restored in the destructor, so later tests see the
		// original path. As a member built with the fixture, the folder is already in place when
		// SetUp opens the level.
		std::memcpy(m_saved, g_appPath, sizeof(m_saved));
		const std::string root = std::string(ZAD_ACTOR_FIXTURES) + "/";
		// strncpy stops one byte short of the buffer end.
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
	}
	~FixtureFolder() { std::memcpy(g_appPath, m_saved, sizeof(m_saved)); }

private:
	char m_saved[256];
};

class ActorsOnScreen : public ActorTables
{
protected:
	void SetUp() override
	{
		ActorTables::SetUp();
		SetUpMonsterRows();
		m_level = OpenMonsterLevel();
		// Without a scene manager there is no GL device; the test then skips, and TearDown does
		// not touch the camera, which stays null.
		if (!m_level->sceneManager())
			return;
		scene::ISceneManager* smgr = m_level->sceneManager();
		// The camera sits 600 units up the z axis, looking at the origin where the monster spawns,
		// with y as up.
		m_camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 600), core::vector3df(0, 0, 0));
		m_camera->setUpVector(core::vector3df(0, 1, 0));
		smgr->setActiveCamera(m_camera);
		// The clear colour has no red, so a red channel over 200 at the centre can only come from
		// something drawn there.
		smgr->getVideoDriver()->setClearColor(video::SColor(255, 0, 0, 0));
	}
	void TearDown() override
	{
		if (m_level && m_level->sceneManager())
		{
			// The camera is taken off the scene manager before it is removed, so the manager is
			// not left holding a removed node.
			m_level->sceneManager()->setActiveCamera(nullptr);
			m_camera->remove();
		}
		m_level.reset();
		PropertyMap::DestroyPropertyMaps();
		ActorTables::TearDown();
	}
	void Draw()
	{
		video::IVideoDriver* driver = m_level->sceneManager()->getVideoDriver();
		driver->beginScene();
		driver->clearBuffers(3);
		m_level->sceneManager()->drawAll();
		driver->endScene();
	}
	bool CentreLit()
	{
		// Only the pixel at the window centre is read, where the monster at the origin lands on
		// screen.
		return zadtest::readPixel(zadtest::kWindowWidth / 2, zadtest::kWindowHeight / 2).getRed() > 200u;
	}

	FixtureFolder m_folder;
	std::unique_ptr<levelharness::LevelHarness> m_level;
	scene::ICameraSceneNode* m_camera = nullptr;
};
} // namespace

TEST_F(ActorsOnScreen, AKilledMonsterPlaysItsDeathAndDisappearsAtDespawn)
{
	if (!m_level->sceneManager())
		GTEST_SKIP() << "no GL ES context";
	ObjectHandle handle;
	Character* monster = SpawnMonster(*m_level, "quad.bdae", handle);
	ASSERT_NE(monster, nullptr);
	ASSERT_EQ(monster->m_kind, Character::k_kindMonster);
	ASSERT_NE(monster->GetRenderObject(), nullptr);
	ASSERT_NE(monster->GetRenderObject()->GetNode(), nullptr) << "quad.bdae did not load";
	// A step before the first draw lets the level update the freshly spawned monster.
	m_level->step();
	Draw();
	EXPECT_TRUE(CentreLit()) << "alive and drawn";

	monster->CTRL_Kill();
	ASSERT_TRUE(monster->SM_IsDead());
	EXPECT_EQ(monster->ANIM_GetLevelEntry(0).row, R_DEATH) << "the death row plays";
	// Three frames into dying, the monster is still drawn and has not moved from the origin.
	m_level->stepFrames(3);
	Draw();
	EXPECT_TRUE(CentreLit()) << "drawn while dying";
	EXPECT_EQ(monster->GetPosition(), Point3D<float>(0, 0, 0));

	// No timeline runs the clip here, so the end is called by hand; the despawn in turn waits for
	// its own call.
	monster->ANIM_OnClipEnded(); // the render object's timeline: the death clip ended
	m_level->stepFrames(51);	 // the body goes, 2000 ms later the despawn starts
	ASSERT_EQ(monster->SM_GetState(), CharStateMachine::CS_DESPAWN);
	EXPECT_EQ(monster->ANIM_GetLevelEntry(0).row, R_DESPAWN);
	Draw();
	EXPECT_TRUE(CentreLit()) << "drawn while despawning";

	monster->ANIM_OnClipEnded(); // the despawn clip ended
	m_level->step();
	Draw();
	EXPECT_FALSE(CentreLit()) << "gone from the screen";
	// The object is only gone from its handle after further frames, not at the step that hid it.
	m_level->stepFrames(2);
	EXPECT_EQ(handle.GetObject(), nullptr);
	Draw();
	EXPECT_FALSE(CentreLit());
}
