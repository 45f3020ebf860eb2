/*
 * Runs the application side of a level: the numbered loading steps, each frame's update of the
 * level's systems, the unload and the teardown. It also answers scripts' requests for the clock,
 * saves, texts, music, the level camera, actors and doors. A single file-local
 * ApplicationLevelHost is bound by GetApplicationLevelHost, and most methods return a neutral
 * value while it is unbound. The host owns the level camera: step 20 makes it, and unload,
 * teardown, a repeated load and destruction delete it. Actor commands arrive as generic script
 * commands, are sorted by command id and are downcast to their concrete struct.
 */
#include "ApplicationLevelHost.h"

#include "AICharacter.h"
#include "AnimManager.h"
#include "Application.h"
#include "ApplicationAI.h"
#include "Character.h"
#include "Controller.h"
#include "Door.h"
#include "DozazeviDevice.h"
#include "FileSystemIPhone.h"
#include "GameCamera.h"
#include "GameStates.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "ItemManager.h"
#include "Level.h"
#include "MenuLoading.h"
#include "MenuManager.h"
#include "MenuWorldMap.h"
#include "MenuHUD.h"
#include "HUDLayoutBase.h"
#include "ObjectManager.h"
#include "PhysicalWorld.h"
#include "SColor.h"
#include "ScriptCmdData.h"
#include "SavegameManager.h"
#include "SoundManager.h"
#include "SpawnPoint.h"
#include "StateMachine.h"
#include "StringManager.h"
#include "VisualFXManager.h"
#include "os.h"

namespace
{
// The physical world's bounds for a level, in game units.
const float k_worldMin = -500.0f;
const float k_worldMax = 500.0f;
const float k_fogDensity = 0.01f;
// String ids of the item names whose glyphs a level preloads.
const int k_firstItemName = 20481;
// The range is inclusive, so _preloadDisplayGlyphs loads 20642 - 20481 + 1 = 162 item names.
const int k_lastItemName = 20642;

// Command ids of the actor and door commands the host carries out.
enum ActorCommand
{
	k_cmdAIEnableTimer = 28,
	k_cmdAIResetTimer = 29,
	k_cmdAIDoSkill = 30,
	k_cmdAISetHP = 31,
	k_cmdAIChangeScript = 32,
	k_cmdPlayActorAnim = 39,
	k_cmdSetActorMaster = 41,
	k_cmdOpenDoor = 42,
	k_cmdCloseDoor = 43
};
// Character properties the level reads: current HP (8.8 fixed point), "Level", "DeathCount".
const int k_propHP = 25;
const int k_propDeathCount = 17;
// PlayActorAnim plays animation-table row slot + 2.
const int k_actorAnimRowOffset = 2;

// Starts unbound; GetApplicationLevelHost binds it to the application.
ApplicationLevelHost s_host(nullptr);

//! The registered object of that exact name, without creating one.
ObjectHandle objectNamed(const std::string& name)
{
	ObjectManager* const objects = ObjectManager::GetInstance();
	// An empty name gives an empty handle without asking the object manager.
	return objects && !name.empty() ? objects->GetObjectByName(name.c_str(), false) : ObjectHandle();
}

Character* asCharacter(ObjectBase* object)
{
	// The category test runs first, so objects of other categories are rejected without a cast; a
	// character-category object of another class still gives null.
	return object && object->GetCategory() == OBJCAT_CHARACTER ? dynamic_cast<Character*>(object) : nullptr;
}

Door* asDoor(ObjectBase* object)
{
	return object && object->GetCategory() == OBJCAT_DOOR ? dynamic_cast<Door*>(object) : nullptr;
}

//! The hook commands act on the AI of the running hook's character and on nothing otherwise.
void runHookCommand(const Structs::ScriptCmd& data)
{
	// With no running hook the command is dropped, because the hook's character is the default
	// subject of every command below.
	Character* const running = CharAI::GetRunningExternalScriptCharacter();
	if (!running)
		return;
	switch (data.commandId)
	{
	case k_cmdAIEnableTimer:
		if (const auto* d = dynamic_cast<const Structs::AIEnableTimer*>(&data))
			running->AICmd_EnableTimer(d->on);
		break;
	case k_cmdAIResetTimer:
		// ResetTimer carries no data, so it needs no downcast.
		running->AICmd_ResetTimer();
		break;
	case k_cmdAISetHP:
		if (const auto* d = dynamic_cast<const Structs::AISetHP*>(&data))
			running->AICmd_SetHP(d->percentage);
		break;
	case k_cmdAIChangeScript:
		if (const auto* d = dynamic_cast<const Structs::AIChangeScript*>(&data))
		{
			Character* who = running;
			// A named character replaces the running one. A name that matches no character drops
			// the command instead of falling back to the running character.
			if (!d->character.empty())
			{
				ObjectHandle named = objectNamed(d->character);
				who = asCharacter(named.GetObject());
			}
			if (who)
				who->AICmd_ChangeScript(d->hookSet.c_str());
		}
		break;
	case k_cmdAIDoSkill:
		if (const auto* d = dynamic_cast<const Structs::AIDoSkill*>(&data))
		{
			GameObject* target = nullptr;
			// An empty target name means the skill is used with a null target.
			if (!d->target.empty())
			{
				ObjectHandle named = objectNamed(d->target);
				target = named;
			}
			running->AICmd_DoSkill(d->skill, target);
		}
		break;
	default:
		break;
	}
}

//! SetActorMaster: a character actor takes a game object as its master, with the two flags.
void setActorMaster(const Structs::ScriptCmd& data)
{
	const auto* d = dynamic_cast<const Structs::SetActorMaster*>(&data);
	// A command whose struct doesn't match its id is ignored.
	if (!d)
		return;
	ObjectHandle actorHandle = objectNamed(d->actor);
	ObjectHandle masterHandle = objectNamed(d->master);
	Character* const actor = asCharacter(actorHandle.GetObject());
	GameObject* const master = masterHandle;
	// Both names must resolve: the actor to a character, the master to any game object.
	if (!actor || !master)
		return;
	actor->AI_SetMaster(master);
	// Bound to the master, the actor forgets it when it dies and no longer respawns.
	actor->m_forgetMaster = d->boundToMaster;
	// Only AI characters have a brain to hold the two flags; other characters get just the master
	// and m_forgetMaster.
	if (AICharacter* ai = dynamic_cast<AICharacter*>(actor))
	{
		ai->Brain().m_dieWithMaster = d->dieWithMaster;
		ai->Brain().m_boundToMaster = d->boundToMaster;
	}
}

//! Opens or closes the named door (at once while skipping); the door acted on, or none.
ObjectHandle moveDoor(const Structs::ScriptCmd& data, bool open, bool skipping)
{
	const std::string* name = nullptr;
	// The door name can come from either struct, so one helper serves both commands; the open
	// argument decides the direction, not the struct type.
	if (const auto* d = dynamic_cast<const Structs::OpenDoor*>(&data))
		name = &d->door;
	else if (const auto* d = dynamic_cast<const Structs::CloseDoor*>(&data))
		name = &d->door;
	if (!name)
		return ObjectHandle();
	ObjectHandle handle = objectNamed(*name);
	Door* const door = asDoor(handle.GetObject());
	if (!door)
		return ObjectHandle();
	if (open)
		door->Open(skipping);
	else
		door->Close(skipping);
	return handle;
}

//! Whether the character's animator still plays (or is about to start) the row.
bool isPlayingRow(const Character& character, int row)
{
	// Checking the pending animation first lets a wait block even before the animator has started
	// the row.
	if (character.m_pendingAnim == row)
		return true;
	// Only the animator's layer 0 entry is compared.
	return !character.ANIM_IsStopped() && character.ANIM_GetLevelEntry(0).row == row;
}

zad::scene::ISceneManager* sceneOf(const Application* app)
{
	return app && app->m_device ? app->m_device->getSceneManager() : nullptr;
}
} // namespace

ApplicationLevelHost* GetApplicationLevelHost(Application* app)
{
	// A null app leaves the current binding in place and just returns the host; unbinding goes
	// through Bind(nullptr).
	if (app)
		s_host.Bind(app);
	return &s_host;
}

ApplicationLevelHost::~ApplicationLevelHost()
{
	_deleteCamera();
}

Level* ApplicationLevelHost::GetCurrentLevel()
{
	return Application::GetCurrentLevel();
}

int ApplicationLevelHost::GetLevelMusicRow()
{
	const Level* level = GetCurrentLevel();
	return level ? level->GetMusicRow() : -1;
}

float ApplicationLevelHost::GetLevelCameraNear()
{
	const Level* level = GetCurrentLevel();
	// With no level, the base class's values apply.
	return level ? static_cast<float>(level->GetCameraNear()) : LevelHost::GetLevelCameraNear();
}

float ApplicationLevelHost::GetLevelCameraFar()
{
	const Level* level = GetCurrentLevel();
	return level ? static_cast<float>(level->GetCameraFar()) : LevelHost::GetLevelCameraFar();
}

FileSystemBase* ApplicationLevelHost::GetFileSystem()
{
	// Falls back to the base file system when the application has none.
	return m_app && m_app->m_fileSystem ? m_app->m_fileSystem : LevelHost::GetFileSystem();
}

Savegame* ApplicationLevelHost::GetSlotFile()
{
	return m_app && m_app->m_savegameManager ? m_app->m_savegameManager->getSlotFile() : nullptr;
}

// ---- loading ------------------------------------------------------------------------------

void ApplicationLevelHost::LoadStep(Level& level, int step)
{
	if (!m_app)
		return;
	zad::scene::ISceneManager* scene = sceneOf(m_app);
	// Steps that are not listed do nothing here. Later steps build on earlier ones: step 30 aims
	// the camera made in step 20, after the first simulation in step 29.
	switch (step)
	{
	case 0:
		// Sounds from the previous screen stop before the level's sounds are allowed.
		m_app->StopAllSounds();
		m_app->m_soundAllowed = true;
		break;
	case 1:
		if (m_app->IsMenuManagerLoaded())
			MenuManager::GetInstance()->PushMenu(MenuLoading::GetInstance());
		break;
	case 3:
		if (SavegameManager* saves = m_app->m_savegameManager)
		{
			// A slot that is already loaded is kept. Otherwise the selected slot is loaded, or
			// slot 0 with a default name when m_currentSlot is below 0.
			if (!saves->getSlotFile())
			{
				const bool selected = saves->m_currentSlot >= 0;
				saves->loadSavegame(selected ? static_cast<unsigned int>(saves->m_currentSlot) : 0u);
				if (!selected)
					saves->m_characterName = "Nameless";
			}
			// The level's file and entry are stored in the manager so that they are there when the
			// save is next written.
			saves->m_levelName = level.GetFileName();
			saves->m_levelEntry = level.GetEntry();
		}
		break;
	case 4:
		VisualFXManager::s_inst.BuildLibraries();
		break;
	case 5:
		// The physical world gets its bounds before the level AI begins.
		PrepareWorld();
		BeginLevelAI(m_app->m_objectManager);
		break;
	case 15:
		if (level.GetPlayer() && m_app->m_objectManager)
			SpawnPoint::PlacePlayerAtEntry(*m_app->m_objectManager, level.GetPlayer(), level.GetEntry());
		break;
	case 20:
		_loadCamera(level);
		break;
	case 21:
		if (scene)
			scene->update(0.0f, false);
		break;
	case 27:
		// GetExistingInstance won't create a menu manager; the glyph preload below needs a loaded
		// one.
		if (MenuManager* menus = MenuManager::GetExistingInstance())
			menus->CacheStrings();
		if (m_app->IsMenuManagerLoaded())
			_preloadDisplayGlyphs(level);
		break;
	case 28:
		ItemManager::s_inst.PreCache();
		PreCacheLevelAI();
		break;
	case 29:
		_firstSimulation(level);
		break;
	case 30:
		if (m_camera)
		{
			// The camera is aimed at the player again after the first simulation. Then the scene
			// and the camera get one update so their positions are current before the level shows.
			m_camera->SetTarget(level.GetPlayer(), 0);
			m_camera->SetActive();
		}
		if (scene)
			scene->update(0.0f, false);
		if (m_camera)
			m_camera->Update();
		break;
	case 32:
		if (MenuManager* menus = MenuManager::GetExistingInstance())
			if (MenuLoading::GetInstance()->IsVisible())
				menus->PopMenu(MenuLoading::GetInstance());
		// Unbalanced hides of an earlier level must not keep the display down.
		if (m_app->IsMenuManagerLoaded())
		{
			MenuHUD::GetInstance()->m_showCount = 0;
			MenuHUD::GetInstance()->Show();
		}
		break;
	default:
		break;
	}
}

void ApplicationLevelHost::SetLoadingPercentage(int percent)
{
	// The percentage is kept even when there is no menu manager to show it.
	m_loadingPercentage = percent;
	if (MenuManager::GetExistingInstance())
		MenuLoading::GetInstance()->SetPercentage(percent);
}

void ApplicationLevelHost::_preloadDisplayGlyphs(Level& level)
{
	MenuHUD* hud = MenuHUD::GetInstance();
	// The HUD's own glyphs are preloaded even when no layout or string manager exists for the
	// names.
	hud->PreloadGlyphs();
	MenuHUDBase* layout = hud->GetCurrentLayout();
	StringManager* strings = m_app->GetStringManager();
	ObjectManager* objects = m_app->m_objectManager;
	if (!layout || !strings)
		return;
	// The names the target panel may show: villagers, bosses and enemies of this level.
	if (objects)
		for (const auto& entry : objects->GetEntries())
		{
			Character* c = dynamic_cast<Character*>(entry.second.object);
			// The raw value of property 14 is used as a string id; a negative value means no name
			// is preloaded.
			const zad::s32 nameId = c ? c->PROPS_GetRaw(14) : -1;
			if (!c || c == level.GetPlayer() || nameId < 0)
				continue;
			const char* name = strings->getString(nameId);
			// Merchants and villagers go in as NPC names and bosses and mini-bosses as boss names;
			// every other non-player character goes in as an enemy name.
			if (c->m_kind == Character::k_kindMerchant || c->m_kind == Character::k_kindVillager)
				layout->PreloadNPCName(name);
			else if (c->IsBoss() || c->IsMiniBoss())
				layout->PreloadBossName(name);
			else
				layout->PreloadEnemyName(name);
		}
	// The item names that pick-up messages show.
	for (int id = k_firstItemName; id <= k_lastItemName; ++id)
		layout->PreloadItemName(strings->getString(id));
}

void ApplicationLevelHost::_loadCamera(Level& level)
{
	// Any earlier camera is deleted first, so a repeated step 20 doesn't leave the previous one
	// allocated.
	_deleteCamera();
	m_camera = new CameraTarget();
	m_camera->Load(level.GetCameraFile().c_str(), level.GetCameraName().c_str());
	// Near and far are kept in the host so that CameraSetNear and CameraSetFar can each change one
	// and pass the other on unchanged.
	m_cameraNear = static_cast<float>(level.GetCameraNear());
	m_cameraFar = static_cast<float>(level.GetCameraFar());
	m_camera->SetData(k_cameraFov, k_cameraAspect, m_cameraNear, m_cameraFar, false);
	m_camera->SetActive();
	m_camera->PlayAnim("Idle", false, Point3D<float>(0, 0, 0));
	m_camera->SetTarget(level.GetPlayer(), 0);
}

void ApplicationLevelHost::_firstSimulation(Level& level)
{
	// Runs the frame update without the visual effects and the AI turn, so objects, physics and
	// camera have taken one step before the level starts.
	if (zad::scene::ISceneManager* scene = sceneOf(m_app))
	{
		const Point3D<float>& ambient = level.GetAmbientColor();
		scene->setAmbientLight(zad::video::SColorf(ambient.x, ambient.y, ambient.z, 1.0f));
	}
	if (m_app->m_objectManager)
		m_app->m_objectManager->Update(1);
	if (m_app->m_physicalWorld)
		m_app->m_physicalWorld->update(m_app->GetDt());
	if (m_camera)
		m_camera->Update();
}

void ApplicationLevelHost::LoadFloor(const char* navigationPath)
{
	if (m_app && m_app->m_physicalWorld)
		m_app->m_physicalWorld->loadFloor(navigationPath);
}

void ApplicationLevelHost::SetFog(unsigned int argb, float start, float end)
{
	zad::video::IVideoDriver* driver = m_app ? m_app->GetVideoDriver() : nullptr;
	if (driver)
		driver->setFog(zad::video::SColor::fromARGB(argb), true, start, end, k_fogDensity, false, false);
}

void ApplicationLevelHost::PrepareWorld()
{
	// The world is a square from -500 to 500 on both axes.
	if (m_app && m_app->m_physicalWorld)
		m_app->m_physicalWorld->load(k_worldMin, k_worldMin, k_worldMax, k_worldMax);
}

// ---- the loaded level's frame -------------------------------------------------------------

void ApplicationLevelHost::UpdateLevelSystems(Level& level)
{
	// Does nothing at all while unbound, not even the effects and AI updates.
	if (!m_app)
		return;
	if (zad::scene::ISceneManager* scene = sceneOf(m_app))
	{
		const Point3D<float>& ambient = level.GetAmbientColor();
		scene->setAmbientLight(zad::video::SColorf(ambient.x, ambient.y, ambient.z, 1.0f));
	}
	if (m_app->m_objectManager)
		m_app->m_objectManager->Update(1);
	if (m_app->m_physicalWorld)
		m_app->m_physicalWorld->update(m_app->GetDt());
	VisualFXManager::s_inst.Update();
	if (m_camera)
		m_camera->Update();
	// After every update of the frame: the AI turn passes on.
	UpdateLevelAI(static_cast<zad::s32>(m_app->GetDt()));
}

void ApplicationLevelHost::UnloadLevel(Level& level)
{
	// The loading screen covers the save and the teardown that follow.
	const bool menus = m_app && m_app->IsMenuManagerLoaded();
	if (menus)
		MenuManager::GetInstance()->PushMenu(MenuLoading::GetInstance());
	// The camera is deleted even when no application is bound.
	_deleteCamera();
	if (!m_app)
		return;
	if (SavegameManager* saves = m_app->m_savegameManager)
	{
		// The player's level goes to the "CLVL" section before the save.
		if (const Character* player = level.GetPlayer())
			saves->m_characterLevel = player->GetLevel();
		// Only a loaded slot is saved and then unloaded, so step 3 of the next level loads a slot
		// again.
		if (saves->getSlotFile())
		{
			saves->saveSavegame();
			saves->unloadSavegame();
		}
	}
	m_app->StopAllSounds();
	// The loading menu is popped only while it is still visible.
	if (menus && MenuLoading::GetInstance()->IsVisible())
		MenuManager::GetInstance()->PopMenu(MenuLoading::GetInstance());
}

void ApplicationLevelHost::TearDownLevel()
{
	// Aggro and the camera are cleared and the controller is unblocked even when no application is
	// bound.
	CharAI::ClearAllAggro();
	_deleteCamera();
	Controller::s_blocked = false;
	// The hook calls and the projectile pool go before the objects they name.
	EndLevelAI();
	ItemManager::s_inst.Flush();
	VisualFXManager::s_inst.FlushLibraries();
	if (zad::scene::ISceneManager* scene = sceneOf(m_app))
		scene->clear();
	if (!m_app)
		return;
	if (m_app->m_objectManager)
		m_app->m_objectManager->Flush();
	ClearLevelAITurns();
	if (m_app->m_physicalWorld)
		m_app->m_physicalWorld->clear();
	if (m_app->m_animManager)
		m_app->m_animManager->flush();
	if (SoundManager::s_instance)
		SoundManager::s_instance->ReleaseLvlSounds();
}

void ApplicationLevelHost::_deleteCamera()
{
	if (!m_camera)
		return;
	// Clears the global active-camera pointer when it refers to this camera, so nothing goes on
	// using the deleted object.
	if (CameraBase::s_activeCamera == m_camera)
		CameraBase::s_activeCamera = nullptr;
	delete m_camera;
	m_camera = nullptr;
}

// ---- clock, trophies and saves ------------------------------------------------------------

int ApplicationLevelHost::GetTimeMs()
{
	// Real time and the frame time are truncated to int milliseconds; both are 0 while unbound.
	return m_app ? static_cast<int>(m_app->RealTime()) : 0;
}

int ApplicationLevelHost::GetDtMs()
{
	return m_app ? static_cast<int>(m_app->GetDt()) : 0;
}

void ApplicationLevelHost::UnlockTrophy(int trophy)
{
	if (m_app)
		m_app->unlockTrophy(trophy);
}

std::string ApplicationLevelHost::GetTrophyName(int trophy)
{
	const SavegameManager* saves = m_app ? m_app->m_savegameManager : nullptr;
	const char* name = saves ? saves->getTrophyName(trophy) : nullptr;
	// An unknown trophy or a missing manager gives an empty string, never a null pointer.
	return name ? name : "";
}

int ApplicationLevelHost::GetSavedCharacterClass()
{
	const SavegameManager* saves = m_app ? m_app->m_savegameManager : nullptr;
	// -1 when no slot file is loaded.
	return saves && saves->getSlotFile() ? saves->m_characterClass : -1;
}

void ApplicationLevelHost::SaveSavegame()
{
	SavegameManager* saves = m_app ? m_app->m_savegameManager : nullptr;
	if (saves && saves->getSlotFile())
		saves->saveSavegame();
}

void ApplicationLevelHost::SetNoSave(bool noSave)
{
	// Only sets the manager's flag; what it blocks is decided in SavegameManager.
	if (m_app && m_app->m_savegameManager)
		m_app->m_savegameManager->m_saveBlocked = noSave;
}

bool ApplicationLevelHost::IsSavedOptionOn(const char* option)
{
	return m_app && option && m_app->IsSavedOptionOn(option);
}

// ---- game states --------------------------------------------------------------------------

bool ApplicationLevelHost::IsLevelStateOnTop()
{
	const StateBase* top = m_app && m_app->m_stateMachine ? m_app->m_stateMachine->getTop() : nullptr;
	return top && top->getStateId() == 666;
}

void ApplicationLevelHost::RestartLevel()
{
	// A request: the level is rebuilt when the state machine next updates, not under the
	// script that asked for it.
	const Level* level = GetCurrentLevel();
	// The level is reloaded from its own file at the entry it was entered by.
	if (m_app && level)
		m_app->LoadLevel(level->GetFileName().c_str(), level->GetEntry());
}

void ApplicationLevelHost::EndGame()
{
	if (m_app && m_app->m_stateMachine)
		m_app->m_stateMachine->switchState(&GSEndGame::s_inst, false);
}

// The main menu's state replaces the level's at the state machine's next update, so the level
// is not deleted under the frame that gave up on it.
void ApplicationLevelHost::AbandonLevel()
{
	if (m_app)
		m_app->GoToMainMenu();
}

bool ApplicationLevelHost::IsInGameViewVisible()
{
	return m_app && m_app->IsCurrentlyInGameView();
}

std::string ApplicationLevelHost::GetString(int stringId)
{
	const StringManager* strings = m_app ? m_app->m_stringManager : nullptr;
	const char* text = strings ? strings->getString(stringId) : nullptr;
	return text ? text : "";
}

// ---- level camera -------------------------------------------------------------------------

void ApplicationLevelHost::CameraPlayAnim(const char* animation)
{
	if (m_camera && animation)
		m_camera->PlayAnim(animation, false, Point3D<float>(0, 0, 0));
}

bool ApplicationLevelHost::IsCameraPlaying()
{
	return m_camera && m_camera->IsPlaying();
}

void ApplicationLevelHost::CameraSetNear(float distance)
{
	m_cameraNear = distance;
	if (m_camera)
		m_camera->SetData(k_cameraFov, k_cameraAspect, m_cameraNear, m_cameraFar, false);
}

void ApplicationLevelHost::CameraSetFar(float distance)
{
	m_cameraFar = distance;
	if (m_camera)
		m_camera->SetData(k_cameraFov, k_cameraAspect, m_cameraNear, m_cameraFar, false);
}

void ApplicationLevelHost::CameraSetTarget(const char* objectName, int blendMs)
{
	if (!m_camera)
		return;
	// A null or empty name aims the camera back at the player, or at nothing when no level is
	// loaded.
	if (!objectName || !objectName[0])
	{
		const Level* level = GetCurrentLevel();
		m_camera->SetTarget(level ? level->GetPlayer() : nullptr, blendMs);
		return;
	}
	m_camera->SetTarget(objectName, blendMs);
}

int ApplicationLevelHost::CameraBlendTimeLeft()
{
	// A negative remaining blend time is reported as 0.
	return m_camera && m_camera->m_blendRemaining > 0 ? m_camera->m_blendRemaining : 0;
}

// ---- sound --------------------------------------------------------------------------------

void ApplicationLevelHost::PlayMusic(int soundRow, bool loop)
{
	if (m_app)
		m_app->PlayMusic(soundRow, loop, false);
}

void ApplicationLevelHost::StopMusic()
{
	if (m_app)
		m_app->StopMusic();
}

void ApplicationLevelHost::PlaySoundFX(int soundRow, bool loop)
{
	if (m_app)
		m_app->PlaySoundFX(soundRow, loop);
}

void ApplicationLevelHost::StopSoundFX(int soundRow)
{
	if (m_app)
		m_app->StopSoundFX(soundRow);
}

// ---- characters, actors and doors --------------------------------------------------------

int ApplicationLevelHost::GetPlayerDeathCount()
{
	const Level* level = GetCurrentLevel();
	const Character* player = level ? level->GetPlayer() : nullptr;
	// Gives -1 when there is no level or no player, which callers can tell apart from a count of
	// zero.
	return player ? player->PROPS_GetInt(k_propDeathCount) : -1;
}

ObjectHandle ApplicationLevelHost::RunActorCommand(const Structs::ScriptCmd& data, bool skipping)
{
	// Only the door commands return the object they acted on, which IsActorCommandBlocking expects
	// as actor for them; every other command returns an empty handle.
	switch (data.commandId)
	{
	case k_cmdAIEnableTimer:
	case k_cmdAIResetTimer:
	case k_cmdAIDoSkill:
	case k_cmdAISetHP:
	case k_cmdAIChangeScript:
		runHookCommand(data);
		return ObjectHandle();
	case k_cmdSetActorMaster:
		setActorMaster(data);
		return ObjectHandle();
	case k_cmdOpenDoor:
		return moveDoor(data, true, skipping);
	case k_cmdCloseDoor:
		return moveDoor(data, false, skipping);
	default:
		return ObjectHandle();
	}
}

bool ApplicationLevelHost::IsActorCommandBlocking(const Structs::ScriptCmd& data, ObjectHandle& actor)
{
	switch (data.commandId)
	{
	case k_cmdOpenDoor:
	case k_cmdCloseDoor:
	{
		const auto* open = dynamic_cast<const Structs::OpenDoor*>(&data);
		const auto* close = dynamic_cast<const Structs::CloseDoor*>(&data);
		// Each door struct carries its own wait flag; without it the command never blocks.
		const bool wait = open ? open->wait : (close ? close->wait : false);
		// A door that went away holds nothing.
		const Door* door = asDoor(actor.GetObject());
		if (!wait || !door)
			return false;
		// An open command blocks until the door reports opened, and a close command until it no
		// longer does.
		return open ? !door->IsOpened() : door->IsOpened();
	}
	case k_cmdPlayActorAnim:
	{
		const auto* d = dynamic_cast<const Structs::PlayActorAnim*>(&data);
		const Character* character = asCharacter(actor.GetObject());
		if (!d || !d->wait || !character)
			return false;
		// The slot is widened to 64 bits before the offset is added; slot 3, for example, waits on
		// row 5.
		return isPlayingRow(*character, static_cast<int>(static_cast<zad::s64>(d->slot) + k_actorAnimRowOffset));
	}
	default:
		return false;
	}
}

void ApplicationLevelHost::InitActorCommand(const Structs::ScriptCmd& data)
{
	// Only PlayActorAnim needs setup: it adds both named animations to the actor's animation set.
	if (data.commandId != k_cmdPlayActorAnim)
		return;
	const auto* d = dynamic_cast<const Structs::PlayActorAnim*>(&data);
	if (!d)
		return;
	ObjectHandle handle = objectNamed(d->actor);
	if (Character* character = asCharacter(handle.GetObject()))
	{
		character->ANIM_AddAnimDictToSet(d->firstAnim);
		character->ANIM_AddAnimDictToSet(d->secondAnim);
	}
}

// ---- the world-map state ------------------------------------------------------------------

bool ApplicationLevelHost::ShowWorldMap(int location)
{
	MenuWorldMap* map = MenuWorldMap::GetInstance();
	// An invalid map menu returns false before any other menu is hidden.
	if (!map->IsValidMenu())
		return false;
	MenuManager* menus = MenuManager::GetInstance();
	// Other menus are hidden and the location is set before the map is pushed, so the map opens on
	// that location.
	menus->HideAll();
	map->GotoLocation(location);
	menus->PushMenu(map);
	return true;
}

void ApplicationLevelHost::HideWorldMap()
{
	MenuManager::GetInstance()->PopMenu(MenuWorldMap::GetInstance());
}

void ApplicationLevelHost::UpdateMenus()
{
	MenuManager::GetInstance()->Update(false);
}

void ApplicationLevelHost::DrawMenus()
{
	MenuManager::GetInstance()->Draw(false);
}
