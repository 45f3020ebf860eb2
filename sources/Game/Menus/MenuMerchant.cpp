/*
 * Runs the merchant screen as one frame singleton and two list singletons that share
 * MenuMerchant_Inv, differing only in which side is the player and which category resetSlot picks.
 * OpenWindow stores the customer, gives each list its buyer, seller and price factor, and pushes
 * the frame. The frame's Show resets both lists' categories and hides the HUD. Each list fetches
 * the seller's items of its category, lays them out through the table model, and shows the
 * selected item's details, price and button state. A press on the transaction button builds a
 * MerchantTrade::Deal, and a completed trade refetches the list and refreshes the customer's gold.
 */
#include "MenuMerchant.h"

#include "Character.h"
#include "GameMenus.h"
#include "GameRules.h"
#include "GameSWFUtils.h"
#include "GameShell.h"
#include "MenuCharMenu_InvDetails.h"
#include "MenuCharMenu_InvMain.h"
#include "MenuItemDisplay.h"
#include "MenuManager.h"
#include "MerchantTrade.h"
#include "StringManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// First category title string; FetchItems adds the category to it, so category 3 shows string
// 8511.
const zad::s32 k_categoryTitle = 8508;
const zad::s32 k_valuablesText = 24927;
const zad::s32 k_potionsText = 24928;
const zad::s32 k_buyLabel = 8345;
const zad::s32 k_sellLabel = 8349;
//! Language option value of Japanese, whose descriptions get wider line spacing.
const int k_japanese = 4;
} // namespace

// ---- frame --------------------------------------------------------------------------------

MenuMerchant* MenuMerchant::GetInstance()
{
	// Built once on first call and never destroyed; its constructor registers it with the menu
	// manager.
	static MenuMerchant* instance = new MenuMerchant();
	return instance;
}

MenuMerchant::MenuMerchant() : MenuBase("menu_Merchant"), m_customer(nullptr), m_goldText(nullptr), m_listsBuilt(false)
{
	// The frame registers first, then both list singletons are built, and their constructors
	// register them. m_listsBuilt turns true only after that, so Create does not re-register lists
	// while they are still being constructed.
	MenuManager::GetInstance()->RegisterMenu(this);
	MenuMerchant_Buy::GetInstance();
	MenuMerchant_Sell::GetInstance();
	m_listsBuilt = true;
}

void MenuMerchant::Create()
{
	// m_goldText stays null unless both the owner movie and a menu context exist.
	m_goldText = m_owner && GetCurrentMenuContext() ? m_owner->Find("Gold.value", GetCurrentMenuContext()) : nullptr;
	if (!m_listsBuilt)
		return;
	// A new menu manager binds the frame again; its lists follow it.
	for (MenuBase* list : {static_cast<MenuBase*>(MenuMerchant_Buy::GetInstance()),
						   static_cast<MenuBase*>(MenuMerchant_Sell::GetInstance())})
		if (!list->IsValidMenu())
			MenuManager::GetInstance()->RegisterMenu(list);
}

void MenuMerchant::OpenWindow(Character* customer, Character* merchant, float buyFactor, float sellFactor)
{
	m_customer = customer;
	UpdateGold();
	// The customer is the buyer in the buy list and the seller in the sell list, so the two calls
	// swap the participants.
	MenuMerchant_Buy::GetInstance()->SetParticipants(customer, merchant, buyFactor);
	MenuMerchant_Sell::GetInstance()->SetParticipants(merchant, customer, sellFactor);
	if (IGameShell* shell = GetGameShell())
		shell->PushMenuState(this);
}

void MenuMerchant::UpdateGold()
{
	// Does nothing until a customer is set and the frame is bound to a movie.
	if (!m_customer || !IsValidMenu())
		return;
	m_owner->SetText(m_goldText, MenuItemDisplay::FormatNumber(m_customer->GetGold()).c_str(), false);
}

void MenuMerchant::Show()
{
	if (!IsValidMenu())
		return;
	// Each show overrides the category 0 set by SetParticipants: the buy list goes to 9
	// (valuables) and the sell list to 1.
	MenuMerchant_Buy::GetInstance()->resetSlot();
	MenuMerchant_Sell::GetInstance()->resetSlot();
	MenuBase::Show();
	// Whole-movie hit testing stays on while the frame shows; Hide sets it back to 0 and shows the
	// HUD again.
	m_owner->SetInputBehavior(RenderFX::INPUT_HIT_WHOLE_MOVIE);
	MenuManager::GetInstance()->RegisterListener(this);
	MenuHUD::GetInstance()->Hide();
}

void MenuMerchant::Hide()
{
	MenuManager::GetInstance()->UnRegisterListener(this);
	MenuBase::Hide();
	if (m_owner)
		m_owner->SetInputBehavior(0);
	MenuHUD::GetInstance()->Show();
}

void MenuMerchant::OnEvent(RenderFX::Event& event)
{
	MenuBase::OnEvent(event);
}

int MenuMerchant::MyFSCommand(const char* command, const char* argument)
{
	return MenuBase::MyFSCommand(command, argument);
}

// ---- lists --------------------------------------------------------------------------------

MenuMerchant_Buy* MenuMerchant_Buy::GetInstance()
{
	static MenuMerchant_Buy* instance = new MenuMerchant_Buy();
	return instance;
}

MenuMerchant_Buy::MenuMerchant_Buy() : MenuMerchant_Inv("menu_MerchantBuy", k_buyLabel)
{
	_Construct();
}

MenuMerchant_Sell* MenuMerchant_Sell::GetInstance()
{
	static MenuMerchant_Sell* instance = new MenuMerchant_Sell();
	return instance;
}

MenuMerchant_Sell::MenuMerchant_Sell() : MenuMerchant_Inv("menu_MerchantSell", k_sellLabel)
{
	_Construct();
}

MenuMerchant_Inv::MenuMerchant_Inv(const char* name, zad::s32 transactionLabel)
	: MenuBase(name), m_buyer(nullptr), m_seller(nullptr), m_priceFactor(1.0f), m_btnPrevCategory(nullptr),
	  m_btnNextCategory(nullptr), m_btnTransaction(nullptr), m_transactionText(nullptr), m_transactionValue(nullptr),
	  m_categoryIcons{nullptr, nullptr, nullptr}, m_categoryTitle(nullptr), m_itemName(nullptr),
	  m_itemDescription(nullptr), m_equippedName(nullptr), m_equippedDescription(nullptr), m_category(0),
	  m_transactionLabel(transactionLabel)
{
}

void MenuMerchant_Inv::_Construct()
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuMerchant_Inv::Create()
{
	// Rows and items are cleared before the owner check, so an unbound list keeps no rows, and
	// UpdateTableEntryData then draws nothing.
	m_rows.clear();
	m_items.clear();
	gameswf::character* menu = GetCurrentMenuContext();
	if (!m_owner || !menu)
		return;
	auto find = [&](const char* path) { return m_owner->Find(path, menu); };
	m_btnPrevCategory = find("btn_left");
	m_btnNextCategory = find("btn_right");
	m_btnTransaction = find("btn_transaction");
	m_transactionText = find("btn_transaction.text");
	m_transactionValue = find("btn_transaction.value");
	m_categoryIcons[0] = find("btn_left.btimg");
	m_categoryIcons[1] = find("current.btimg");
	m_categoryIcons[2] = find("btn_right.btimg");
	m_categoryTitle = find("category_title.text");
	m_itemName = find("inventory item name.text");
	m_itemDescription = find("inventory item description.text");
	m_equippedName = find("equipped item name.text");
	m_equippedDescription = find("equipped item description.text");
	m_scrollDownButton = find("list.btn_PrevEntry");
	m_scrollUpButton = find("list.btn_NextEntry");

	// Row records of every "entry" clip, in the inventory details' entry order: by the
	// numbers that end their names.
	const RenderFX::CharacterIterator found = m_owner->FindCharacters(menu, "entry", 0);
	for (gameswf::character* clip : found)
		m_rows.push_back(Row{clip, m_owner->Find("text", clip), m_owner->Find("multiplier.value", clip)});
	// The stable sort keeps the found order among clips whose names end in the same number.
	std::stable_sort(m_rows.begin(), m_rows.end(),
					 [](const Row& a, const Row& b) {
						 return MenuCharMenu_InvDetails::entry_type::NumberOf(a.clip) <
								MenuCharMenu_InvDetails::entry_type::NumberOf(b.clip);
					 });
}

void MenuMerchant_Inv::SetParticipants(Character* buyer, Character* seller, float factor)
{
	m_buyer = buyer;
	m_seller = seller;
	m_priceFactor = factor;
	// Category 0 here is temporary, because the frame's Show sets each list's own category through
	// resetSlot.
	m_category = 0;
}

zad::s32 MenuMerchant_Inv::PriceOf(const ItemInstance* item) const
{
	// A null item costs 0. Otherwise the value times the factor is truncated, so value 150 at
	// factor 0.75 gives 112.5 and a price of 112.
	return item ? MerchantTrade::Price(item->GetValue(), m_priceFactor) : 0;
}

void MenuMerchant_Inv::FetchItems()
{
	m_items.clear();
	if (m_seller)
	{
		// Category 9 lists the seller's valuables, and 0 to 8 list the seller's items for that
		// slot; each entry keeps its index in the seller's inventory.
		if (m_category == MerchantTrade::k_valuables)
			m_seller->GetValuableItems(&m_items);
		else
			m_seller->GetItemListForSlot(m_category, &m_items);
	}
	if (!IsValidMenu())
		return;
	m_owner->SetText(m_categoryTitle, MenuItemDisplay::Text(k_categoryTitle + m_category).c_str(), true);
	// The selection sits in the middle row of the shown ones; the two extra rows are filled too.
	const int shown = std::max(static_cast<int>(m_rows.size()) - 2, 0);
	// Seven row clips give shown = 5; with fewer than two clips, shown stays 0.
	InitTable(m_owner, static_cast<int>(m_items.size()), shown, true, true, false);
}

void MenuMerchant_Inv::updateValues()
{
	// Refreshes the frame's gold first, then redraws the rows with no scroll step.
	MenuMerchant::GetInstance()->UpdateGold();
	UpdateTableData(0);
}

void MenuMerchant_Inv::_ShowCategoryIcons()
{
	// Icon frames count from the frame labelled "Torso". In category 0 the three icons go to
	// Torso+9, Torso+0 and Torso+1. Without that label, the icons are left as they are.
	const int torso = GameSWFUtils::GetFrameIDFromName(m_categoryIcons[0], "Torso");
	if (torso < 0)
		return;
	const zad::s32 shown[3] = {MerchantTrade::PrevCategory(m_category), m_category,
							   MerchantTrade::NextCategory(m_category)};
	for (int i = 0; i < 3; ++i)
		GameSWFUtils::GotoFrame(m_categoryIcons[i], torso + shown[i]);
}

void MenuMerchant_Inv::UpdateTableData(int delta)
{
	if (!IsValidMenu())
		return;
	// Detail texts are blanked and the button disabled before the rows redraw. Only the selected
	// row fills them again, so an empty list leaves them blank and the button off.
	for (gameswf::character* text : {m_itemName, m_itemDescription, m_equippedName, m_equippedDescription,
									 m_transactionValue})
		m_owner->SetText(text, "", false);
	_ShowCategoryIcons();
	m_owner->SetEnabled(m_btnTransaction, false);
	AbstractTableModel::UpdateTableData(delta);
}

void MenuMerchant_Inv::UpdateTableEntryData(int row, int itemIndex, bool visible)
{
	// A row outside m_rows, or one with no clip, is ignored.
	if (!IsValidMenu() || row < 0 || row >= static_cast<int>(m_rows.size()) || !m_rows[static_cast<size_t>(row)].clip)
		return;
	const Row& r = m_rows[static_cast<size_t>(row)];
	r.clip->set_visible(visible);
	const int count = static_cast<int>(m_items.size());
	if (!visible || count == 0 || !m_seller)
		return;
	// Fold the index into the list (only a wrapping list passes it unfolded).
	itemIndex %= count;
	// With 5 items, itemIndex -2 becomes 3 and 7 becomes 2.
	if (itemIndex < 0)
		itemIndex += count;
	const ItemInventory::Item& entry = m_items[static_cast<size_t>(itemIndex)];
	const ItemInstance* item = entry.instance;
	m_owner->SetText(r.text, item->GetName().c_str(), false);
	MenuItemDisplay::ApplyFontDef(m_owner, r.text, item->GetFontDef());
	m_owner->SetText(r.multiplier, item->GetQty() >= 2 ? std::to_string(item->GetQty()).c_str() : "", false);

	// The frame is "activated" for an entry the seller has equipped, "deactivated" for one the
	// player side could equip, and "locked" otherwise.
	const char* state = "locked";
	if (entry.index >= 0 && entry.index < m_seller->GetNumItems() && m_seller->IsItemEquipped(entry.index))
		state = "activated";
	else if (item->IsEquippableBy(GetPlayerSide()))
		state = "deactivated";
	GameSWFUtils::GotoFrame(r.clip, state);

	// Only the row at m_rowOffset drives the detail panel, and it shows the entry at m_first
	// rather than this row's itemIndex.
	if (row != m_rowOffset)
		return;
	const int selected = m_first;
	if (selected >= 0 && selected < count)
		_ShowSelection(m_items[static_cast<size_t>(selected)]);
}

void MenuMerchant_Inv::_ShowSelection(const ItemInventory::Item& entry)
{
	MenuCharMenu_InvDetails::doItemDisplay(m_owner, entry.instance, m_itemName, m_itemDescription);
	const zad::s32 price = PriceOf(entry.instance);
	m_owner->SetText(m_transactionValue, MenuItemDisplay::FormatNumber(price).c_str(), false);
	// The entry index is checked against the seller's current item count before the equipped
	// query.
	const bool equipped = entry.index >= 0 && entry.index < m_seller->GetNumItems() &&
						  m_seller->IsItemEquipped(entry.index);
	const bool affordable = _IsSellList() || (m_buyer && m_buyer->GetGold() >= price);
	// In the buy list the button needs gold at least the price, so price 120 against 100 gold
	// disables it. In the sell list it needs the entry to be unequipped.
	m_owner->SetEnabled(m_btnTransaction, affordable && (!_IsSellList() || !equipped));

	// For valuables, the player side's potion count replaces the equipped-item panel.
	if (m_category == MerchantTrade::k_valuables)
	{
		_ShowValuables();
		return;
	}
	const Character* player = GetPlayerSide();
	// The worn item of the slot equal to the category is shown; if nothing is worn, the blanked
	// texts stay empty.
	if (const ItemInstance* worn = player ? player->GetEquippedItem(m_category) : nullptr)
		MenuCharMenu_InvDetails::doItemDisplay(m_owner, worn, m_equippedName, m_equippedDescription);
}

void MenuMerchant_Inv::_ShowValuables()
{
	m_owner->SetText(m_itemDescription, MenuItemDisplay::Text(k_valuablesText).c_str(), false);
	const Character* player = GetPlayerSide();
	if (!player)
		return;
	std::string potions;
	// The potion text is formatted with the player side's potion count and cap; without a string
	// manager it stays empty.
	if (const StringManager* strings = GameRules::GetStrings())
		strings->parse(potions, strings->getString(k_potionsText), static_cast<int>(player->GetNumPotions()),
					   static_cast<int>(player->GetPotionCap()));
	m_owner->SetText(m_equippedDescription, potions.c_str(), false);
	// In the buy list, a full potion count disables the button for every valuables entry, not only
	// potions.
	if (IsBuyerAPlayer() && player->GetNumPotions() >= player->GetPotionCap())
		m_owner->SetEnabled(m_btnTransaction, false);
}

void MenuMerchant_Inv::StepCategory(bool next)
{
	// Stepping wraps, so next from 9 is 0 and previous from 0 is 9. The selection returns to the
	// first entry before the list is laid out again.
	m_category = next ? MerchantTrade::NextCategory(m_category) : MerchantTrade::PrevCategory(m_category);
	m_first = 0;
	FetchItems();
	UpdateTableData(0);
}

int MenuMerchant_Inv::DoTransaction()
{
	const int selected = m_first;
	// m_first is -1 when there are no entries, which gives k_noItem without building a deal.
	if (selected < 0 || selected >= static_cast<int>(m_items.size()))
		return MerchantTrade::k_noItem;
	const ItemInventory::Item& entry = m_items[static_cast<size_t>(selected)];
	MerchantTrade::Deal deal;
	deal.buyer = m_buyer;
	deal.seller = m_seller;
	deal.index = entry.index;
	// With the listed instance, Check can refuse when the entry at this index now holds a
	// different item.
	deal.listed = entry.instance;
	deal.price = PriceOf(entry.instance);
	// Decides whose gold is tested and changed: the buyer's in the buy list, the seller's in the
	// sell list.
	deal.buyerIsPlayer = IsBuyerAPlayer();
	const MerchantTrade::Result result = MerchantTrade::Make(deal);
	if (result == MerchantTrade::k_done)
	{
		// A completed trade removes or shrinks the entry and moves gold, so items are fetched
		// again before the rows and gold redraw.
		FetchItems();
		updateValues();
		return result;
	}
	// Only insufficient gold and a full inventory have messages; any other refusal returns with no
	// box shown.
	if (const char* message = MerchantTrade::ResultMessage(result))
	{
		if (IsValidMenu())
		{
			m_owner->SetMember("_root", "confirm_msg", message);
			m_owner->SetMember("_root", "confirm_one_button", 1);
			m_owner->PushMenu("menu_confirm");
		}
	}
	return result;
}

void MenuMerchant_Inv::Show()
{
	// Items are fetched and the rows drawn before the base Show, and the rest is skipped for an
	// unbound list.
	FetchItems();
	UpdateTableData(0);
	MenuBase::Show();
	if (!IsValidMenu())
		return;
	m_owner->SetInputBehavior(RenderFX::INPUT_HIT_WHOLE_MOVIE);
	MenuCharMenu_InvMain::CreateAvatarCamera();
	MenuCharMenu_InvMain::InstallPane(this);
	MenuManager::GetInstance()->RegisterListener(this);
	m_owner->SetText(m_transactionText, MenuItemDisplay::Text(m_transactionLabel).c_str(), false);
	// Japanese gets line spacing 2 in both descriptions, and every other language gets 0.
	const int spacing = GameRules::GetSavedOption("Language") == k_japanese ? 2 : 0;
	GameSWFUtils::SetLineSpacing(m_itemDescription, spacing);
	GameSWFUtils::SetLineSpacing(m_equippedDescription, spacing);
}

void MenuMerchant_Inv::Hide()
{
	MenuManager::GetInstance()->UnRegisterListener(this);
	// Removes the avatar camera that Show created.
	MenuCharMenu_InvMain::DestroyAvatarCamera();
	MenuBase::Hide();
	if (m_owner)
		m_owner->SetInputBehavior(0);
}

void MenuMerchant_Inv::OnEvent(RenderFX::Event& event)
{
	if (!IsValidMenu())
		return;
	// The transaction fires on press, while category and scroll buttons act on click. Clicks they
	// handle are consumed with the menu manager and never reach the base handler.
	if (event.type == RenderFX::EVENT_PRESS)
	{
		// Presses on anything but the transaction button stop here.
		if (event.character && event.character == m_btnTransaction)
			DoTransaction();
		return;
	}
	if (event.type == RenderFX::EVENT_CLICKED && event.character)
	{
		if (event.character == m_btnPrevCategory || event.character == m_btnNextCategory)
		{
			StepCategory(event.character == m_btnNextCategory);
			MenuManager::GetInstance()->consumeEvent();
			return;
		}
		if (event.character == m_scrollDownButton.get_ptr() || event.character == m_scrollUpButton.get_ptr())
		{
			ProcessTableEvent(event);
			MenuManager::GetInstance()->consumeEvent();
			return;
		}
	}
	MenuBase::OnEvent(event);
}

int MenuMerchant_Inv::MyFSCommand(const char* command, const char* argument)
{
	// An unbound list answers 0 without asking the base.
	if (!IsValidMenu())
		return 0;
	return MenuBase::MyFSCommand(command, argument);
}
