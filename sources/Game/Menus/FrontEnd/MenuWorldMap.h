#pragma once
// The world map between levels ("menu_WorldMapNew", panned with the finger through the second
// movie's 2-D camera and centred on locations) and its overlay listing a location's levels
// ("menu_WorldMapNewHUD"). While shown, the map keeps its own copy of the level states of the
// open save slot, answers the movie's questions about them and marks locations as seen.
// Escape and Backspace lead back: from the overlay to the map, from the map to the main menu.
#include "GameEvents.h"
#include "MenuBase.h"
#include "zadTypes.h"

class LevelStates;
class SavegameManager;

class MenuWorldMap : public MenuBase, public IEventReceiver
{
public:
	//! The menu manager's movie whose camera pans the map.
	static constexpr int k_movie = 1;
	//! The game's key codes of Escape and of a deletion (Backspace), and Backspace's character.
	static constexpr int k_keyEscape = 0x1B;
	static constexpr int k_keyDelete = 140;
	static constexpr zad::u32 k_charBackspace = 8;
	//! Keyboard receivers above the player's controller (priority 0).
	static constexpr int k_keyboardPriority = 1;
	//! Location states.
	static constexpr int k_locationLocked = 0;
	static constexpr int k_locationSeen = 2;

	static MenuWorldMap* GetInstance();

	void Show() override;
	void Hide() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;
	void CacheStrings() override;
	//! Tells the movie which location to show; -1: the location of the saved level.
	virtual void GotoLocation(int location);
	//! The release of Escape or Backspace closes the level overlay when it is up, else leaves
	//! the map for the main menu; those keys are consumed, the others are not.
	bool onEvent(const IEvent* event, const EventManager* manager) override;

	LevelStates* GetLevelStates() const { return m_levelStates; }

	// Argument parsing and table look-ups of the commands.
	//! A whole decimal integer (optional sign, nothing after it); false otherwise.
	static bool ParseInteger(const char* text, int& out);
	//! "x|y", two decimal integers joined by a vertical bar.
	static bool ParseCenterOn(const char* text, int& x, int& y);
	//! A row number of a table of count rows: false for text that is no number or a number
	//! outside 0 .. count - 1.
	static bool ParseRow(const char* text, zad::u32 count, int& row);
	//! The first LevelList row with that name, -1 when none.
	static int FindLevelRowByName(const char* name);
	//! The first LevelList row whose level file is that name, -1 when none.
	static int FindLevelRowByFile(const char* fileName);
	//! The last WorldMap row whose level list holds the level row, -1 when none.
	static int FindLocationOfLevel(int levelRow);

	//! The screen position of the previous touch of a drag.
	static int oldX;
	static int oldY;

private:
	MenuWorldMap();

	static SavegameManager* _Savegames();
	void _OpenSelectedSlot();
	void _Answer(int value);
	void _Answer(bool value) { _Answer(value ? 1 : 0); }
	int _CenterClip(const char* path);
	int _WMSetLevel(const char* argument);
	int _LocationCommand(const char* command, const char* argument);
	void _ReleaseLevelStates();
	void _ListenToKeys(bool listen);

	LevelStates* m_levelStates;
};

class MenuWorldMapHUD : public MenuBase
{
public:
	//! Touches are ignored for this long after each Show.
	static constexpr zad::s32 k_guardMs = 500;

	static MenuWorldMapHUD* GetInstance();

	void Show() override;
	void Hide() override;
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;
	void CacheStrings() override;

	zad::s32 GetTimeShown() const { return m_timeShown; }

private:
	MenuWorldMapHUD();

	zad::s32 m_timeShown;
};
