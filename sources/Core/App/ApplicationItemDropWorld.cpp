#include "ApplicationItemDropWorld.h"

#include "GameObject.h"
#include "PhysicalObject.h"
#include "PhysicalWorld.h"

namespace
{
// A bag's sensor is of category 0x40 and is touched by the player's category 0x4.
const zad::u16 k_bagCategory = 0x40;
const zad::u16 k_bagMask = 0x4;

class ApplicationItemDropWorld : public IItemDropWorld
{
public:
	zad::u32 SnapToTile(Point3D<float>& p) override
	{
		if (!m_world)
			return k_noTile;
		Point3Df snapped(p.x, p.y, p.z);
		const zad::u32 tile = m_world->snapToNode(snapped);
		if (tile != k_noTile)
			p = Point3D<float>(snapped.x, snapped.y, snapped.z);
		return tile;
	}

	bool IsTileObstructed(const Point3D<float>& p) override
	{
		return m_world && m_world->isTileObstructed(Point3Df(p.x, p.y, p.z), false);
	}

	float GetTileSize() const override { return PhysicalWorld::TILE_SIZE; }

	IPhysicalObject* CreateItemSensor(GameObject* bag) override
	{
		if (!m_world || !bag)
			return nullptr;
		return new PhysicalObject(m_world, bag, true, false, true, false, 0, k_bagCategory, k_bagMask, 0);
	}

	PhysicalWorld* m_world = nullptr;
};

ApplicationItemDropWorld s_world;
} // namespace

IItemDropWorld* GetApplicationItemDropWorld(PhysicalWorld* world)
{
	s_world.m_world = world;
	return &s_world;
}
