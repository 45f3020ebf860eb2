#pragma once
// The pool of item bags: five per item category (row of ItemAudioVisualTable), made when a
// level loads and handed out in turn; a sixth drop of one category reuses the oldest bag.
#include "Point3D.h"
#include "zadTypes.h"

#include <vector>

class ItemInventory;
class ItemObject;

class ItemManager
{
public:
	static constexpr int k_bagsPerCategory = 5;
	//! Makes one pooled bag with the given object name; the object manager's by default.
	typedef ItemObject* (*BagSpawner)(const char* name);

	struct ObjectInfo
	{
		ItemObject* object;
		zad::u8 inUse;
	};
	struct CategoryInfo
	{
		std::vector<ObjectInfo> objects;
		zad::s32 next;
	};

	ItemManager() {}
	virtual ~ItemManager() { Flush(); }

	void PreCache();
	//! Sends entry i of the inventory as a bag from start to destination; false when no bag
	//! took it (entry out of range, category out of range, or no pooled bag).
	bool Spawn(ItemInventory* inventory, int i, const Point3D<float>& start, const Point3D<float>& destination);
	void DeSpawn(ItemObject* bag);
	void Flush();
	int GetNumCategories() const { return static_cast<int>(categories.size()); }

	//! Gives the creation-table row "Item" its factory (item bags), so that the level file's
	//! item elements are made too; false when the row is missing.
	static bool InstallFactory();
	static ItemObject* SpawnThroughObjectManager(const char* name);

	std::vector<CategoryInfo> categories;

	static ItemManager s_inst;
	static BagSpawner s_spawner;
};
