// One frame of the game, and pause, resume and quit.
#include "Application.h"

#include "Accelerometer.h"
#include "AnimManager.h"
#include "ApplicationHosts.h"
#include "DataReloaderManager.h"
#include "DozazeviDevice.h"
#include "EventManager.h"
#include "FileSystemIPhone.h"
#include "GameMenus.h"
#include "GameSWFUtils.h"
#include "GameStates.h"
#include "ISceneManager.h"
#include "ITimer.h"
#include "IVideoDriver.h"
#include "Level.h"
#include "MediaPlayerIPhone.h"
#include "MenuManager.h"
#include "ObjectManager.h"
#include "PhysicalWorld.h"
#include "PropertyMap.h"
#include "PyDataArrays.h"
#include "PyDataConstants.h"
#include "SMaterial.h"
#include "SavegameManager.h"
#include "ScriptManager.h"
#include "SoundManager.h"
#include "StateMachine.h"
#include "StringManager.h"
#include "TouchScreenIPhone.h"
#include "UnderlaySceneNode.h"
#include "os.h"

#include <GLES/gl.h>
#include <SDL/SDL.h>

zad::u32 Application::RealTime()
{
	if (m_clock)
		return m_clock->getRealTime();
	if (m_device && m_device->getTimer())
		return m_device->getTimer()->getRealTime();
	return zad::os::Timer::getRealTime();
}

void Application::ComputeDt()
{
	const zad::u32 now = RealTime();
	m_dt = now - m_lastRealTime;
	m_lastRealTime = now;
	if (m_dt > k_frameTime)
		m_dt = k_frameTime;
}

void Application::Update()
{
	if (m_paused)
		return;
	if (m_loadStep <= 17)
	{
		// Start-up frames process no touches and are not paced.
		GlobalDataLoadingUpdate();
		return;
	}
	const zad::u32 t0 = RealTime();
	if (m_touchScreen)
		m_touchScreen->ProcessEvents();
	m_frameStartTime = RealTime();
	ComputeDt();
	_Update(static_cast<zad::s32>((m_dt * 5) >> 2));
	_Draw();
	const zad::u32 t1 = RealTime();
	const zad::s32 rest = static_cast<zad::s32>(t0 + k_frameTime - t1);
	const zad::u32 sleep = rest < 0 ? 1 : static_cast<zad::u32>(rest);
	if (m_clock)
		m_clock->delay(sleep);
	else
		SDL_Delay(sleep);
}

void Application::_Update(zad::s32 dt)
{
	Level* level = GSLevel::s_level;
	if (!IsLevelPaused(true) && !MenuBase::s_igmOpened)
	{
		if (level && level->GetState() != Level::k_loaded)
		{
			m_sceneAnimated = false;
		}
		else if (!level || level->IsStarted())
		{
			if (zad::scene::ISceneManager* scene = m_device ? m_device->getSceneManager() : nullptr)
				scene->update(static_cast<float>(dt), false);
			m_sceneAnimated = true;
		}
	}
	// Updatables (spawn spots) register and unregister objects, themselves included, while
	// running; an object removed this frame (perhaps deleted) is not called again. The walk
	// stops at the objects registered before it: later ones start with the next frame.
	m_walkingUpdatables = true;
	std::list<IUpdatable*>::iterator it = m_updatables.begin();
	for (size_t count = m_updatables.size(); count > 0; --count, ++it)
		if (IUpdatable* const object = *it)
			object->update(static_cast<double>(dt));
	m_walkingUpdatables = false;
	m_updatables.remove(static_cast<IUpdatable*>(nullptr));
	++m_frameCount;
}

void Application::_Draw()
{
	zad::video::IVideoDriver* driver = m_device ? m_device->getVideoDriver() : nullptr;
	zad::scene::ISceneManager* scene = m_device ? m_device->getSceneManager() : nullptr;
	if (!driver)
		return;
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
	glClearColor(0.f, 0.f, 0.f, 1.f);
	glClear(GL_COLOR_BUFFER_BIT);
	glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);

	driver->beginScene();
	driver->clearBuffers(2);
	if (!IsLevelPaused(true))
	{
		Level* level = GetCurrentLevel();
		if (!level || level->GetState() == Level::k_loaded)
		{
			if (m_sceneAnimated && !MenuCharacterSelect::GetInstance()->IsVisible() && scene)
			{
				// The scene takes the near 80 % of the depth range; underlay objects go behind.
				driver->setDepthRange(0.0f, 0.8f);
				if (m_underlayNode && !m_underlayNode->getParent())
					scene->getRootSceneNode()->addChild(m_underlayNode);
				scene->drawAll(nullptr);
			}
		}
		else
		{
			m_sceneAnimated = false;
		}
	}
	for (IDrawable* drawable : m_sceneDrawables)
		drawable->draw();
	driver->endScene();
	driver->beginScene2D();
	for (IDrawable* drawable : m_hudDrawables)
		drawable->draw2D();
	MenuManager::GetInstance()->DBG_Draw();
	driver->endScene2D();
	driver->setMaterial(zad::video::SMaterial());
	driver->swapBuffers(0);
}

void Application::Pause()
{
	m_paused = true;
	if (m_loadStep > 17 && SoundManager::s_instance)
		SoundManager::s_instance->PauseAllSounds();
}

void Application::Resume()
{
	m_paused = false;
	if (m_loadStep > 17)
	{
		Level* level = GetCurrentLevel();
		StateBase* top = m_stateMachine ? m_stateMachine->getTop() : nullptr;
		if (level && top && top->getStateId() == 666 && !level->hasActiveDialog() && !MenuBase::s_igmOpened &&
			!ScriptManager::s_inst.IsCutSceneRunning())
		{
			if (SoundManager::s_instance)
				SoundManager::s_instance->ResumeAllSounds();
			MenuHUD::GetInstance()->OpenIGM();
		}
		if (SoundManager::s_instance)
		{
			SoundManager::s_instance->CheckOtherAudioPlaying(true);
			if (!MenuBase::s_igmOpened)
				SoundManager::s_instance->ResumeAllSounds();
		}
	}
	// Time spent paused counts as at most one clamped frame.
	m_frameStartTime = RealTime();
	ComputeDt();
}

void Application::Quit()
{
	// Before the state machine exists, or with nothing on the stack, the settings are saved:
	// only the menu state on top skips the save.
	StateBase* top = m_stateMachine ? m_stateMachine->getTop() : nullptr;
	if (!(top && top->getStateId() == 69) && m_savegameManager)
		m_savegameManager->saveSettings();
	if (m_stateMachine)
		m_stateMachine->__clear();
	// The level is gone with the states: the layers below stop calling up before the
	// managers their hosts hand out are deleted.
	UninstallApplicationHosts();
	// The menus go with the process: their movies, the SWF layer and the touch receivers.
	MenuManager::DestroyInstance();
	GameSWFUtils::SetTextureSource(nullptr, nullptr);

	delete m_objectManager;
	m_objectManager = nullptr;
	delete m_animManager;
	m_animManager = nullptr;
	delete m_stateMachine;
	m_stateMachine = nullptr;
	delete m_eventManager;
	m_eventManager = nullptr;
	delete m_stringManager;
	m_stringManager = nullptr;
	delete m_pyDataArrays;
	m_pyDataArrays = nullptr;
	delete m_pyDataConstants;
	m_pyDataConstants = nullptr;
	delete m_dataReloader;
	m_dataReloader = nullptr;
	delete m_mediaPlayer;
	m_mediaPlayer = nullptr;
	UnRegisterForUpdate(m_accelerometer);
	delete m_accelerometer;
	m_accelerometer = nullptr;
	UnRegisterForUpdate(m_touchScreen);
	UnRegisterForDozazeviEvents(m_touchScreen);
	delete m_touchScreen;
	m_touchScreen = nullptr;
	delete m_fileSystem;
	m_fileSystem = nullptr;
	delete m_physicalWorld;
	m_physicalWorld = nullptr;
	delete m_savegameManager;
	m_savegameManager = nullptr;

	if (m_device)
	{
		m_startupTexture = nullptr;
		m_device->closeDevice();
		m_device->setEventReceiver(nullptr);
		m_device->drop();
		m_device = nullptr;
	}
	PropertyMap::DestroyPropertyMaps();
	if (m_underlayNode)
	{
		m_underlayNode->drop();
		m_underlayNode = nullptr;
	}
	m_updatables.clear();
	m_sceneDrawables.clear();
	m_hudDrawables.clear();
	m_engineReceivers.clear();
	// Last, and after the lists that held it are empty.
	delete SoundManager::s_instance;
	SoundManager::s_instance = nullptr;
	SetGameShell(nullptr);
}
