/*
 * Shows the player's items that fit one equipment slot as a scrolling table of entry clips, with
 * the centre entry's item detailed beside the item now worn in that slot. Create binds the sheet's
 * clips and sorts the entry clips by name; the slot is chosen through changeCategory, and
 * updateCategory fetches its rows into m_items. UpdateTableData then sizes the table from m_items,
 * and the table model fills each entry through UpdateTableEntryData. The movie's commands (equip,
 * transmute, previous or next slot, automatic equipping) change the player and then fetch the rows
 * and refresh the table again. m_first (the selected row) and m_rowOffset (the centre entry)
 * belong to the table model.
 */
#include "MenuCharMenu_InvDetails.h"

#include "Character.h"
#include "GameRules.h"
#include "GameSWFUtils.h"
#include "MenuCharMenu.h"
#include "MenuCharMenu_InvMain.h"
#include "MenuItemDisplay.h"
#include "MenuManager.h"
#include "os.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Indexed by slot number, so the order must match the slot numbers the player's equipment uses
// (the inventory sheet's slot buttons use the same numbers: torso 0 up to head 8).
const char* const k_categoryNames[MenuCharMenu_InvDetails::k_slotCount] = {
	"torso", "main_hand", "off_hand", "feet", "hands", "ring1", "ring2", "waist", "head"};
//! Language option value of Japanese, whose descriptions get wider line spacing.
const int k_japanese = 4;
// Cursor positions arrive in twips, twenty to a pixel, and are divided by this before being
// compared with k_swipePixels.
const float k_twipsPerPixel = 20.0f;
// Glyphs preloaded for the item names and the description pieces.
const zad::s32 k_firstItemName = 20481;
// Both ranges are inclusive: 162 name strings and 50 description pieces.
const zad::s32 k_lastItemName = 20642;
const zad::s32 k_firstDescPiece = 16404;
const zad::s32 k_lastDescPiece = 16453;

// Writes one warning line to the engine log; snprintf cuts the text to fit the 160-byte buffer.
void logRefusal(const char* command, const char* why)
{
	char line[160];
	std::snprintf(line, sizeof(line), "MenuCharMenu_InvDetails: %s refused: %s", command, why);
	zad::os::Printer::log(line, zad::ELL_WARNING);
}
} // namespace

// ---- entries ------------------------------------------------------------------------------

long MenuCharMenu_InvDetails::entry_type::NumberOf(const gameswf::character* clip)
{
	if (!clip)
		return 0;
	const std::string& name = clip->get_name();
	// With "entry12" this reads "12" and gives 12; a name with one trailing digit such as "entry7"
	// reads "y7" and gives 0, so the entry clips need two-digit suffixes to sort apart.
	return std::strtol(name.c_str() + (name.size() > 2 ? name.size() - 2 : 0), nullptr, 10);
}

bool MenuCharMenu_InvDetails::entry_type::operator<(const entry_type& other) const
{
	// Entries with equal numbers compare equal, and std::sort leaves their order unspecified.
	return NumberOf(clip) < NumberOf(other.clip);
}

// ---- construction -------------------------------------------------------------------------

MenuCharMenu_InvDetails* MenuCharMenu_InvDetails::GetInstance()
{
	// Built on the first call and never deleted; the constructor registers it with the menu
	// manager.
	static MenuCharMenu_InvDetails* instance = new MenuCharMenu_InvDetails();
	return instance;
}

MenuCharMenu_InvDetails::MenuCharMenu_InvDetails()
	: MenuBase("menu_InventorySheetDetails"), m_currentSlot(-1), m_itemNameText(nullptr), m_itemDescText(nullptr),
	  m_equippedNameText(nullptr), m_equippedDescText(nullptr), m_equipButton(nullptr), m_equipButtonText(nullptr),
	  m_transmuteButton(nullptr), m_transmuteValue(nullptr), m_goldText(nullptr), m_leftImage(nullptr),
	  m_currentImage(nullptr), m_rightImage(nullptr), m_categoryTitle(nullptr),
	  m_tutorial(k_tutorialFlag, k_tutorialText, k_tutorialPages), m_pressX(0), m_pressY(0)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuCharMenu_InvDetails::Create()
{
	// Cleared before the early return so that a failed bind leaves no entries from a previous
	// movie.
	m_entries.clear();
	m_scrollDownButton = nullptr;
	m_scrollUpButton = nullptr;
	gameswf::character* menu = GetCurrentMenuContext();
	if (!m_owner || !menu)
		return;
	// Every path is looked up below the sheet's own clip.
	auto find = [&](const char* path) { return m_owner->Find(path, menu); };
	m_itemNameText = find("inventory item name.text");
	m_itemDescText = find("inventory item description.text");
	m_equippedNameText = find("equipped item name.text");
	m_equippedDescText = find("equipped item description.text");
	m_equipButton = find("btn_equip");
	m_equipButtonText = find("btn_equip.text");
	m_transmuteButton = find("btn_GAMEPLAYMENUS_TRANSMUTE1");
	m_transmuteValue = find("btn_GAMEPLAYMENUS_TRANSMUTE1.value");
	m_goldText = find("player_gold.value");
	m_leftImage = find("btn_left.btimg");
	m_currentImage = find("current.btimg");
	m_rightImage = find("btn_right.btimg");
	m_categoryTitle = find("category_title.text");
	m_scrollDownButton = find("btn_PrevEntry");
	m_scrollUpButton = find("btn_NextEntry");

	// A copy: the search result is the movie's shared list, which the lookups below reuse.
	const RenderFX::CharacterIterator found = m_owner->FindCharacters(menu, "entry", 0);
	for (gameswf::character* clip : found)
	{
		entry_type e;
		e.clip = clip;
		e.text = m_owner->Find("text", clip);
		e.multiplier = m_owner->Find("multiplier.value", clip);
		e.newItem = m_owner->Find("new_item", clip);
		m_entries.push_back(e);
	}
	// After the sort an entry's index is its place in the list, which is the index the table model
	// passes to UpdateTableEntryData.
	std::sort(m_entries.begin(), m_entries.end());
	// The tutorial looks up its clips from this movie.
	m_tutorial.Bind(m_owner, "menu_tutorialinventory");
}

// ---- showing ------------------------------------------------------------------------------

void MenuCharMenu_InvDetails::Show()
{
	if (!IsValidMenu())
		return;
	// The rows must be fetched before the table is sized from m_items; with no slot chosen yet
	// (m_currentSlot -1) the fetch does nothing and m_items keeps what it held.
	updateCategory(false);
	UpdateTableData(0);
	MenuCharMenu_InvMain::CreateAvatarCamera();
	MenuCharMenu_InvMain::InstallPane(this);
	m_tutorial.StartIfPending(m_owner);
	MenuBase::Show();
	// Applied on every show, so a language changed in the options takes effect the next time the
	// sheet opens.
	const int spacing = GameRules::GetSavedOption("Language") == k_japanese ? 2 : 0;
	GameSWFUtils::SetLineSpacing(m_equippedDescText, spacing);
	GameSWFUtils::SetLineSpacing(m_itemDescText, spacing);
}

void MenuCharMenu_InvDetails::Hide()
{
	// The avatar camera is destroyed on each hide and created again in Show.
	MenuCharMenu_InvMain::DestroyAvatarCamera();
	m_tutorial.Suspend();
	MenuBase::Hide();
}

void MenuCharMenu_InvDetails::updateValues()
{
	if (!IsValidMenu())
		return;
	if (const Character* player = MenuCharMenu::GetPlayer())
		m_owner->SetText(m_goldText, MenuItemDisplay::FormatNumber(player->GetGold()).c_str(), false);
	// Delta 0 redraws the current rows without moving the selection.
	UpdateTableData(0);
}

void MenuCharMenu_InvDetails::CacheStrings()
{
	if (!IsValidMenu())
		return;
	// The tutorial's strings are cached first; each preload below needs its text field bound, and
	// a set with an unbound field is skipped.
	m_tutorial.CacheStrings(m_owner);
	const struct
	{
		zad::s32 first, last;
		gameswf::character* field;
	} sets[] = {{k_firstItemName, k_lastItemName, m_itemNameText}, {k_firstDescPiece, k_lastDescPiece, m_itemDescText}};
	for (const auto& set : sets)
	{
		if (!set.field)
			continue;
		for (zad::s32 id = set.first; id <= set.last; ++id)
			GameSWFUtils::PreloadGlyph(MenuItemDisplay::Text(id).c_str(), set.field, m_owner);
	}
}

// ---- categories ---------------------------------------------------------------------------

int MenuCharMenu_InvDetails::SlotOfCategory(const char* name)
{
	// A null name maps to slot 0, like an unknown name; for example "ring2" gives 6.
	if (!name)
		return 0;
	for (int slot = 0; slot < k_slotCount; ++slot)
		if (std::strcmp(name, k_categoryNames[slot]) == 0)
			return slot;
	return 0;
}

void MenuCharMenu_InvDetails::changeCategory(const char* name)
{
	// An unknown name therefore shows the torso slot.
	changeCategory(SlotOfCategory(name));
}

// Only one step of wrapping is done: -1 becomes 8 and 9 becomes 0, while any value further out
// also lands on 8 or 0 (-5 gives 8, 20 gives 0).
void MenuCharMenu_InvDetails::changeCategory(int slot, bool /*unused*/)
{
	if (!IsValidMenu())
		return;
	// Stepping wraps round the nine slots.
	if (slot < 0)
		slot = k_slotCount - 1;
	else if (slot >= k_slotCount)
		slot = 0;
	// Showing the current slot again changes nothing, not even the selected row.
	if (slot == m_currentSlot)
		return;
	m_currentSlot = slot;
	// The movie reads the slot number from this _root variable.
	m_owner->SetMember("_root", "inventory_currentslot", slot);
	// The slot images follow the frame labelled "Torso" in slot order.
	const int torso = GameSWFUtils::GetFrameIDFromName(m_leftImage, "Torso");
	if (torso >= 0)
	{
		// For slot 0 the left image shows frame Torso+8 and the right Torso+1; for slot 8 the
		// right wraps to Torso+0. Without a "Torso" label the three images stay as they were.
		const int previous = slot == 0 ? k_slotCount - 1 : slot - 1;
		const int next = slot == k_slotCount - 1 ? 0 : slot + 1;
		GameSWFUtils::GotoFrame(m_leftImage, torso + previous);
		GameSWFUtils::GotoFrame(m_currentImage, torso + slot);
		GameSWFUtils::GotoFrame(m_rightImage, torso + next);
	}
	// The selection is reset before the rows are fetched, so a slot with nothing worn starts on
	// its first row.
	m_first = 0;
	updateCategory(true);
}

void MenuCharMenu_InvDetails::updateCategory(bool selectEquipped)
{
	if (m_currentSlot == -1 || !IsValidMenu())
		return;
	// The title string is the base id plus the slot, for example slot 3 gives 8511.
	m_owner->SetText(m_categoryTitle, MenuItemDisplay::Text(k_categoryTitle + m_currentSlot).c_str(), true);
	// Without a player there is nothing to list: rows of a player that is gone are dropped.
	m_items.clear();
	Character* player = MenuCharMenu::GetPlayer();
	if (!player)
		return;
	player->GetItemListForSlot(m_currentSlot, &m_items);
	if (selectEquipped)
	{
		for (size_t row = 0; row < m_items.size(); ++row)
		{
			const ItemInventory::Item& item = m_items[row];
			// _IsEquipped checks the row's index against the inventory before the slot query uses
			// it, and a ring worn in the other ring slot does not count here.
			if (_IsEquipped(*player, item) && player->IsItemEquippedInSlot(item.index, m_currentSlot))
			{
				m_first = static_cast<zad::s32>(row);
				break;
			}
		}
	}
	// The next table update brings the row back into the list.
	if (m_first > static_cast<zad::s32>(m_items.size()))
		m_first = static_cast<zad::s32>(m_items.size());
	// An empty slot leaves nothing to equip or transmute, so both controls are turned off.
	if (m_items.empty())
		_DisableActions();
}

// Hides rather than disables the equip button, and expects the transmute button to be disabled
// through the movie.
void MenuCharMenu_InvDetails::_DisableActions()
{
	m_owner->SetEnabled(m_transmuteButton, false);
	if (m_equipButton)
		m_equipButton->set_visible(false);
}

// ---- list ---------------------------------------------------------------------------------

bool MenuCharMenu_InvDetails::UpdateTableData(int delta)
{
	if (!IsValidMenu())
		return false;
	// The detail texts are emptied first, so they stay blank unless the centre entry is filled
	// with a row.
	for (gameswf::character* text : {m_itemNameText, m_itemDescText, m_equippedNameText, m_equippedDescText})
		m_owner->SetText(text, "", false);
	// Two entry clips are kept outside the shown rows: seven entry clips give five rows, and fewer
	// than two give none.
	const int shown = std::max(static_cast<int>(m_entries.size()) - 2, 0);
	// The table is sized again on every update, since m_items may have changed since the last
	// call.
	InitTable(m_owner, static_cast<zad::s32>(m_items.size()), shown, true, true, false);
	const bool changed = AbstractTableModel::UpdateTableData(delta);
	// Done after the refill because filling the centre entry sets the equip button's visibility.
	if (m_items.empty())
		_DisableActions();
	return changed;
}

bool MenuCharMenu_InvDetails::_IsEquipped(const Character& player, const ItemInventory::Item& row)
{
	// A negative or out-of-range index counts as not equipped instead of being passed to the
	// player.
	return row.index >= 0 && row.index < player.GetNumItems() && player.IsItemEquipped(row.index);
}

const char* MenuCharMenu_InvDetails::_StateOf(const Character& player, const ItemInventory::Item& row)
{
	if (_IsEquipped(player, row))
		return "activated";
	// The caller has checked that row.instance is not null.
	return row.instance->IsEquippableBy(&player) ? "deactivated" : "locked";
}

void MenuCharMenu_InvDetails::UpdateTableEntryData(int entry, int row, bool shown)
{
	Character* player = MenuCharMenu::GetPlayer();
	// Entry indices come from the table model and are checked against the bound entry clips.
	if (!IsValidMenu() || !player || entry < 0 || entry >= static_cast<int>(m_entries.size()))
		return;
	const entry_type& e = m_entries[static_cast<size_t>(entry)];
	// Only the centre entry drives the buttons and the detail texts.
	const bool centre = entry == m_rowOffset;
	if (e.clip)
	{
		// Visibility is set before the row is checked, so an entry with no row behind it is
		// hidden.
		e.clip->set_visible(shown);
		if (centre)
		{
			if (m_equipButton)
				m_equipButton->set_visible(shown);
			// The price is cleared here and written again below only when the centre entry has an
			// item.
			m_owner->SetText(m_transmuteValue, "", false);
		}
	}
	if (!shown || !e.clip || row < 0 || row >= static_cast<int>(m_items.size()) ||
		!m_items[static_cast<size_t>(row)].instance)
		return;
	const ItemInventory::Item& item = m_items[static_cast<size_t>(row)];
	ItemInstance* instance = item.instance;
	m_owner->SetText(e.text, instance->GetName().c_str(), false);
	// Stacks of one show no count: a quantity of 1 gives an empty text, 3 gives "3".
	m_owner->SetText(e.multiplier, instance->GetQty() >= 2 ? std::to_string(instance->GetQty()).c_str() : "", false);

	if (centre)
	{
		// The selected item counts as viewed.
		instance->m_isNew = 0;
		const bool equipped = _IsEquipped(*player, item);
		if (equipped)
		{
			// An item worn in another slot (the other ring slot, say) shows as deactivated with
			// the equip button disabled, since this slot cannot take it off.
			const bool here = player->IsItemEquippedInSlot(item.index, m_currentSlot);
			m_owner->SetEnabled(m_equipButton, here);
			GameSWFUtils::GotoFrame(e.clip, here ? "activated" : "deactivated");
			m_owner->SetText(m_equipButtonText, MenuItemDisplay::Text(k_labelEquipped).c_str(), false);
			m_owner->SetEnabled(m_transmuteButton, false);
		}
		else if (instance->IsEquippableBy(player))
		{
			// An item that is not worn can be transmuted whether or not the player can equip it.
			m_owner->SetEnabled(m_transmuteButton, true);
			GameSWFUtils::GotoFrame(e.clip, "deactivated");
			m_owner->SetEnabled(m_equipButton, true);
			m_owner->SetText(m_equipButtonText, MenuItemDisplay::Text(k_labelEquip).c_str(), false);
		}
		else
		{
			m_owner->SetEnabled(m_transmuteButton, true);
			GameSWFUtils::GotoFrame(e.clip, "locked");
			m_owner->SetText(m_equipButtonText, MenuItemDisplay::Text(k_labelLocked).c_str(), false);
			m_owner->SetEnabled(m_equipButton, false);
		}
		doItemDisplay(m_owner, instance, m_itemNameText, m_itemDescText);
		// The value this call returns is shown as the transmute price.
		const zad::s32 worth = player->INV_TransmuteItem(instance, true);
		if (m_transmuteValue)
		{
			// The number is stored as the clip's "value" member for the movie's own script, as
			// well as shown as formatted text.
			m_transmuteValue->set_member(gameswf::tu_stringi("value"), gameswf::as_value(worth));
			m_owner->SetText(m_transmuteValue, MenuItemDisplay::FormatNumber(worth).c_str(), false);
		}
		// With nothing worn in the slot the equipped texts are emptied.
		doItemDisplay(m_owner, player->GetEquippedItem(m_currentSlot), m_equippedNameText, m_equippedDescText);
	}
	else
	{
		if (e.newItem)
			e.newItem->set_visible(instance->m_isNew != 0);
		// The frame label comes from _StateOf: "activated", "deactivated" or "locked".
		GameSWFUtils::GotoFrame(e.clip, _StateOf(*player, item));
	}
	// The item's colours are applied to every filled entry, centred or not.
	MenuItemDisplay::ApplyFontDef(m_owner, e.text, instance->GetFontDef());
}

// ---- item display -------------------------------------------------------------------------

void MenuCharMenu_InvDetails::doItemDisplay(MenuFX* movie, const ItemInstance* item, gameswf::character* nameText,
											 gameswf::character* descText)
{
	// Without a movie the texts are left unchanged.
	if (!movie)
		return;
	if (!item)
	{
		movie->SetText(nameText, "", false);
		movie->SetText(descText, "", false);
		return;
	}
	movie->SetText(nameText, item->GetName().c_str(), false);
	MenuItemDisplay::ApplyFontDef(movie, nameText, item->GetFontDef());
	movie->SetText(descText, MenuItemDisplay::Description(*item).c_str(), false);
}

// ---- commands and events ------------------------------------------------------------------

const ItemInventory::Item* MenuCharMenu_InvDetails::_Selected() const
{
	// m_first can equal the row count after updateCategory's clamp; that row and any negative one
	// give null.
	if (m_first < 0 || m_first >= static_cast<zad::s32>(m_items.size()))
		return nullptr;
	return &m_items[static_cast<size_t>(m_first)];
}

int MenuCharMenu_InvDetails::_EquipSelected()
{
	Character* player = MenuCharMenu::GetPlayer();
	const ItemInventory::Item* row = _Selected();
	// A refused command returns 0, so the movie knows it was not handled.
	if (!player || !row || m_currentSlot < 0 || row->index < 0 || row->index >= player->GetNumItems())
		return 0;
	// The toggle asks whether the item is worn in any slot, but always unequips the shown slot.
	if (player->IsItemEquipped(row->index))
		player->UnEquipItemFromSlot(m_currentSlot);
	else
		player->EquipItemToSlot(m_currentSlot, row->index);
	// The rows are fetched again without reselecting, so the selection stays on the same row
	// number.
	updateCategory(false);
	updateValues();
	if (!player->SM_IsDead())
		player->SM_SetIdleState(false, nullptr);
	return 1;
}

int MenuCharMenu_InvDetails::_TransmuteSelected()
{
	Character* player = MenuCharMenu::GetPlayer();
	const ItemInventory::Item* row = _Selected();
	if (!player || !row || row->index < 0 || row->index >= player->GetNumItems())
		return 0;
	// Worn gear is taken off before it can be turned into gold: transmuting it in place
	// would leave its slot holding a removed item.
	if (player->IsItemEquipped(row->index))
	{
		logRefusal("TransmuteItem", "the item is equipped");
		return 0;
	}
	// The refusal above means only unworn items reach this call.
	player->INV_TransmuteItem(static_cast<unsigned int>(row->index), false);
	updateCategory(false);
	updateValues();
	return 1;
}

int MenuCharMenu_InvDetails::MyFSCommand(const char* command, const char* argument)
{
	if (!command)
		return MenuBase::MyFSCommand(command, argument);
	if (std::strcmp(command, "PrevItemCat") == 0 || std::strcmp(command, "NextItemCat") == 0)
	{
		// Only the first letter tells the two commands apart; changeCategory wraps the step round
		// the slots.
		changeCategory(m_currentSlot + (command[0] == 'P' ? -1 : 1));
		// Refreshes the gold and redraws the table for the new slot's rows.
		updateValues();
		return 1;
	}
	if (std::strcmp(command, "EquipItem") == 0)
		return _EquipSelected();
	if (std::strcmp(command, "TransmuteItem") == 0)
		return _TransmuteSelected();
	if (std::strcmp(command, "AutoEquipSlot") == 0)
	{
		// The base menu does the equipping; only when it succeeds is the row of the item now worn
		// in this slot selected.
		if (!MenuBase::MyFSCommand(command, argument))
			return 0;
		updateCategory(true);
		updateValues();
		return 1;
	}
	return MenuBase::MyFSCommand(command, argument);
}

void MenuCharMenu_InvDetails::OnEvent(RenderFX::Event& event)
{
	if (!IsValidMenu())
		return;
	if (event.name && std::strcmp(event.name, "btn_scroll") == 0)
	{
		if (event.type == RenderFX::EVENT_PRESS)
		{
			// Only the vertical position is used when the press is released.
			m_pressX = event.cursor.x;
			m_pressY = event.cursor.y;
		}
		else if (event.type == RenderFX::EVENT_RELEASE)
		{
			// The swipe's length in pixels: downwards goes one row back, upwards one on.
			const float d = (event.cursor.y - m_pressY) / k_twipsPerPixel;
			// A press at y 1000 twips released at 1300 gives 15 pixels, more than 10, and scrolls
			// down; a move of 10 pixels or less does nothing.
			if (d > k_swipePixels)
				_doScrollDown();
			else if (d < -k_swipePixels)
				_doScrollUp();
		}
	}
	// Every click goes to the tutorial as well, so it can turn its pages.
	if (event.type == RenderFX::EVENT_CLICKED)
		m_tutorial.OnClick(m_owner, event.character);
	// Every event also goes to the table model and the base menu, including the scroll presses
	// handled above.
	ProcessTableEvent(event);
	MenuBase::OnEvent(event);
}
