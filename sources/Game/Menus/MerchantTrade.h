#pragma once
// The rules of one trade between a customer and a merchant, apart from the screens that show
// it: the price of an item at a factor, the item categories of the merchant lists (nine
// equipment slots and the valuables, stepping round at both ends), and the transaction that
// moves one item of the seller's entry to the buyer for its price in gold.
//
// A transaction checks everything first (the entry is still the listed one, the paying side's
// gold, the buyer's room and potion limit, an equipped entry of the player), then moves the
// item, and only when the item has arrived does the gold change hands.
#include "zadTypes.h"

class ItemInstance;
class ItemInventory;

namespace MerchantTrade
{
//! Categories 0 to 8 are the equipment slots, 9 the valuables (items that are not equipped).
static constexpr zad::s32 k_valuables = 9;
static constexpr zad::s32 k_categoryCount = 10;

//! The category before c, 9 before 0; and after c, 0 after 9.
zad::s32 PrevCategory(zad::s32 c);
zad::s32 NextCategory(zad::s32 c);

//! The value times the factor, truncated toward zero and kept within 0 .. the s32 range.
zad::s32 Price(zad::s32 value, zad::f32 factor);

enum Result
{
	k_done = 0,
	//! No entry selected, or the entry is no longer the listed one.
	k_noItem,
	k_insufficientGold,
	//! The buyer has 100 entries, or its potions are at their limit for a potion.
	k_inventoryFull,
	//! The player's own equipped entry is never sold.
	k_equipped,
	//! The buyer's inventory refused the item (nothing was paid).
	k_transferFailed
};

//! The message name the confirmation box shows for a refusal; null when the refusal has none.
const char* ResultMessage(Result result);

//! One trade: the seller's entry index and the item listed there, the price, and which side
//! is the player (the buyer in the buy list, the seller in the sell list). Only the player's
//! gold is counted: a merchant's purse is neither tested nor changed.
struct Deal
{
	ItemInventory* buyer = nullptr;
	ItemInventory* seller = nullptr;
	zad::s32 index = -1;
	const ItemInstance* listed = nullptr;
	zad::s32 price = 0;
	bool buyerIsPlayer = true;
};

//! Whether the deal can be made, changing nothing.
Result Check(const Deal& deal);
//! Checks, moves one item of the entry to the buyer, then pays; a refusal changes nothing.
Result Make(const Deal& deal);
} // namespace MerchantTrade
