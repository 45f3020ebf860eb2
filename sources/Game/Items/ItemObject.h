#pragma once
// Item bags: game objects holding one inventory entry each, flying from where they were
// dropped to a free navigation tile nearby and picked up when the player touches them. Bags
// are pooled by ItemManager; dropping rolls loot into a temporary inventory and sends each
// entry off as its own bag.
#include "CollisionOwners.h"
#include "GameObject.h"
#include "IItemWearer.h"
#include "ItemInventory.h"

#include <string>

//! What a bag needs of the character that loots or picks it up; the character implements it.
class IItemLooter : public IItemWearer
{
public:
	//! What a pick-up tells the player.
	enum LootNotice
	{
		k_transmuted,    // an equippable item with few powers became gold at once
		k_inventoryFull, // nothing moved
		k_pickedUp
	};

	//! The player character (AI kind 1).
	virtual bool IsPlayerLooter() const = 0;
	virtual ItemInventory* GetLooterInventory() = 0;
	//! The gold an item is worth when transmuted; unless priceOnly, one unit becomes that gold.
	virtual zad::s32 TransmuteLooterItem(ItemInstance* item, bool priceOnly) = 0;
	//! The heads-up messages of a pick-up; gold is the transmutation price and message the
	//! formatted transmutation text (k_transmuted; "" when the text is missing).
	virtual void ShowLootNotice(LootNotice notice, const ItemInstance* item, zad::s32 gold, const char* message) = 0;
	//! The bag the player is about to interact with is gone.
	virtual void ForgetObjectOfInterest(GameObject* object) = 0;
};

//! The navigation tiles that drops land on: the physical world implements it.
class IItemDropWorld
{
public:
	static constexpr zad::u32 k_noTile = 0xFFFFFFFFu;
	virtual ~IItemDropWorld() {}
	//! Moves p onto its tile's centre and returns the tile, k_noTile when none.
	virtual zad::u32 SnapToTile(Point3D<float>& p) = 0;
	virtual bool IsTileObstructed(const Point3D<float>& p) = 0;
	//! Side of a tile in game units.
	virtual float GetTileSize() const = 0;
	//! The touch sensor of a bag (category 0x40, touched by the player's 0x4); may be null.
	virtual IPhysicalObject* CreateItemSensor(GameObject* bag) = 0;
};

class PhysicalWorld;

//! The physical world's tiles and sensors as drops use them.
class PhysicalDropWorld : public IItemDropWorld
{
public:
	explicit PhysicalDropWorld(PhysicalWorld& world) : m_world(world) {}
	zad::u32 SnapToTile(Point3D<float>& p) override;
	bool IsTileObstructed(const Point3D<float>& p) override;
	float GetTileSize() const override;
	IPhysicalObject* CreateItemSensor(GameObject* bag) override;

private:
	PhysicalWorld& m_world;
};

class ItemObject : public GameObject, private ItemInventory, public ICollisionItemBag
{
public:
	static const char* const k_renderFile;
	static const char* const k_defaultNode;
	static constexpr float k_flySpeed = 6.0f;
	static constexpr int k_dropTries = 20;
	//! "<colour><name> turned into <gold> gold": the notice of an item transmuted at pick-up.
	static constexpr int k_textTransmuted = 20641;
	//! The effect played at the player who empties a bag.
	static constexpr int k_pickUpFX = 37;

	ItemObject();
	~ItemObject() override;
	static ObjectBase* Create() { return new ItemObject(); }

	void DeclareProperties() override;
	//! Set-up happens in InitOnce.
	void InitPost() override {}
	void Update() override;
	bool IsUpdatable() const override { return true; }
	bool IsAnimated() const override { return true; }
	bool IsInteractable() const override;
	void Interact(GameObject* other) override;
	float GetSpeed() const override { return m_speed; }
	//! The sensor's contact: the next update makes other interact with the bag.
	void SetPendingInteractor(GameObject* other) override { m_interactionPartner = other; }

	//! First set-up of a pooled bag of ItemAudioVisualTable row category.
	void InitOnce(zad::s32 category);
	//! Takes entry i of the inventory into the bag and makes it touchable.
	void InitAgain(ItemInventory* inventory, int i);
	bool HasBeenLooted() const { return GetNumItems() == 0; }
	zad::s32 GetItemCategory() const { return m_category; }
	const ItemInventory& GetBagInventory() const { return *this; }
	//! Empties the bag (the pool takes it back).
	void EmptyBag() { RemoveAllItems(); }

	//! Rolls loot row into a temporary inventory (with the looter's loot bonuses when it is a
	//! character) and drops every entry.
	static void DropLootTable(int row, GameObject* source, GameObject* looter);
	//! Sends every entry of the inventory off as a bag; an entry no bag can take is dropped
	//! from the inventory (with a log line) instead of being tried for ever.
	static void DropInventory(ItemInventory* inventory, GameObject* source, GameObject* looter);
	//! A random drop point: around the source, or in front of it toward the looter.
	static void _GetRandomDropPos(Point3D<float>& out, const GameObject* source, const GameObject* looter);
	static Point3D<float> _DropPoint(const Point3D<float>& source, const Point3D<float>* looter);
	//! Text 20641 with the item's palette colour ("#RRGGBB"), its name and the gold.
	static std::string _TransmuteMessage(const ItemInstance& item, zad::s32 gold);

	//! The tiles drops land on; null places drops without a tile test.
	static IItemDropWorld* s_dropWorld;

	zad::s32 m_category;
	zad::s32 m_dropSound;
	zad::s32 m_pickupSound;

private:
	float m_speed;
};
