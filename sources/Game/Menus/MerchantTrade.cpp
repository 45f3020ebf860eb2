#include "MerchantTrade.h"

#include "ItemInventory.h"
#include "os.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace MerchantTrade
{
namespace
{
zad::s32 itemType(const ItemInstance* instance)
{
	const Structs::Item* item = instance ? instance->GetItem() : nullptr;
	return item ? item->itemType : -1;
}

void logRefusal(const char* what, zad::s32 index)
{
	char line[128];
	std::snprintf(line, sizeof(line), "MerchantTrade: entry %d refused: %s", static_cast<int>(index), what);
	zad::os::Printer::log(line, zad::ELL_INFORMATION);
}
} // namespace

zad::s32 PrevCategory(zad::s32 c)
{
	return c <= 0 ? k_valuables : c - 1;
}

zad::s32 NextCategory(zad::s32 c)
{
	return c >= k_valuables ? 0 : c + 1;
}

zad::s32 Price(zad::s32 value, zad::f32 factor)
{
	// The product in single precision, as the factor is stored, then truncated; a product
	// beyond the s32 range (or not a number) stops at the range's ends.
	const zad::f32 product = static_cast<zad::f32>(value) * factor;
	if (!(product > 0.0f))
		return 0;
	if (product >= 2147483647.0f)
		return INT_MAX;
	return static_cast<zad::s32>(product);
}

const char* ResultMessage(Result result)
{
	switch (result)
	{
	case k_insufficientGold:
		return "GAMEPLAYMENUS_TRANSACTION_INSUFFICIENT_GOLD";
	case k_inventoryFull:
		return "GAMEPLAYMENUS_INVENTORY_FULL";
	default:
		return nullptr;
	}
}

Result Check(const Deal& deal)
{
	if (!deal.buyer || !deal.seller || deal.buyer == deal.seller || deal.index < 0 ||
		deal.index >= deal.seller->GetNumItems())
		return k_noItem;
	const ItemInstance* instance = deal.seller->GetItem(deal.index);
	if (!instance || (deal.listed && instance != deal.listed))
		return k_noItem;
	if (deal.buyerIsPlayer && deal.buyer->GetGold() < deal.price)
		return k_insufficientGold;
	if (deal.buyer->IsInventoryFull())
		return k_inventoryFull;
	// A potion beyond the limit would be dropped by the buyer's potion stack.
	if (itemType(instance) == ItemInventory::k_itemTypePotion && deal.buyer->GetNumPotions() >= deal.buyer->GetPotionCap())
		return k_inventoryFull;
	if (!deal.buyerIsPlayer && deal.seller->IsItemEquipped(deal.index))
		return k_equipped;
	return k_done;
}

Result Make(const Deal& deal)
{
	const Result checked = Check(deal);
	if (checked != k_done)
	{
		logRefusal(ResultMessage(checked) ? ResultMessage(checked) : "no listed entry or an equipped one", deal.index);
		return checked;
	}
	// A gold item goes into the buyer's purse and leaves no entry; anything else must arrive as
	// an entry before the price is paid.
	const bool gold = itemType(deal.seller->GetItem(deal.index)) == ItemInventory::k_itemTypeGold;
	const int arrived = deal.seller->TransferItemTo(deal.index, deal.buyer, 1, false, true);
	if (arrived < 0 && !gold)
	{
		logRefusal("the buyer's inventory did not take the item", deal.index);
		return k_transferFailed;
	}
	if (deal.buyerIsPlayer)
		deal.buyer->AddGold(-deal.price);
	else
		deal.seller->AddGold(deal.price);
	return k_done;
}
} // namespace MerchantTrade
