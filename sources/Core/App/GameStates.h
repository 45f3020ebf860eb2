/*
 * The states share no base data beyond StateBase. Their working values are public fields that the
 * state code and callers read and set directly. GSMoviePlayer and GSEndGame are the only ones
 * without their own getStateId.
 */
#pragma once
// The concrete game states. Except the movie state each is a singleton whose parameters are
// set just before its transition is requested; none is owned by the state machine.
#include "StateBase.h"

#include <string>

class IMediaPlayer;
class Level;
class LevelFloor;
class LevelMap;
class MenuBase;
class MenuDialogText;
class MenuManager;

class GSFlashMenu : public StateBase
{
public:
	// Every pointer starts null: ctor fetches the manager, and the menu comes from a request.
	GSFlashMenu() : m_menuManager(nullptr), m_currentMenu(nullptr), m_requestedMenu(nullptr), m_closed(false) {}
	int getStateId() const override { return 69; }
	void ctor(const StateMachine* sm) override;
	void dtor(const StateMachine* sm) override;
	void update(StateMachine* sm) override;
	void draw(const StateMachine* sm) override;

	MenuManager* m_menuManager;
	// The menu this state keeps on the manager; null after dtor.
	MenuBase* m_currentMenu;
	//! Set by callers before the transition.
	MenuBase* m_requestedMenu;
	// True from dtor or a self-close until the next ctor.
	bool m_closed;

	static GSFlashMenu s_inst;
};

class GSFlashDialog : public StateBase
{
public:
	static GSFlashDialog* Inst();
	int getStateId() const override { return 68; }
	void ctor(const StateMachine* sm) override;
	void dtor(const StateMachine* sm) override;
	void update(StateMachine* sm) override;
	void draw(const StateMachine* sm) override;

	MenuManager* m_menuManager;
	MenuDialogText* m_dialogMenu;

private:
	// Reached only through the function-local static in Inst.
	GSFlashDialog() : m_menuManager(nullptr), m_dialogMenu(nullptr) {}
};

class GSLevel : public StateBase
{
public:
	// Phase 1 and a visible HUD hold until ctor and pause set them.
	GSLevel() : m_entry(0), m_level(nullptr), m_phase(1), m_hudWasVisible(true) {}
	static GSLevel* Inst(const char* fileName, int entry);
	int getStateId() const override { return 666; }
	void ctor(const StateMachine* sm) override;
	void dtor(const StateMachine* sm) override;
	void pause(const StateMachine* sm) override;
	void resume(const StateMachine* sm) override;
	void update(StateMachine* sm) override;
	void draw(const StateMachine* sm) override;
	void draw2D(const StateMachine* sm) override;
	//! Leaves and enters again: the level is rebuilt from the stored name and entry.
	void reload();

	std::string m_fileName;
	int m_entry;
	Level* m_level;
	//! 1 created, 2 load requested, 3 loading, 4 running.
	int m_phase;
	// The HUD's visibility at pause time; resume shows the HUD again only when this is true.
	bool m_hudWasVisible;

	static GSLevel s_gsLevel;
	// The level of the entered GSLevel; set in ctor and null once dtor runs.
	static Level* s_level;
};

class GSLevelMap : public StateBase
{
public:
	static GSLevelMap* Inst(int map);
	int getStateId() const override { return 999; }
	void ctor(const StateMachine* sm) override;
	void dtor(const StateMachine* sm) override;
	void update(StateMachine* sm) override;
	void draw(const StateMachine* sm) override;

	// Stays -1 until Inst sets it.
	int m_map;
	LevelMap* m_worldMap;

private:
	GSLevelMap() : m_map(-1), m_worldMap(nullptr) {}
};

class GSLevelFloor : public StateBase
{
public:
	static GSLevelFloor* Inst(const char* fileName);
	int getStateId() const override { return 1234; }
	void ctor(const StateMachine* sm) override;
	void dtor(const StateMachine* sm) override;

	std::string m_fileName;
	LevelFloor* m_floor;

private:
	GSLevelFloor() : m_floor(nullptr) {}
};

class GSMoviePlayer : public StateBase
{
public:
	explicit GSMoviePlayer(const char* movie);
	void ctor(const StateMachine* sm) override;
	void dtor(const StateMachine* sm) override;

	// Stored as given rather than copied, so the string must outlive the state.
	const char* m_movie;
	// Taken from Application at construction, not at entry.
	IMediaPlayer* m_player;
};

class GSEndGame : public StateBase
{
public:
	GSEndGame() : m_phase(0) {}
	void ctor(const StateMachine* sm) override;
	void update(StateMachine* sm) override;
	void draw(const StateMachine* sm) override;

	// 0 pushes the About menu, 1 waits until no menu is visible, 2 switches to the main menu.
	int m_phase;

	static GSEndGame s_inst;
};
