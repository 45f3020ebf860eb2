/*
 * Runs the world map screen and its overlay. Showing the map opens the selected save slot if none
 * is open, loads a fresh LevelStates from the slot file, bounds the map camera to the menu clip
 * and listens to keys; hiding releases the states and undoes the rest. The movie's script drives
 * the map through MyFSCommand: camera centring, lock and seen queries answered in _root.retval,
 * and level buttons filled from the level table. Drags pan the 2-D camera of the map movie, and a
 * back key closes the overlay or leaves for the main menu.
 */
#include "MenuWorldMap.h"

#include "Arrays.h"
#include "EventManager.h"
#include "GameSWFUtils.h"
#include "GameShell.h"
#include "LevelStates.h"
#include "GameMenus.h"
#include "MenuManager.h"
#include "Savegame.h"
#include "SavegameManager.h"
#include "StringManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

// Last raw pointer position: set by a press, then advanced by each drag so that every drag moves
// the camera by its own delta.
int MenuWorldMap::oldX = 0;
int MenuWorldMap::oldY = 0;

namespace
{
// The tag under which the slot file holds the level states; used to unhook them before they are
// deleted.
const char* const k_levelStatesTag = "LVLS";

void logWorldMap(const char* what, const char* argument)
{
	std::cerr << "World map: " << what << (argument ? argument : "") << std::endl;
}

bool isEmpty(const char* text)
{
	return !text || !*text;
}

const char* localisedText(int id)
{
	IGameShell* shell = GetGameShell();
	StringManager* strings = shell ? shell->GetStringManager() : nullptr;
	return strings ? strings->getString(id) : nullptr;
}

MenuFlash2DCamera* mapCamera()
{
	// May be null when the manager has no camera for that movie; every caller checks.
	return MenuManager::GetInstance()->GetCamera(MenuWorldMap::k_movie);
}
} // namespace

MenuWorldMap* MenuWorldMap::GetInstance()
{
	static MenuWorldMap* instance = new MenuWorldMap();
	return instance;
}

MenuWorldMap::MenuWorldMap() : MenuBase("menu_WorldMapNew"), m_levelStates(nullptr)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

bool MenuWorldMap::ParseInteger(const char* text, int& out)
{
	if (isEmpty(text))
		return false;
	// strtol reports overflow only through errno, so it is cleared first. The whole text must be a
	// base-10 number within int range: "12" gives 12, while "12a" and values beyond int are
	// refused, and out is left untouched on failure.
	errno = 0;
	char* end = nullptr;
	const long value = std::strtol(text, &end, 10);
	if (end == text || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
		return false;
	out = static_cast<int>(value);
	return true;
}

bool MenuWorldMap::ParseCenterOn(const char* text, int& x, int& y)
{
	if (isEmpty(text))
		return false;
	// The text is split at the first bar, and both halves are parsed before x or y changes.
	// "120|-40" gives 120 and -40; "1|2|3" fails because "2|3" is not a number.
	const char* bar = std::strchr(text, '|');
	if (!bar)
		return false;
	const std::string first(text, static_cast<size_t>(bar - text));
	int px = 0;
	int py = 0;
	if (!ParseInteger(first.c_str(), px) || !ParseInteger(bar + 1, py))
		return false;
	x = px;
	y = py;
	return true;
}

bool MenuWorldMap::ParseRow(const char* text, zad::u32 count, int& row)
{
	int value = 0;
	// Rows run from 0 to count - 1. With count 10, "9" is taken and "10" or "-1" refused; a count
	// of 0 refuses every value.
	if (!ParseInteger(text, value) || value < 0 || static_cast<zad::u32>(value) >= count)
		return false;
	row = value;
	return true;
}

int MenuWorldMap::FindLevelRowByName(const char* name)
{
	return Arrays::GetMemberIDByString<Arrays::LevelList>(name);
}

int MenuWorldMap::FindLevelRowByFile(const char* fileName)
{
	if (!fileName)
		return -1;
	// Exact, case-sensitive comparison; the first matching row is returned.
	for (zad::u32 i = 0; i < Arrays::LevelList::size; ++i)
		if (std::strcmp(Arrays::LevelList::members[i].levelFileName.c_str(), fileName) == 0)
			return static_cast<int>(i);
	return -1;
}

int MenuWorldMap::FindLocationOfLevel(int levelRow)
{
	if (levelRow < 0)
		return -1;
	// Stays -1 when no location lists the row.
	int location = -1;
	// The last location that lists the level wins.
	for (zad::u32 i = 0; i < Arrays::WorldMap::size; ++i)
	{
		const Structs::WldMapLocation& row = Arrays::WorldMap::members[i];
		for (zad::u32 j = 0; j < row.levels.count; ++j)
			if (row.levels[j] == levelRow)
				location = static_cast<int>(i);
	}
	return location;
}

SavegameManager* MenuWorldMap::_Savegames()
{
	IGameShell* shell = GetGameShell();
	return shell ? shell->GetSavegameManager() : nullptr;
}

void MenuWorldMap::_OpenSelectedSlot()
{
	SavegameManager* savegames = _Savegames();
	// Loads only when no slot file is open and a slot is chosen (-1 means none), so an open file
	// is reused.
	if (savegames && !savegames->getSlotFile() && savegames->m_currentSlot != -1)
		savegames->loadSavegame(static_cast<unsigned int>(savegames->m_currentSlot));
}

void MenuWorldMap::GotoLocation(int location)
{
	// -1 asks for the location of the level named in the opened save. It stays -1 when the file
	// name or the location is not found, and -1 is then written as it is.
	if (location == -1)
	{
		_OpenSelectedSlot();
		SavegameManager* savegames = _Savegames();
		const int level = savegames ? FindLevelRowByFile(savegames->m_levelName.c_str()) : -1;
		location = FindLocationOfLevel(level);
	}
	if (!IsValidMenu())
		return;
	if (gameswf::character* map = GetCurrentMenuContext())
		map->set_member("WorldMapLocation", gameswf::as_value(static_cast<double>(location)));
}

void MenuWorldMap::Show()
{
	if (!IsValidMenu())
		return;
	// The slot is opened before the states load, so they read from it. Older states are released
	// first, so showing the map again does not leave two sets hooked to the file.
	MenuManager::GetInstance()->RegisterListener(this);
	_OpenSelectedSlot();
	_ReleaseLevelStates();
	SavegameManager* savegames = _Savegames();
	m_levelStates = new LevelStates();
	m_levelStates->load(savegames ? savegames->getSlotFile() : nullptr);
	// The drag flag starts cleared at each showing.
	m_owner->SetMember("_root", "WorldMapDidDrag", 0);
	MenuBase::Show();
	if (MenuFlash2DCamera* camera = mapCamera())
		camera->SetLimitClip(GetCurrentMenuContext());
	_ListenToKeys(true);
}

void MenuWorldMap::_ListenToKeys(bool listen)
{
	IGameShell* shell = GetGameShell();
	EventManager* events = shell ? shell->GetEventManager() : nullptr;
	if (!events)
		return;
	// Both are refused quietly when already done: the map may be shown again while shown.
	if (listen)
		events->attach(EV_KEYBOARD, this, k_keyboardPriority);
	else
		events->detach(EV_KEYBOARD, this);
}

bool MenuWorldMap::onEvent(const IEvent* event, const EventManager* /*manager*/)
{
	// Non-keyboard events and keys other than the back keys get false; the back keys always get
	// true.
	if (!event || event->getEventID() != EV_KEYBOARD)
		return false;
	const EvKeyboard* key = static_cast<const EvKeyboard*>(event);
	const bool back = key->key == k_keyEscape || key->key == k_keyDelete ||
					  static_cast<zad::u32>(key->character) == k_charBackspace;
	if (!back)
		return false;
	// Keys act on their release; the press is taken too, so nothing below sees half a key.
	if (key->pressed || !IsVisible())
		return true;
	// An open overlay is closed on its own; only once it is gone does a back key leave the map.
	MenuWorldMapHUD* overlay = MenuWorldMapHUD::GetInstance();
	if (overlay->IsVisible())
	{
		MenuManager::GetInstance()->PopMenu(overlay);
		return true;
	}
	logWorldMap("leaving the map for the main menu", nullptr);
	if (IGameShell* shell = GetGameShell())
		shell->GoToMainMenu();
	return true;
}

void MenuWorldMap::_ReleaseLevelStates()
{
	if (!m_levelStates)
		return;
	// The slot file must not call the states back once they are gone: their section goes
	// back to the bytes last saved, which every change of the map has already written.
	SavegameManager* savegames = _Savegames();
	if (Savegame* slot = savegames ? savegames->getSlotFile() : nullptr)
		slot->unload(k_levelStatesTag, m_levelStates);
	delete m_levelStates;
	m_levelStates = nullptr;
}

void MenuWorldMap::Hide()
{
	if (!IsValidMenu())
		return;
	// Undoes Show: the states are released, the keys dropped, the listener removed and the camera
	// unbounded.
	MenuBase::Hide();
	_ReleaseLevelStates();
	_ListenToKeys(false);
	MenuManager::GetInstance()->UnRegisterListener(this);
	if (MenuFlash2DCamera* camera = mapCamera())
		camera->SetLimitClip(nullptr);
}

void MenuWorldMap::CacheStrings()
{
	if (!IsValidMenu())
		return;
	gameswf::character* field = m_owner->Find("btn_Catacombs.building.location.text", GetCurrentMenuContext());
	if (!field)
		return;
	// Each localised location name passes through the one location label so that its glyphs are
	// preloaded; names with no string are skipped.
	for (zad::u32 i = 0; i < Arrays::WorldMap::size; ++i)
		if (const char* text = localisedText(Arrays::WorldMap::members[i].nameStringId))
			GameSWFUtils::PreloadGlyph(text, field, m_owner);
}

void MenuWorldMap::_Answer(int value)
{
	// The answer to every query goes to _root.retval; nothing is written while the menu is
	// invalid.
	if (IsValidMenu())
		m_owner->SetMember("_root", "retval", value);
}

void MenuWorldMap::OnEvent(RenderFX::Event& event)
{
	if (!IsValidMenu())
		return;
	if (event.type == RenderFX::EVENT_PRESS)
	{
		// A press starts a gesture: its position is recorded and the drag flag cleared. Any drag
		// sets the flag to 1.
		MenuManager::GetInstance()->GetRawCurrentEventPosition(oldX, oldY);
		m_owner->SetMember("_root", "WorldMapDidDrag", 0);
	}
	else if (event.type == RenderFX::EVENT_DRAG)
	{
		m_owner->SetMember("_root", "WorldMapDidDrag", 1);
		// x and y start at the old position, so a call that does not write them gives a zero move.
		int x = oldX;
		int y = oldY;
		MenuManager::GetInstance()->GetRawCurrentEventPosition(x, y);
		const int dx = x - oldX;
		const int dy = y - oldY;
		oldX = x;
		oldY = y;
		// The map follows the finger one to one, without easing.
		if (MenuFlash2DCamera* camera = mapCamera())
		{
			// Offset and target move together, so the camera stays where the finger put it: a move
			// from (100, 50) to (130, 40) shifts the offsets by +30 and -10.
			if (dx != 0)
			{
				camera->m_offsetX += dx;
				camera->m_targetX = camera->m_offsetX;
			}
			if (dy != 0)
			{
				camera->m_offsetY += dy;
				camera->m_targetY = camera->m_offsetY;
			}
		}
	}
	MenuBase::OnEvent(event);
}

int MenuWorldMap::_CenterClip(const char* path)
{
	MenuFlash2DCamera* camera = mapCamera();
	// Returns 1 on every path, whether or not a clip was found, so the command counts as handled.
	if (!camera)
		return 1;
	if (isEmpty(path))
	{
		camera->m_targetX = camera->m_centerX;
		camera->m_targetY = camera->m_centerY;
		return 1;
	}
	gameswf::character* clip = m_owner->Find(path);
	if (!clip)
		return 1;
	// A location's picture, not its whole clip, is what the player should see centred.
	if (gameswf::character* picture = m_owner->Find("building.btimg", clip))
		clip = picture;
	const GameSWFUtils::Rect bounds = GameSWFUtils::GetAbsoluteBoundingRect(clip);
	// The target puts the clip's centre on the camera centre: with a centre of 240 and bounds from
	// 100 to 200, the target is 240 - 150 = 90.
	camera->m_targetX = camera->m_centerX - static_cast<int>((bounds.left + bounds.right) / 2.0f);
	camera->m_targetY = camera->m_centerY - static_cast<int>((bounds.top + bounds.bottom) / 2.0f);
	return 1;
}

int MenuWorldMap::_WMSetLevel(const char* argument)
{
	// The argument is "button path|level row name", and the button is looked up in movie 0. An
	// empty name clears the button, an unknown name changes nothing, and a locked level hides it.
	const char* bar = std::strchr(argument, '|');
	if (!bar)
		return 1;
	const std::string path(argument, static_cast<size_t>(bar - argument));
	const char* rowName = bar + 1;
	RenderFX* mainMovie = MenuManager::GetInstance()->GetMovie(0);
	gameswf::character* button = mainMovie ? mainMovie->Find(path.c_str()) : nullptr;
	if (!button)
	{
		logWorldMap("no level button ", path.c_str());
		return 1;
	}
	if (!*rowName)
	{
		button->set_member("levelfile", gameswf::as_value(""));
		mainMovie->SetText(mainMovie->Find("text", button), "", false);
		return 1;
	}
	const int row = FindLevelRowByName(rowName);
	if (row < 0)
		return 1;
	if (m_levelStates && m_levelStates->isLevelLocked(row))
	{
		button->set_visible(false);
		return 1;
	}
	const Structs::LevelDeclaration& level = Arrays::LevelList::members[row];
	button->set_visible(true);
	button->set_member("levelfile", gameswf::as_value(level.levelFileName.c_str()));
	if (const char* text = localisedText(level.buttonStringId))
	{
		// The button is enabled and labelled only when the level's string resolves; otherwise it
		// is shown with its previous text and state.
		mainMovie->SetEnabled(button, true);
		mainMovie->SetText(mainMovie->Find("text", button), text, true);
	}
	return 1;
}

int MenuWorldMap::_LocationCommand(const char* command, const char* argument)
{
	IGameShell* shell = GetGameShell();
	// The AllLevels option unlocks only map locations, not levels.
	const bool allLevels = shell && shell->IsSavedOptionOn("AllLevels");
	const bool level = std::strcmp(command, "IsLevelLocked") == 0;
	// IsLevelLocked checks its row against the level table; the other three commands check against
	// the map table.
	const zad::u32 count = level ? Arrays::LevelList::size : Arrays::WorldMap::size;
	int row = 0;
	// Numbers outside the tables are refused with the answer 0.
	if (!ParseRow(argument, count, row))
	{
		logWorldMap("row out of range or not a number, refused: ", argument);
		_Answer(0);
		return 1;
	}
	if (level)
	{
		// Without loaded states, every level reads as locked (1).
		_Answer(!m_levelStates || m_levelStates->isLevelLocked(row));
		return 1;
	}
	// Without states, every location reads as locked and SetMapLocSeen does nothing.
	const int state = m_levelStates ? m_levelStates->getMapLocState(row) : k_locationLocked;
	if (std::strcmp(command, "IsMapLocLocked") == 0)
	{
		_Answer(allLevels ? false : state == k_locationLocked);
	}
	else if (std::strcmp(command, "IsMapLocSeen") == 0)
	{
		_Answer(state == k_locationSeen);
	}
	else if (m_levelStates)
	{
		// SetMapLocSeen marks the location seen and saves at once, which keeps the slot file
		// current for when the states are later released.
		m_levelStates->setMapLocState(row, k_locationSeen);
		if (SavegameManager* savegames = _Savegames())
			savegames->saveSavegame();
	}
	return 1;
}

int MenuWorldMap::MyFSCommand(const char* command, const char* argument)
{
	// 1 means handled and 0 not handled; commands not matched here go to the base class.
	if (!command)
		return 0;
	if (std::strcmp(command, "CenterClip") == 0)
		return _CenterClip(argument);
	if (std::strcmp(command, "CenterOn") == 0)
	{
		int x = 0;
		int y = 0;
		// A malformed "x|y" is not handled, and the centre stays as it was.
		if (!ParseCenterOn(argument, x, y))
			return 0;
		if (MenuFlash2DCamera* camera = mapCamera())
		{
			camera->m_centerX = x;
			camera->m_centerY = y;
		}
		return 1;
	}
	if (std::strcmp(command, "IsMapLocLocked") == 0 || std::strcmp(command, "IsMapLocSeen") == 0 ||
		std::strcmp(command, "SetMapLocSeen") == 0 || std::strcmp(command, "IsLevelLocked") == 0)
	{
		// An empty argument is not handled, and retval is not written.
		if (isEmpty(argument))
			return 0;
		return _LocationCommand(command, argument);
	}
	if (std::strcmp(command, "IsLevelLocked2") == 0)
	{
		// Unlike IsLevelLocked, this takes a level row name rather than a number.
		const int row = isEmpty(argument) ? -1 : FindLevelRowByName(argument);
		if (row < 0)
		{
			// No row of that name: the answer is 0, and the command goes on to the others.
			_Answer(0);
			return 0;
		}
		_Answer(!m_levelStates || m_levelStates->isLevelLocked(row));
		return 1;
	}
	if (std::strcmp(command, "WM_setlevel") == 0)
	{
		if (isEmpty(argument))
			return 0;
		return _WMSetLevel(argument);
	}
	return MenuBase::MyFSCommand(command, argument);
}

MenuWorldMapHUD* MenuWorldMapHUD::GetInstance()
{
	static MenuWorldMapHUD* instance = new MenuWorldMapHUD();
	return instance;
}

MenuWorldMapHUD::MenuWorldMapHUD() : MenuBase("menu_WorldMapNewHUD"), m_timeShown(0)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuWorldMapHUD::Show()
{
	// The time shown restarts at 0 at every showing and grows by each update's milliseconds.
	m_timeShown = 0;
	MenuBase::Show();
}

void MenuWorldMapHUD::Hide()
{
	MenuBase::Hide();
}

bool MenuWorldMapHUD::Update()
{
	IGameShell* shell = GetGameShell();
	m_timeShown += static_cast<zad::s32>(shell ? shell->GetDtMs() : 0);
	return MenuBase::Update();
}

void MenuWorldMapHUD::OnEvent(RenderFX::Event& event)
{
	MenuManager* menus = MenuManager::GetInstance();
	// While an event is being routed, one that comes within k_guardMs of the showing or lands on
	// the dead zone is marked handled and consumed, and the base class never sees it.
	if (menus->IsRoutingEvent())
	{
		int x = 0;
		int y = 0;
		menus->GetRawCurrentEventPosition(x, y);
		// A tap that opened the overlay must not reach a level button.
		if (m_timeShown <= k_guardMs || HasHitDeadZone(x, y))
		{
			event.handled = true;
			menus->consumeEvent();
			return;
		}
	}
	MenuBase::OnEvent(event);
}

void MenuWorldMapHUD::CacheStrings()
{
	if (!IsValidMenu())
		return;
	gameswf::character* field = m_owner->Find("textboxes.desc.text", GetCurrentMenuContext());
	if (!field)
		return;
	// Each level description's glyphs are preloaded through the overlay's description field.
	for (zad::u32 i = 0; i < Arrays::LevelList::size; ++i)
		if (const char* text = localisedText(Arrays::LevelList::members[i].descStringId))
			GameSWFUtils::PreloadGlyph(text, field, m_owner);
}
