/*
 * Drives the character menu's skill tree sheet. It gathers the skill buttons, shortcut-slot
 * buttons and property read-outs from the movie, then refreshes their frames, texts and members
 * from the player when the sheet shows and after each command passed to the base. The selected
 * skill lives only in the movie as "_root.selected_skillid": rootSelection and selectionOf read it
 * back, setSelectedSkill writes it, and roll-overs and "SetSelec" commands feed it. A button's
 * index is its skill index, fixed by sorting the buttons by the number in their names in
 * updateBtnCache, so updateValues, updateImages and _Button rely on that cache being built first.
 */
#include "MenuCharMenu_SkillTreeSheet.h"

#include "Character.h"
#include "DragAndDrop.h"
#include "GameRules.h"
#include "GameSWFUtils.h"
#include "MenuCharMenu.h"
#include "MenuCharMenu_CharSheet.h"
#include "MenuItemDisplay.h"
#include "MenuList.h"
#include "MenuManager.h"
#include "StringManager.h"
#include "os.h"

#include "gameswf_value.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const size_t k_skillPrefix = 9;	 // "btn_skill"
const size_t k_slotPrefix = 15; // "btn_activeskill"
const int k_maxSkillLevel = 10;
const int k_symbolSize = 96;

// The number after a clip name's first `prefix` characters, read as strtol reads it.
long numberAfter(const gameswf::character* clip, size_t prefix)
{
	if (!clip)
		return 0;
	const std::string& name = clip->get_name();
	// Names no longer than the prefix give 0, and strtol stops at the first non-digit, so
	// "btn_skill03" gives 3 and "btn_skillx" gives 0.
	return name.size() > prefix ? std::strtol(name.c_str() + prefix, nullptr, 10) : 0;
}

// A skill index of a command: decimal, the whole text; -1 for anything else.
int parseSkill(const char* argument)
{
	if (!argument || !*argument)
		return -1;
	char* end = nullptr;
	errno = 0;
	const long n = std::strtol(argument, &end, 10);
	// The whole text must be a decimal number from 0 to 65535: "12" gives 12, while "12a", "-1"
	// and "70000" give -1; errno catches strtol's overflow.
	if (errno != 0 || !end || *end != 0 || n < 0 || n > 0xFFFF)
		return -1;
	return static_cast<int>(n);
}

// A selection stored in the movie as a skill index: -1 for no value, an empty or non-numeric
// text, or a number out of range.
int selectionOf(const gameswf::as_value& value)
{
	// Hide stores an empty string here to clear the selection, which is why an empty text reads as
	// no selection.
	if (value.is_undefined() || (value.is_string() && value.to_string().empty()))
		return -1;
	const double n = value.to_number();
	// Values that are not a finite number between 0 and 65535 read as no selection; the cast drops
	// fractions, so 2.7 gives 2.
	if (!std::isfinite(n) || n < 0 || n > 0xFFFF)
		return -1;
	return static_cast<int>(n);
}

int rootSelection(MenuFX* movie)
{
	gameswf::as_value value;
	gameswf::sprite_instance* root = movie ? movie->GetFlashRoot() : nullptr;
	// A movie without a root, or a root without the member, reads as no selection.
	if (!root || !root->get_member(gameswf::tu_stringi("selected_skillid"), &value))
		return -1;
	return selectionOf(value);
}

// A skill symbol ("GAMEPLAYMENUS_skill%02d_<what>_%s") of the skill number and class; null
// when the strings have none.
const char* skillSymbol(int number, const char* what, const char* classString)
{
	const StringManager* strings = GameRules::GetStrings();
	if (!strings || !classString)
		return nullptr;
	char symbol[k_symbolSize];
	// With number 3 and "name" this builds "GAMEPLAYMENUS_skill03_name_" followed by the class
	// string; snprintf cuts anything beyond 95 characters.
	std::snprintf(symbol, sizeof(symbol), "GAMEPLAYMENUS_skill%02d_%s_%s", number, what, classString);
	return strings->getStringFromSymbol(symbol);
}

// The image label of a skill number and class.
std::string skillImage(int number, const char* classString)
{
	char label[k_symbolSize];
	// A null class gives a label ending in the underscore, e.g. "skill03_".
	std::snprintf(label, sizeof(label), "skill%02d_%s", number, classString ? classString : "");
	return label;
}

void showClip(gameswf::character* clip, bool visible)
{
	if (clip)
		clip->set_visible(visible);
}

int skillCount(const Character& player)
{
	const Structs::SkillList* list = player.GetCharSkillList();
	// The count is capped at 65535 and is 0 when the player has no skill list.
	return list ? static_cast<int>(std::min<zad::u32>(list->skills.count, 0xFFFF)) : 0;
}
} // namespace

bool skill_to_include(gameswf::character* clip)
{
	if (!clip)
		return false;
	gameswf::as_value available;
	// Clips with no "skill_available" member, or an undefined one, are dragged; only a value that
	// converts to false excludes them.
	if (!clip->get_member(gameswf::tu_stringi("skill_available"), &available) || available.is_undefined())
		return true;
	return available.to_bool();
}

bool skillsort(const CharSkillButton& a, const CharSkillButton& b)
{
	return numberAfter(a.clip, k_skillPrefix) < numberAfter(b.clip, k_skillPrefix);
}

bool activeskillsort(const CharSkillButton& a, const CharSkillButton& b)
{
	return numberAfter(a.clip, k_slotPrefix) < numberAfter(b.clip, k_slotPrefix);
}

MenuCharMenu_SkillTreeSheet* MenuCharMenu_SkillTreeSheet::GetInstance()
{
	// Created on the first call; the constructor registers it with the menu manager.
	static MenuCharMenu_SkillTreeSheet* instance = new MenuCharMenu_SkillTreeSheet();
	return instance;
}

MenuCharMenu_SkillTreeSheet::MenuCharMenu_SkillTreeSheet()
	: MenuBase("menu_SkillTreeSheet"), m_skillNameText(nullptr), m_skillDescText(nullptr),
	  m_currentLevelText(nullptr), m_nextLevelText(nullptr), m_needsPoints(nullptr), m_unlockedAt(nullptr),
	  m_maxLevel(nullptr), m_tutorial(k_tutorialFlag, k_tutorialText, k_tutorialPages)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

MenuCharMenu_SkillTreeSheet::~MenuCharMenu_SkillTreeSheet()
{
	_ClearPropFields();
}

void MenuCharMenu_SkillTreeSheet::_ClearPropFields()
{
	for (CharPropTextField* field : m_propFields)
		delete field;
	m_propFields.clear();
}

void MenuCharMenu_SkillTreeSheet::Create()
{
	// Everything cached points into the previous movie's clips, so it is dropped before the new
	// movie is searched; a failed search leaves the pointers null.
	_ClearPropFields();
	m_skillButtons.clear();
	m_slotButtons.clear();
	m_skillNameText = m_skillDescText = m_currentLevelText = m_nextLevelText = nullptr;
	m_needsPoints = m_unlockedAt = m_maxLevel = nullptr;
	MenuFX* movie = GetMovie();
	gameswf::character* menu = GetCurrentMenuContext();
	if (movie && menu)
	{
		m_skillNameText = movie->Find("SKILL_NAME.text", menu);
		m_skillDescText = movie->Find("skill_description.text", menu);
		m_currentLevelText = movie->Find("current_skill_description.text", menu);
		m_nextLevelText = movie->Find("next_skill_description.text", menu);
		m_needsPoints = movie->Find("needs_points", menu);
		m_unlockedAt = movie->Find("unlocked_at", menu);
		m_maxLevel = movie->Find("max_level", menu);
	}
	// The three markers start hidden; showSkillInfo shows at most one of them.
	showClip(m_needsPoints, false);
	showClip(m_unlockedAt, false);
	showClip(m_maxLevel, false);
	m_tutorial.Bind(movie, "menu_tutorial_skillpoints");
}

void MenuCharMenu_SkillTreeSheet::updateBtnCache()
{
	Character* player = MenuCharMenu::GetPlayer();
	MenuFX* movie = GetMovie();
	gameswf::character* menu = GetCurrentMenuContext();
	if (!player || !movie || !menu)
		return;
	// The buttons of the player's class are on the frame of its name.
	gameswf::character* buttons = movie->Find("buttons", menu);
	// The frame is entered before the search below, so the "btn_skill" clips collected are the
	// ones on the class's frame.
	if (const char* classString = playerClassAsStr())
		GameSWFUtils::GotoFrame(buttons, classString);

	// Copies: the search's list is shared by every search of the movie.
	_ClearPropFields();
	const RenderFX::CharacterIterator props = movie->FindCharacters(menu, "cp", 0);
	for (gameswf::character* clip : props)
	{
		gameswf::character* value = nullptr;
		// Text and frame fields are bound by clip alone, value-child fields also keep the child
		// Classify found, and unbound clips are skipped.
		switch (MenuCharMenu_CharSheetBase::Classify(movie, clip, &value))
		{
		case MenuCharMenu_CharSheetBase::k_text:
		case MenuCharMenu_CharSheetBase::k_frame:
			m_propFields.push_back(new CharPropTextField(clip));
			break;
		case MenuCharMenu_CharSheetBase::k_valueChild:
			m_propFields.push_back(new CharPropTextField(clip, value));
			break;
		case MenuCharMenu_CharSheetBase::k_unbound:
			break;
		}
	}

	m_skillButtons.clear();
	const RenderFX::CharacterIterator skills =
		buttons ? movie->FindCharacters(buttons, "btn_skill", 0) : RenderFX::CharacterIterator();
	for (gameswf::character* clip : skills)
	{
		CharSkillButton button;
		button.clip = clip;
		button.image = movie->Find("btimg", clip);
		button.count = movie->Find("cnt.value", clip);
		button.untrained = movie->Find("untrained", clip);
		button.locked = movie->Find("locked", clip);
		m_skillButtons.push_back(button);
	}
	// After sorting, position i is skill i: the lowest-numbered button gets skillid 0, which
	// roll-overs read back and by which _Button, updateValues and updateImages index.
	std::stable_sort(m_skillButtons.begin(), m_skillButtons.end(), skillsort);
	for (size_t i = 0; i < m_skillButtons.size(); ++i)
	{
		gameswf::character* clip = m_skillButtons[i].clip;
		// skillid is stored as a number so that selectionOf can convert it on roll-over.
		clip->set_member(gameswf::tu_stringi("skillid"), gameswf::as_value(static_cast<double>(i)));
		clip->set_member(gameswf::tu_stringi("skill_available"),
						 gameswf::as_value(player->IsSkillAvailable(static_cast<int>(i))));
	}

	m_slotButtons.clear();
	const RenderFX::CharacterIterator slots = movie->FindCharacters(menu, "btn_activeskill", 0);
	for (gameswf::character* clip : slots)
	{
		CharSkillButton button;
		button.clip = clip;
		button.image = movie->Find("btimg", clip);
		m_slotButtons.push_back(button);
	}
	std::stable_sort(m_slotButtons.begin(), m_slotButtons.end(), activeskillsort);

	// The filter keeps skills marked unavailable above from being dragged onto a slot.
	RegisterDragAndDrops(skill_to_include);
}

void MenuCharMenu_SkillTreeSheet::Show()
{
	if (!IsValidMenu())
		return;
	// Buttons are rebuilt before the base Show and before the refreshes below, which index them.
	updateBtnCache();
	MenuBase::Show();
	// Skill 0's information is shown on opening, whatever the stored selection.
	showSkillInfo(0);
	updateValues();
	updateImages();
	m_tutorial.StartIfPending(GetMovie());
}

void MenuCharMenu_SkillTreeSheet::Hide()
{
	// The empty string clears the selection (read back as -1), so the next opening starts with no
	// highlighted button.
	if (MenuFX* movie = GetMovie())
		if (movie->GetFlashRoot())
			movie->SetMember("_root", "selected_skillid", "");
	// A drag cut short by the hiding must not leave every menu without roll-overs.
	m_isRolloverEventEnabled = true;
	m_tutorial.Suspend();
	MenuBase::Hide();
}

bool MenuCharMenu_SkillTreeSheet::Update()
{
	if (m_dragAndDrop)
		m_isRolloverEventEnabled = !m_dragAndDrop->IsDraggingSomething();
	return MenuBase::Update();
}

void MenuCharMenu_SkillTreeSheet::OnEvent(RenderFX::Event& event)
{
	MenuBase::OnEvent(event);
	if (!IsValidMenu())
		return;
	if (event.type == RenderFX::EVENT_CLICKED)
		m_tutorial.OnClick(GetMovie(), event.character);
	else if (event.type == RenderFX::EVENT_ROLL_OVER && m_isRolloverEventEnabled && event.character)
	{
		gameswf::as_value skill;
		// Only clips carrying a skillid, the skill buttons prepared in updateBtnCache, change the
		// selection.
		if (event.character->get_member(gameswf::tu_stringi("skillid"), &skill) && !skill.is_undefined())
			setSelectedSkill(selectionOf(skill));
	}
}

int MenuCharMenu_SkillTreeSheet::MyFSCommand(const char* command, const char* argument)
{
	if (!command)
		return 1;
	// Any command starting with these 8 characters is handled here alone and never reaches the
	// base; a bad argument selects -1, which clears the selection.
	if (std::strncmp(command, "SetSelec", 8) == 0)
	{
		setSelectedSkill(parseSkill(argument));
		return 1;
	}
	const int result = MenuBase::MyFSCommand(command, argument);
	// Only a raise the base reports as handled (non-zero) shows the skill and moves focus to its
	// button; an invalid index shows and focuses nothing.
	if (std::strncmp(command, "IncSkill", 8) == 0 && result != 0)
	{
		const int skill = parseSkill(argument);
		showSkillInfo(skill);
		if (const CharSkillButton* button = _Button(skill))
			if (MenuFX* movie = GetMovie())
				movie->SetFocus(button->clip, 0);
	}
	// Images and values are refreshed after each command passed to the base, whatever its result.
	updateImages();
	updateValues();
	return result;
}

void MenuCharMenu_SkillTreeSheet::updateValues()
{
	MenuFX* movie = GetMovie();
	for (CharPropTextField* field : m_propFields)
		field->Update(movie);
	const Character* player = MenuCharMenu::GetPlayer();
	if (!player || !movie || m_skillButtons.empty())
		return;
	// Only indices that are both a player skill and a button are touched; e.g. 12 skills and 10
	// buttons update 10.
	const int skills = std::min(skillCount(*player), static_cast<int>(m_skillButtons.size()));
	for (int i = 0; i < skills; ++i)
	{
		const CharSkillButton& button = m_skillButtons[static_cast<size_t>(i)];
		const int level = player->GetSkillLevel(i);
		if (button.count)
			movie->SetText(button.count, level >= 1 ? std::to_string(level).c_str() : "", false);
		// drag_locked marks skills the player cannot equip, for the movie's drag handling.
		if (button.clip)
			button.clip->set_member(gameswf::tu_stringi("drag_locked"),
									gameswf::as_value(!player->IsSkillEquippable(i)));
	}
}

void MenuCharMenu_SkillTreeSheet::updateImages()
{
	MenuFX* movie = GetMovie();
	// With no selection (-1) no button matches, so none plays the focus animation.
	const int selected = rootSelection(movie);
	const Character* player = MenuCharMenu::GetPlayer();
	if (!player || !movie)
		return;
	const char* classString = playerClassAsStr();
	const int skills = std::min(skillCount(*player), static_cast<int>(m_skillButtons.size()));
	for (int i = 0; i < skills; ++i)
	{
		const CharSkillButton& button = m_skillButtons[static_cast<size_t>(i)];
		if (button.clip)
		{
			// The selected button plays its "focus_in" animation; the others are sent straight to
			// that frame without playing it.
			if (i == selected)
				GameSWFUtils::PlayAnim(movie, button.clip, "focus_in");
			else
				GameSWFUtils::GotoFrame(button.clip, "focus_in");
		}
		showClip(button.untrained, player->GetSkillLevel(i) == 0);
		showClip(button.locked, !player->IsSkillAvailable(i));
		// Image labels are 1-based: skill 0 shows frame "skill01_" plus the class.
		GameSWFUtils::GotoFrame(button.image, skillImage(i + 1, classString).c_str());
	}
	for (size_t j = 0; j < m_slotButtons.size(); ++j)
	{
		const int skill = player->GetSkillInSlot(static_cast<int>(j));
		// An empty slot (-1) shows the "blank" frame.
		const std::string image = skill == -1 ? std::string("blank") : skillImage(skill + 1, classString);
		GameSWFUtils::GotoFrame(m_slotButtons[j].image, image.c_str());
	}
}

const CharSkillButton* MenuCharMenu_SkillTreeSheet::_Button(int skill) const
{
	// Negative indices, such as -1 for no selection, give null.
	if (skill < 0 || skill >= static_cast<int>(m_skillButtons.size()))
		return nullptr;
	return &m_skillButtons[static_cast<size_t>(skill)];
}

void MenuCharMenu_SkillTreeSheet::setSelectedSkill(int skill)
{
	MenuFX* movie = GetMovie();
	if (!movie || !movie->GetFlashRoot())
		return;
	// The previous selection is read before the new value overwrites it, so the old button can
	// still be unhighlighted.
	const int previous = rootSelection(movie);
	movie->SetMember("_root", "selected_skillid", skill);
	if (const CharSkillButton* button = _Button(previous))
		movie->PlayAnim(button->clip, "focus_out");
	// For -1, showSkillInfo returns at once and the texts keep showing the last skill.
	showSkillInfo(skill);
}

void MenuCharMenu_SkillTreeSheet::showSkillInfo(int skill)
{
	MenuFX* movie = GetMovie();
	if (skill < 0 || !movie)
		return;
	const char* classString = playerClassAsStr();
	// String symbols are 1-based, so skill 0 uses "skill01".
	const char* name = skillSymbol(skill + 1, "name", classString);
	const char* description = skillSymbol(skill + 1, "desc", classString);
	const char* levelTemplate = skillSymbol(skill + 1, "level", classString);
	movie->SetText(m_skillNameText, name ? name : "", false);
	movie->SetText(m_skillDescText, description ? description : "", false);
	// All markers are hidden first so that the branches below show at most one.
	showClip(m_needsPoints, false);
	showClip(m_unlockedAt, false);
	showClip(m_maxLevel, false);

	const Character* player = MenuCharMenu::GetPlayer();
	// Without a player only the name and description change; the level texts keep their previous
	// content.
	if (!player)
		return;
	const int level = player->GetSkillLevel(skill);
	const Structs::Skill* record = player->GetCharSkill(skill);
	if (!record)
	{
		// An index beyond the class's skills has no effects to show.
		movie->SetText(m_currentLevelText, "", false);
		movie->SetText(m_nextLevelText, "", false);
		return;
	}
	// The branches are tried in order: unavailable, untrained, at the maximum of 10, trained with
	// a level template, trained without one.
	if (!player->IsSkillAvailable(skill))
	{
		showClip(m_unlockedAt, true);
		std::string notice;
		if (const StringManager* strings = GameRules::GetStrings())
			strings->parse(notice, strings->getString(k_unlockText), static_cast<int>(record->requiredLevel));
		movie->SetText(movie->Find("text", m_unlockedAt), notice.c_str(), false);
		movie->SetText(m_currentLevelText, "", false);
		movie->SetText(m_nextLevelText, "", false);
	}
	else if (level == 0)
	{
		showClip(m_needsPoints, true);
		movie->SetText(m_currentLevelText, "", false);
		// An untrained skill shows what level 1 would give as its next level.
		_setSkillLevelText(m_nextLevelText, skill, 1, levelTemplate);
	}
	else if (level == k_maxSkillLevel)
	{
		showClip(m_maxLevel, true);
		_setSkillLevelText(m_currentLevelText, skill, level, levelTemplate);
		movie->SetText(m_nextLevelText, "", false);
	}
	else if (levelTemplate)
	{
		_setSkillLevelText(m_currentLevelText, skill, level, levelTemplate);
		// E.g. at level 4 the current text shows the level 4 effects and the next text those of
		// level 5.
		_setSkillLevelText(m_nextLevelText, skill, level + 1, levelTemplate);
	}
	else
	{
		movie->SetText(m_currentLevelText, "", false);
		movie->SetText(m_nextLevelText, "", false);
	}
}

void MenuCharMenu_SkillTreeSheet::_setSkillLevelText(gameswf::character* text, int skill, int level,
													 const char* levelTemplate)
{
	MenuFX* movie = GetMovie();
	Character* player = MenuCharMenu::GetPlayer();
	const StringManager* strings = GameRules::GetStrings();
	const Structs::Skill* record = player ? player->GetCharSkill(skill) : nullptr;
	std::string out;
	// Any missing piece, including an empty template, leaves the output empty, and the text is
	// still set so old content is cleared.
	if (record && strings && levelTemplate && *levelTemplate)
	{
		// The skill's values at that level land in the temporary sheet.
		player->PROPS_LoadSkillProps(skill, level, player->GetLevel());
		VarArgs args;
		for (zad::u32 i = 0; i < record->shownProperties.count; ++i)
			args.addFixed(CharProperties::_GetProperty(CharProperties::s_temp, record->shownProperties[i]));
		strings->parseEx(out, levelTemplate, args);
	}
	if (movie)
		movie->SetText(text, out.c_str(), false);
}

void MenuCharMenu_SkillTreeSheet::CacheStrings()
{
	MenuFX* movie = GetMovie();
	m_tutorial.CacheStrings(movie);
	const char* classString = playerClassAsStr();
	if (!classString)
		return;
	// Symbols are 1-based, covering skills 1 to 15; glyphs go into the fonts of the name and
	// description texts found by Create.
	for (int n = 1; n <= k_cachedSkills; ++n)
	{
		if (const char* name = skillSymbol(n, "name", classString))
			GameSWFUtils::PreloadGlyph(name, m_skillNameText, movie);
		if (const char* description = skillSymbol(n, "desc", classString))
			GameSWFUtils::PreloadGlyph(description, m_skillDescText, movie);
	}
}
