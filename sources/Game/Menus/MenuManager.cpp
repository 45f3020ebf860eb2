/*
 * Runs the menu manager's life: a singleton built on first use that sets the SWF player up, then a
 * numbered start-up that Init advances one step per call, loading the three movies, scanning the
 * in-game display for overlay animations, binding the menu singletons, checking the main font and
 * wrapping each remaining "menu_" clip in a plain MenuBase. Registered menus live in m_menus, each
 * bound to the first slot whose movie holds its clip; menus pushed onto the in-game display's
 * stack also become listeners that get the commands and events of movies 1 and 2. Touches reach
 * slots 0 and 1 outside the game view, then the in-game display while slot 0's stack is empty and
 * a level runs. Each frame, Update advances the movies and visible menus, and Draw renders slot 2,
 * then 1, then 0.
 */
#include "MenuManager.h"

#include "CharProperties.h"
#include "EventManager.h"
#include "FileSystemBase.h"
#include "FlashAnimManager.h"
#include "GameMenus.h"
#include "GameSWFUtils.h"
#include "GameShell.h"
#include "IVideoDriver.h"
#include "LevelHost.h"
#include "MenuBase.h"
#include "MenuLog.h"
#include "MenuTutorial.h"
#include "SwfCallbacks.h"
#include "utility.h"

#include <algorithm>
#include <cstring>
#include <string>

MenuManager* MenuManager::s_instance = nullptr;

namespace
{
// Indexed by slot. Init loads them in the order 0, 2, 1.
const char* const k_movieFiles[MenuManager::MOVIE_COUNT] = {"menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf",
															 "menus/ZRHUD_JP.swf"};
const char* const k_propertyNames = "PyData/character_properties_pystructnames.bin";
// Update, Draw and touch routing show this slot only while slot 0's stack is empty.
const int k_hudSlot = 2;

IGameShell* shell()
{
	return GetGameShell();
}

zad::video::IVideoDriver* videoDriver()
{
	IGameShell* s = shell();
	return s ? s->GetVideoDriver() : nullptr;
}

// Each counter reads 0 when there is no shell or video driver.
void readStatistics(unsigned int out[3])
{
	zad::video::IVideoDriver* driver = videoDriver();
	out[0] = driver ? driver->getPrimitiveCountDrawn() : 0;
	out[1] = driver ? driver->getDrawCallCount() : 0;
	out[2] = driver ? driver->getDrawCall2DCount() : 0;
}

// Keeps the data folder of the texture loader on the game's file system.
void setTextureSource()
{
	IGameShell* s = shell();
	FileSystemBase* files = s ? s->GetFileSystem() : nullptr;
	GameSWFUtils::SetTextureSource(videoDriver(), files ? files->getResourcesPath() : nullptr);
}
} // namespace

MenuManager* MenuManager::GetInstance()
{
	if (!s_instance)
		s_instance = new MenuManager();
	return s_instance;
}

MenuManager* MenuManager::GetExistingInstance()
{
	return s_instance;
}

// Clearing the pointer lets a later GetInstance build a fresh manager, which rebinds the surviving
// menu singletons through _Adopt.
void MenuManager::DestroyInstance()
{
	delete s_instance;
	s_instance = nullptr;
}

// m_stringCachingDone starts true, so BruteForceCacheStrings answers 1 at once until something
// clears it.
MenuManager::MenuManager()
	: m_statsBefore{0, 0, 0}, m_statsAfter{0, 0, 0}, m_clearListeners(false), m_movies{nullptr, nullptr, nullptr},
	  m_cameras{nullptr, nullptr, nullptr}, m_consumed(0), m_currentEvent(nullptr), m_asianFont(false), m_initStep(0),
	  m_stringCachingCursor(0), m_stringCachingDone(true), m_localisationCursor(0)
{
	// The logger and file callbacks are set before RenderFX::Initialize, so the player's first
	// reads and messages already go through them.
	gameswf::register_log_callback(GameSWFUtils::gameswf_logger);
	GameSWFUtils::ResetLoggerMemory();
	// The player reads movies and fonts through the game's file system.
	SwfCallbacks::Register();
	setTextureSource();
	RenderFX::InitializationParameters parameters;
	parameters.videoDriver = videoDriver();
	parameters.textureLoader = GameSWFUtils::SwfTextureLoader;
	parameters.glyphTextureCacheWidth = 1024;
	parameters.glyphTextureCacheHeight = 1024;
	parameters.bitmapGlyphTextureCacheWidth = 0;
	parameters.bitmapGlyphTextureCacheHeight = 0;
	parameters.loadFontsIntoMemory = true;
	RenderFX::Initialize(parameters);
	IGameShell* s = shell();
	if (EventManager* events = s ? s->GetEventManager() : nullptr)
	{
		events->attach(EV_TOUCH_MOVE, this, EVENT_PRIORITY);
		events->attach(EV_TOUCH_PRESS, this, EVENT_PRIORITY);
	}
}

// Detaching first keeps touches from reaching a manager whose movies are being deleted.
MenuManager::~MenuManager()
{
	IGameShell* s = shell();
	if (EventManager* events = s ? s->GetEventManager() : nullptr)
	{
		events->detach(EV_TOUCH_MOVE, this);
		events->detach(EV_TOUCH_PRESS, this);
	}
	// The overlay styles are clips of the in-game-display movie.
	FlashAnimManager::GetInstance()->ScanForAnims(nullptr);
	for (int slot = 0; slot < MOVIE_COUNT; ++slot)
	{
		// The tutorial forgets each movie before it is deleted, so it keeps no pointer to a freed
		// movie.
		MenuTutorial::ForgetMovie(m_movies[slot]);
		delete m_movies[slot];
		m_movies[slot] = nullptr;
		delete m_cameras[slot];
		m_cameras[slot] = nullptr;
	}
	for (MenuBase* menu : m_menus)
	{
		// Menus made by PostLoad belong to the manager. The others are singletons and are only
		// unbound, so a later manager can adopt them again.
		if (menu->IsAutoCreated())
			delete menu;
		else
			menu->Unbind();
	}
	m_menus.clear();
	// Finalize runs only after every movie and camera of the player is gone.
	RenderFX::Finalize();
	CharProperties::UnLoadPropNames();
	m_listeners.clear();
}

// ---- start-up -----------------------------------------------------------------------------

void MenuManager::_Adopt(MenuBase* menu)
{
	// A screen built under an earlier manager of this process: bind it again.
	RegisterMenu(menu);
}

// Each case does one step and falls through to the increment. A step that fails, such as a movie
// that does not load, does not stop the sequence. Once m_initStep passes 22, the default answers 1
// without counting further.
int MenuManager::Init()
{
	switch (m_initStep)
	{
	case 0:
		_LoadStartupMovie(0);
		break;
	case 1:
		_LoadStartupMovie(2);
		break;
	case 2:
		_LoadStartupMovie(1);
		break;
	case 3:
		// Slot 2 is loaded at step 1, ahead of slot 1, so the overlay scan at step 3 finds the
		// in-game display.
		FlashAnimManager::GetInstance()->ScanForAnims(m_movies[k_hudSlot]);
		break;
	case 4:
	{
		IGameShell* s = shell();
		// The property names are held only from this step to step 21, across the steps that bind
		// the menus.
		CharProperties::LoadPropNames(k_propertyNames, s ? s->GetFileSystem() : nullptr);
		break;
	}
	case 5:
		// The singletons are adopted only after all three movies are loaded, because RegisterMenu
		// looks for their clips in the loaded movies.
		_Adopt(MenuWorldMap::GetInstance());
		_Adopt(MenuWorldMapHUD::GetInstance());
		break;
	case 6:
		_Adopt(MenuMainMenu::GetInstance());
		break;
	case 7:
		_Adopt(MenuSplash::GetInstance());
		break;
	case 8:
		_Adopt(MenuCharacterSelect::GetInstance());
		break;
	case 9:
		_Adopt(MenuLoading::GetInstance());
		_Adopt(MenuStringLoading::GetInstance());
		break;
	case 10:
		_Adopt(MenuCharMenu::GetInstance());
		break;
	case 11:
		_Adopt(MenuMerchant::GetInstance());
		break;
	case 12:
		_Adopt(MenuEnterName::GetInstance());
		break;
	case 13:
		_Adopt(MenuIGM::GetInstance());
		break;
	case 14:
	{
		MenuHUD::GetInstance()->BindMovie(m_movies[k_hudSlot]);
		break;
	}
	case 15:
		_Adopt(MenuHUDPlaylist::GetInstance());
		break;
	case 16:
		_Adopt(MenuDebugDisplay::GetInstance());
		break;
	case 17:
		_Adopt(MenuDialogText::GetInstance());
		break;
	case 18:
		_Adopt(MenuConfirm::GetInstance());
		break;
	case 19:
		_Adopt(MenuHUDConfirm::GetInstance());
		break;
	case 20:
		_Adopt(MenuSkipCutScene::GetInstance());
		_Adopt(MenuAbout::GetInstance());
		break;
	case 21:
		// PostLoad runs after every singleton is adopted, so GetMenuByName already finds their
		// clips and no plain menu duplicates them.
		_CheckMainFont();
		PostLoad();
		CharProperties::UnLoadPropNames();
		if (m_movies[2])
			m_movies[2]->SetEventListener(this);
		if (m_movies[1])
			m_movies[1]->SetEventListener(this);
		break;
	case 22:
		// Every registered menu, adopted or auto-created, registers its options and drag-and-drops
		// and then starts hidden.
		for (size_t i = 0; i < m_menus.size(); ++i)
		{
			MenuBase* menu = m_menus[i];
			menu->RegisterOptions();
			menu->RegisterDragAndDrops(nullptr);
			menu->Hide();
		}
		break;
	default:
		return 1;
	}
	++m_initStep;
	return 0;
}

bool MenuManager::_IsDataFile(const char* name) const
{
	IGameShell* s = shell();
	FileSystemBase* files = s ? s->GetFileSystem() : nullptr;
	// False when the shell or its file system is missing.
	return files && files->doesResourceExists(name);
}

void MenuManager::_FailStartup(const char* file, const std::string& cause)
{
	// Every failure is logged, but only the first is kept as the reported cause.
	const std::string line = std::string(file) + ": " + cause;
	MenuLog("The menus cannot run", line);
	if (m_startupFailure.empty())
		m_startupFailure = line;
}

void MenuManager::_LoadStartupMovie(int slot)
{
	// Menus each movie must hold: the start-up opens them, and without them the screen stays
	// black for good.
	static const std::vector<const char*> k_essentialMenus[MOVIE_COUNT] = {
		{"menu_language", "menu_splash", "menu_MainMenu", "menu_Loading"}, {"menu_WorldMapNew"}, {"menu_HUD_0"}};
	const char* path = k_movieFiles[slot];
	// Clearing the error first means any error read afterwards belongs to this load.
	gameswf::clear_first_error();
	MenuFX* movie = LoadSWFFile(path, slot);
	const std::string kitError = gameswf::get_first_error();
	const std::string cause = kitError.empty() ? std::string() : " (" + kitError + ")";
	if (!movie)
	{
		// A movie that is absent from the data folder is only logged by LoadSWFFile. Only a file
		// that is present but fails counts as a start-up failure.
		if (_IsDataFile(path))
			_FailStartup(path, "the movie is damaged and does not load" + cause);
		return;
	}
	// Only the first missing essential menu is reported. For example, slot 1 without
	// "menu_WorldMapNew" fails with that name.
	for (const char* menu : k_essentialMenus[slot])
		if (!movie->Find(menu))
		{
			_FailStartup(path, std::string("the movie is damaged: it lacks the menu \"") + menu + "\"" + cause);
			return;
		}
}

MenuFX* MenuManager::LoadSWFFile(const char* path, int slot)
{
	// For example, slot 3 is logged and gives null, and no slot is touched.
	if (slot < 0 || slot >= MOVIE_COUNT)
	{
		MenuLog("LoadSWFFile: slot out of range (0 to 2)", std::to_string(slot));
		return nullptr;
	}
	// The old camera and movie go before loading, so a failed load leaves the slot empty rather
	// than holding the old movie.
	delete m_cameras[slot];
	m_cameras[slot] = nullptr;
	MenuTutorial::ForgetMovie(m_movies[slot]);
	delete m_movies[slot];
	m_movies[slot] = nullptr;
	MenuFX* movie = new MenuFX();
	if (!movie->Load(path, nullptr))
	{
		MenuLog("LoadSWFFile: the movie did not load; its menus stay unregistered", path ? path : "");
		delete movie;
		return nullptr;
	}
	movie->SetTextBufferingEnabled(true);
	m_movies[slot] = movie;
	// A camera exists only for a slot whose movie loaded.
	m_cameras[slot] = new MenuFlash2DCamera(movie);
	return movie;
}

void MenuManager::PostLoad()
{
	for (int slot = 0; slot < MOVIE_COUNT; ++slot)
	{
		MenuFX* movie = m_movies[slot];
		if (!movie || !movie->IsLoaded())
			continue;
		// Copied: the next search overwrites the movie's shared result.
		const RenderFX::CharacterIterator clips = movie->FindCharacters(movie->GetFlashRoot(), "menu_", 0);
		for (gameswf::character* clip : clips)
		{
			const std::string& name = clip->get_name();
			// Clips already bound to a menu, such as the adopted singletons, are skipped.
			if (GetMenuByName(name.c_str()))
				continue;
			MenuBase* menu = new MenuBase(name.c_str());
			menu->SetAutoCreated(true);
			RegisterMenu(menu);
			// A plain menu that RegisterMenu did not make valid is deleted again.
			if (!menu->IsValidMenu())
				delete menu;
		}
		const RenderFX::CharacterIterator markers = movie->FindCharacters(movie->GetFlashRoot(), "flush_text", 0);
		for (gameswf::character* marker : markers)
			movie->RegisterDisplayCallback(marker, FlushTextCallback, movie->GetRoot());
	}
}

void MenuManager::FlushTextCallback(const gameswf::render_state& /*state*/, void* userData)
{
	// userData is the root that PostLoad passed; a null does nothing.
	if (gameswf::root* root = static_cast<gameswf::root*>(userData))
		root->flush_buffered_text();
}

// ---- registry -----------------------------------------------------------------------------

void MenuManager::RegisterMenu(MenuBase* menu)
{
	// Once: a second registration would stack the menu's state twice in its movie.
	if (!menu || std::find(m_menus.begin(), m_menus.end(), menu) != m_menus.end())
		return;
	// Slots are tried in the order 0, 1, 2. If the first movie holding the clip refuses the state,
	// the menu stays unregistered and later slots are not tried.
	for (int slot = 0; slot < MOVIE_COUNT; ++slot)
	{
		MenuFX* movie = m_movies[slot];
		if (!movie || !movie->IsLoaded() || !movie->Find(menu->GetName()))
			continue;
		if (!movie->RegisterState(menu, nullptr))
			return;
		m_menus.push_back(menu);
		menu->SetValid(true);
		return;
	}
}

void MenuManager::RegisterDummyMenu(MenuFX* movie, MenuBase* menu)
{
	// No movie is searched and no state is registered. The owner is set directly, and duplicates
	// are ignored.
	if (!menu || std::find(m_menus.begin(), m_menus.end(), menu) != m_menus.end())
		return;
	m_menus.push_back(menu);
	menu->m_owner = movie;
	menu->SetValid(true);
}

MenuBase* MenuManager::GetMenuByName(const char* name) const
{
	if (!name)
		return nullptr;
	for (MenuBase* menu : m_menus)
		if (std::strcmp(menu->GetName(), name) == 0)
			return menu;
	return nullptr;
}

MenuBase* MenuManager::GetMenuByID(int index) const
{
	// A negative or too-large index gives null.
	return index >= 0 && index < GetNumMenus() ? m_menus[static_cast<size_t>(index)] : nullptr;
}

const char* MenuManager::GetMenuName(int index) const
{
	const MenuBase* menu = GetMenuByID(index);
	return menu ? menu->GetName() : "unknown";
}

MenuFX* MenuManager::GetMovie(int slot) const
{
	return slot >= 0 && slot < MOVIE_COUNT ? m_movies[slot] : nullptr;
}

MenuFlash2DCamera* MenuManager::GetCamera(int slot) const
{
	return slot >= 0 && slot < MOVIE_COUNT ? m_cameras[slot] : nullptr;
}

int MenuManager::_SlotOf(const MenuFX* movie) const
{
	// A null movie, or one in no slot, gives -1.
	for (int slot = 0; slot < MOVIE_COUNT; ++slot)
		if (movie && m_movies[slot] == movie)
			return slot;
	return -1;
}

bool MenuManager::_IsStackEmpty(int slot) const
{
	// An empty slot counts as an empty stack.
	return !m_movies[slot] || m_movies[slot]->GetStackSize() == 0;
}

// ---- the stacks and listeners -------------------------------------------------------------

void MenuManager::PushMenu(MenuBase* menu)
{
	if (!menu)
		return;
	MenuFX* movie = menu->GetMovie();
	// A menu already in its stack is not pushed again. Even then, on the in-game display it
	// re-enables its listener entry below.
	if (menu->IsValidMenu() && movie && !movie->IsStateInStack(menu))
		movie->PushMenu(menu->GetName());
	if (movie && _SlotOf(movie) == k_hudSlot)
		RegisterListener(menu);
}

void MenuManager::PushMenu(const char* name)
{
	if (MenuBase* menu = GetMenuByName(name))
		PushMenu(menu);
	else
		MenuLog("PushMenu: no menu of that name is registered", name ? name : "");
}

void MenuManager::PopMenu(MenuBase* menu)
{
	if (!menu)
	{
		MenuLog("PopMenu: no menu given", "");
		return;
	}
	MenuFX* movie = menu->GetMovie();
	// The movie pops whatever state is on top of its own stack, whichever menu that is. An empty
	// stack is left alone.
	if (movie && movie->GetStackSize() > 0)
		movie->PopMenu();
	if (movie && _SlotOf(movie) == k_hudSlot)
		UnRegisterListener(menu);
}

void MenuManager::RegisterListener(MenuBase* menu)
{
	if (!menu)
		return;
	// An existing entry is re-enabled in place, so it keeps its position in the call order.
	for (auto& entry : m_listeners)
		if (entry.first == menu)
		{
			entry.second = true;
			return;
		}
	m_listeners.emplace_back(menu, true);
}

void MenuManager::UnRegisterListener(MenuBase* menu)
{
	// Entries are only disabled here, never erased, so the indexed walks in OnFSCommand and
	// OnEvent never see the vector shrink.
	for (auto& entry : m_listeners)
		if (entry.first == menu)
			entry.second = false;
}

bool MenuManager::IsListening(const MenuBase* menu) const
{
	for (const auto& entry : m_listeners)
		if (entry.first == menu)
			return entry.second;
	return false;
}

void MenuManager::OnFSCommand(const char* command, const char* argument)
{
	// Indexed: a command may register further listeners while the walk runs.
	const unsigned int misses = MenuBase::CommandMisses();
	// For example, with two enabled listeners that both pass the command down, the miss counter
	// rises by 2 and asked is 2, so the command is logged. The first listener that answers
	// non-zero ends the walk before that check.
	unsigned int asked = 0;
	for (size_t i = 0; i < m_listeners.size(); ++i)
	{
		if (!m_listeners[i].second)
			continue;
		++asked;
		if (m_listeners[i].first->MyFSCommand(command, argument) != 0)
			return;
	}
	// Every listener passed it down unmatched: no menu knows the command.
	if (asked > 0 && MenuBase::CommandMisses() - misses == asked)
		MenuBase::LogCommandNoMenuTakes(command, argument);
}

void MenuManager::OnEvent(RenderFX::Event& event)
{
	// Every enabled listener gets the event; no answer stops the walk.
	for (size_t i = 0; i < m_listeners.size(); ++i)
		if (m_listeners[i].second)
			m_listeners[i].first->OnEvent(event);
}

// ---- touches ------------------------------------------------------------------------------

void MenuManager::_RouteTo(int slot, const RenderFX::Cursor& cursor, int finger)
{
	if (MenuFX* movie = m_movies[slot])
		if (movie->IsLoaded())
			movie->UpdateCursor(cursor, finger);
}

bool MenuManager::onEvent(const IEvent* event, const EventManager* /*manager*/)
{
	if (!event || (event->getEventID() != EV_TOUCH_PRESS && event->getEventID() != EV_TOUCH_MOVE))
		return false;
	// A menu may raise a touch of its own while one is routed: the outer one is kept.
	const IEvent* outerEvent = m_currentEvent;
	const int outerConsumed = m_consumed;
	// m_consumed starts at 0 for each touch, and consumeEvent from a menu sets it to 1 during
	// _Route.
	m_consumed = 0;
	m_currentEvent = event;
	const bool consumed = _Route(event);
	m_currentEvent = outerEvent;
	m_consumed = outerConsumed;
	return consumed;
}

bool MenuManager::_Route(const IEvent* event)
{
	RenderFX::Cursor cursor;
	int finger = 0;
	if (event->getEventID() == EV_TOUCH_PRESS)
	{
		const EvTouchScreenPress* press = static_cast<const EvTouchScreenPress*>(event);
		cursor.x = press->x;
		cursor.y = press->y;
		// A press event carries its own pressed flag, while a move always counts as pressed.
		cursor.pressed = press->pressed ? 1 : 0;
		finger = press->touchId;
	}
	else
	{
		const EvTouchScreenMove* move = static_cast<const EvTouchScreenMove*>(event);
		cursor.x = move->x;
		cursor.y = move->y;
		cursor.pressed = 1;
		finger = move->touchId;
	}
	// The cast sends a negative touchId past MAX_FINGER too. For example, -1 becomes 4294967295
	// and is swallowed: true keeps the game from seeing it.
	if (static_cast<unsigned int>(finger) > MAX_FINGER)
		return true;
	IGameShell* s = shell();
	if (!(s && s->IsCurrentlyInGameView()))
		for (int slot = 0; slot < 2; ++slot)
		{
			_RouteTo(slot, cursor, finger);
			if (m_consumed == 1)
				return true;
		}
	// The in-game display sees the touch only while slot 0 shows no menu and a level is running.
	if (_IsStackEmpty(0) && GetLevelHost().GetCurrentLevel())
		_RouteTo(k_hudSlot, cursor, finger);
	return m_consumed != 0;
}

void MenuManager::GetRawCurrentEventPosition(int& x, int& y) const
{
	// Without a routed event, x and y keep the values the caller passed in.
	if (!m_currentEvent)
		return;
	if (m_currentEvent->getEventID() == EV_TOUCH_PRESS)
	{
		const EvTouchScreenPress* press = static_cast<const EvTouchScreenPress*>(m_currentEvent);
		x = press->x;
		y = press->y;
	}
	else if (m_currentEvent->getEventID() == EV_TOUCH_MOVE)
	{
		const EvTouchScreenMove* move = static_cast<const EvTouchScreenMove*>(m_currentEvent);
		x = move->x;
		y = move->y;
	}
	else
	{
		x = 0;
		y = 0;
	}
}

// ---- frame --------------------------------------------------------------------------------

void MenuManager::Update(bool hudOnly)
{
	IGameShell* s = shell();
	// The frame time is taken in milliseconds, and is 0 without a shell.
	const int dt = s ? static_cast<int>(s->GetDtMs()) : 0;
	// The clearing that Reset asks for happens here, at the start of the next frame.
	if (m_clearListeners)
	{
		m_listeners.clear();
		m_clearListeners = false;
	}
	for (int slot = 0; slot < MOVIE_COUNT; ++slot)
	{
		MenuFX* movie = m_movies[slot];
		if (!movie || !movie->IsLoaded() || (hudOnly && slot != k_hudSlot))
			continue;
		// The in-game display is frozen while slot 0's stack holds a menu, even in hudOnly mode.
		if (slot == k_hudSlot && !_IsStackEmpty(0))
			continue;
		movie->Update(dt, false);
	}
	FlashAnimManager::GetInstance()->Update();
	// Visible menus update after their movies have advanced.
	for (size_t i = 0; i < m_menus.size(); ++i)
		if (m_menus[i]->IsVisible())
			m_menus[i]->Update();
}

void MenuManager::_Render(int slot)
{
	MenuFX* movie = m_movies[slot];
	if (!movie || !movie->IsLoaded())
		return;
	// The camera is brought up to date before its movie renders.
	if (m_cameras[slot])
		m_cameras[slot]->Update();
	movie->Render();
}

void MenuManager::Draw(bool hudOnly)
{
	// The counters around Draw let the difference be read as the cost of the menus' drawing.
	readStatistics(m_statsBefore);
	// Slot 2 and the overlay animations draw first, and only while slot 0 is empty. Slot 0 draws
	// last.
	if (m_movies[k_hudSlot] && _IsStackEmpty(0))
	{
		FlashAnimManager::GetInstance()->Draw();
		_Render(k_hudSlot);
	}
	if (!hudOnly)
	{
		_Render(1);
		_Render(0);
	}
	readStatistics(m_statsAfter);
}

void MenuManager::Reset()
{
	// Every stack is emptied, including the in-game display's.
	for (MenuFX* movie : m_movies)
		if (movie)
			movie->PopAll();
	for (size_t i = 0; i < m_menus.size(); ++i)
		if (m_menus[i]->IsVisible())
			m_menus[i]->Hide();
	// Tips lie outside their menus' clips: hiding the menus leaves them up.
	MenuTutorial::SuspendAll();
	m_clearListeners = true;
}

void MenuManager::HideAll()
{
	// SetVisible(false) is used here instead of Hide, and the stacks are left as they are.
	for (MenuBase* menu : m_menus)
		if (menu->IsVisible())
			menu->SetVisible(false);
	MenuTutorial::SuspendAll();
}

bool MenuManager::HasVisibleMenu() const
{
	for (const MenuBase* menu : m_menus)
		if (menu->IsVisible())
			return true;
	return false;
}

void MenuManager::DBG_Draw2DDeadZones()
{
	for (MenuBase* menu : m_menus)
		if (menu->IsVisible())
			menu->DBG_Draw2DDeadZones();
}

void MenuManager::ProcessLocalization()
{
	// Every registered menu is processed, visible or not, in a single call.
	for (MenuBase* menu : m_menus)
		menu->ProcessLocalization();
}
