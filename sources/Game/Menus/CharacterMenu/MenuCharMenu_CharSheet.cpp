/*
 * Every character sheet turns the clips that FindCharacters returns for "cp" into
 * CharPropTextField objects, which m_fields owns and each Create rebuilds. Classify picks how each
 * clip is bound. Show refreshes every field from the player and clears the level-up flag and the
 * pending level-up. Refreshing a sub-sheet also refreshes the main sheet, and events pass through
 * the frame menu first. The main sheet's constructor builds the five sub-sheets, and the stats
 * sheet adds a two-page tutorial.
 */
#include "MenuCharMenu_CharSheet.h"

#include "GameRules.h"
#include "MenuCharMenu.h"
#include "MenuList.h"
#include "MenuManager.h"

#include "gameswf_sprite.h"

// ---- base ---------------------------------------------------------------------------------

MenuCharMenu_CharSheetBase::MenuCharMenu_CharSheetBase(const char* name) : MenuBase(name)
{
}

MenuCharMenu_CharSheetBase::~MenuCharMenu_CharSheetBase()
{
	// The fields are heap objects owned here; _ClearFields deletes each one and empties the
	// vector.
	_ClearFields();
}

void MenuCharMenu_CharSheetBase::_ClearFields()
{
	for (CharPropTextField* field : m_fields)
		delete field;
	m_fields.clear();
}

MenuCharMenu_CharSheetBase::Binding MenuCharMenu_CharSheetBase::Classify(RenderFX* movie, gameswf::character* clip,
																		   gameswf::character** value)
{
	if (value)
		*value = nullptr;
	// The tests run in order and the first match wins: edit text, then a direct child "value",
	// then the name. For example, with no "value" child, "cpiX" gives k_frame, "cpX" gives
	// k_unbound, and a name of two characters or fewer is never k_frame.
	if (!clip)
		return k_unbound;
	if (clip->is(gameswf::character::EDIT_TEXT))
		return k_text;
	// Find may return a deeper descendant; the parent check below sends such a clip on to the name
	// test.
	gameswf::character* child = movie ? movie->Find("value", clip) : nullptr;
	// Only a direct child named "value" makes the clip a display with a text.
	if (child && child->get_parent() == clip)
	{
		if (value)
			*value = child;
		return k_valueChild;
	}
	const std::string& name = clip->get_name();
	if (name.size() > 2 && name[2] == 'i')
		return k_frame;
	return k_unbound;
}

void MenuCharMenu_CharSheetBase::initSheet()
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuCharMenu_CharSheetBase::Create()
{
	// Cleared first so that a second registration rebinds from scratch instead of adding duplicate
	// fields; with no movie or context the sheet keeps no fields.
	_ClearFields();
	if (!m_owner || !GetCurrentMenuContext())
		return;
	// A copy: the search result is the movie's shared list, which the lookups below reuse.
	const RenderFX::CharacterIterator found = m_owner->FindCharacters(GetCurrentMenuContext(), "cp", 0);
	for (gameswf::character* clip : found)
	{
		gameswf::character* value = nullptr;
		switch (Classify(m_owner, clip, &value))
		{
		case k_text:
		case k_frame:
			// Edit texts and frame displays are bound by the clip alone; a value-child display
			// also gets the child to write into.
			m_fields.push_back(new CharPropTextField(clip));
			break;
		case k_valueChild:
			m_fields.push_back(new CharPropTextField(clip, value));
			break;
		case k_unbound:
			break;
		}
	}
}

void MenuCharMenu_CharSheetBase::Show()
{
	if (!IsValidMenu())
		return;
	// Values are written before the base Show runs, and the level-up flag and the pending level-up
	// are cleared whichever sheet opens.
	updateValues();
	MenuBase::Show();
	GameRules::SetTutorialFlag(k_levelUpFlag, false);
	GameRules::SetLevelUpPending(false);
}

void MenuCharMenu_CharSheetBase::updateValues()
{
	if (!IsValidMenu())
		return;
	if (MenuCharMenu::GetPlayer())
	{
		for (CharPropTextField* field : m_fields)
			field->Update(m_owner);
	}
	// A sub-sheet also refreshes the main sheet; the main sheet skips this through IsMainSheet,
	// which ends the chain after one step.
	if (!IsMainSheet())
		MenuCharMenu_CharSheet::GetInstance()->updateValues();
}

void MenuCharMenu_CharSheetBase::OnEvent(RenderFX::Event& event)
{
	if (!IsValidMenu())
		return;
	// The frame menu sees the event first: it passes clicks to its introduction and consumes the
	// event, and then the sheet's base handler runs.
	MenuCharMenu::GetInstance()->OnEvent(event);
	MenuBase::OnEvent(event);
}

// ---- main sheet ---------------------------------------------------------------------------

MenuCharMenu_CharSheet* MenuCharMenu_CharSheet::GetInstance()
{
	static MenuCharMenu_CharSheet* instance = new MenuCharMenu_CharSheet();
	return instance;
}

MenuCharMenu_CharSheet::MenuCharMenu_CharSheet() : MenuCharMenu_CharSheetBase("menu_CharacterSheet")
{
	// The main sheet registers itself first; then each of the five sub-sheets registers in its own
	// constructor.
	initSheet();
	MenuCharMenu_CharSheetStats::GetInstance();
	MenuCharMenu_CharSheetOffense::GetInstance();
	MenuCharMenu_CharSheetDefense::GetInstance();
	MenuCharMenu_CharSheetMagic::GetInstance();
	MenuCharMenu_CharSheetRecovery::GetInstance();
}

// ---- stats sheet --------------------------------------------------------------------------

MenuCharMenu_CharSheetStats* MenuCharMenu_CharSheetStats::GetInstance()
{
	static MenuCharMenu_CharSheetStats* instance = new MenuCharMenu_CharSheetStats();
	return instance;
}

MenuCharMenu_CharSheetStats::MenuCharMenu_CharSheetStats()
	: MenuCharMenu_CharSheetBase("menu_CharacterSheetStats"), m_tutorial(k_tutorialFlag, k_tutorialText, 2)
{
	initSheet();
}

void MenuCharMenu_CharSheetStats::Create()
{
	MenuCharMenu_CharSheetBase::Create();
	m_tutorial.Bind(m_owner, "menu_tutorial_chraracterpoints");
}

void MenuCharMenu_CharSheetStats::Show()
{
	if (!IsValidMenu())
		return;
	updateValues();
	MenuBase::Show();
	m_tutorial.StartIfPending(m_owner);
	GameRules::SetTutorialFlag(k_levelUpFlag, false);
	GameRules::SetLevelUpPending(false);
}

void MenuCharMenu_CharSheetStats::Hide()
{
	m_tutorial.Suspend();
	MenuCharMenu_CharSheetBase::Hide();
}

void MenuCharMenu_CharSheetStats::OnEvent(RenderFX::Event& event)
{
	if (!IsValidMenu())
		return;
	// Clicks reach the tutorial before the frame menu and the base handler see the event.
	if (event.type == RenderFX::EVENT_CLICKED)
		m_tutorial.OnClick(m_owner, event.character);
	MenuCharMenu_CharSheetBase::OnEvent(event);
}

void MenuCharMenu_CharSheetStats::CacheStrings()
{
	m_tutorial.CacheStrings(m_owner);
}

// ---- the other sub-sheets only name their clips -------------------------------------------

#define ZAD_CHAR_SUB_SHEET(Class, clip)                                                                                  \
	Class* Class::GetInstance()                                                                                          \
	{                                                                                                                    \
		static Class* instance = new Class();                                                                            \
		return instance;                                                                                                 \
	}                                                                                                                    \
	Class::Class() : MenuCharMenu_CharSheetBase(clip) { initSheet(); }

// Each expansion defines a lazily built singleton whose constructor only registers it.
ZAD_CHAR_SUB_SHEET(MenuCharMenu_CharSheetOffense, "menu_CharacterSheetOffense")
ZAD_CHAR_SUB_SHEET(MenuCharMenu_CharSheetDefense, "menu_CharacterSheetDefense")
ZAD_CHAR_SUB_SHEET(MenuCharMenu_CharSheetMagic, "menu_CharacterSheetMagic")
ZAD_CHAR_SUB_SHEET(MenuCharMenu_CharSheetRecovery, "menu_CharacterSheetRecovery")
