#pragma once
// One menu of the user interface: a menu state of one of the menu manager's movies, bound to
// the clip that bears the menu's name. Every screen derives from it; clips without a screen
// class get a plain MenuBase. The base shows and hides the clip with its "onPush" and "onPop"
// callbacks, localises texts by clip names, binds option clips to the saved options, consumes
// touches in dead zones, moves the focus to buttons under the finger and answers the movies'
// generic commands (MenuCommands.cpp).
#include "GameSWFUtils.h"
#include "menufx.h"

#include <string>
#include <vector>

class DragAndDrop;

//! An option clip ("option_" and the option's name) with its two text fields (either may be
//! null).
struct MenuOptionClip
{
	gameswf::character* clip = nullptr;
	gameswf::character* setting = nullptr;
	gameswf::character* label = nullptr;
};

//! A swipe detector on one clip: a press and a drag of more than 60 pixels within 5 seconds
//! call one of the clip's "OnSlide..." methods.
class SlideEventCharacter
{
public:
	SlideEventCharacter(MenuFX* movie, gameswf::character* clip);
	//! Looks at one event of the clip; true when a slide method was called.
	bool Test(RenderFX::Event& event);
	//! The direction of a movement in degrees: 0 right, 90 up, 180 left, 270 down (the
	//! screen's y axis points down).
	static float AngleOf(float dx, float dy);
	//! The method a movement angle names with the tolerance; null when none.
	static const char* MethodFor(float angle, unsigned int tolerance);

	MenuFX* m_movie;
	gameswf::character* m_clip;
	float m_minDistance = 60.0f;
	bool m_tracking = false;
	unsigned int m_maxDuration = 5000;
	unsigned int m_startTime = static_cast<unsigned int>(-1);
	unsigned int m_tolerance = 45;
	bool m_fired = false;
	float m_startX = 0, m_startY = 0;
	float m_lastX = 0, m_lastY = 0;
};

class MenuBase : public MenuFX::State
{
public:
	//! Longest menu name kept, its terminator included.
	static constexpr int NAME_SIZE = 64;
	//! Longest localisation path looked up, its terminator included.
	static constexpr int LOCALISATION_PATH_SIZE = 512;
	//! A dead zone in pixels.
	struct DeadZone
	{
		float xMin, xMax, yMin, yMax;
	};

	explicit MenuBase(const char* name);
	~MenuBase() override;
	MenuBase(const MenuBase&) = delete;
	MenuBase& operator=(const MenuBase&) = delete;

	// The menu state.
	void Create() override {}
	void Show() override;
	void Hide() override;
	void GotFocus() override {}
	void LostFocus() override {}
	//! Counts the frames since the menu clip's animation ended; whether it has ended.
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;
	//! MyFSCommand; a command that no menu command matches is logged (a movie damaged in its
	//! command names would otherwise press buttons that do nothing, without a word).
	void OnFSCommand(const char* command, const char* argument) override;
	//! How many commands MenuBase::MyFSCommand has been given that matched none of its own:
	//! a command every listener passed down to it unmatched is known to no menu.
	static unsigned int CommandMisses();
	//! The log line of a movie command that no menu takes.
	static void LogCommandNoMenuTakes(const char* command, const char* argument);
	bool CanHandleEvent(RenderFX::Event& /*event*/) override { return true; }

	// The menu's own operations.
	//! The generic movie commands; non-zero when handled.
	virtual int MyFSCommand(const char* command, const char* argument);
	virtual bool IsValidMenu() const { return m_valid; }
	//! Fills the menu's text fields from the string packs by the clip-name convention.
	virtual void ProcessLocalization();
	virtual void SetIsLocalised(bool localised) { m_localised = localised; }
	//! Refreshes every option clip from the saved options.
	virtual void updateValues();
	virtual void DBG_Draw2DDeadZones();
	//! Screens cache their texts' glyphs here; nothing by default.
	virtual void CacheStrings() {}
	virtual void updateOption(const char* /*option*/) {}
	virtual void updateOption(const MenuOptionClip& option);

	//! Shows or hides the clip without callbacks; the movie's stack is untouched.
	void SetVisible(bool visible);
	bool IsVisible() const { return m_visible; }
	gameswf::character* GetCurrentMenuContext() const { return m_character.get_ptr(); }
	const char* GetName() const { return m_name; }
	MenuFX* GetMovie() const { return m_owner; }
	//! The menu is its movie's current state.
	bool IsTopMost() const;
	//! Hides every character of the menu clip's subtree, the clip included.
	void MakeAllChildInvisible();

	//! Binds the option clips below the menu clip to the saved options they name.
	void RegisterOptions();
	const std::vector<MenuOptionClip>& GetOptions() const { return m_options; }
	//! Gathers the draggable clips and drop targets below the menu clip (filter null: all).
	void RegisterDragAndDrops(bool (*filter)(gameswf::character* clip) = nullptr);
	DragAndDrop* GetDragAndDrop() const { return m_dragAndDrop; }

	// Dead zones: rectangles of the screen where a touch goes no further.
	bool HasHitDeadZone(float x, float y) const;
	//! Gathers the "deadzone_" clips below the menu clip once per menu.
	void RegisterDeadZones();
	//! Removes the first dead zone whose x maximum is the rectangle's.
	void RemoveDeadZone(const DeadZone& zone);
	const std::vector<DeadZone>& GetDeadZones() const { return m_deadZones; }

	// Swipe detectors (nothing registers or feeds them yet).
	void RegisterSlideEvent();
	void ClearSlideEvents();
	void TestSlideEvents(RenderFX::Event& event);
	size_t GetSlideEventCount() const { return m_slideEvents.size(); }

	int GetUpdateCount() const { return m_updateCount; }
	bool IsLocalised() const { return m_localised; }
	bool IsAutoCreated() const { return m_autoCreated; }

	// Set by the menu manager.
	void SetValid(bool valid) { m_valid = valid; }
	void SetAutoCreated(bool autoCreated) { m_autoCreated = autoCreated; }
	//! Forgets the movie and the clip (the movie is going away).
	void Unbind();

	DragAndDrop* m_dragAndDrop;
	std::vector<SlideEventCharacter*> m_slideEvents;
	std::vector<MenuOptionClip> m_options;
	bool m_visible;
	bool m_localised;
	int m_updateCount;
	bool m_valid;
	bool m_autoCreated;
	std::string m_playerName;
	int m_playerClass;
	std::string m_difficulty;
	bool m_deadZonesRegistered;
	std::vector<DeadZone> m_deadZones;
	//! The drag and drop is handling an event: a rebuild asked meanwhile (by a script the
	//! event runs) waits for its end, with the filter it was given.
	bool m_dragAndDropBusy = false;
	bool m_dragAndDropRebuild = false;
	bool (*m_dragAndDropFilter)(gameswf::character* clip) = nullptr;

	//! An in-game menu is open (the level counts as paused).
	static bool s_igmOpened;
	//! Roll-over moves the focus; off while a draggable clip is dragged.
	static bool m_isRolloverEventEnabled;

protected:
	//! The dead-zone test of a touch the manager is routing.
	void PostOnEvent(RenderFX::Event& event);

private:
	void _OnRollOver(RenderFX::Event& event);
	//! Copies the shared search result of the movie (the next search overwrites it).
	RenderFX::CharacterIterator _Collect(gameswf::character* start, const char* pattern, int flags) const;
};

//! The string id of the class name of a character-table row (-1: the current player's row);
//! -1 for any other row or without a player.
int playerClassAsStrID(int classRow);
//! "warrior", "mage" or "rogue" for a class row (-1: the current player's row); null for
//! another row, or without a level or player.
const char* playerClassAsStr(int classRow = -1);
//! Orders menus by name; a null menu sorts last.
bool MenuBaseStar_sortlessthen(const MenuBase* a, const MenuBase* b);
