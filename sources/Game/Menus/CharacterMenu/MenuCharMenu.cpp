/*
 * Runs the character menu frame as a singleton. Its constructor registers it and then builds every
 * sheet singleton, and each sheet registers itself. Create binds the two tabs and the introduction
 * and, once the sheets exist, registers again any sheet that has lost its movie. Show and Update
 * keep whole-movie input, Update lights a tab while unspent points remain, and OnEvent routes
 * clicks to the introduction before consuming the event.
 */
#include "MenuCharMenu.h"

#include "Character.h"
#include "GameMenus.h"
#include "Level.h"
#include "LevelHost.h"
#include "MenuCharMenu_CharSheet.h"
#include "MenuCharMenu_FaerySheet.h"
#include "MenuManager.h"

namespace
{
// Player property indexes read through PROPS_GetInt: unspent stat points light the character-sheet
// tab, and unspent skill points light the skill-tree tab.
const zad::s32 k_statPoints = 96;
const zad::s32 k_skillPoints = 101;
} // namespace

MenuCharMenu* MenuCharMenu::GetInstance()
{
	// Built on the first call and never deleted; the constructor's registration and the building
	// of the sheets both run inside that first call.
	static MenuCharMenu* instance = new MenuCharMenu();
	return instance;
}

Character* MenuCharMenu::GetPlayer()
{
	Level* level = GetLevelHost().GetCurrentLevel();
	return level ? level->GetPlayer() : nullptr;
}

MenuCharMenu::MenuCharMenu()
	: MenuBase("menu_CharacterMenu"), m_sheetsBuilt(false), m_btnCharacterSheet(nullptr), m_btnSkillTreeTab(nullptr),
	  m_intro(k_introFlag, k_introText, k_introPages)
{
	// Registration happens while m_sheetsBuilt is still false, so the Create it triggers binds
	// only the frame's tabs and introduction and does not reach for the sheets being built below.
	MenuManager::GetInstance()->RegisterMenu(this);
	// The sheets in their order of construction: character sheets, inventory, skill tree,
	// faery, quest log.
	MenuCharMenu_CharSheet::GetInstance();
	MenuCharMenu_InvMain::GetInstance();
	MenuCharMenu_SkillTreeSheet::GetInstance();
	MenuCharMenu_FaerySheet::GetInstance();
	MenuCharMenu_QuestLogSheet::GetInstance();
	m_sheetsBuilt = true;
}

void MenuCharMenu::Create()
{
	gameswf::character* menu = GetCurrentMenuContext();
	m_btnCharacterSheet = m_owner && menu ? m_owner->Find("btnCharacterSheet", menu) : nullptr;
	m_btnSkillTreeTab = m_owner && menu ? m_owner->Find("btnSkillTreeTab", menu) : nullptr;
	m_intro.Bind(m_owner, "menu_tutorialmenuintro");
	// Only sheets whose IsValidMenu is false are registered again; bound sheets are left alone, so
	// a repeated Create does not register a sheet twice.
	if (!m_sheetsBuilt)
		return;
	// A new menu manager binds the frame again; its sheets follow it.
	MenuManager* menus = MenuManager::GetInstance();
	for (MenuBase* sheet : {static_cast<MenuBase*>(MenuCharMenu_CharSheet::GetInstance()),
							static_cast<MenuBase*>(MenuCharMenu_CharSheetStats::GetInstance()),
							static_cast<MenuBase*>(MenuCharMenu_CharSheetOffense::GetInstance()),
							static_cast<MenuBase*>(MenuCharMenu_CharSheetDefense::GetInstance()),
							static_cast<MenuBase*>(MenuCharMenu_CharSheetMagic::GetInstance()),
							static_cast<MenuBase*>(MenuCharMenu_CharSheetRecovery::GetInstance()),
							static_cast<MenuBase*>(MenuCharMenu_InvMain::GetInstance()),
							static_cast<MenuBase*>(MenuCharMenu_SkillTreeSheet::GetInstance()),
							static_cast<MenuBase*>(MenuCharMenu_FaerySheet::GetInstance()),
							static_cast<MenuBase*>(MenuCharMenu_QuestLogSheet::GetInstance())})
		if (!sheet->IsValidMenu())
			menus->RegisterMenu(sheet);
}

void MenuCharMenu::Show()
{
	MenuBase::Show();
	if (!IsValidMenu())
		return;
	m_owner->SetInputBehavior(RenderFX::INPUT_HIT_WHOLE_MOVIE);
	if (const Character* player = GetPlayer())
		m_owner->SetMember("_root", "IsATwoHandedEquipped", player->HasTwoHander() ? 1 : 0);
	m_intro.StartIfPending(m_owner);
}

void MenuCharMenu::Hide()
{
	if (m_owner)
		m_owner->SetInputBehavior(0);
	// The introduction and the sheets' tips lie over the whole movie: they go with the menu.
	MenuTutorial::SuspendAll();
	MenuBase::Hide();
}

void MenuCharMenu::_Highlight(gameswf::character* tab)
{
	if (!tab || !tab->is(gameswf::character::SPRITE))
		return;
	gameswf::sprite_instance* sprite = static_cast<gameswf::sprite_instance*>(tab);
	// Starting the animation only on a stopped sprite keeps Update, which calls this on every pass
	// while points remain, from restarting a highlight that is still playing.
	if (sprite->get_play_state() == gameswf::sprite_instance::STOP)
		m_owner->PlayAnim(tab, "highlight");
}

bool MenuCharMenu::Update()
{
	if (!IsValidMenu())
		return false;
	// Reasserted on every Update as well as in Show; Hide sets it back to 0.
	m_owner->SetInputBehavior(RenderFX::INPUT_HIT_WHOLE_MOVIE);
	const Character* player = GetPlayer();
	if (!player)
		return false;
	if (player->PROPS_GetInt(k_skillPoints) > 0)
		_Highlight(m_btnSkillTreeTab);
	if (player->PROPS_GetInt(k_statPoints) > 0)
		_Highlight(m_btnCharacterSheet);
	return false;
}

void MenuCharMenu::OnEvent(RenderFX::Event& event)
{
	if (!IsValidMenu())
		return;
	if (event.type == RenderFX::EVENT_CLICKED)
		m_intro.OnClick(m_owner, event.character);
	MenuBase::OnEvent(event);
	// Consumed after the base handler has seen it, including the events the sheets forward here
	// from their own OnEvent.
	MenuManager::GetInstance()->consumeEvent();
}
