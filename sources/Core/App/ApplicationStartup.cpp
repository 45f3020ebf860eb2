// The staged start-up: one step per frame behind the logo and the splash picture.
#include "Application.h"

#include "AnimManager.h"
#include "ApplicationHosts.h"
#include "ApplicationSoundHost.h"
#include "DozazeviDevice.h"
#include "EventManager.h"
#include "FileSystemIPhone.h"
#include "GameMenus.h"
#include "GameSWFUtils.h"
#include "GameStates.h"
#include "IVideoDriver.h"
#include "ITexture.h"
#include "MenuManager.h"
#include "ObjectManager.h"
#include "PDL.h"
#include "PhysicalWorld.h"
#include "PyDataArrays.h"
#include "PyDataConstants.h"
#include "Random.h"
#include "SavegameManager.h"
#include "SoundManager.h"
#include "StateMachine.h"
#include "StringManager.h"
#include "os.h"

#include <cstdio>
#include <string>

// Counts the splash frames drawn so far; DrawGlobalLoading takes it modulo 13 to pick the
// animation cell.
zad::s32 m_prog_art_step_offsetX = 0;

namespace
{
const char* const k_logoPicture = "data/menus/quillfen.tga";
const char* const k_splashPicture = "menus/splash_final.tga";
// The loading animation: 13 cells of 30 x 30 pixels in the splash picture, drawn at the
// top right of the landscape screen.
const int k_animationFrames = 13;
// Cell k sits at column k % 4 and row k / 4, so cell 5 is read from (378, 368) and cell 12 from
// (346, 431).
const int k_cellTops[4] = {335, 368, 399, 431};
} // namespace

void Application::_removeStartupTexture()
{
	// Calling it again after the texture is gone does nothing.
	if (!m_startupTexture)
		return;
	if (zad::video::IVideoDriver* driver = GetVideoDriver())
		driver->removeTexture(m_startupTexture);
	m_startupTexture = nullptr;
}

void Application::_failStartup(const char* what)
{
	const std::string line = "Start-up step " + std::to_string(static_cast<int>(m_loadStep)) + " failed: " +
							 (what ? what : "") + "; the game cannot start.";
	// The game sends printed lines to standard error (the shell's logger set-up).
	zad::os::Printer::print(line.c_str());
	// Once set, GlobalDataLoadingUpdate returns at once every frame, so no later step runs and
	// nothing more is drawn.
	m_startupFailed = true;
	if (m_device)
		m_device->closeDevice();
}

void Application::GlobalDataLoadingUpdate()
{
	if (m_startupFailed)
		return;
	const zad::u32 now = RealTime();
	// Unsigned subtraction of the start time; values 0 and 1 are markers, never real start times,
	// so only a start above 1 counts.
	if (m_logoStartTime > 1 && now - m_logoStartTime > k_logoTime)
	{
		// The logo has been shown long enough: the splash phase begins.
		m_logoStartTime = 1;
		_removeStartupTexture();
		// Only the language is read here, before the splash picture loads; the full settings wait
		// for step 7.
		if (m_savegameManager)
			m_savegameManager->LoadLanguageOnly();
		m_startupTexture = GameSWFUtils::SwfTextureLoader(k_splashPicture, 0, 0);
		DrawGlobalLoading();
		return;
	}
	const bool advanced = _runStartupStep(now);
	// A step that did not advance is timed from the first frame it repeats; step 0, the logo wait,
	// is never timed out.
	if (!advanced && !m_startupFailed)
	{
		// A repeating step: it may take many frames, but not forever.
		if (m_repeatStep != m_loadStep)
		{
			m_repeatStep = m_loadStep;
			m_repeatStart = now;
		}
		else if (m_loadStep > 0 && now - m_repeatStart > k_stepTimeLimit)
		{
			_failStartup("it did not finish in time");
		}
	}
	if (!m_startupFailed)
		DrawGlobalLoading();
}

// Runs the current step once and returns true when it moved on; a step that returns false is
// retried on the next frame.
bool Application::_runStartupStep(zad::u32 now)
{
	switch (m_loadStep)
	{
	case 0:
		if (m_logoStartTime == 0)
		{
			if (zad::video::IVideoDriver* driver = GetVideoDriver())
				m_startupTexture = driver->getTexture(k_logoPicture);
			// Never 0 or 1, which mean "not shown yet" and "splash phase".
			m_logoStartTime = now > 1 ? now : 2;
			return false;
		}
		// Step 0 advances only after GlobalDataLoadingUpdate has set the splash marker 1, so the
		// logo lasts k_logoTime at least.
		if (m_logoStartTime != 1)
			return false;
		break;
	case 1:
		m_stateMachine = new StateMachine();
		break;
	case 2:
		m_pyDataConstants = new PyDataConstants(m_dataReloader);
		break;
	case 3:
		// Load is called every frame until it reports true, so it must be able to resume.
		if (!m_pyDataConstants->Load())
			return false;
		break;
	case 4:
		m_pyDataArrays = new PyDataArrays(m_dataReloader, m_fileSystem);
		break;
	case 5:
		if (!m_pyDataArrays->Load())
			return false;
		break;
	case 6:
		m_stringManager = new StringManager(m_fileSystem);
		m_animManager = new AnimManager();
		m_objectManager = new ObjectManager();
		m_physicalWorld = new PhysicalWorld();
		// Run only after step 6 has created the string, animation, object and physics managers.
		LinkApplicationManagers(this);
		break;
	case 7:
		// The save-game manager must exist before start-up reaches this step; steps 7 and 17 both
		// read it.
		if (!m_savegameManager)
		{
			_failStartup("no save-game manager");
			return false;
		}
		if (!m_savegameManager->hasSettingsFile())
			m_savegameManager->loadSettings();
		PDL_BannerMessagesEnable(GetSavedOption("AutoOrientation") == 1);
		// Needs the string manager from step 6 and the settings loaded just above.
		m_stringManager->switchPack(static_cast<unsigned int>(m_savegameManager->getLanguage()), false);
		break;
	case 8:
		// Created after the settings, since its host reads saved options through GetSavedOption.
		SoundManager::s_instance = new SoundManager(GetApplicationSoundHost());
		RegisterForUpdate(SoundManager::s_instance);
		break;
	case 9:
		if (!MenuManager::GetInstance()->Init())
			return false;
		break;
	case 10:
	{
		// A damaged movie or font would leave a black window for good: the game ends instead,
		// naming the file.
		const std::string& failure = MenuManager::GetInstance()->GetStartupFailure();
		if (!failure.empty())
		{
			_failStartup(failure.c_str());
			return false;
		}
		break;
	}
	case 11:
	{
		MenuManager* menus = MenuManager::GetInstance();
		menus->m_stringCachingDone = true;
		menus->ResetLocalization(false);
		// The flag is set only around ResetLocalization and is cleared again, with the cursor back
		// at 0, before step 12 repeats BruteForceCacheStrings until it reports true.
		menus->m_stringCachingDone = false;
		menus->m_stringCachingCursor = 0;
		break;
	}
	case 12:
		if (!MenuManager::GetInstance()->BruteForceCacheStrings())
			return false;
		break;
	case 13:
		break;
	case 14:
		RegisterForUpdate(m_eventManager);
		RegisterForUpdate(m_stateMachine);
		RegisterForDrawingInScene(m_stateMachine);
		RegisterForDrawingOnHUD(m_stateMachine);
		// The frame clock restarts here, so the first computed dt leaves out the time spent
		// loading.
		m_frameStartTime = RealTime();
		Random::s_seed = static_cast<int>(RealTime());
		ComputeDt();
		break;
	case 15:
		break;
	case 16:
		_removeStartupTexture();
		++m_loadStep;
		// Step 16 removes the splash picture and runs step 17 in the same frame, returning step
		// 17's answer.
		return _runStartupStep(now);
	case 17:
	{
		MenuManager* menus = MenuManager::GetInstance();
		menus->Reset();
		// On a first start the language menu opens instead of the splash menu.
		GSFlashMenu::s_inst.m_requestedMenu = m_savegameManager->isFirstStart()
												   ? menus->GetMenuByName("menu_language")
												   : static_cast<MenuBase*>(MenuSplash::GetInstance());
		m_stateMachine->switchState(&GSFlashMenu::s_inst, false);
		break;
	}
	default:
		// Steps past 17 report success without changing the step, so start-up stays finished.
		return true;
	}
	++m_loadStep;
	return true;
}

void Application::DrawGlobalLoading()
{
	zad::video::IVideoDriver* driver = GetVideoDriver();
	if (!m_startupTexture || !driver)
		return;
	driver->beginScene();
	driver->clearBuffers(1);
	driver->beginScene2D();
	driver->draw2DImage(m_startupTexture, zad::core::position2d<zad::s32>(0, 0));
	if (m_logoStartTime == 1)
	{
		// The cell is drawn into the 30 by 30 square from (440, 10) to (470, 40); during the logo
		// phase only the picture is drawn.
		const int k = m_prog_art_step_offsetX % k_animationFrames;
		const int left = 346 + 32 * (k % 4);
		const int top = k_cellTops[k / 4];
		driver->draw2DImage(m_startupTexture, zad::core::rect<zad::s32>(440, 10, 470, 40),
							zad::core::rect<zad::s32>(left, top, left + 30, top + 30), nullptr, nullptr, true);
		++m_prog_art_step_offsetX;
	}
	driver->draw2DRectangle(zad::video::SColor(0), zad::core::rect<zad::s32>(0, 0, 0, 0), nullptr);
	driver->endScene2D();
	driver->endScene();
	driver->swapBuffers(0);
}
