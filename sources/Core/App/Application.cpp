/*
 * Sets up the process-wide application, keeps its four registration lists, turns engine input into
 * game events, and answers the game-shell queries of the lower layers. InitSDL builds the platform
 * objects and then calls Init, which binds the device, creates the event manager and the underlay
 * node, and rewinds start-up to step 0. While the frame walks the update list, removals leave a
 * null in place, and the frame drops those nulls afterwards.
 */
#include "Application.h"

#include "Accelerometer.h"
#include "AnimManager.h"
#include "ApplicationHosts.h"
#include "Character.h"
#include "DataReloaderManager.h"
#include "DozazeviDevice.h"
#include "EventManager.h"
#include "FileSystemIPhone.h"
#include "GameMenus.h"
#include "GameSWFUtils.h"
#include "GameStates.h"
#include "IFileSystem.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "Level.h"
#include "MediaPlayerIPhone.h"
#include "ObjectManager.h"
#include "PhysicalWorld.h"
#include "PyDataArrays.h"
#include "PyDataConstants.h"
#include "SavegameManager.h"
#include "ScriptManager.h"
#include "StateMachine.h"
#include "StringManager.h"
#include "TouchScreenIPhone.h"
#include "UnderlaySceneNode.h"

#include <algorithm>

Application Application::s_inst;

// Every manager starts null and is created by Init or by start-up; m_repeatStep starts at -1, so
// no repeating start-up step is being timed yet.
Application::Application()
	: m_device(nullptr), m_fileSystem(nullptr), m_touchScreen(nullptr), m_accelerometer(nullptr),
	  m_mediaPlayer(nullptr), m_dataReloader(nullptr), m_pyDataConstants(nullptr), m_pyDataArrays(nullptr),
	  m_stringManager(nullptr), m_eventManager(nullptr), m_stateMachine(nullptr), m_animManager(nullptr),
	  m_objectManager(nullptr), m_physicalWorld(nullptr), m_savegameManager(nullptr), m_frameStartTime(0),
	  m_frameCount(0), m_lastRealTime(0), m_dt(0), m_paused(false), m_logoStartTime(0), m_loadStep(0),
	  m_startupTexture(nullptr), m_musicSound(-1), m_beatSound(-1), m_sceneAnimated(false), m_soundAllowed(true),
	  m_underlayNode(nullptr), m_clock(nullptr), m_startupFailed(false), m_repeatStep(-1), m_repeatStart(0)
{
}

Application::~Application()
{
	// At process exit only the list nodes are freed; the managers went with Quit.
	if (GetGameShell() == this)
		SetGameShell(nullptr);
	// No layer keeps calling up into an application that is gone.
	if (GetApplicationHostsOwner() == this)
		UninstallApplicationHosts();
}

// The platform objects are created before Init so that Init can move the working directory to the
// file system's root path. The touch screen is both updated each frame and fed engine events; the
// accelerometer is only updated.
void Application::InitSDL(zad::DozazeviDevice* device, float left, float top, float width, float height)
{
	SetGameShell(this);
	m_fileSystem = new FileSystemIPhone();
	m_touchScreen = new TouchScreenIPhone(left, top, width, height);
	m_accelerometer = new AccelerometerIPhone();
	m_mediaPlayer = new MediaPlayerIPhone();
	m_savegameManager = new SavegameManager();
	RegisterForUpdate(m_touchScreen);
	RegisterForDozazeviEvents(m_touchScreen);
	RegisterForUpdate(m_accelerometer);
	Init(device);
}

void Application::Init(zad::DozazeviDevice* device)
{
	SetGameShell(this);
	InstallApplicationHosts(this);
	m_device = device;
	// With a null device the device setup is skipped, and the underlay node is built but never
	// attached to a scene.
	if (m_device)
	{
		// Quit drops this reference again.
		m_device->addReference();
		m_device->setEventReceiver(this);
		if (zad::io::IFileSystem* files = m_device->getFileSystem())
			files->changeWorkingDirectoryTo(m_fileSystem ? m_fileSystem->getRootPath() : ".\\");
		if (zad::video::IVideoDriver* driver = m_device->getVideoDriver())
		{
			driver->setOrthoOrientation(static_cast<zad::video::E_ORTHO_ORIENTATION>(3));
			driver->setOrientation3D(static_cast<zad::video::E_ORTHO_ORIENTATION>(0));
			driver->setOption(128, true);
		}
	}
	// Until this point OnEvent raises no game events, because each raise is guarded on the event
	// manager.
	m_eventManager = new EventManager();
	m_underlayNode = new UnderlaySceneNode(-1, zad::core::vector3df(0, 0, 0), zad::core::quaternion(),
										   zad::core::vector3df(1, 1, 1));
	m_underlayNode->setAutomaticCulling(0);
	m_underlayNode->setRenderingLayer(-64);
	if (zad::scene::ISceneManager* scene = m_device ? m_device->getSceneManager() : nullptr)
		scene->getRootSceneNode()->addChild(m_underlayNode);
	// The menus' texture loader, which start-up also uses for the splash picture, reads the
	// data folder through the device's driver.
	GameSWFUtils::SetTextureSource(GetVideoDriver(), m_fileSystem ? m_fileSystem->getResourcesPath() : nullptr);
	// Rewinds the staged start-up: Update runs GlobalDataLoadingUpdate while the step is 17 or
	// less, and IsMenuManagerLoaded stays false until the step passes 9.
	m_loadStep = 0;
}

// ---- registration lists -------------------------------------------------------------------

void Application::RegisterForUpdate(IUpdatable* object)
{
	// Duplicates are not checked: an object registered twice is updated twice per frame, and one
	// remove call drops every copy.
	if (object)
		m_updatables.push_back(object);
}

void Application::RegisterForDrawingInScene(IDrawable* object)
{
	if (object)
		m_sceneDrawables.push_back(object);
}

void Application::RegisterForDrawingOnHUD(IDrawable* object)
{
	if (!object)
		return;
	// The whole list is sorted again with IDrawable::comp on each registration, and that order is
	// the order of the frame's HUD pass.
	m_hudDrawables.push_back(object);
	// std::list::sort is a stable merge sort: equal layers keep registration order.
	m_hudDrawables.sort(IDrawable::comp);
}

void Application::RegisterForDozazeviEvents(zad::IEventReceiver* receiver)
{
	if (receiver)
		m_engineReceivers.push_back(receiver);
}

// Replacing the object instead of erasing it keeps the list length fixed, which the frame's walk
// relies on, since it counts a size taken before the walk.
void Application::UnRegisterForUpdate(IUpdatable* object)
{
	if (!object)
		return;
	// During the walk the list keeps its shape; the frame drops the emptied places after it.
	if (m_walkingUpdatables)
		std::replace(m_updatables.begin(), m_updatables.end(), object, static_cast<IUpdatable*>(nullptr));
	else
		m_updatables.remove(object);
}

void Application::UnRegisterForDrawingInScene(IDrawable* object)
{
	if (object)
		m_sceneDrawables.remove(object);
}

void Application::UnRegisterForDrawingOnHUD(IDrawable* object)
{
	if (object)
		m_hudDrawables.remove(object);
}

void Application::UnRegisterForDozazeviEvents(zad::IEventReceiver* receiver)
{
	if (receiver)
		m_engineReceivers.remove(receiver);
}

// ---- engine events into game events -------------------------------------------------------

bool Application::OnEvent(const zad::SEvent& event)
{
	// Key and mouse events always report consumed; only other events return whether some receiver
	// took them.
	bool consumed = false;
	// Every engine receiver sees every event; a copy, since a receiver may unregister.
	const std::list<zad::IEventReceiver*> receivers = m_engineReceivers;
	// A receiver that consumes an event does not stop the later receivers from seeing it.
	for (zad::IEventReceiver* receiver : receivers)
		if (receiver->OnEvent(event))
			consumed = true;

	if (event.EventType == zad::EET_KEY_INPUT_EVENT)
	{
		const zad::SEvent::SKeyInput& key = event.KeyInput;
		// Releases of keys 9 and 222 stop here, so no keyboard event is raised for them; presses
		// of those keys are still raised.
		if ((key.Key == 9 || key.Key == 222) && !key.PressedDown)
			return true;
		if (m_eventManager)
			m_eventManager->raise(EvKeyboard(key.Char, key.Key, key.PressedDown, key.Shift, key.Control));
		return true;
	}
	if (event.EventType == zad::EET_MOUSE_INPUT_EVENT)
	{
		const zad::SEvent::SMouseInput& mouse = event.MouseInput;
		const short x = static_cast<short>(mouse.X);
		const short y = static_cast<short>(mouse.Y);
		// Without an event manager, mouse input is still reported as consumed.
		if (!m_eventManager)
			return true;
		// The touch cheat is fed by the device, once per tap: feeding it again here would
		// make every tap count twice and no sequence of different squares could complete.
		switch (mouse.Event)
		{
		// Button numbers are left 0, middle 1 and right 2; the flag is true on the press and false
		// on the release.
		case zad::EMIE_LMOUSE_PRESSED_DOWN:
		case zad::EMIE_LMOUSE_LEFT_UP:
			m_eventManager->raise(EvMouseButton(0, mouse.Event == zad::EMIE_LMOUSE_PRESSED_DOWN, x, y));
			break;
		case zad::EMIE_RMOUSE_PRESSED_DOWN:
		case zad::EMIE_RMOUSE_LEFT_UP:
			m_eventManager->raise(EvMouseButton(2, mouse.Event == zad::EMIE_RMOUSE_PRESSED_DOWN, x, y));
			break;
		case zad::EMIE_MMOUSE_PRESSED_DOWN:
		case zad::EMIE_MMOUSE_LEFT_UP:
			m_eventManager->raise(EvMouseButton(1, mouse.Event == zad::EMIE_MMOUSE_PRESSED_DOWN, x, y));
			break;
		case zad::EMIE_MOUSE_MOVED:
			m_eventManager->raise(EvMouseMove(x, y));
			break;
		default:
			// The wheel (code 7); codes above it make no game event.
			if (static_cast<int>(mouse.Event) == 7)
			{
				const float wheel = mouse.Wheel;
				// Converting a float outside the int range is undefined behaviour, so such values
				// give 0, as does NaN, which fails both tests. For example, 3.7 gives 3 and -1.5
				// gives -1.
				const int delta = wheel > -2147483648.f && wheel < 2147483648.f ? static_cast<int>(wheel) : 0;
				m_eventManager->raise(EvMouseWheel(delta));
			}
			break;
		}
		return true;
	}
	return consumed;
}

// ---- shell services for the layers below --------------------------------------------------

FileSystemBase* Application::GetFileSystem()
{
	return m_fileSystem;
}

zad::video::IVideoDriver* Application::GetVideoDriver()
{
	return m_device ? m_device->getVideoDriver() : nullptr;
}

bool Application::IsPlayerMoving()
{
	Level* level = GetCurrentLevel();
	return level && level->GetPlayer() && level->GetPlayer()->SM_IsMoving();
}

void Application::SetStringReloadFlag(bool reload)
{
	MenuStringLoading::GetInstance()->m_reloadStrings = reload;
}

bool Application::IsEndGameStateOnTop()
{
	// Compares the top state with the end-game state's single instance; the result is false before
	// the state machine exists.
	return m_stateMachine && m_stateMachine->getTop() == &GSEndGame::s_inst;
}

void Application::AnnounceTrophy(int trophy)
{
	// This call only queues the trophy on the script manager.
	ScriptManager::s_inst.m_trophiesToAnnounce.push_back(trophy);
}

void Application::LevelUpPlayer()
{
	Level* level = GetCurrentLevel();
	if (level && level->GetPlayer())
		level->GetPlayer()->LevelUp();
}

void Application::GivePlayerGold(int amount)
{
	Level* level = GetCurrentLevel();
	if (level && level->GetPlayer())
		level->GetPlayer()->AddGold(amount);
}
