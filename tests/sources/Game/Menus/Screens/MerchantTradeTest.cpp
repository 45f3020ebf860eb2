// The trade rules of the merchant screen on a real player character and merchant with items
// of the fixture's design rows; every transaction's result is checked in both inventories and
// in the player's save section as Python's struct decodes it.
#include "MenusDesignSupport.h"
#include "MerchantTrade.h"

#include <climits>

using namespace menustest;
using MerchantTrade::Deal;

namespace
{
// Fixture with one player and one merchant character; each test adds items with AddItem, and every
// trade is built by Buy or Sell, then run through MerchantTrade::Make.
class MerchantTradeTest : public MenusDesignTest
{
protected:
	// The base SetUp runs first; the kinds are set afterwards on both characters, because the
	// trade rules depend on which side is the player.
	void SetUp() override
	{
		MenusDesignTest::SetUp();
		m_player.SetKind(Character::k_kindPlayer);
		m_merchant.SetKind(Character::k_kindMerchant);
	}

	// Builds the player's purchase of the merchant's entry at index. The price is passed in and
	// not recomputed, and buyerIsPlayer is set to true.
	Deal Buy(int index, int price)
	{
		Deal d;
		d.buyer = &m_player;
		d.seller = &m_merchant;
		d.index = index;
		// listed holds the entry as it is when the deal is built. If the seller's entry at that
		// index changes before Make runs, the deal is refused with k_noItem.
		d.listed = m_merchant.GetItem(index);
		d.price = price;
		d.buyerIsPlayer = true;
		return d;
	}
	// Mirror of Buy: the merchant is the buyer of the player's entry at index, and buyerIsPlayer
	// is false.
	Deal Sell(int index, int price)
	{
		Deal d;
		d.buyer = &m_merchant;
		d.seller = &m_player;
		d.index = index;
		d.listed = m_player.GetItem(index);
		d.price = price;
		d.buyerIsPlayer = false;
		return d;
	}

	Character m_player;
	Character m_merchant;
};
} // namespace

// Worked cases: 99 x 1.5 = 148.5 truncates to 148, and 99 x 0.25 = 24.75 truncates to 24. A
// negative value or factor gives 0, and INT_MAX x 2 is held at INT_MAX instead of overflowing.
TEST(MerchantTradeRules, PriceIsValueTimesFactorTruncated)
{
	const struct
	{
		zad::s32 value;
		zad::f32 factor;
		zad::s32 price;
	} cases[] = {{99, 1.5f, 148}, {99, 0.25f, 24}, {100, 1.0f, 100}, {1, 0.5f, 0}, {0, 2.0f, 0},
				 {-5, 1.0f, 0}, {INT_MAX, 2.0f, INT_MAX}, {7, -1.0f, 0}};
	for (const auto& c : cases)
		EXPECT_EQ(MerchantTrade::Price(c.value, c.factor), c.price) << c.value << " x " << c.factor;
}

// Categories run 0..9: the one before 0 is 9, and the one after 9 is 0; inner values just step by
// one.
TEST(MerchantTradeRules, CategoriesWrapAtBothEnds)
{
	const struct
	{
		zad::s32 at, prev, next;
	} cases[] = {{0, 9, 1}, {9, 8, 0}, {4, 3, 5}, {8, 7, 9}, {1, 0, 2}};
	for (const auto& c : cases)
	{
		EXPECT_EQ(MerchantTrade::PrevCategory(c.at), c.prev) << c.at;
		EXPECT_EQ(MerchantTrade::NextCategory(c.at), c.next) << c.at;
	}
}

// Only the two refusals map to a string key; success and the equipped refusal give a null message.
TEST(MerchantTradeRules, OnlyTheTwoRefusalsWithAMessageNameIt)
{
	EXPECT_STREQ(MerchantTrade::ResultMessage(MerchantTrade::k_insufficientGold),
				 "GAMEPLAYMENUS_TRANSACTION_INSUFFICIENT_GOLD");
	EXPECT_STREQ(MerchantTrade::ResultMessage(MerchantTrade::k_inventoryFull), "GAMEPLAYMENUS_INVENTORY_FULL");
	EXPECT_EQ(MerchantTrade::ResultMessage(MerchantTrade::k_done), nullptr);
	EXPECT_EQ(MerchantTrade::ResultMessage(MerchantTrade::k_equipped), nullptr);
}

// The price is 148 (see the table above). With 147 gold the buy is refused and neither side nor
// the save changes. With exactly 148 one unit leaves the stack of five, and the player's gold
// drops to 0.
TEST_F(MerchantTradeTest, BuyingWithExactGoldThenOneShortFromAStackOfFive)
{
	const int stack = AddItem(m_merchant, k_sword, 5, 99);
	const int price = MerchantTrade::Price(99, 1.5f);
	m_player.SetGold(price - 1);

	EXPECT_EQ(MerchantTrade::Make(Buy(stack, price)), MerchantTrade::k_insufficientGold);
	EXPECT_EQ(m_merchant.GetItem(stack)->GetQty(), 5);
	EXPECT_EQ(m_player.GetNumItems(), 0);
	EXPECT_EQ(DecodeSave(m_player), "gold 147\nend 0\n");

	m_player.SetGold(price);
	EXPECT_EQ(MerchantTrade::Make(Buy(stack, price)), MerchantTrade::k_done);
	EXPECT_EQ(m_merchant.GetItem(stack)->GetQty(), 4);
	ASSERT_EQ(m_player.GetNumItems(), 1);
	EXPECT_EQ(m_player.GetItem(0)->GetQty(), 1);
	EXPECT_EQ(m_player.GetGold(), 0);
	EXPECT_EQ(m_merchant.GetGold(), 0) << "the merchant's purse is not part of the trade";
	// The new entry is written unequipped (-1 in the first field, as opposed to 8 when it is in
	// slot 8) with the value 99 it was added with.
	EXPECT_EQ(DecodeSave(m_player), "gold 0\n-1 0 1 99 1 0\nend 0\n");

	// No gold left: the next unit is refused and nothing moves.
	EXPECT_EQ(MerchantTrade::Make(Buy(stack, price)), MerchantTrade::k_insufficientGold);
	EXPECT_EQ(m_merchant.GetItem(stack)->GetQty(), 4);
	EXPECT_EQ(DecodeSave(m_player), "gold 0\n-1 0 1 99 1 0\nend 0\n");
}

// A player holding k_fullMark entries cannot buy even with ample gold. Selling entry 0 for 2 still
// works: the player drops to one entry less, gains 2 gold, and the merchant goes from 1 entry to
// 2.
TEST_F(MerchantTradeTest, AHundredEntriesRefuseABuyButNotASale)
{
	for (int i = 0; i < ItemInventory::k_fullMark; ++i)
		AddItem(m_player, k_gem, 1, 10);
	m_player.SetGold(1000000);
	const int helm = AddItem(m_merchant, k_helm, 1, 50);
	EXPECT_EQ(MerchantTrade::Make(Buy(helm, 75)), MerchantTrade::k_inventoryFull);
	EXPECT_EQ(m_player.GetGold(), 1000000);
	EXPECT_EQ(m_merchant.GetNumItems(), 1);

	EXPECT_EQ(MerchantTrade::Make(Sell(0, 2)), MerchantTrade::k_done);
	EXPECT_EQ(m_player.GetNumItems(), ItemInventory::k_fullMark - 1);
	EXPECT_EQ(m_player.GetGold(), 1000002);
	EXPECT_EQ(m_merchant.GetNumItems(), 2);
}

// The full-inventory rule also applies to the merchant as buyer: the gem stays with the player and
// no gold is paid.
TEST_F(MerchantTradeTest, TheMerchantsHundredEntriesRefuseASale)
{
	for (int i = 0; i < ItemInventory::k_fullMark; ++i)
		AddItem(m_merchant, k_helm, 1, 10);
	const int gem = AddItem(m_player, k_gem, 1, 40);
	EXPECT_EQ(MerchantTrade::Make(Sell(gem, 10)), MerchantTrade::k_inventoryFull);
	EXPECT_EQ(m_player.GetGold(), 0) << "no gold without the item leaving";
	EXPECT_EQ(m_player.GetNumItems(), 1);
	EXPECT_EQ(m_merchant.GetNumItems(), ItemInventory::k_fullMark);
	EXPECT_EQ(DecodeSave(m_player), "gold 0\n-1 2 1 40 1 0\nend 0\n");
}

// Fresh characters per case keep the potion counts apart. Price 7 from 100 gold leaves 93 when the
// buy goes through; at or above the cap, including a cap of 0, nothing moves.
TEST_F(MerchantTradeTest, PotionLimitRefusesAtOrAboveIt)
{
	const struct
	{
		int held, cap;
		MerchantTrade::Result result;
	} cases[] = {{2, 3, MerchantTrade::k_done}, {3, 3, MerchantTrade::k_inventoryFull},
				 {4, 3, MerchantTrade::k_inventoryFull}, {0, 0, MerchantTrade::k_inventoryFull}};
	for (const auto& c : cases)
	{
		Character player, merchant;
		player.SetKind(Character::k_kindPlayer);
		// No potion entry is added when held is 0, so the player starts empty.
		if (c.held > 0)
			AddItem(player, k_potion, c.held, 5);
		player.SetPotionCap(c.cap);
		player.SetGold(100);
		const int potions = AddItem(merchant, k_potion, 10, 5);
		Deal d;
		d.buyer = &player;
		d.seller = &merchant;
		d.index = potions;
		d.listed = merchant.GetItem(potions);
		d.price = 7;
		EXPECT_EQ(MerchantTrade::Make(d), c.result) << c.held << " of " << c.cap;
		const bool done = c.result == MerchantTrade::k_done;
		EXPECT_EQ(player.GetNumPotions(), c.held + (done ? 1 : 0));
		EXPECT_EQ(player.GetGold(), done ? 93 : 100);
		EXPECT_EQ(merchant.GetItem(potions)->GetQty(), done ? 9 : 10);
	}
}

// An entry equipped in slot 8 is refused with k_equipped and stays in that slot. After
// unequipping, the same sale pays 15, and the save then lists no item.
TEST_F(MerchantTradeTest, TheEquippedEntryOfThePlayerIsNeverSold)
{
	const int helm = AddItem(m_player, k_helm, 1, 60);
	m_player.EquipItemToSlot(8, helm);
	ASSERT_TRUE(m_player.IsItemEquipped(helm));
	EXPECT_EQ(MerchantTrade::Make(Sell(helm, 15)), MerchantTrade::k_equipped);
	EXPECT_TRUE(m_player.IsItemEquippedInSlot(helm, 8));
	EXPECT_EQ(m_player.GetGold(), 0);
	EXPECT_EQ(m_merchant.GetNumItems(), 0);
	EXPECT_EQ(DecodeSave(m_player), "gold 0\n8 3 1 60 1 0\nend 0\n");

	m_player.UnEquipItemFromSlot(8);
	EXPECT_EQ(MerchantTrade::Make(Sell(helm, 15)), MerchantTrade::k_done);
	EXPECT_EQ(m_player.GetGold(), 15);
	EXPECT_EQ(m_merchant.GetNumItems(), 1);
	EXPECT_EQ(DecodeSave(m_player), "gold 15\nend 0\n");
}

// The sword is removed and a helm is added after the deal is built, so the listed pointer no
// longer matches the entry. An out-of-range index (7) with a null listed and index -1 are refused
// too, and nothing moves in any of the three.
TEST_F(MerchantTradeTest, AnEntryThatIsNoLongerTheListedOneIsRefused)
{
	const int sword = AddItem(m_merchant, k_sword, 1, 20);
	m_player.SetGold(100);
	Deal d = Buy(sword, 30);
	m_merchant.RemoveItem(sword);
	AddItem(m_merchant, k_helm, 1, 20);
	EXPECT_EQ(MerchantTrade::Make(d), MerchantTrade::k_noItem);
	d.index = 7;
	d.listed = nullptr;
	EXPECT_EQ(MerchantTrade::Make(d), MerchantTrade::k_noItem);
	d.index = -1;
	EXPECT_EQ(MerchantTrade::Make(d), MerchantTrade::k_noItem);
	EXPECT_EQ(m_player.GetGold(), 100);
	EXPECT_EQ(m_player.GetNumItems(), 0);
	EXPECT_EQ(m_merchant.GetNumItems(), 1);
}
