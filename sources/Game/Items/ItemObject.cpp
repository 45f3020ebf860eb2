/*
 * Item bags are pooled game objects that each hold one inventory entry, fly to a drop point and
 * hand their content to the player on touch. DropLootTable rolls loot into a temporary inventory,
 * and DropInventory picks a free tile for each entry and asks ItemManager for a bag. The bag's
 * InitAgain takes the entry, sets its sounds and colour and adds a touch sensor. Interact moves or
 * transmutes the content into the player's inventory and, once the bag is empty, returns it to the
 * pool. The static s_dropWorld, when set, supplies tiles, obstruction tests and sensors.
 */
#include "ItemObject.h"

#include "GameRules.h"
#include "ItemManager.h"
#include "ObjectLog.h"
#include "PhysicalObject.h"
#include "PhysicalWorld.h"
#include "Random.h"
#include "RenderObject.h"
#include "StringManager.h"
#include "VisualFXManager.h"
#include "os.h"

#include <cmath>
#include <cstdio>
#include <set>

const char* const ItemObject::k_renderFile = "data/3D/GameObjects/itemdrops.bdae";
const char* const ItemObject::k_defaultNode = "dummy_itemdrop_bag";
IItemDropWorld* ItemObject::s_dropWorld = nullptr;

namespace
{
// A draw below n as the drops take it: |seed mod n| after one step.
float draw(zad::s32 n)
{
	return static_cast<float>(Random::GetRandom(n));
}

IItemLooter* asLooter(GameObject* object)
{
	// The category test comes first, so only characters are cast to the looter interface.
	if (!object || object->GetCategory() != OBJCAT_CHARACTER)
		return nullptr;
	return dynamic_cast<IItemLooter*>(object);
}
} // namespace

// ---- physical world ------------------------------------------------------------------------

zad::u32 PhysicalDropWorld::SnapToTile(Point3D<float>& p)
{
	return m_world.snapToNode(p);
}

bool PhysicalDropWorld::IsTileObstructed(const Point3D<float>& p)
{
	return m_world.isTileObstructed(p, true);
}

float PhysicalDropWorld::GetTileSize() const
{
	return PhysicalWorld::TILE_SIZE;
}

IPhysicalObject* PhysicalDropWorld::CreateItemSensor(GameObject* bag)
{
	return new POItem(&m_world, bag);
}

// ---- the bag -----------------------------------------------------------------------------

ItemObject::ItemObject() : m_category(-1), m_dropSound(-1), m_pickupSound(-1), m_speed(2.5f)
{
	SetActive(true);
}

ItemObject::~ItemObject()
{
}

void ItemObject::DeclareProperties()
{
	GameObject::DeclareProperties();
}

void ItemObject::Update()
{
	// The bag stops once its squared distance to the final destination falls under the arrival
	// threshold.
	if ((GetPosition() - GetFinalDestination()).lengthSQ() < GameObject::k_arrivedDistanceSQ)
		Stop();
	GameObject::Update();
}

bool ItemObject::IsInteractable() const
{
	// Looted means empty, so a bag whose content was moved stops being interactable.
	return !HasBeenMarkedForDeletion() && IsVisible() && !HasBeenLooted();
}

void ItemObject::InitOnce(zad::s32 category)
{
	m_category = category;
	m_sceneFile = k_renderFile;
	m_speed = k_flySpeed;
	const Structs::ItemAudioVisual* row = Arrays::ItemAudioVisualTable::row(category);
	// When there is no row, or the row's drop node name is empty, the default node is used.
	m_sceneNodeName = row && row->dropNodeName.length > 0 ? row->dropNodeName.c_str() : k_defaultNode;
	GameObject::InitPost();
	// The touch box is four times wider on x and y than the bag's mesh.
	const aabb<float> box = GetLocalBox();
	// Example: a mesh from -10 to 10 on x has centre 0 and half 10, which gives a touch box from
	// -40 to 40; z keeps the mesh's bounds.
	const Point3D<float> centre = (box.minEdge + box.maxEdge) * 0.5f;
	const Point3D<float> half = (box.maxEdge - box.minEdge) * 0.5f;
	SetRelativeAABB(aabb<float>(centre.x - 4 * half.x, centre.y - 4 * half.y, box.minEdge.z, centre.x + 4 * half.x,
								centre.y + 4 * half.y, box.maxEdge.z));
	UpdateAbsoluteAABB();
}

void ItemObject::InitAgain(ItemInventory* inventory, int i)
{
	if (!inventory)
		return;
	// Takes the entry out of the given inventory; the rest of this method reads it back as entry 0
	// of the bag.
	inventory->TransferItemTo(i, this, true, false);
	const ItemInstance* item = GetItem(0);
	if (item)
	{
		const Structs::Item* row = item->GetItem();
		const Structs::ItemAudioVisual* av = row ? Arrays::ItemAudioVisualTable::row(row->audioVisualRow) : nullptr;
		// The sounds are only set when the item has a table row, so otherwise a reused bag keeps
		// the sounds it had before.
		if (row && row->audioVisualRow != -1 && av)
		{
			m_dropSound = av->dropSound;
			m_pickupSound = av->pickUpSound;
		}
		if (RenderObject* render = GetRenderObject())
		{
			// The colour is read as 0xRRGGBB: bits 16 to 23 are red, 8 to 15 green and 0 to 7
			// blue, each cut to a byte by the casts.
			const zad::u32 colour = item->GetColor();
			render->SetDiffuse(static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
							   static_cast<unsigned char>(colour), 13);
			render->PlayBuiltinAnim(0, false);
		}
	}
	GameRules::PlaySoundFX(m_dropSound);
	if (s_dropWorld)
		SetPhysicalObject(s_dropWorld->CreateItemSensor(this));
}

void ItemObject::Interact(GameObject* other)
{
	IItemLooter* const player = asLooter(other);
	if (HasBeenLooted() || !player || !player->IsPlayerLooter())
		return;
	ItemInventory* const target = player->GetLooterInventory();
	ItemInstance* const item = GetItem(0);
	if (!target || !item)
		return;
	// Equippable items with fewer powers than this saved option are turned into gold on pick-up.
	const int threshold = GameRules::GetSavedOption("AutoTransmute");
	bool done = false;
	if (item->IsEquippable())
	{
		if (item->GetNumPowers() < threshold)
		{
			// The first call asks only for the price shown in the notice; the item is then moved
			// into the player's inventory and transmuted there, found by the index the transfer
			// returns.
			const zad::s32 price = player->TransmuteLooterItem(item, true);
			player->ShowLootNotice(IItemLooter::k_transmuted, item, price, _TransmuteMessage(*item, price).c_str());
			const int index = TransferItemTo(0, target, false, true);
			player->TransmuteLooterItem(target->GetItem(index), false);
			done = true;
		}
		else if (target->IsInventoryFull())
		{
			// A full inventory blocks an equippable item that is not transmuted, and the bag stays
			// where it is.
			player->ShowLootNotice(IItemLooter::k_inventoryFull, item, 0, "");
			done = true;
		}
	}
	if (!done)
	{
		const Structs::Item* row = item->GetItem();
		const bool potion = row && row->itemType == k_itemTypePotion;
		// A potion is refused when the player already has as many as the cap; then nothing moves
		// and no notice is shown.
		const bool potionsFull = potion && target->GetNumPotions() >= target->GetPotionCap();
		if (!potionsFull)
		{
			player->ShowLootNotice(IItemLooter::k_pickedUp, item, 0, "");
			// The first non-gold pick-up sets tutorial flags 1 and 2, once.
			if (row && row->itemType != k_itemTypeGold && !GameRules::GetTutorialFlag(1))
			{
				GameRules::SetTutorialFlag(1, true);
				GameRules::SetTutorialFlag(2, true);
			}
			// The log text is read from the bag's entry before the transfer.
			const std::string picked = "item " + std::to_string(item->GetItemId()) + " x" + std::to_string(item->GetQty());
			TransferInventoryTo(target, false, true);
			ProgressLog("picked up", picked);
		}
	}
	// Only a bag that ended up empty plays the pick-up sound and effect and goes back to the pool.
	if (!HasBeenLooted())
		return;
	GameRules::PlaySoundFX(m_pickupSound);
	player->ForgetObjectOfInterest(this);
	VisualFXManager::s_inst.PlayAnimatedFX(k_pickUpFX, other->GetPosition(), nullptr);
	ItemManager::s_inst.DeSpawn(this);
}

std::string ItemObject::_TransmuteMessage(const ItemInstance& item, zad::s32 gold)
{
	std::string message;
	StringManager* const strings = GameRules::GetStrings();
	const char* const text = strings ? strings->getString(k_textTransmuted) : nullptr;
	// The message is empty when the string table or the text is missing.
	if (!text || text == StringManager::k_missing)
		return message;
	char colour[16];
	const Structs::FontColorDef* def = Arrays::FontPalette::row(item.GetFontDef());
	// Uses the low 24 bits of the palette colour as "#RRGGBB"; with no palette row it gives
	// "#000000".
	std::snprintf(colour, sizeof(colour), "#%06X", def ? def->textColor & 0xFFFFFFu : 0u);
	strings->parse(message, text, colour, item.GetName().c_str(), static_cast<int>(gold));
	return message;
}

// ---- dropping -----------------------------------------------------------------------------

Point3D<float> ItemObject::_DropPoint(const Point3D<float>& source, const Point3D<float>* looter)
{
	Point3D<float> out = source;
	if (!looter)
	{
		// Without a looter the point lies in a 500-unit square around the source: each axis moves
		// by -250 to 249.
		out.x += draw(500) - 250.0f;
		out.y += draw(500) - 250.0f;
		return out;
	}
	Point3D<float> n = *looter - source;
	const float length = n.length();
	// A looter standing on the source gives no direction: the drop goes along +x.
	n = length > 0.0f ? n / length : Point3D<float>(1.0f, 0.0f, 0.0f);
	const float distance = draw(200) + 150.0f;
	const float side = draw(300) - 150.0f;
	// Example: a looter due +x gives n = (1,0,0) and the perpendicular (0,-1,0), so the point is
	// 150 to 349 units ahead and up to 150 units to either side.
	return source + n * distance + Point3D<float>(n.y, -n.x, 0.0f) * side;
}

void ItemObject::_GetRandomDropPos(Point3D<float>& out, const GameObject* source, const GameObject* looter)
{
	const Point3D<float> from = source ? source->GetPosition() : Point3D<float>();
	if (looter)
	{
		const Point3D<float> to = looter->GetPosition();
		out = _DropPoint(from, &to);
	}
	else
		out = _DropPoint(from, nullptr);
}

void ItemObject::DropInventory(ItemInventory* inventory, GameObject* source, GameObject* looter)
{
	if (!inventory)
		return;
	const Point3D<float> origin = source ? source->GetPosition() : Point3D<float>();
	// Holds the tiles already taken in this call, so two bags of one drop do not land on the same
	// tile.
	std::set<zad::u32> used;
	while (inventory->GetNumItems() > 0)
	{
		Point3D<float> p;
		bool placed = false;
		for (int attempt = 0; attempt < k_dropTries && !placed; ++attempt)
		{
			_GetRandomDropPos(p, source, looter);
			// With no drop world the first random point is taken.
			if (!s_dropWorld)
			{
				placed = true;
				break;
			}
			const zad::u32 tile = s_dropWorld->SnapToTile(p);
			if (tile != IItemDropWorld::k_noTile && !used.count(tile) && !s_dropWorld->IsTileObstructed(p))
			{
				used.insert(tile);
				placed = true;
			}
		}
		// After k_dropTries failed tries the bag lands at the looter, or at the source when there
		// is no looter.
		if (!placed)
			p = looter ? looter->GetPosition() : origin;
		// Adds a jitter of a quarter tile each way: a 200-unit tile gives q = 50 and offsets from
		// -50 to 49.
		const zad::s32 q = static_cast<zad::s32>(s_dropWorld ? s_dropWorld->GetTileSize() : 200.0f) / 4;
		p.x += draw(2 * q) - static_cast<float>(q);
		p.y += draw(2 * q) - static_cast<float>(q);
		// Spawn moves entry 0 into a bag, which shrinks the inventory; the loop ends when the
		// inventory is empty.
		if (!ItemManager::s_inst.Spawn(inventory, 0, origin, p))
		{
			// No bag can take it: dropping it here keeps the loop from running for ever.
			const ItemInstance* item = inventory->GetItem(0);
			zad::os::Printer::log("[Items] no bag for a dropped item, item lost: row",
								  std::to_string(item ? item->GetItemId() : -1).c_str(), zad::ELL_WARNING);
			inventory->RemoveItem(0);
		}
	}
}

void ItemObject::DropLootTable(int row, GameObject* source, GameObject* looter)
{
	ItemInventory loot;
	const IItemLooter* character = asLooter(looter);
	// A character looter's wearer properties 136 and 137 are passed to AddLoot; any other looter
	// passes zeros.
	if (character)
		loot.AddLoot(row, character->GetWearerProperty(136), character->GetWearerProperty(137));
	else
		loot.AddLoot(row, 0, 0);
	DropInventory(&loot, source, looter);
}
