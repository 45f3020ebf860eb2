#pragma once
// The owner of the user interface's three movies: it loads them in steps during start-up,
// builds every menu, keeps the registry of menus and the menus that listen to the second and
// in-game-display movies, routes touches to the movies before the game sees them, advances
// and draws the movies each frame, resets them when the game returns to the main menu and
// re-localises the menus after a change of language (MenuLocalization.cpp).
//
// Slots: 0 "menus/ZRMenus_JP.swf" (main menus; its stack decides whether the in-game display
// shows), 1 "menus/ZRMenus2_JP.swf", 2 "menus/ZRHUD_JP.swf" (in-game display).
#include "GameEvents.h"
#include "menufx.h"

#include <string>
#include <utility>
#include <vector>

class MenuBase;
class MenuFlash2DCamera;

class MenuManager : public IEventReceiver, public RenderFX::EventListener
{
public:
	static constexpr int MOVIE_COUNT = 3;
	//! The start-up step that answers 1.
	static constexpr int LAST_INIT_STEP = 23;
	//! Fingers above this index are swallowed.
	static constexpr unsigned int MAX_FINGER = 3;
	//! The manager's priority on the touch events, ahead of the player's controller (0).
	static constexpr int EVENT_PRIORITY = 10;

	//! The one manager, built on first use: it sets the SWF layer up and attaches to the touch
	//! events.
	static MenuManager* GetInstance();
	//! The manager when it has been built, else null (never builds it).
	static MenuManager* GetExistingInstance();
	//! Deletes the manager (the application does this when it quits); menus that survive it
	//! forget their movies.
	static void DestroyInstance();

	~MenuManager() override;
	MenuManager(const MenuManager&) = delete;
	MenuManager& operator=(const MenuManager&) = delete;

	//! One start-up step per call; 1 once every step has run.
	int Init();
	int GetInitStep() const { return m_initStep; }
	//! Loads a movie into a slot with text buffering on and a camera; null when the slot is
	//! out of range or the movie does not load.
	MenuFX* LoadSWFFile(const char* path, int slot);
	//! Plain menus for "menu_" clips without a class, and the text-flush markers.
	void PostLoad();
	//! Why the menus cannot run, naming the file and the cause: one of the three movies or the
	//! main font is in the data folder but damaged (a movie that does not load or lacks a menu
	//! the game opens, a font that cannot be read). Empty when the menus can run; a file that
	//! is missing altogether only gives its log lines.
	const std::string& GetStartupFailure() const { return m_startupFailure; }

	//! Binds the menu to the first movie (slots 0, 1, 2) that has its clip.
	void RegisterMenu(MenuBase* menu);
	//! A registered menu of the movie without a menu state of its own (the in-game display).
	void RegisterDummyMenu(MenuFX* movie, MenuBase* menu);
	void PushMenu(MenuBase* menu);
	void PushMenu(const char* name);
	void PopMenu(MenuBase* menu);
	void RegisterListener(MenuBase* menu);
	void UnRegisterListener(MenuBase* menu);
	//! The menu has an enabled listener entry.
	bool IsListening(const MenuBase* menu) const;
	size_t GetListenerCount() const { return m_listeners.size(); }

	// Touch routing.
	bool onEvent(const IEvent* event, const EventManager* manager) override;
	void consumeEvent() { m_consumed = 1; }
	//! A game event is being routed (inside onEvent).
	bool IsRoutingEvent() const { return m_currentEvent != nullptr; }
	//! The routed touch's screen point; nothing when no event is routed, (0, 0) for an event
	//! that is not a touch.
	void GetRawCurrentEventPosition(int& x, int& y) const;

	// The movies' listener (slots 1 and 2).
	void OnEvent(RenderFX::Event& event) override;
	void OnFSCommand(const char* command, const char* argument) override;
	bool CanHandleEvent(RenderFX::Event& /*event*/) override { return true; }

	void Update(bool hudOnly);
	void Draw(bool hudOnly);
	//! Empties the stacks, hides the visible menus and empties the listeners at the next
	//! Update.
	void Reset();
	//! Hides every visible menu without callbacks; the stacks are untouched.
	void HideAll();
	bool HasVisibleMenu() const;

	MenuBase* GetMenuByName(const char* name) const;
	MenuBase* GetMenuByID(int index) const;
	//! The menu's name, "unknown" outside the registry.
	const char* GetMenuName(int index) const;
	int GetNumMenus() const { return static_cast<int>(m_menus.size()); }
	MenuFX* GetMovie(int slot) const;
	MenuFlash2DCamera* GetCamera(int slot) const;

	// Re-localisation and glyph pre-caching (MenuLocalization.cpp).
	void CacheStrings();
	//! Re-localises the menus (step by step: one menu per call); 1 when done.
	int ResetLocalization(bool stepByStep);
	//! One glyph pre-caching step per call; 1 when done.
	int BruteForceCacheStrings();
	void ForceAllTextureToVRam();
	bool enableAsianFont(bool enable);

	void DBG_Draw() {}
	void DBG_Draw2DDeadZones();
	void ProcessLocalization();

	//! Draws the root's buffered text at the marker clip's place in the display order.
	static void FlushTextCallback(const gameswf::render_state& state, void* userData);

	//! Driver counters (primitives, draw calls, 2-D draw calls) before and after Draw.
	unsigned int m_statsBefore[3];
	unsigned int m_statsAfter[3];
	std::vector<MenuBase*> m_menus;
	//! Listener entries in registration order (an entry is only ever disabled singly).
	std::vector<std::pair<MenuBase*, bool>> m_listeners;
	bool m_clearListeners;
	MenuFX* m_movies[MOVIE_COUNT];
	MenuFlash2DCamera* m_cameras[MOVIE_COUNT];
	int m_consumed;
	const IEvent* m_currentEvent;
	bool m_asianFont;
	int m_initStep;
	//! Glyph pre-caching state: bits 24-31 the size, 16-23 the sheet, 0-15 a string index.
	int m_stringCachingCursor;
	bool m_stringCachingDone;
	//! Position in the registry of the next menu to re-localise.
	size_t m_localisationCursor;
	std::string m_startupFailure;

private:
	MenuManager();
	bool _IsStackEmpty(int slot) const;
	//! One of the three movies at its start-up step, checked for the menus the game opens.
	void _LoadStartupMovie(int slot);
	//! The main face can be read and draws a letter (MenuLocalization.cpp).
	void _CheckMainFont();
	void _FailStartup(const char* file, const std::string& cause);
	bool _IsDataFile(const char* name) const;
	int _SlotOf(const MenuFX* movie) const;
	//! A menu singleton that outlived an earlier manager is bound again.
	void _Adopt(MenuBase* menu);
	//! The touch to the movies in turn; true when consumed.
	bool _Route(const IEvent* event);
	void _RouteTo(int slot, const RenderFX::Cursor& cursor, int finger);
	void _Render(int slot);

	static MenuManager* s_instance;
};
