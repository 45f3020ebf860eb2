/*
 * Keeps a fixed pool of item bags for each category and lends them out in turn. PreCache builds
 * the pool once a level loads: for each table row it spawns bags through s_spawner, gives each bag
 * its category, then parks it through DeSpawn. Spawn picks the category's next bag round-robin,
 * loads it with one inventory entry and sends it flying. DeSpawn hides and empties a bag and marks
 * its slot free.
 */
#include "ItemManager.h"

#include "Arrays.h"
#include "ItemObject.h"
#include "ObjectManager.h"

#include <cstdio>

ItemManager ItemManager::s_inst;
ItemManager::BagSpawner ItemManager::s_spawner = &ItemManager::SpawnThroughObjectManager;

bool ItemManager::InstallFactory()
{
	return ObjectManager::SetFactory("Item", &ItemObject::Create);
}

ItemObject* ItemManager::SpawnThroughObjectManager(const char* name)
{
	// The factory is set again before each spawn so that row "Item" builds ItemObjects; its result
	// is not checked.
	InstallFactory();
	ObjectManager* manager = ObjectManager::GetInstance();
	if (!manager)
		return nullptr;
	ObjectHandle handle = manager->Spawn("Item", name, false);
	// Null when the spawned object is not an ItemObject; PreCache then leaves that slot empty.
	return dynamic_cast<ItemObject*>(handle.GetObject());
}

void ItemManager::PreCache()
{
	for (zad::u32 r = 0; r < Arrays::ItemAudioVisualTable::size; ++r)
	{
		categories.push_back(CategoryInfo{std::vector<ObjectInfo>(k_bagsPerCategory, ObjectInfo{nullptr, 0}), 0});
		CategoryInfo& category = categories.back();
		for (int k = 0; k < k_bagsPerCategory; ++k)
		{
			char name[32];
			// Row 3, bag 1 gives "ItemObject_03_01".
			std::snprintf(name, sizeof(name), "ItemObject_%02u_%02u", r, static_cast<unsigned>(k));
			ItemObject* bag = s_spawner ? s_spawner(name) : nullptr;
			category.objects[static_cast<size_t>(k)].object = bag;
			if (bag)
				bag->InitOnce(static_cast<zad::s32>(r));
		}
		// Parking waits until InitOnce has set the category, because DeSpawn finds a bag's slot
		// through GetItemCategory and returns early on -1.
		for (ObjectInfo& info : category.objects)
			DeSpawn(info.object);
	}
}

bool ItemManager::Spawn(ItemInventory* inventory, int i, const Point3D<float>& start, const Point3D<float>& destination)
{
	const ItemInstance* item = inventory ? inventory->GetItem(i) : nullptr;
	const Structs::Item* row = item ? item->GetItem() : nullptr;
	if (!row || row->audioVisualRow < 0 || row->audioVisualRow >= GetNumCategories())
		return false;
	CategoryInfo& category = categories[static_cast<size_t>(row->audioVisualRow)];
	const zad::s32 at = category.next;
	// Round-robin: with next at 4 the bag at 4 is used and next wraps to 0. The index moves on
	// even when that slot holds no bag.
	category.next = (category.next + 1) % k_bagsPerCategory;
	ObjectInfo& info = category.objects[static_cast<size_t>(at)];
	if (!info.object)
		return false;
	// The oldest bag is reused: what it held is lost.
	if (info.inUse)
		DeSpawn(info.object);
	info.object->InitAgain(inventory, i);
	info.object->SetPosition(start);
	info.object->SetDestination(destination, true, true);
	info.object->SetVisible(true);
	info.object->SetActive(true);
	info.inUse = 1;
	return true;
}

void ItemManager::DeSpawn(ItemObject* bag)
{
	if (!bag || bag->GetItemCategory() < 0 || bag->GetItemCategory() >= GetNumCategories())
		return;
	for (ObjectInfo& info : categories[static_cast<size_t>(bag->GetItemCategory())].objects)
	{
		if (info.object != bag)
			continue;
		// Every slot is checked, so a bag listed twice is cleared in each of them.
		info.inUse = 0;
		bag->SetVisible(false);
		bag->EmptyBag();
		bag->SetPhysicalObject(nullptr);
		bag->SetActive(false);
	}
}

void ItemManager::Flush()
{
	categories.clear();
	categories.shrink_to_fit();
}
