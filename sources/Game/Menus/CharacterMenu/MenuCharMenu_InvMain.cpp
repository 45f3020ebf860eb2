/*
 * Shows the inventory sheet: one button per equipment slot filled from the player's equipment, the
 * gold and the potion count, all rewritten in updateValues. Show fills the values and then
 * installs the avatar pane and creates its camera; Hide destroys the camera. Building this sheet
 * also builds the details sheet, and its commands pass the chosen slot to the details sheet or
 * refresh both sheets after the base menu's automatic equipping.
 */
#include "MenuCharMenu_InvMain.h"

#include "Character.h"
#include "GameRules.h"
#include "GameSWFUtils.h"
#include "MenuAvatarPane.h"
#include "MenuCharMenu.h"
#include "MenuCharMenu_InvDetails.h"
#include "MenuItemDisplay.h"
#include "MenuManager.h"
#include "StringManager.h"

#include <cstring>

namespace
{
// The slot buttons in the order they are filled.
const struct
{
	// The slot numbers are the same indices the details sheet uses for its category names.
	const char* path;
	int slot;
} k_slotButtons[] = {{"btn_torso", 0}, {"btn_ring1", 5}, {"btn_ring2", 6},		{"btn_head", 8},	 {"btn_hands", 4},
					 {"btn_waist", 7}, {"btn_feet", 3},	 {"btn_main_hand", 1}, {"btn_off_hand", 2}};
} // namespace

MenuCharMenu_InvMain* MenuCharMenu_InvMain::GetInstance()
{
	// Built on the first call and never deleted; building it also builds the details sheet.
	static MenuCharMenu_InvMain* instance = new MenuCharMenu_InvMain();
	return instance;
}

MenuCharMenu_InvMain::MenuCharMenu_InvMain()
	: MenuBase("menu_InventorySheetMain"), m_goldText(nullptr), m_detailsBuilt(false)
{
	MenuManager::GetInstance()->RegisterMenu(this);
	// The details sheet's constructor registers it right after this sheet, and m_detailsBuilt then
	// lets Create register it again with a later menu manager.
	MenuCharMenu_InvDetails::GetInstance();
	m_detailsBuilt = true;
}

MenuCharMenu_InvMain::~MenuCharMenu_InvMain()
{
	// Releases the shared pane camera, which other menus also use.
	MenuAvatarPane::ReleaseAvatarCamera();
}

void MenuCharMenu_InvMain::Create()
{
	gameswf::character* menu = GetCurrentMenuContext();
	m_goldText = m_owner && menu ? m_owner->Find("player_gold.value", menu) : nullptr;
	// A new menu manager binds this sheet again; the details sheet follows it.
	if (m_detailsBuilt && !MenuCharMenu_InvDetails::GetInstance()->IsValidMenu())
		MenuManager::GetInstance()->RegisterMenu(MenuCharMenu_InvDetails::GetInstance());
}

void MenuCharMenu_InvMain::InstallPane(MenuBase* menu)
{
	MenuFX* movie = menu->GetMovie();
	// Both the movie and the menu clip are needed to find "avatarpane"; without them no callback
	// is installed.
	if (!movie || !menu->GetCurrentMenuContext())
		return;
	movie->RegisterDisplayCallback(movie->Find("avatarpane", menu->GetCurrentMenuContext()),
								   MenuAvatarPane::RenderCharacterPane, menu);
}

void MenuCharMenu_InvMain::Show()
{
	// The buttons and texts are filled before the pane and camera are set up and before the base
	// menu shows the sheet.
	updateValues();
	InstallPane(this);
	CreateAvatarCamera();
	MenuBase::Show();
}

void MenuCharMenu_InvMain::Hide()
{
	DestroyAvatarCamera();
	MenuBase::Hide();
}

void MenuCharMenu_InvMain::SetButton(const char* path, int slot)
{
	Character* player = MenuCharMenu::GetPlayer();
	if (!IsValidMenu() || !player)
		return;
	gameswf::character* button = m_owner->Find(path, GetCurrentMenuContext());
	gameswf::character* text = button ? m_owner->Find("text", button) : nullptr;
	gameswf::character* fill = button ? m_owner->Find("btfill", button) : nullptr;
	if (const ItemInstance* item = player->GetEquippedItem(slot))
	{
		m_owner->SetText(text, item->GetName().c_str(), true);
		MenuItemDisplay::ApplyFontDef(m_owner, text, item->GetFontDef());
		// The fill clip's frame is the item's number of powers, so an item with two powers shows
		// frame 2.
		GameSWFUtils::GotoFrame(fill, item->GetNumPowers());
		return;
	}
	// An empty slot gets the empty-slot label in palette row 2 and fill frame 0.
	m_owner->SetText(text, MenuItemDisplay::Text(k_emptySlotText).c_str(), false);
	MenuItemDisplay::ApplyFontDef(m_owner, text, k_emptySlotFontRow);
	GameSWFUtils::GotoFrame(fill, 0);
}

void MenuCharMenu_InvMain::updateValues()
{
	Character* player = MenuCharMenu::GetPlayer();
	if (player && IsValidMenu())
	{
		for (const auto& b : k_slotButtons)
			SetButton(b.path, b.slot);
		m_owner->SetText(m_goldText, MenuItemDisplay::FormatNumber(player->GetGold()).c_str(), false);
		std::string potions;
		if (const StringManager* strings = GameRules::GetStrings())
			strings->parse(potions, strings->getString(k_potionsText), static_cast<int>(player->GetNumPotions()));
		m_owner->SetText(m_owner->Find("btn_potions.text", GetCurrentMenuContext()), potions.c_str(), false);
	}
	MenuBase::updateValues();
}

int MenuCharMenu_InvMain::MyFSCommand(const char* command, const char* argument)
{
	if (command && std::strcmp(command, "SetInvCat") == 0)
	{
		// The argument is a category name such as "head"; a null or unknown name shows slot 0.
		MenuCharMenu_InvDetails::GetInstance()->changeCategory(argument);
		return 1;
	}
	if (command && std::strcmp(command, "AutoEquipSlot") == 0)
	{
		if (!MenuBase::MyFSCommand(command, argument))
			return 0;
		// After a successful automatic equip the details sheet selects the row worn in its shown
		// slot, and this sheet's buttons are refilled.
		MenuCharMenu_InvDetails::GetInstance()->updateCategory(true);
		updateValues();
		return 1;
	}
	return MenuBase::MyFSCommand(command, argument);
}

// Starts null: no pane camera exists until one is created.
zad::scene::ICameraSceneNode* MenuCharMenu_InvMain::m_inventoryPaneCam = nullptr;

// The camera and drawing functions forward to MenuAvatarPane, which holds the pane's state.
void MenuCharMenu_InvMain::CreateAvatarCamera()
{
	MenuAvatarPane::CreateAvatarCamera();
}

void MenuCharMenu_InvMain::DestroyAvatarCamera()
{
	MenuAvatarPane::DestroyAvatarCamera();
}

void MenuCharMenu_InvMain::RenderCharacterPane(const gameswf::render_state& state, void* menu)
{
	MenuAvatarPane::RenderCharacterPane(state, menu);
}

zad::scene::ICameraSceneNode* MenuCharMenu_InvMain::GetAvatarCamera()
{
	return MenuAvatarPane::GetCamera();
}
