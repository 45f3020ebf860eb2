// The small services the rest of the game calls on the application.
#include "GLESContext.h"
#include "Application.h"

#include "AppPath.h"
#include "CIN.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "Level.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "SoundManager.h"
#include "StateMachine.h"
#include "UnderlaySceneNode.h"
#include "os.h"

#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Indexed by the saved language in PlayVideo; the index must stay below 6, the table's size.
const char* const k_introMovies[6] = {"ZR_TRAILER_SUB-EN.mp4", "ZR_TRAILER_SUB-FR.mp4", "ZR_TRAILER_SUB-GE.mp4",
									  "ZR_TRAILER_SUB-IT.mp4", "ZR_TRAILER_SUB-JP.mp4", "ZR_TRAILER_SUB-SP.mp4"};
// Copied out by GetVersionString, which cuts it to the caller's buffer.
const char* const k_version = "1.0.3";
// The beat (combat music) fades out; the music stops at once.
const int k_beatFadeMs = 2000;
} // namespace

void Application::LoadLevel(const char* fileName, int entry)
{
	// Replaces the top state rather than pushing over it, so the state below does not resume when
	// the level ends; without a state machine the call does nothing.
	if (m_stateMachine)
		m_stateMachine->switchState(GSLevel::Inst(fileName, entry), false);
}

void Application::LoadWorldMap(int map)
{
	if (!m_stateMachine)
		return;
	// The map leads only into the levels of a game under way: with none in the slot every
	// place on it is locked and nothing on it leads back, so the player stays on the menus.
	if (!IsGameUnderWay())
	{
		zad::os::Printer::print("World map: no game under way in the save slot; back to the main menu");
		GoToMainMenu();
		return;
	}
	m_stateMachine->switchState(GSLevelMap::Inst(map), false);
}

bool Application::IsGameUnderWay()
{
	// Without a save-game manager no game counts as under way, so LoadWorldMap sends the player to
	// the main menu.
	SavegameManager* saves = m_savegameManager;
	if (!saves)
		return false;
	// The map opens the selected slot too; opened here first, the answer is for that file.
	if (!saves->getSlotFile() && saves->m_currentSlot >= 0)
		saves->loadSlotForGame(static_cast<unsigned int>(saves->m_currentSlot));
	return saves->holdsGame();
}

void Application::GoToMainMenu()
{
	// The main menu is requested even when there is no state machine to switch to it.
	MenuManager::GetInstance()->Reset();
	GSFlashMenu::s_inst.m_requestedMenu = MenuMainMenu::GetInstance();
	if (m_stateMachine)
		m_stateMachine->switchState(&GSFlashMenu::s_inst, false);
}

Level* Application::GetCurrentLevel()
{
	// The one level shared by every caller, held by the level state's static member, so no
	// Application instance is needed.
	return GSLevel::s_level;
}

bool Application::IsLevelPaused(bool characterMenuOnly)
{
	if (!GetCurrentLevel())
		return false;
	StateBase* top = m_stateMachine ? m_stateMachine->getTop() : nullptr;
	// Id 666 is the state the console also casts to GSLevel before reloading it.
	const bool levelOnTop = top && top->getStateId() == 666;
	// Character-menu mode: never paused while that state is on top, otherwise paused only while
	// the character menu shows.
	if (characterMenuOnly)
		return levelOnTop ? false : MenuCharMenu::GetInstance()->IsVisible();
	// Full mode: paused whenever another state is on top or the character menu shows, else by the
	// in-game-menu flag; with no level neither mode reports a pause.
	if (!levelOnTop || MenuCharMenu::GetInstance()->IsVisible())
		return true;
	return MenuBase::s_igmOpened;
}

bool Application::IsCurrentlyInGameView()
{
	return MenuHUD::GetInstance()->IsVisible();
}

int Application::GetSavedOption(const char* name)
{
	// A missing manager or option reads as 0, which callers cannot tell from a stored 0.
	return m_savegameManager && m_savegameManager->hasOption(name) ? m_savegameManager->getOption(name) : 0;
}

bool Application::IsSavedOptionOn(const char* name)
{
	return m_savegameManager && m_savegameManager->hasOption(name) && m_savegameManager->isOptionToggled(name);
}

bool Application::IsLevelUpPending()
{
	return m_savegameManager && m_savegameManager->m_levelUpPending != 0;
}

bool Application::IsUsingDPad()
{
	return m_savegameManager && m_savegameManager->hasOption("DPad") && m_savegameManager->getOption("DPad") != 0;
}

void Application::unlockTrophy(int trophy)
{
	// Negative trophy ids are ignored.
	if (trophy >= 0 && m_savegameManager)
		m_savegameManager->unlockTrophy(trophy);
}

void Application::PlayMusic(int row, bool loop, bool stopIfNone)
{
	if (!m_soundAllowed)
		return;
	if (row == -1)
	{
		if (stopIfNone)
			StopMusic();
		return;
	}
	// Asking again for the row already playing neither restarts nor rewinds it.
	if (row == m_musicSound)
		return;
	// The previous music stops at once, with a fade of 0.
	if (m_musicSound != -1 && SoundManager::s_instance)
		SoundManager::s_instance->Stop(m_musicSound, 0);
	// The row is recorded even when it is not started below (music volume 0 and not looping), so a
	// later call with that same row still returns early and never plays it.
	m_musicSound = row;
	SoundManager* sound = SoundManager::s_instance;
	if (sound && (sound->GetVolumeMusic() > 0 || loop))
		sound->PlayEx(row, nullptr, loop, 0, true, 1, -1.f, -1.f);
}

void Application::PlayBeat(int row, bool loop, bool stopIfNone)
{
	if (!m_soundAllowed)
		return;
	if (row == -1)
	{
		if (stopIfNone)
			StopBeat();
		return;
	}
	if (row == m_beatSound)
		return;
	// Unlike the music, the old beat fades out over k_beatFadeMs while the new one starts.
	if (m_beatSound != -1 && SoundManager::s_instance)
		SoundManager::s_instance->Stop(m_beatSound, k_beatFadeMs);
	m_beatSound = row;
	SoundManager* sound = SoundManager::s_instance;
	if (sound && (sound->GetVolumeMusic() > 0 || loop))
		sound->PlayEx(row, nullptr, loop, 0, true, 1, -1.f, -1.f);
}

void Application::StopMusic()
{
	if (m_musicSound == -1)
		return;
	if (SoundManager::s_instance)
		SoundManager::s_instance->Stop(m_musicSound, 0);
	m_musicSound = -1;
}

void Application::StopBeat()
{
	if (m_beatSound == -1)
		return;
	if (SoundManager::s_instance)
		SoundManager::s_instance->Stop(m_beatSound, k_beatFadeMs);
	m_beatSound = -1;
}

void Application::PlaySoundFX(int row, bool loop)
{
	SoundManager* sound = SoundManager::s_instance;
	// Effects are not tracked, so the same row may be started many times over; with the effects
	// volume at 0 only looping effects start.
	if (!m_soundAllowed || row == -1 || !sound)
		return;
	if (sound->GetVolumeFX() > 0 || loop)
		sound->PlayEx(row, nullptr, loop, 0, false, 0, -1.f, -1.f);
}

void Application::StopSoundFX(int row)
{
	// Stopping is allowed even while sound is not allowed, and it stops at once.
	if (row != -1 && SoundManager::s_instance)
		SoundManager::s_instance->Stop(row, 0);
}

void Application::StopAllSounds()
{
	// Resetting both tracked rows to -1 first means a later PlayMusic or PlayBeat with the same
	// row starts it again.
	StopMusic();
	StopBeat();
	if (SoundManager::s_instance)
		SoundManager::s_instance->StopAllSounds(true);
}

void Application::AddUnderlayNode(zad::scene::ISceneNode* node)
{
	if (!m_underlayNode || !node)
		return;
	std::vector<zad::scene::ISceneNode*>& nodes = m_underlayNode->m_nodes;
	// Adding a node twice keeps one entry; each node that is added is also hidden.
	if (std::find(nodes.begin(), nodes.end(), node) != nodes.end())
		return;
	nodes.push_back(node);
	node->setVisible(false);
}

void Application::RemoveUnderlayNode(zad::scene::ISceneNode* node)
{
	if (!m_underlayNode)
		return;
	std::vector<zad::scene::ISceneNode*>& nodes = m_underlayNode->m_nodes;
	// Removal does not make the node visible again; absent or null nodes leave the list unchanged.
	nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
}

void Application::PlayVideo()
{
	const int language = m_savegameManager ? m_savegameManager->getLanguage() : 0;
	// Languages outside the table play the English movie.
	const char* movie = k_introMovies[language >= 0 && language < 6 ? language : 0];
	// CIN_Init receives the raw saved language, not the clamped table index.
	if (CIN_Init(language) == 0)
	{
		std::printf("cinema initialize fail\n");
		return;
	}
	std::printf("path : %s\n", g_appPath);
	char path[512];
	// snprintf cuts paths longer than 511 bytes, and the load of such a path then fails.
	std::snprintf(path, sizeof(path), "%s/data/video/%s", g_appPath, movie);
	std::printf("%s", path);
	if (CIN_LoadCIN(path) == 0)
	{
		CIN_DeInit();
		return;
	}
	CIN_Play();
	bool done = false;
	// Ctrl-C or the window's close button while the movie plays: the movie ends, and the
	// quit is put back for the frame loop, which ends the game with it.
	bool quit = false;
	// Blocks the caller until the movie is dismissed, clearing the screen to black and swapping
	// once per batch of events; a failed SDL_WaitEvent ends the wait too.
	while (!done)
	{
		glFlush();
		glFinish();
		glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		glClearColor(0.f, 0.f, 0.f, 0.f);
		glClear(GL_COLOR_BUFFER_BIT);
		zad::platform::swapGLESBuffers();
		SDL_Event event;
		if (!SDL_WaitEvent(&event))
			break;
		do
		{
			if (event.type == SDL_QUIT)
				quit = true;
			// Every event in the batch is drained before the loop checks done, so several presses
			// end the movie only once.
			if (quit || event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_USEREVENT)
				done = true;
		} while (SDL_PollEvent(&event));
	}
	CIN_Stop();
	CIN_DeInit();
	if (quit)
	{
		SDL_Event again = {};
		again.type = SDL_QUIT;
		SDL_PushEvent(&again);
	}
}

void Application::GetVersionString(char* buffer, int size) const
{
	if (!buffer || size <= 0)
		return;
	// At most size - 1 characters are written, always followed by a terminator.
	std::snprintf(buffer, static_cast<size_t>(size), "%s", k_version);
}
