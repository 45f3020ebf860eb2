#pragma once
// The inventory details sheet of the character menu ("menu_InventorySheetDetails"): the items
// of the player's inventory that fit one equipment slot, as a scrolling list with the selected
// item in the centre entry, its description beside the one of the item now in that slot, and
// the commands to equip or unequip it, transmute it into gold and step to the previous or next
// slot. It shows the avatar pane, the gold and a six-page tutorial after the first pick-up.
//
// The merchant lists share its item display (doItemDisplay) and its entry order
// (entry_type::operator<).
#include "ItemInventory.h"
#include "MenuBase.h"
#include "MenuList.h"
#include "MenuTutorial.h"
#include "zadTypes.h"

#include <vector>

class Character;
class ItemInstance;

class MenuCharMenu_InvDetails : public MenuBase, private AbstractTableModel
{
public:
	//! One entry clip of the list: the clip, its "text" (item name), its "multiplier.value"
	//! (stack size) and its "new_item" marker.
	struct entry_type
	{
		gameswf::character* clip = nullptr;
		gameswf::character* text = nullptr;
		gameswf::character* multiplier = nullptr;
		gameswf::character* newItem = nullptr;

		//! By the number in the last two characters of the clips' names.
		bool operator<(const entry_type& other) const;
		//! The number in the last two characters of the clip's name, read as strtol reads it
		//! (leading non-digits give 0); 0 for no clip.
		static long NumberOf(const gameswf::character* clip);
	};

	static constexpr int k_slotCount = 9;
	//! Save slot tutorial flag of the inventory tutorial, its first text and its pages.
	static constexpr int k_tutorialFlag = 2;
	static constexpr zad::s32 k_tutorialText = 32811;
	static constexpr int k_tutorialPages = 6;
	//! The equip button's labels: an item the player cannot equip, one it can, an equipped one.
	static constexpr zad::s32 k_labelLocked = 8358;
	static constexpr zad::s32 k_labelEquip = 8359;
	static constexpr zad::s32 k_labelEquipped = 8360;
	static constexpr zad::s32 k_categoryTitle = 8508;
	//! A swipe on "btn_scroll" longer than this many pixels scrolls one row.
	static constexpr float k_swipePixels = 10.0f;

	static MenuCharMenu_InvDetails* GetInstance();

	//! Binds the sheet's clips and entries (at every registration with a movie).
	void Create() override;
	void Show() override;
	void Hide() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;
	void updateValues() override;
	void CacheStrings() override;

	//! Empties the detail texts and refills the list moved by delta rows; true when the
	//! current row changed.
	virtual bool UpdateTableData(int delta);
	//! Fills entry clip `entry` with row `row` of the shown slot, or hides it.
	void UpdateTableEntryData(int entry, int row, bool shown) override;

	//! Shows the slot (below 0 wraps to 8, 9 to 0) with the row of the item equipped in it
	//! selected; nothing when it is shown already.
	void changeCategory(int slot, bool unused = false);
	//! The slot of a category name ("torso" .. "head"); null or an unknown name means 0.
	void changeCategory(const char* name);
	//! Fetches the rows of the shown slot again; with selectEquipped the row of the item
	//! equipped in the slot becomes the current one.
	void updateCategory(bool selectEquipped);

	//! The item's name in its palette colours and its description; both empty without one.
	static void doItemDisplay(MenuFX* movie, const ItemInstance* item, gameswf::character* nameText,
							  gameswf::character* descText);
	//! The slot number of a category name; 0 for null or an unknown name.
	static int SlotOfCategory(const char* name);

	zad::s32 GetCurrentSlot() const { return m_currentSlot; }
	//! The selected row (-1 with no rows).
	zad::s32 GetCurrentRow() const { return m_first; }
	//! The entry clip that shows the selection.
	zad::s32 GetCentreEntry() const { return m_rowOffset; }
	const std::vector<ItemInventory::Item>& GetItems() const { return m_items; }
	const std::vector<entry_type>& GetEntries() const { return m_entries; }
	const MenuTutorial& GetTutorial() const { return m_tutorial; }

private:
	MenuCharMenu_InvDetails();
	//! The selected row's entry, or null when the row is outside the list.
	const ItemInventory::Item* _Selected() const;
	//! "EquipItem": equips the selected row into the slot, or takes it off when it is worn.
	int _EquipSelected();
	//! "TransmuteItem": turns one unit of the selected row into gold.
	int _TransmuteSelected();
	//! The equip button hidden and transmuting disabled (no rows).
	void _DisableActions();
	//! The entry clip's frame: worn, usable or locked.
	static const char* _StateOf(const Character& player, const ItemInventory::Item& row);
	static bool _IsEquipped(const Character& player, const ItemInventory::Item& row);

	zad::s32 m_currentSlot;
	std::vector<ItemInventory::Item> m_items;
	gameswf::character* m_itemNameText;
	gameswf::character* m_itemDescText;
	gameswf::character* m_equippedNameText;
	gameswf::character* m_equippedDescText;
	gameswf::character* m_equipButton;
	gameswf::character* m_equipButtonText;
	gameswf::character* m_transmuteButton;
	gameswf::character* m_transmuteValue;
	gameswf::character* m_goldText;
	gameswf::character* m_leftImage;
	gameswf::character* m_currentImage;
	gameswf::character* m_rightImage;
	gameswf::character* m_categoryTitle;
	std::vector<entry_type> m_entries;
	//! "menu_tutorialinventory" with its "btn_next", "text" and page (0 to 5).
	MenuTutorial m_tutorial;
	//! Where the last press on "btn_scroll" was, in twips.
	float m_pressX;
	float m_pressY;
};
