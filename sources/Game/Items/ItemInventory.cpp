#include "ItemInventory.h"

void ItemInventory::AddGold(int amount)
{
	const long long gold = static_cast<long long>(m_gold) + amount;
	m_gold = gold < 0 ? 0 : (gold > k_goldCap ? k_goldCap : static_cast<int>(gold));
}
