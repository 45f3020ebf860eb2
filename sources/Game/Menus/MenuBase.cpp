/*
 * Provides the behaviour shared by menus on a RenderFX movie. That covers show and hide with their
 * movie callbacks, text fields filled from the string packs, option clips tied to saved options,
 * dead zones that swallow touches, drag and drop and swipe detection, plus free helpers for player
 * class names and menu order. Show, Hide and SetVisible act only while m_valid; Unbind drops every
 * clip pointer and detector so the menu can be bound to a new movie. Events enter OnEvent and pass
 * through drag and drop and rollover focus, then PostOnEvent, where a touch inside a dead zone is
 * consumed. Clip lists come from _Collect, which gives an empty list without an owner or start
 * clip.
 */
#include "MenuBase.h"

#include "Character.h"
#include "Controller.h"
#include "DragAndDrop.h"
#include "GameMenus.h"
#include "GameShell.h"
#include "IVideoDriver.h"
#include "Level.h"
#include "LevelHost.h"
#include "MenuLog.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "StringManager.h"
#include "gameswf_edit_text.h"
#include "utility.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// Set while the in-game or playlist menu shows; cleared when either of them or the merchant menu
// hides.
bool MenuBase::s_igmOpened = false;
// Shared by all menus; each construction and each Show turns rollover focus back on.
bool MenuBase::m_isRolloverEventEnabled = true;

namespace
{
// String ids of the texts the base class shows.
const int k_aboutTemplate = 24727;
// String ids shown as a toggle option's setting when on and off.
const int k_toggleOn = 12301;
const int k_toggleOff = 12302;
// The sheets of the string packs whose symbolic names may name clips.
const int k_localisedSheets[] = {2, 3, 6};
// An option clip's name is "option_" and the option's name.
const size_t k_optionPrefix = 7;

SavegameManager* savegames()
{
	IGameShell* shell = GetGameShell();
	return shell ? shell->GetSavegameManager() : nullptr;
}

StringManager* strings()
{
	IGameShell* shell = GetGameShell();
	return shell ? shell->GetStringManager() : nullptr;
}

// Never null: a missing manager or string gives an empty text, so a %s format always has text.
const char* stringOf(int id)
{
	StringManager* s = strings();
	const char* text = s ? s->getString(id) : nullptr;
	return text ? text : "";
}

bool nameIs(const char* name, const char* other)
{
	return std::strcmp(name, other) == 0;
}

// A template from the string packs is data: only its first "%s" takes the value and "%%"
// gives "%"; every other conversion stays as it is written, so no text can make the
// formatting read arguments that are not there.
std::string fillTemplate(const char* templ, const char* value)
{
	std::string out;
	bool filled = false;
	for (const char* p = templ ? templ : ""; *p; ++p)
	{
		// Example: template "v%s %d%%" with value "1.2" gives "v1.2 %d%"; a lone "%" at the end is
		// copied.
		if (p[0] == '%' && p[1] == '%')
		{
			out += '%';
			++p;
		}
		else if (p[0] == '%' && p[1] == 's' && !filled)
		{
			out += value ? value : "";
			filled = true;
			++p;
		}
		else
		{
			out += *p;
		}
	}
	return out;
}

bool isEditText(gameswf::character* clip)
{
	return clip && clip->is(gameswf::character::EDIT_TEXT);
}

bool isEnabled(gameswf::character* clip)
{
	// Only sprites carry an enabled flag; any other clip counts as enabled.
	if (clip->is(gameswf::character::SPRITE))
		return static_cast<gameswf::sprite_instance*>(clip)->get_enabled();
	return true;
}

Character* currentPlayer()
{
	Level* level = GetLevelHost().GetCurrentLevel();
	return level ? level->GetPlayer() : nullptr;
}
} // namespace

// ---- swipe detector -----------------------------------------------------------------------

SlideEventCharacter::SlideEventCharacter(MenuFX* movie, gameswf::character* clip) : m_movie(movie), m_clip(clip) {}

float SlideEventCharacter::AngleOf(float dx, float dy)
{
	// Screen y grows downwards; the angle counts upwards.
	if (dy == 0.0f)
		return dx < 0.0f ? 180.0f : 0.0f;
	// Example: dx 1, dy -1 (up and right on screen) gives atan(1) = 45 and the angle 90 - 45 = 45;
	// dx -1, dy 1 gives 270 - 45 = 225.
	if (dx == 0.0f)
		return dy < 0.0f ? 90.0f : 270.0f;
	// The angle from the vertical axis, 0 to 90, whichever quadrant the movement is in.
	const float degrees = std::atan(std::fabs(dx) / std::fabs(dy)) * 180.0f / 3.14159265f;
	if (dx > 0.0f && dy < 0.0f)
		return 90.0f - degrees;
	if (dx < 0.0f && dy < 0.0f)
		return 90.0f + degrees;
	if (dx < 0.0f)
		return 270.0f - degrees;
	return 270.0f + degrees;
}

const char* SlideEventCharacter::MethodFor(float angle, unsigned int tolerance)
{
	static const struct
	{
		const char* method;
		float reference;
	} k_tests[] = {{"OnSlideLeft", 180},	 {"OnSlideRight", 0},	 {"OnSlideUp", 90},
				   {"OnSlideDown", 270},	 {"OnSlideUpRight", 45}, {"OnSlideUpLeft", 135},
				   {"OnSlideDownLeft", 225}, {"OnSlideDownRight", 315}};
	// The first match in table order wins, so with a tolerance above 45 the straight directions
	// beat the diagonals; the comparison is strict, and an angle near no reference gives null.
	for (const auto& test : k_tests)
		if (std::fabs(test.reference - angle) < static_cast<float>(tolerance))
			return test.method;
	return nullptr;
}

bool SlideEventCharacter::Test(RenderFX::Event& event)
{
	// Each detector handles only events on its own clip.
	if (event.character != m_clip)
		return false;
	// A press starts a new gesture; after a swipe fires, further drags are ignored until the next
	// press.
	if (event.type == RenderFX::EVENT_PRESS)
		m_fired = false;
	else if (m_fired)
		return false;
	IGameShell* shell = GetGameShell();
	const unsigned int now = shell ? shell->GetCurrentTimeMs() : 0;
	// The first event of a gesture, or one more than m_maxDuration after its start, records the
	// start point and reports nothing; the unsigned difference stays right across a clock wrap.
	if (!m_tracking || now - m_startTime > m_maxDuration)
	{
		m_tracking = true;
		m_startTime = now;
		m_startX = m_lastX = event.cursor.x;
		m_startY = m_lastY = event.cursor.y;
		return false;
	}
	m_lastX = event.cursor.x;
	m_lastY = event.cursor.y;
	const float dx = m_lastX - m_startX;
	const float dy = m_lastY - m_startY;
	// Movements up to m_minDistance from the start do not count.
	if (std::sqrt(dx * dx + dy * dy) <= m_minDistance)
		return false;
	m_fired = true;
	const char* method = MethodFor(AngleOf(dx, dy), m_tolerance);
	if (method && m_movie)
		m_movie->InvokeASCallback(m_clip, method);
	else
		m_fired = false;
	m_tracking = false;
	return method != nullptr;
}

// ---- the menu -----------------------------------------------------------------------------

MenuBase::MenuBase(const char* name)
	: MenuFX::State(name), m_dragAndDrop(nullptr), m_visible(false), m_localised(false), m_updateCount(0),
	  m_valid(false), m_autoCreated(false), m_playerClass(-1), m_deadZonesRegistered(false)
{
	// Each new menu re-enables the shared rollover flag.
	m_isRolloverEventEnabled = true;
}

MenuBase::~MenuBase()
{
	ClearSlideEvents();
	delete m_dragAndDrop;
	m_dragAndDrop = nullptr;
	m_deadZones.clear();
	m_options.clear();
	m_character = nullptr;
	m_savedFocus = nullptr;
}

void MenuBase::Unbind()
{
	// With m_valid false, Show, Hide and SetVisible do nothing until the menu is valid again.
	m_valid = false;
	m_visible = false;
	m_owner = nullptr;
	m_character = nullptr;
	m_savedFocus = nullptr;
	m_options.clear();
	m_deadZones.clear();
	m_deadZonesRegistered = false;
	m_localised = false;
	ClearSlideEvents();
	delete m_dragAndDrop;
	m_dragAndDrop = nullptr;
}

RenderFX::CharacterIterator MenuBase::_Collect(gameswf::character* start, const char* pattern, int flags) const
{
	if (!m_owner || !start)
		return RenderFX::CharacterIterator();
	return m_owner->FindCharacters(start, pattern, flags);
}

void MenuBase::Show()
{
	if (!m_valid)
		return;
	m_isRolloverEventEnabled = true;
	// Texts are filled once per binding; Unbind clears m_localised, so a new movie gets them
	// again.
	if (!m_localised)
		ProcessLocalization();
	// Option values are written before the clip becomes visible and before onPush runs.
	updateValues();
	gameswf::character* clip = m_character.get_ptr();
	if (clip)
		clip->set_visible(true);
	m_visible = true;
	if (m_owner && clip)
		m_owner->InvokeASCallback(clip, "onPush");
	m_updateCount = 0;
	if (nameIs(m_name, "menu_Ingame") || nameIs(m_name, "menu_playlist"))
		s_igmOpened = true;
	if (nameIs(m_name, "menu_About"))
	{
		IGameShell* shell = GetGameShell();
		// Zeroed, so a missing shell fills the template with an empty version.
		char version[16] = {};
		if (shell)
			shell->GetVersionString(version, sizeof(version));
		if (m_owner && clip)
			if (gameswf::character* credits = m_owner->Find("MENU_CREDITS.text", clip))
				m_owner->FormatHTML(credits, "%s", fillTemplate(stringOf(k_aboutTemplate), version).c_str());
		// Over the end-game state, the About menu brings the background menu with it, and its Hide
		// takes it away again.
		if (shell && shell->IsEndGameStateOnTop())
			if (MenuManager* menus = MenuManager::GetExistingInstance())
				if (MenuBase* background = menus->GetMenuByName("menu_bg"))
					background->Show();
	}
	// Dead zones are collected once, on the first Show with a clip.
	if (!m_deadZonesRegistered && clip)
		RegisterDeadZones();
}

void MenuBase::Hide()
{
	if (!m_valid)
		return;
	if (m_dragAndDrop)
		m_dragAndDrop->ResetPositions();
	if (nameIs(m_name, "menu_Ingame") || nameIs(m_name, "menu_playlist") || nameIs(m_name, "menu_Merchant"))
		s_igmOpened = false;
	if (nameIs(m_name, "menu_About"))
	{
		IGameShell* shell = GetGameShell();
		if (shell && shell->IsEndGameStateOnTop())
			if (MenuManager* menus = MenuManager::GetExistingInstance())
				if (MenuBase* background = menus->GetMenuByName("menu_bg"))
					background->Hide();
	}
	gameswf::character* clip = m_character.get_ptr();
	if (clip)
		clip->set_visible(false);
	m_visible = false;
	if (MenuManager* menus = MenuManager::GetExistingInstance())
		menus->UnRegisterListener(this);
	// onPop runs after the clip is hidden, the reverse of Show, which runs onPush after showing
	// it.
	if (m_owner && clip)
		m_owner->InvokeASCallback(clip, "onPop");
}

void MenuBase::SetVisible(bool visible)
{
	if (!m_valid)
		return;
	if (gameswf::character* clip = m_character.get_ptr())
		clip->set_visible(visible);
	m_visible = visible;
}

bool MenuBase::Update()
{
	// Counts frames only once the menu clip's animation is over; false before that or without a
	// clip.
	if (!m_owner || !m_character || !m_owner->IsAnimOver(m_character.get_ptr()))
		return false;
	++m_updateCount;
	return true;
}

bool MenuBase::IsTopMost() const
{
	return m_owner && m_owner->GetCurrentState() == this;
}

void MenuBase::MakeAllChildInvisible()
{
	for (gameswf::character* clip : _Collect(m_character.get_ptr(), "", 0))
		clip->set_visible(false);
}

// ---- events -------------------------------------------------------------------------------

void MenuBase::OnEvent(RenderFX::Event& event)
{
	// m_dragAndDropBusy marks the handler as running; a RegisterDragAndDrops call from inside it
	// only records a request, which is carried out here once the handler returns.
	if (m_dragAndDrop && !m_dragAndDropBusy)
	{
		m_dragAndDropBusy = true;
		m_dragAndDrop->OnEvent(event);
		m_dragAndDropBusy = false;
		if (m_dragAndDropRebuild)
		{
			m_dragAndDropRebuild = false;
			RegisterDragAndDrops(m_dragAndDropFilter);
		}
	}
	_OnRollOver(event);
	// While the About menu shows, an event its IsClickingBack accepts becomes its click and ends
	// handling, so dead zones are not checked.
	if (MenuManager* menus = MenuManager::GetExistingInstance())
		if (MenuAbout* about = dynamic_cast<MenuAbout*>(menus->GetMenuByName("menu_About")))
			if (about->IsVisible() && about->IsClickingBack(event))
			{
				about->SimulateClick();
				return;
			}
	PostOnEvent(event);
}

void MenuBase::_OnRollOver(RenderFX::Event& event)
{
	gameswf::character* clip = event.character;
	if (!m_isRolloverEventEnabled || event.type != RenderFX::EVENT_ROLL_OVER || !clip || !m_owner)
		return;
	// Only rollovers of enabled clips whose names start with "btn" take focus.
	if (std::strncmp(clip->get_name().c_str(), "btn", 3) != 0 || !isEnabled(clip))
		return;
	IGameShell* shell = GetGameShell();
	Character* player = currentPlayer();
	if (player && !(shell && shell->IsUsingDPad()))
	{
		// A finger that lands on a button stops the walk it did not mean to start.
		if (Controller* controller = player->GetController())
		{
			// Input type 1 may always stop; any other type only when controllers are not blocked
			// and this one is not locked.
			const bool mayStop = controller->getInputType() == 1 || (!Controller::s_blocked && !controller->m_locked);
			if (!controller->m_following && mayStop && controller->m_target)
				controller->m_target->CTRL_Stop();
			// The following flag is cleared on every such rollover, whether the walk stopped or
			// not.
			controller->m_following = false;
		}
	}
	m_owner->SetFocus(event.GetCharacterPath(), 0);
}

void MenuBase::PostOnEvent(RenderFX::Event& /*event*/)
{
	MenuManager* menus = MenuManager::GetExistingInstance();
	// Acts only while the manager is routing an event and this menu has dead zones.
	if (!menus || !menus->IsRoutingEvent() || m_deadZones.empty())
		return;
	int x = 0, y = 0;
	// Uses the manager's raw event position, not the event's cursor.
	menus->GetRawCurrentEventPosition(x, y);
	if (HasHitDeadZone(static_cast<float>(x), static_cast<float>(y)))
		menus->consumeEvent();
}

// ---- dead zones ---------------------------------------------------------------------------

bool MenuBase::HasHitDeadZone(float x, float y) const
{
	// Bounds are inclusive on all four sides.
	for (const DeadZone& zone : m_deadZones)
		if (x >= zone.xMin && x <= zone.xMax && y >= zone.yMin && y <= zone.yMax)
			return true;
	return false;
}

void MenuBase::RegisterDeadZones()
{
	gameswf::character* clip = m_character.get_ptr();
	if (!clip)
		return;
	// Marked before collecting, so a menu without deadzone clips is not searched again.
	m_deadZonesRegistered = true;
	for (gameswf::character* zone : _Collect(clip, "deadzone_", 0))
	{
		const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(zone);
		// Bounds are taken once, at registration; a zone clip that moves later keeps its old
		// rectangle.
		m_deadZones.push_back(DeadZone{r.left, r.right, r.top, r.bottom});
	}
}

void MenuBase::RemoveDeadZone(const DeadZone& zone)
{
	// Zones are matched by their right edge alone, within 0.0001, and only the first match is
	// removed.
	for (auto it = m_deadZones.begin(); it != m_deadZones.end(); ++it)
		if (std::fabs(it->xMax - zone.xMax) < 0.0001f)
		{
			m_deadZones.erase(it);
			return;
		}
}

void MenuBase::DBG_Draw2DDeadZones()
{
	IGameShell* shell = GetGameShell();
	zad::video::IVideoDriver* driver = shell ? shell->GetVideoDriver() : nullptr;
	if (!driver)
		return;
	for (const DeadZone& zone : m_deadZones)
		driver->draw2DRectangle(zad::video::SColor(128, 255, 0, 0),
								zad::core::rect<zad::s32>(static_cast<zad::s32>(zone.xMin), static_cast<zad::s32>(zone.yMin),
														  static_cast<zad::s32>(zone.xMax), static_cast<zad::s32>(zone.yMax)),
								nullptr);
}

// ---- localisation -------------------------------------------------------------------------

void MenuBase::ProcessLocalization()
{
	gameswf::character* clip = m_character.get_ptr();
	StringManager* s = strings();
	if (!clip || !m_owner || !s)
		return;
	// The search index is taken with the menu clip as context, and the previous context is
	// restored at once.
	gameswf::character* previous = m_owner->GetContext();
	m_owner->SetContext(clip);
	const RenderFX::SearchIndex& index = m_owner->GetSearchIndex();
	m_owner->SetContext(previous);
	const int symbols = s->getSymbolPack();
	// A button btn_N placed in the menu wins over a clip N, which wins over a text field N.
	static const char* const k_forms[] = {"%s.btn_%s.%s", "%s.%s.%s", "%s.%s"};
	// Example: for menu "menu_Options" and symbol "TITLE" the paths tried are
	// menu_Options.btn_TITLE.text, menu_Options.TITLE.text, then menu_Options.TITLE.
	for (const int sheet : k_localisedSheets)
	{
		// Sheets load on first use; the count is known only once the sheet is in.
		s->preloadPackSheet(static_cast<unsigned int>(symbols), static_cast<unsigned int>(sheet), false);
		const int count = s->getNumberOfStrings(sheet, symbols);
		for (int i = 0; i < count; ++i)
		{
			const char* symbol = s->getStringIdx(sheet, i, static_cast<unsigned int>(symbols));
			if (!symbol || !*symbol)
				continue;
			gameswf::character* found = nullptr;
			for (const char* form : k_forms)
			{
				char path[LOCALISATION_PATH_SIZE];
				const int written = std::snprintf(path, sizeof(path), form, m_name, symbol, "text");
				// A path that does not fit is logged and that form skipped; a later, shorter form
				// may still fit.
				if (written < 0 || written >= static_cast<int>(sizeof(path)))
				{
					MenuLog("ProcessLocalization: a clip path longer than 511 characters is left out",
							std::string(m_name) + "." + std::string(symbol).substr(0, 64));
					continue;
				}
				found = index.Find(path);
				if (found)
					break;
			}
			// Only a text field found gets the string at the same sheet and index; any other clip
			// is left alone.
			if (isEditText(found))
				m_owner->SetText(found, s->getStringIdx(sheet, i), true);
		}
	}
	// Not reached when the clip, owner or string manager is missing, so the next Show tries again.
	m_localised = true;
}

// ---- options ------------------------------------------------------------------------------

void MenuBase::RegisterOptions()
{
	if (!m_valid)
		return;
	// The list is rebuilt from scratch, so calling again does not duplicate options.
	m_options.clear();
	gameswf::character* clip = m_character.get_ptr();
	if (!clip || !m_owner)
		return;
	SavegameManager* saves = savegames();
	for (gameswf::character* option : _Collect(clip, "option_", RenderFX::COLLECT_NAMED))
	{
		const std::string& name = option->get_name();
		// Example: a clip "option_Music" stands for the option "Music"; a name no longer than the
		// prefix, or an option the savegame lacks, is skipped.
		if (name.size() <= k_optionPrefix || !saves || !saves->hasOption(name.c_str() + k_optionPrefix))
			continue;
		MenuOptionClip record;
		record.clip = option;
		record.setting = m_owner->Find("setting.text", option);
		record.label = m_owner->Find("btn_label.text", option);
		m_options.push_back(record);
	}
}

void MenuBase::updateValues()
{
	for (const MenuOptionClip& option : m_options)
		updateOption(option);
}

void MenuBase::updateOption(const MenuOptionClip& option)
{
	SavegameManager* saves = savegames();
	if (!option.clip || !m_owner || !saves)
		return;
	const std::string& clipName = option.clip->get_name();
	if (clipName.size() <= k_optionPrefix)
		return;
	const char* name = clipName.c_str() + k_optionPrefix;
	if (!saves->hasOption(name))
		return;
	if (option.label)
	{
		const int label = saves->getOptionLabel(name);
		// A label of -1 shows "NOLABEL:" and the option name.
		if (label == -1)
			m_owner->FormatText(option.label, "NOLABEL:%s", name);
		else
			m_owner->FormatText(option.label, "%s", stringOf(label));
	}
	const int type = saves->getOptionType(name);
	// Type 2 shows the chosen string, type 0 plays the toggle animation and shows on or off, and
	// any other type shows the number.
	if (type == 2)
	{
		const int choice = saves->getOptionString(name);
		if (choice != -1 && option.setting)
			m_owner->FormatText(option.setting, "%s", stringOf(choice));
	}
	else if (type == 0)
	{
		const bool on = saves->isOptionToggled(name);
		GameSWFUtils::PlayAnim(m_owner, option.clip, on ? "toggle_on" : "toggle_off");
		if (option.setting)
			m_owner->FormatText(option.setting, "%s", stringOf(on ? k_toggleOn : k_toggleOff));
	}
	else if (option.setting)
	{
		m_owner->FormatText(option.setting, "%d", saves->getOption(name));
	}
	// AtMax and AtMin are set on the clip's script object on every update.
	option.clip->set_member(gameswf::tu_stringi("AtMax"), gameswf::as_value(saves->isOptionAtMax(name)));
	option.clip->set_member(gameswf::tu_stringi("AtMin"), gameswf::as_value(saves->isOptionAtMin(name)));
}

// ---- drag and drop and swipes -------------------------------------------------------------

void MenuBase::RegisterDragAndDrops(bool (*filter)(gameswf::character* clip))
{
	// Not under the drag and drop handling an event: it is rebuilt once the event is done, with
	// its clips back where that event left them.
	if (m_dragAndDropBusy)
	{
		m_dragAndDropRebuild = true;
		m_dragAndDropFilter = filter;
		return;
	}
	// The old handler goes even when the new scan finds nothing.
	delete m_dragAndDrop;
	m_dragAndDrop = nullptr;
	gameswf::character* clip = m_character.get_ptr();
	if (!clip || !m_owner)
		return;
	DragAndDrop* dragAndDrop = new DragAndDrop();
	for (gameswf::character* dragable : _Collect(clip, "dragable", 0))
	{
		// Only the first draglimits clip under a dragable bounds it; the filter decides which
		// dragables are kept, while every drop clip is kept.
		const RenderFX::CharacterIterator limits = _Collect(dragable, "draglimits", 0);
		if (!filter || filter(dragable))
			dragAndDrop->AddDragable(m_owner, dragable, limits.empty() ? nullptr : limits.front());
	}
	for (gameswf::character* target : _Collect(clip, "drop", 0))
		dragAndDrop->AddDropable(m_owner, target);
	// An empty handler is not kept, so m_dragAndDrop stays null and OnEvent skips it.
	if (dragAndDrop->GetDragableCount() == 0 && dragAndDrop->GetDropableCount() == 0)
		delete dragAndDrop;
	else
		m_dragAndDrop = dragAndDrop;
}

void MenuBase::RegisterSlideEvent()
{
	// Rebuilt from scratch; each detector belongs to this menu and is deleted by ClearSlideEvents.
	ClearSlideEvents();
	for (gameswf::character* clip : _Collect(m_character.get_ptr(), "slide_", 0))
		m_slideEvents.push_back(new SlideEventCharacter(m_owner, clip));
}

void MenuBase::ClearSlideEvents()
{
	for (SlideEventCharacter* detector : m_slideEvents)
		delete detector;
	m_slideEvents.clear();
}

void MenuBase::TestSlideEvents(RenderFX::Event& event)
{
	// Only presses and drags reach the detectors; each detector sees the event and checks its own
	// clip.
	if (event.type != RenderFX::EVENT_PRESS && event.type != RenderFX::EVENT_DRAG)
		return;
	for (SlideEventCharacter* detector : m_slideEvents)
		detector->Test(event);
}

// ---- free functions -----------------------------------------------------------------------

namespace
{
// Rows of the character table of the three player classes.
const int k_warriorRow = 83;
const int k_mageRow = 94;
const int k_rogueRow = 117;

int classRowOrPlayer(int classRow)
{
	// -1 asks for the current player's class row, which is -1 again without a level or player.
	if (classRow != -1)
		return classRow;
	Character* player = currentPlayer();
	return player ? player->m_templateRow : -1;
}
} // namespace

int playerClassAsStrID(int classRow)
{
	// Maps the three class rows to string ids; any other row, or no player, gives -1.
	switch (classRowOrPlayer(classRow))
	{
	case k_warriorRow:
		return 8208;
	case k_rogueRow:
		return 8209;
	case k_mageRow:
		return 8210;
	default:
		return -1;
	}
}

const char* playerClassAsStr(int classRow)
{
	// The same rows give lowercase names; any other row gives null.
	switch (classRowOrPlayer(classRow))
	{
	case k_warriorRow:
		return "warrior";
	case k_mageRow:
		return "mage";
	case k_rogueRow:
		return "rogue";
	default:
		return nullptr;
	}
}

bool MenuBaseStar_sortlessthen(const MenuBase* a, const MenuBase* b)
{
	// A null menu sorts after every named one; two nulls compare false both ways and so count as
	// equal.
	if (!a)
		return false;
	if (!b)
		return true;
	return std::strcmp(a->GetName(), b->GetName()) < 0;
}
