#include "AICharacter.h"
#include "AISPlayer.h"
#include "AIShapeScripts.h"
#include "AppTestSupport.h"
#include "ApplicationAI.h"
#include "ApplicationCharacterHost.h"
#include "ApplicationGameRules.h"
#include "ApplicationHosts.h"
#include "ApplicationInteractivesHost.h"
#include "ApplicationLevelHost.h"
#include "ApplicationObjectHost.h"
#include "CZadDeviceSDL.h"
#include "Controller.h"
#include "GameCamera.h"
#include "GameStates.h"
#include "ItemObject.h"
#include "Level.h"
#include "ObjectManager.h"
#include "PhysicalObject.h"
#include "PhysicalWorld.h"
#include "ProjectileManager.h"
#include "RenderObject.h"
#include "SavegameManager.h"
#include "SceneNodeUtils.h"
#include "StateMachine.h"

#include <GLES/gl.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
bool hasFactory(const char* gameType)
{
	for (const ObjectManager::CreationRow& row : ObjectManager::objectCreationMap)
		if (row.gameType && std::strcmp(row.gameType, gameType) == 0)
			return row.factory != nullptr;
	return false;
}

//! A fresh object of the creation row's class; null when the row has no factory.
ObjectBase* createdBy(const char* gameType)
{
	for (const ObjectManager::CreationRow& row : ObjectManager::objectCreationMap)
		if (row.gameType && row.factory && std::strcmp(row.gameType, gameType) == 0)
			return row.factory();
	return nullptr;
}

bool fileExists(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

//! The game on the real device, drawing off-screen, over a copy of the level data folder.
class ApplicationWiringTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		setenv("LC_ALL", "C", 1);
		ASSERT_EQ(0, zadtest::runCommand("cp -R '" + std::string(APP_LEVEL_ROOT_DIR) + "/.' '" + root() + "'"));
		device = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480), 16);
		if (!device || !device->getVideoDriver())
			GTEST_SKIP() << "no GL ES device on this machine";
	}
	void TearDown() override
	{
		// As in the game the device lives until the process ends (see DeviceTest).
		if (device)
			s_devices->push_back(device);
		unsetenv("LC_ALL");
	}

	std::string root() const { return folder.data() + "/.."; }

	//! Logo, splash and every start-up step; false when start-up did not end.
	bool startUp(Application& app)
	{
		return startUpApplication(app, clock, device);
	}

	//! Never destroyed, so the devices stay reachable until the leak check at exit.
	static std::vector<zad::DozazeviDevice*>* s_devices;
	AppFolder folder;
	ManualClock clock;
	zad::DozazeviDevice* device = nullptr;
};
std::vector<zad::DozazeviDevice*>* ApplicationWiringTest::s_devices = new std::vector<zad::DozazeviDevice*>();
} // namespace

TEST_F(ApplicationWiringTest, StartUpEndsWithEveryHostAndLinkInstalled)
{
	const ColladaRenderObject::SceneLoader defaultLoader = ColladaRenderObject::s_loader;
	Application app;
	ASSERT_TRUE(startUp(app));

	EXPECT_EQ(&app, GetApplicationHostsOwner());
	EXPECT_EQ(GetApplicationObjectHost(&app), GetObjectHost());
	EXPECT_EQ(static_cast<LevelHost*>(GetApplicationLevelHost(&app)), &GetLevelHost());
	EXPECT_EQ(&app, GetApplicationLevelHost(nullptr)->GetApp());
	EXPECT_EQ(GetApplicationGameRules(&app), GetGameRules());
	EXPECT_EQ(GetApplicationCharacterHost(&app), GetCharacterHost());
	EXPECT_EQ(GetApplicationInteractivesHost(&app), &GetInteractivesHost());
	for (const char* row : {"Character", "Player", "Item", "Door", "SpawnPoint", "TriggerZone", "RoomZone", "Projectile"})
		EXPECT_TRUE(hasFactory(row)) << row;
	// An item element of a level file makes a bag before any level pre-caches the pool.
	ObjectBase* item = createdBy("Item");
	EXPECT_NE(nullptr, dynamic_cast<ItemObject*>(item));
	delete item;
	// The AI's rows replace the plain character rows, and its combat music plays through the app.
	for (const char* row : {"Character", "Player"})
	{
		ObjectBase* built = createdBy(row);
		EXPECT_NE(nullptr, dynamic_cast<AICharacter*>(built)) << row;
		delete built;
	}
	EXPECT_NE(nullptr, AISPlayer::s_musicPlayer);

	ASSERT_NE(nullptr, app.m_physicalWorld);
	EXPECT_EQ(device->getSceneManager(), GetSceneNodeUtilsSceneManager());
	EXPECT_NE(defaultLoader, ColladaRenderObject::s_loader);
	ASSERT_NE(nullptr, ItemObject::s_dropWorld);
	EXPECT_EQ(PhysicalWorld::TILE_SIZE, ItemObject::s_dropWorld->GetTileSize());
	// A bag's sensor is the round, moving item sensor of the application's physical world.
	{
		app.m_physicalWorld->load(-100, -100, 100, 100);
		ItemObject bag;
		bag.SetRelativeAABB(aabb<float>(-20, -20, 0, 20, 20, 10));
		bag.UpdateAbsoluteAABB();
		IPhysicalObject* sensor = ItemObject::s_dropWorld->CreateItemSensor(&bag);
		const POItem* item = dynamic_cast<POItem*>(sensor);
		ASSERT_NE(nullptr, item);
		ASSERT_NE(nullptr, item->getBody());
		EXPECT_EQ(b2_dynamicBody, item->getBody()->GetType());
		ASSERT_NE(nullptr, item->getSensorShape());
		EXPECT_EQ(b2Shape::e_circle, item->getSensorShape()->GetShape()->GetType());
		delete sensor;
		app.m_physicalWorld->clear();
	}

	// The hosts answer from the application: its frame time and its physical world.
	EXPECT_EQ(app.GetDt(), GetObjectHost()->GetDt());
	EXPECT_EQ(app.m_physicalWorld->getObjectWorld(), GetObjectHost()->GetWorld());
	EXPECT_EQ(device->getSceneManager(), GetObjectHost()->GetSceneManager());
	EXPECT_FALSE(GetObjectHost()->HasLevel());
	EXPECT_EQ(nullptr, GetObjectHost()->GetPlayer());

	app.Quit();
	// Quitting gives every layer back its "none" answers and the object layer its loader.
	EXPECT_EQ(nullptr, GetApplicationHostsOwner());
	EXPECT_EQ(nullptr, GetObjectHost());
	EXPECT_EQ(nullptr, GetGameRules());
	EXPECT_EQ(nullptr, GetCharacterHost());
	EXPECT_EQ(nullptr, ItemObject::s_dropWorld);
	EXPECT_EQ(nullptr, AISPlayer::s_musicPlayer);
	EXPECT_EQ(nullptr, AIBrain::s_scriptHost);
	EXPECT_EQ(nullptr, GetSceneNodeUtilsSceneManager());
	EXPECT_EQ(defaultLoader, ColladaRenderObject::s_loader);
}

TEST_F(ApplicationWiringTest, LevelStateLoadsTheLevelRunsItAndUnloadsIt)
{
	Application app;
	ASSERT_TRUE(startUp(app));
	ApplicationLevelHost* host = GetApplicationLevelHost(nullptr);

	app.LoadLevel("050_TEST_gvmerge.xml", 0);
	int frames = 0;
	while (GSLevel::s_gsLevel.m_phase != 4 && frames < 600)
	{
		app.Update();
		++frames;
	}
	ASSERT_EQ(4, GSLevel::s_gsLevel.m_phase) << "the level did not load in " << frames << " frames";
	Level* level = Application::GetCurrentLevel();
	ASSERT_NE(nullptr, level);
	EXPECT_EQ(Level::k_loaded, level->GetState());
	EXPECT_TRUE(level->IsStarted());
	// Steps 0 to 32 take a frame each at least, and the level file and set-up take more.
	EXPECT_GT(frames, Level::k_loaded);
	EXPECT_EQ(100, host->GetLoadingPercentage());
	EXPECT_FALSE(Controller::s_blocked);
	EXPECT_TRUE(GetObjectHost()->HasLevel());
	EXPECT_TRUE(GetObjectHost()->IsLevelLoaded());

	// The level's properties reached the subsystems: the camera rig with its clip distances,
	// the physical world, the level's objects and the save slot with the level to resume.
	// The level's fog ("1, 0, 0" from 10 to 300) reaches GL red first.
	GLfloat fog[4] = {-1, -1, -1, -1};
	glGetFloatv(GL_FOG_COLOR, fog);
	EXPECT_FLOAT_EQ(1.0f, fog[0]);
	EXPECT_FLOAT_EQ(0.0f, fog[1]);
	EXPECT_FLOAT_EQ(0.0f, fog[2]);
	EXPECT_FLOAT_EQ(1.0f, fog[3]);
	GLfloat fogEnd = 0;
	glGetFloatv(GL_FOG_END, &fogEnd);
	EXPECT_FLOAT_EQ(300.0f, fogEnd);

	ASSERT_NE(nullptr, host->GetCamera());
	EXPECT_EQ(host->GetCamera(), GetObjectHost()->GetLevelCamera());
	EXPECT_EQ(5.0f, host->GetLevelCameraNear());
	EXPECT_NE(nullptr, app.m_physicalWorld->getBox2DWorld());
	// The entry 0 placeholder, the level file's objects and the collision map's.
	EXPECT_GT(app.m_objectManager->GetEntries().size(), 1u);
	ASSERT_NE(nullptr, app.m_savegameManager->getSlotFile());
	EXPECT_EQ("050_TEST_gvmerge.xml", app.m_savegameManager->m_levelName);
	EXPECT_EQ("Nameless", app.m_savegameManager->m_characterName);
	// The level's AI links: the script manager answers the hooks, the level's projectile pool
	// (pre-cached while loading) serves the skills.
	EXPECT_NE(nullptr, AIBrain::s_scriptHost);
	ASSERT_NE(nullptr, CharAISkillScript::s_projectiles);
	EXPECT_EQ(GetLevelProjectiles(), CharAISkillScript::s_projectiles);
	EXPECT_EQ(1u, CharAISkillScript::s_projectiles->GetPool().size());

	const zad::s32 before = app.m_frameCount;
	for (int i = 0; i < 100; ++i)
		app.Update();
	EXPECT_EQ(before + 100, app.m_frameCount);

	// The combat music plays as the application's music and beat; when it ends the level's own
	// music is back (none for a level without one) and the beat is off.
	const int levelMusic = host->GetLevelMusicRow();
	const int combatMusic = levelMusic == 2 ? 3 : 2;
	ASSERT_NE(nullptr, AISPlayer::s_musicPlayer);
	AISPlayer::s_musicPlayer->PlayCombatMusic(combatMusic, 5);
	EXPECT_EQ(combatMusic, app.m_musicSound);
	EXPECT_EQ(5, app.m_beatSound);
	AISPlayer::s_musicPlayer->StopCombatMusic();
	EXPECT_EQ(levelMusic, app.m_musicSound);
	EXPECT_EQ(-1, app.m_beatSound);
	EXPECT_EQ(level, Application::GetCurrentLevel());
	EXPECT_EQ(Level::k_loaded, level->GetState());

	// Leaving the level: the slot is saved and closed, and nothing of the level stays.
	app.GoToMainMenu();
	app.Update();
	app.Update();
	EXPECT_EQ(nullptr, Application::GetCurrentLevel());
	EXPECT_FALSE(GetObjectHost()->HasLevel());
	EXPECT_EQ(nullptr, host->GetCamera());
	EXPECT_EQ(nullptr, app.m_savegameManager->getSlotFile());
	EXPECT_TRUE(fileExists(folder.data() + "/RUR_000.savegame"));
	EXPECT_EQ(1u, app.m_objectManager->GetEntries().size());
	EXPECT_EQ(nullptr, app.m_physicalWorld->getBox2DWorld());
	EXPECT_EQ(0u, app.m_physicalWorld->getFloorCount());
	// Nor of its AI: no pool, no hook call, no member of the turn queue.
	EXPECT_EQ(nullptr, CharAISkillScript::s_projectiles);
	EXPECT_EQ(0u, CharAI::s_externScriptCallQueue.GetSize());
	EXPECT_TRUE(CharAI::s_updateQueue.GetQueue().empty());
	app.Quit();
}

TEST(ApplicationHostsTest, HintFlagsAreTheSlotBytesAndFlagsPastThemAreIgnored)
{
	AppFolder folder;
	Application app;
	app.InitSDL(nullptr, 0, 0, 320, 480);
	ASSERT_NE(nullptr, app.m_savegameManager);
	IGameRules* rules = GetGameRules();
	ASSERT_EQ(GetApplicationGameRules(&app), rules);
	std::memset(app.m_savegameManager->m_tutorialFlags, 0, sizeof(app.m_savegameManager->m_tutorialFlags));
	const struct
	{
		int flag;
		bool stored;
	} cases[] = {{0, true}, {3, true}, {7, true}, {8, false}, {63, false}, {-1, false}, {1000, false}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.flag);
		rules->SetTutorialFlag(c.flag, true);
		EXPECT_EQ(c.stored, rules->GetTutorialFlag(c.flag));
		if (c.stored)
		{
			EXPECT_EQ(1, app.m_savegameManager->m_tutorialFlags[c.flag]);
			rules->SetTutorialFlag(c.flag, false);
			EXPECT_FALSE(rules->GetTutorialFlag(c.flag));
		}
	}
	// The difficulty row always exists once the save manager does ("NORMAL" by default).
	EXPECT_EQ(&app.m_savegameManager->getDifficultyData(), rules->GetDifficultyData());
	// No slot is open before a level loads: nothing to save, and nothing is written.
	EXPECT_EQ(nullptr, rules->GetSlotFile());
	rules->SaveGame();
	EXPECT_EQ(nullptr, app.m_savegameManager->getSlotFile());
	// The current character row lives in the open slot: none without one, kept in it once open.
	const int before = app.m_savegameManager->m_characterClass;
	EXPECT_EQ(-1, rules->GetCurrentCharacterRow());
	rules->SetCurrentCharacterRow(4);
	EXPECT_EQ(before, app.m_savegameManager->m_characterClass);
	app.m_savegameManager->loadSavegame(3u);
	ASSERT_NE(nullptr, app.m_savegameManager->getSlotFile());
	rules->SetCurrentCharacterRow(4);
	EXPECT_EQ(4, app.m_savegameManager->m_characterClass);
	EXPECT_EQ(4, rules->GetCurrentCharacterRow());
	app.m_savegameManager->unloadSavegame();
	app.Quit();
	EXPECT_EQ(nullptr, GetGameRules());
}

TEST(ApplicationHostsTest, LevelHostRequestsRestartAndEndOfGameThroughTheStateMachine)
{
	AppFolder folder;
	Application app;
	app.InitSDL(nullptr, 0, 0, 320, 480);
	app.m_stateMachine = new StateMachine();
	LevelHost& host = GetLevelHost();
	// Without a level there is nothing to restart.
	host.RestartLevel();
	EXPECT_FALSE(app.m_stateMachine->hasStateInQueue(666));
	EXPECT_FALSE(host.IsLevelStateOnTop());

	app.LoadLevel("a.xml", 2);
	app.m_stateMachine->update(0);
	ASSERT_TRUE(host.IsLevelStateOnTop());
	ASSERT_NE(nullptr, host.GetCurrentLevel());
	// A script's restart is a request: the level is still the same one until the next update.
	Level* const before = host.GetCurrentLevel();
	host.RestartLevel();
	EXPECT_EQ(before, host.GetCurrentLevel());
	EXPECT_TRUE(app.m_stateMachine->hasStateInQueue(666));
	app.m_stateMachine->update(0);
	ASSERT_NE(nullptr, host.GetCurrentLevel());
	EXPECT_EQ("a.xml", host.GetCurrentLevel()->GetFileName());
	EXPECT_EQ(2, host.GetCurrentLevel()->GetEntry());

	host.EndGame();
	app.m_stateMachine->update(0);
	EXPECT_EQ(&GSEndGame::s_inst, app.m_stateMachine->getTop());
	EXPECT_EQ(nullptr, host.GetCurrentLevel());
	app.Quit();
}
