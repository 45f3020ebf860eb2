/*
 * Runs each game state through the same hooks: ctor on entering, update each frame (which may pop
 * itself or switch state), draw through the menu manager or the level, and dtor to undo ctor. The
 * menu, dialogue and end-game states drive the MenuManager singleton. The level, map and floor
 * states each own a heap object that ctor creates and dtor deletes. The Inst functions write their
 * arguments into the singleton before it is entered, and ctor reads them from there.
 */
#include "GameStates.h"

#include "Application.h"
#include "ApplicationLevelHost.h"
#include "GameMenus.h"
#include "IMediaPlayer.h"
#include "Level.h"
#include "MediaPlayerIPhone.h"
#include "MenuLoading.h"
#include "MenuManager.h"
#include "StateMachine.h"

// The static instances that callers hand to the state machine; s_level starts null and holds a
// level only while GSLevel is entered.
GSFlashMenu GSFlashMenu::s_inst;
GSLevel GSLevel::s_gsLevel;
Level* GSLevel::s_level = nullptr;
GSEndGame GSEndGame::s_inst;

// ---- menu state ---------------------------------------------------------------------------

void GSFlashMenu::ctor(const StateMachine*)
{
	// Fetched again on each entry. Because dtor clears m_currentMenu, a later entry usually pushes
	// nothing here, and the first update pushes m_requestedMenu instead.
	m_menuManager = MenuManager::GetInstance();
	if (m_currentMenu)
		m_menuManager->PushMenu(m_currentMenu);
	m_closed = false;
}

void GSFlashMenu::update(StateMachine* sm)
{
	// Applies a request once. For example, GSEndGame sets the main menu, and on the next update
	// the old menu is popped, the main menu pushed and the request cleared.
	if (m_requestedMenu && m_requestedMenu != m_currentMenu)
	{
		if (m_currentMenu)
			m_menuManager->PopMenu(m_currentMenu);
		m_currentMenu = m_requestedMenu;
		m_requestedMenu = nullptr;
		m_menuManager->PushMenu(m_currentMenu);
	}
	// The state lives exactly as long as its menu stays visible.
	if (sm->getTop() == this && (!m_currentMenu || !m_currentMenu->IsVisible()))
	{
		m_closed = true;
		// With no menu requested and none current, the state leaves on its very first update.
		sm->popState(nullptr);
		return;
	}
	// Reached only while the menu stays, after any swap above.
	m_menuManager->Update(false);
}

void GSFlashMenu::draw(const StateMachine*)
{
	if (m_menuManager)
		m_menuManager->Draw(false);
}

void GSFlashMenu::dtor(const StateMachine*)
{
	// Pops only a menu that is still visible. Clearing m_currentMenu makes the next entry start
	// from m_requestedMenu.
	if (m_currentMenu && m_currentMenu->IsVisible() && m_menuManager)
		m_menuManager->PopMenu(m_currentMenu);
	m_closed = true;
	m_currentMenu = nullptr;
}

// ---- dialogue state -----------------------------------------------------------------------

GSFlashDialog* GSFlashDialog::Inst()
{
	// Built on the first call; the private constructor permits no other instance.
	static GSFlashDialog instance;
	return &instance;
}

void GSFlashDialog::ctor(const StateMachine*)
{
	m_menuManager = MenuManager::GetInstance();
	m_dialogMenu = MenuDialogText::GetInstance();
	if (m_dialogMenu)
		m_menuManager->PushMenu(m_dialogMenu);
}

void GSFlashDialog::update(StateMachine* sm)
{
	// The level behind the dialogue keeps updating while the text shows.
	if (Level* level = Application::GetCurrentLevel())
		level->Update(false);
	m_menuManager->Update(false);
	// Leaves once the queue is empty or there is no dialogue menu; dtor then pops the menu.
	if (!m_dialogMenu || !m_dialogMenu->HasDialogQueued())
		sm->popState(this);
}

void GSFlashDialog::draw(const StateMachine*)
{
	if (m_menuManager)
		m_menuManager->Draw(false);
}

void GSFlashDialog::dtor(const StateMachine*)
{
	if (m_dialogMenu && m_menuManager)
		m_menuManager->PopMenu(m_dialogMenu);
	m_dialogMenu = nullptr;
}

// ---- level state --------------------------------------------------------------------------

GSLevel* GSLevel::Inst(const char* fileName, int entry)
{
	// A null name is stored as empty. ctor reads both values later, so calling Inst while the
	// state is active affects only a later entry or reload.
	s_gsLevel.m_fileName = fileName ? fileName : "";
	s_gsLevel.m_entry = entry;
	return &s_gsLevel;
}

void GSLevel::ctor(const StateMachine*)
{
	// Owned by this state and freed in dtor; s_level gives other code the same level.
	m_level = new Level(m_fileName.c_str(), m_entry);
	s_level = m_level;
	m_phase = 1;
	m_hudWasVisible = true;
}

void GSLevel::update(StateMachine*)
{
	switch (m_phase)
	{
	case 1:
		// One frame passes before loading begins.
		m_phase = 2;
		break;
	case 2:
		// Load is called once, in phase 2; phase 3 then polls the level's state each frame.
		m_level->Load();
		m_phase = 3;
		break;
	case 3:
		m_level->Update(false);
		// The level waits at this step for the loading screen's tap ("EndLoading"). Without a
		// loading screen on show (no menu movies) nothing could tap it: the level goes on.
		if (m_level->GetState() == Level::k_waitForTap && !MenuLoading::GetInstance()->IsVisible())
			m_level->EndLoading();
		// From phase 4 on, draw passes true to the menu manager.
		if (m_level->GetState() == Level::k_loaded)
			m_phase = 4;
		break;
	case 4:
		m_level->Update(false);
		break;
	default:
		break;
	}
	// Menus update in every phase with true, whereas the menu and dialogue states pass false.
	MenuManager::GetInstance()->Update(true);
}

void GSLevel::draw(const StateMachine*)
{
	if (m_level)
		m_level->Draw();
	// m_phase > 3 is true only in phase 4, the running level.
	MenuManager::GetInstance()->Draw(m_phase > 3);
}

void GSLevel::draw2D(const StateMachine*)
{
	if (m_level)
		m_level->Draw2D();
}

void GSLevel::pause(const StateMachine*)
{
	// Saved so that resume shows the HUD only if pause hid it.
	m_hudWasVisible = MenuHUD::GetInstance()->IsVisible();
	if (m_hudWasVisible)
		MenuHUD::GetInstance()->Hide();
}

void GSLevel::resume(const StateMachine*)
{
	if (m_hudWasVisible)
		MenuHUD::GetInstance()->Show();
}

void GSLevel::dtor(const StateMachine*)
{
	if (m_level)
	{
		m_level->Unload();
		MenuHUD::GetInstance()->Hide();
		delete m_level;
		// Also cleared below, which covers an exit when no level existed.
		s_level = nullptr;
		// What goes with a deleted level: its objects, floors, effects, items and sounds.
		GetApplicationLevelHost(nullptr)->TearDownLevel();
	}
	m_level = nullptr;
	s_level = nullptr;
}

void GSLevel::reload()
{
	// The same object is entered again: ctor reuses m_fileName and m_entry, and the phase restarts
	// at 1. Neither call gets a state machine.
	dtor(nullptr);
	ctor(nullptr);
}

// ---- world map and floor ------------------------------------------------------------------

GSLevelMap* GSLevelMap::Inst(int map)
{
	static GSLevelMap instance;
	// The index is overwritten on every call; ctor builds the map from it.
	instance.m_map = map;
	return &instance;
}

void GSLevelMap::ctor(const StateMachine*)
{
	// Loaded at once in ctor, unlike GSLevel's phased load.
	m_worldMap = new LevelMap(m_map);
	m_worldMap->Load();
}

void GSLevelMap::update(StateMachine*)
{
	if (m_worldMap)
		m_worldMap->Update();
}

void GSLevelMap::draw(const StateMachine*)
{
	if (m_worldMap)
		m_worldMap->Draw();
}

void GSLevelMap::dtor(const StateMachine*)
{
	if (m_worldMap)
	{
		m_worldMap->Unload();
		delete m_worldMap;
	}
	m_worldMap = nullptr;
}

GSLevelFloor* GSLevelFloor::Inst(const char* fileName)
{
	static GSLevelFloor instance;
	instance.m_fileName = fileName ? fileName : "";
	return &instance;
}

void GSLevelFloor::ctor(const StateMachine*)
{
	// The name is the one stored by the last Inst call; a null there gives an empty name.
	m_floor = new LevelFloor(m_fileName.c_str());
	m_floor->Load();
}

void GSLevelFloor::dtor(const StateMachine*)
{
	if (m_floor)
	{
		m_floor->Unload();
		delete m_floor;
	}
	m_floor = nullptr;
}

// ---- movie and end of game ----------------------------------------------------------------

GSMoviePlayer::GSMoviePlayer(const char* movie)
	: m_movie(movie), m_player(Application::s_inst.m_mediaPlayer)
{
}

void GSMoviePlayer::ctor(const StateMachine*)
{
	// Plays only when there is both a movie and the media player that Application held when this
	// object was built.
	if (m_movie && m_player)
		m_player->playMovie(m_movie);
}

void GSMoviePlayer::dtor(const StateMachine*)
{
	if (m_movie && m_player)
		m_player->stopMovie();
	// Both are cleared after stopping, so entering the same object again plays nothing.
	m_movie = nullptr;
	m_player = nullptr;
}

void GSEndGame::ctor(const StateMachine*)
{
	// Every entry starts again by pushing the About menu.
	m_phase = 0;
}

void GSEndGame::update(StateMachine* sm)
{
	MenuManager* menus = MenuManager::GetInstance();
	switch (m_phase)
	{
	case 0:
		menus->PushMenu("menu_About");
		m_phase = 1;
		break;
	case 1:
		if (!menus->HasVisibleMenu())
			m_phase = 2;
		break;
	case 2:
		// GSFlashMenu's update reads this request and pushes the main menu.
		GSFlashMenu::s_inst.m_requestedMenu = MenuMainMenu::GetInstance();
		// Applied at the start of the next update, before this state could update again.
		sm->switchState(&GSFlashMenu::s_inst, false);
		break;
	default:
		break;
	}
	// The menus update in every phase, including the frame that requests the switch.
	menus->Update(false);
}

void GSEndGame::draw(const StateMachine*)
{
	MenuManager::GetInstance()->Draw(false);
}
