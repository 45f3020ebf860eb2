#pragma once
// Trading with a merchant: the frame "menu_Merchant" (the customer's gold; the in-game display
// hidden while it shows) and its two item lists on one class, "menu_MerchantBuy" (the
// merchant's goods, bought by the player) and "menu_MerchantSell" (the player's goods, bought
// by the merchant). A list shows one category at a time (nine equipment slots, then the
// valuables), the selected item beside the player's item of that slot, its price and the
// transaction button; each press of the button trades one item (MerchantTrade).
#include "MenuBase.h"
#include "MenuList.h"
#include "zadTypes.h"

#include "ItemInventory.h"

#include <vector>

class Character;

class MenuMerchant : public MenuBase
{
public:
	static MenuMerchant* GetInstance();

	//! Binds "Gold.value" (at every registration with a movie) and registers again the lists
	//! that lost theirs.
	void Create() override;
	void Show() override;
	void Hide() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;

	//! The customer opens the window on the merchant: both lists get their sides and factors
	//! (buy: the customer pays buyFactor; sell: the merchant pays sellFactor), and the menu
	//! game state is pushed over the level with this frame.
	void OpenWindow(Character* customer, Character* merchant, float buyFactor, float sellFactor);
	//! "Gold.value" := the customer's gold ("^d").
	void UpdateGold();
	Character* GetCustomer() const { return m_customer; }

private:
	MenuMerchant();

	Character* m_customer;
	gameswf::character* m_goldText;
	bool m_listsBuilt;
};

class MenuMerchant_Inv : public MenuBase, public AbstractTableModel
{
public:
	//! One list row: the row clip, its "text" and its "multiplier.value".
	struct Row
	{
		gameswf::character* clip;
		gameswf::character* text;
		gameswf::character* multiplier;
	};

	//! Binds the list's clips and rows (at every registration with a movie).
	void Create() override;
	void Show() override;
	void Hide() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;
	void updateValues() override;

	virtual void UpdateTableData(int delta);
	void UpdateTableEntryData(int row, int itemIndex, bool visible) override;
	virtual bool IsBuyerAPlayer() const = 0;
	virtual void resetSlot() { m_category = 0; }

	//! Buyer, seller and price factor; category 0.
	void SetParticipants(Character* buyer, Character* seller, float factor);
	//! Fetches the seller's entries of the shown category and lays the list out again.
	void FetchItems();
	//! The same as UpdateTableData.
	void ListItems(int delta) { UpdateTableData(delta); }
	void NextItem() { _doScrollUp(); }
	void PrevItem() { _doScrollDown(); }
	//! The previous or next category (wrapping), selection back to the first row.
	void StepCategory(bool next);
	//! Trades the selected item; on a refusal the one-button confirmation box shows why.
	//! The trade's result (MerchantTrade::Result).
	int DoTransaction();

	zad::s32 GetCategory() const { return m_category; }
	float GetPriceFactor() const { return m_priceFactor; }
	//! The price of the item at this list's factor.
	zad::s32 PriceOf(const ItemInstance* item) const;
	const std::vector<ItemInventory::Item>& GetItems() const { return m_items; }
	const std::vector<Row>& GetRows() const { return m_rows; }
	//! The player side of the list: the buyer of the buy list, the seller of the sell list.
	Character* GetPlayerSide() const { return IsBuyerAPlayer() ? m_buyer : m_seller; }
	//! The selected entry (-1 with no entries).
	int GetCurrentRow() const { return m_first; }
	//! The row clip that shows the selection.
	int GetCentreRow() const { return m_rowOffset; }

protected:
	MenuMerchant_Inv(const char* name, zad::s32 transactionLabel);
	void _Construct();

	Character* m_buyer;
	Character* m_seller;
	float m_priceFactor;
	gameswf::character* m_btnPrevCategory;
	gameswf::character* m_btnNextCategory;
	gameswf::character* m_btnTransaction;
	gameswf::character* m_transactionText;
	gameswf::character* m_transactionValue;
	gameswf::character* m_categoryIcons[3];
	gameswf::character* m_categoryTitle;
	gameswf::character* m_itemName;
	gameswf::character* m_itemDescription;
	gameswf::character* m_equippedName;
	gameswf::character* m_equippedDescription;
	std::vector<ItemInventory::Item> m_items;
	zad::s32 m_category;
	std::vector<Row> m_rows;
	zad::s32 m_transactionLabel;

private:
	void _ShowCategoryIcons();
	void _ShowSelection(const ItemInventory::Item& entry);
	void _ShowValuables();
	bool _IsSellList() const { return !IsBuyerAPlayer(); }
};

class MenuMerchant_Buy : public MenuMerchant_Inv
{
public:
	static MenuMerchant_Buy* GetInstance();
	bool IsBuyerAPlayer() const override { return true; }
	void resetSlot() override { m_category = 9; }

private:
	MenuMerchant_Buy();
};

class MenuMerchant_Sell : public MenuMerchant_Inv
{
public:
	static MenuMerchant_Sell* GetInstance();
	bool IsBuyerAPlayer() const override { return false; }
	void resetSlot() override { m_category = 1; }

private:
	MenuMerchant_Sell();
};
