// Floors, heights and collision tiles of the physical world.
#include "PhysicalWorld.h"

#include "COctTreeTriangleSelector.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "os.h"

#include <cmath>

namespace
{
//! A float cell number as an id; NO_TILE where it is not a whole number of 0 to 2^32 - 1.
unsigned int toTileId(float value)
{
	// The negated test also rejects NaN, which fails every comparison, and 4294967296 is the first
	// value too large for an unsigned int.
	if (!(value >= 0.0f) || value >= 4294967296.0f)
		return PhysicalWorld::NO_TILE;
	// Callers pass floored values, so the truncating cast yields exactly the whole number.
	return static_cast<unsigned int>(value);
}

//! Rows or columns of a box sweep beyond this meet no tile of any level (a world of ±50,000
//! units is 500 tiles across).
const zad::u64 k_maxSweep = 1u << 16;

float distanceSQ(const Point3Df& a, const Point3Df& b)
{
	return (a - b).lengthSQ();
}
} // namespace

unsigned int PhysicalWorld::Floor::getTileIdAt(const Point3Df& p) const
{
	// Columns count up from the box's minimum x and rows count down from its maximum y, so row 0
	// is the top edge. With gridWidth 10, a point 2.5 tiles right of min x and 1.2 tiles below max
	// y gives column 2, row 1 and id 12.
	const float column = std::floor((p.x - box.minEdge.x) / TILE_SIZE);
	const float row = std::floor((box.maxEdge.y - p.y) / TILE_SIZE);
	return toTileId(column + row * gridWidth);
}

PhysicalWorld::Tile* PhysicalWorld::Floor::getTileAt(const Point3Df& p)
{
	// The box test comes first. A column past gridWidth would otherwise fold into an id in the
	// next row.
	if (!box.contains(p))
		return nullptr;
	const unsigned int id = getTileIdAt(p);
	// An id of NO_TILE is never passed on to getNode.
	return id == NO_TILE ? nullptr : getNode(id);
}

const PhysicalWorld::Tile* PhysicalWorld::Floor::getTileAt(const Point3Df& p) const
{
	return const_cast<Floor*>(this)->getTileAt(p);
}

bool PhysicalWorld::addFloor(GameObject* object, zad::scene::ISceneNode* meshNode, zad::scene::IMesh* mesh,
							 const Point3Df& position)
{
	if (!meshNode || !mesh)
		return false;
	// The selector comes from the scene manager when there is one and is constructed directly
	// otherwise.
	zad::scene::ITriangleSelector* selector =
		m_sceneManager ? m_sceneManager->createOctTreeTriangleSelector(mesh, meshNode, 32)
					   : new zad::scene::COctTreeTriangleSelector(mesh, meshNode, 32);
	if (!selector)
		return false;
	// The node is given the selector before drop() releases the reference taken here. The floor
	// then reads the selector back from the node instead of keeping the local pointer.
	meshNode->setTriangleSelector(selector);
	selector->drop();

	// The mesh is taken as centred on the object's position.
	const zad::core::aabbox3df& meshBox = meshNode->getBoundingBox();
	const zad::core::vector3df half = (meshBox.MaxEdge - meshBox.MinEdge) * 0.5f;
	Floor floor;
	floor.object = object;
	floor.node = meshNode;
	floor.selector = meshNode->getTriangleSelector();
	// The box is the mesh's extent centred on position, widened by FLOOR_THICKNESS below and above
	// in z so that points just off the surface still count. For a mesh 400 wide at x 1000, x runs
	// from 800 to 1200.
	floor.box = aabb<float>(position.x - half.X, position.y - half.Y, position.z - half.Z - FLOOR_THICKNESS,
							position.x + half.X, position.y + half.Y, position.z + half.Z + FLOOR_THICKNESS);
	// The tile counts are kept as unrounded floats. getTileIdAt multiplies rows by this width.
	floor.gridWidth = (floor.box.maxEdge.x - floor.box.minEdge.x) / TILE_SIZE;
	floor.gridHeight = (floor.box.maxEdge.y - floor.box.minEdge.y) / TILE_SIZE;

	// The world box grows to cover every floor added. _getFloorAt tests against it, and
	// _forBoxTiles clamps its sweeps to it.
	m_worldBox.minEdge.x = std::min(m_worldBox.minEdge.x, floor.box.minEdge.x);
	m_worldBox.minEdge.y = std::min(m_worldBox.minEdge.y, floor.box.minEdge.y);
	m_worldBox.minEdge.z = std::min(m_worldBox.minEdge.z, floor.box.minEdge.z);
	m_worldBox.maxEdge.x = std::max(m_worldBox.maxEdge.x, floor.box.maxEdge.x);
	m_worldBox.maxEdge.y = std::max(m_worldBox.maxEdge.y, floor.box.maxEdge.y);
	m_worldBox.maxEdge.z = std::max(m_worldBox.maxEdge.z, floor.box.maxEdge.z);
	m_floors.push_back(floor);
	return true;
}

PhysicalWorld::Floor* PhysicalWorld::_getFloorAt(const Point3Df& p)
{
	// The world box is a coarse test before the list; overlapping floors go by list order.
	if (!m_worldBox.contains(p))
		return nullptr;
	// The first floor in the list whose box contains p is returned, even where later floors
	// overlap it.
	for (Floor& floor : m_floors)
	{
		if (floor.box.contains(p))
			return &floor;
	}
	return nullptr;
}

const PhysicalWorld::Floor* PhysicalWorld::_getFloorAt(const Point3Df& p) const
{
	return const_cast<PhysicalWorld*>(this)->_getFloorAt(p);
}

PhysicalWorld::Tile* PhysicalWorld::_tileAt(const Point3Df& p)
{
	Floor* floor = _getFloorAt(p);
	return floor ? floor->getTileAt(p) : nullptr;
}

const PhysicalWorld::Tile* PhysicalWorld::_tileAt(const Point3Df& p) const
{
	return const_cast<PhysicalWorld*>(this)->_tileAt(p);
}

bool PhysicalWorld::_getQuickFloorHeightAt(const Floor* floor, const Point3Df& p, float& height) const
{
	// A given floor is only box-tested. With nullptr, the floor is looked up, which reassigns the
	// local pointer.
	if (floor ? !floor->box.contains(p) : !(floor = _getFloorAt(p)))
		return false;
	const Tile* tile = floor->getTileAt(p);
	if (!tile)
		return false;
	// The height is the z stored in the tile, not one sampled at p. On any false return, height is
	// left unchanged.
	height = tile->position.z;
	return true;
}

bool PhysicalWorld::getQuickFloorHeightAt(const Point3Df& p, float& height) const
{
	return _getQuickFloorHeightAt(nullptr, p, height);
}

bool PhysicalWorld::hasFloorAt(const Point3Df& p) const
{
	float height = 0.0f;
	// The result is true exactly where some floor has a tile under p; the height is discarded.
	return _getQuickFloorHeightAt(nullptr, p, height);
}

bool PhysicalWorld::_getPreciseFloorHeightAt(const Floor* floor, const Point3Df& p, float& height,
											 Point3Df* normal) const
{
	if (floor ? !floor->box.contains(p) : !(floor = _getFloorAt(p)))
		return false;
	if (!floor->selector)
		return false;
	// Straight down from high above the point to the floor box's depth below it.
	const zad::core::line3df line(p.x, p.y, p.z + ORIGIN_OFFSET.z, p.x, p.y,
								  p.z - (floor->box.maxEdge.z - floor->box.minEdge.z));
	zad::core::vector3df hit;
	zad::core::triangle3df triangle;
	// Only this floor's selector is tested, so another floor crossing the segment cannot supply
	// the height.
	if (!_collisionManager()->getCollisionPoint(line, floor->selector, hit, triangle))
		return false;
	height = hit.Z;
	if (normal)
	{
		// The normal is not normalised: its length is twice the triangle's area, and its direction
		// follows the triangle's winding.
		const zad::core::vector3df n = (triangle.pointC - triangle.pointA).crossProduct(triangle.pointB - triangle.pointA);
		*normal = Point3Df(n.X, n.Y, n.Z);
	}
	return true;
}

bool PhysicalWorld::getPreciseFloorHeightAt(const Point3Df& p, float& height, Point3Df* normal) const
{
	return _getPreciseFloorHeightAt(nullptr, p, height, normal);
}

bool PhysicalWorld::getWorldPosFromScreenPos(const Point2D<float>& screen, Point3Df& out) const
{
	// The screen ray comes through the collision manager, so this needs a scene manager and at
	// least one floor.
	if (!m_sceneManager || m_floors.empty())
		return false;
	zad::scene::ISceneCollisionManager* collision = _collisionManager();
	const zad::core::line3df ray = collision->getRayFromScreenCoordinates(
		zad::core::position2di(static_cast<zad::s32>(screen.x), static_cast<zad::s32>(screen.y)));
	// The highest hit over all floors.
	zad::core::vector3df best(0.0f, 0.0f, -999999.0f);
	for (const Floor& floor : m_floors)
	{
		zad::core::vector3df hit;
		zad::core::triangle3df triangle;
		if (floor.selector && collision->getCollisionPoint(ray, floor.selector, hit, triangle) && hit.Z > best.Z)
			best = hit;
	}
	// best.Z still near its starting -999999 means no floor was hit. Otherwise the highest hit
	// over every floor is returned.
	if (!(best.Z > -900000.0f))
		return false;
	out = Point3Df(best.X, best.Y, best.Z);
	return true;
}

zad::u32 PhysicalWorld::snapToNode(Point3Df& p) const
{
	const Floor* floor = _getFloorAt(p);
	if (!floor)
		return NO_TILE;
	if (const Tile* tile = floor->getTileAt(p))
	{
		// p is moved onto the tile's stored position, height included.
		p = tile->position;
		return tile->id;
	}
	// The nearest of the four straight neighbours; earlier candidates win ties.
	const Point3Df candidates[4] = {Point3Df(p.x, p.y - TILE_SIZE, p.z), Point3Df(p.x, p.y + TILE_SIZE, p.z),
									Point3Df(p.x - TILE_SIZE, p.y, p.z), Point3Df(p.x + TILE_SIZE, p.y, p.z)};
	const Tile* best = nullptr;
	float bestDistance = 0.0f;
	for (const Point3Df& c : candidates)
	{
		const Tile* tile = floor->getTileAt(c);
		if (!tile)
			continue;
		const float d = distanceSQ(p, tile->position);
		// The strict comparison keeps the earlier candidate on a tie.
		if (!best || d < bestDistance)
		{
			best = tile;
			bestDistance = d;
		}
	}
	// With no tile under p or its four neighbours, p is left unchanged.
	if (!best)
		return NO_TILE;
	p = best->position;
	return best->id;
}

template <class Fn>
void PhysicalWorld::_forBoxTiles(const aabb<float>& box, Fn fn)
{
	const Point3Df centre = (box.minEdge + box.maxEdge) * 0.5f;
	// The centre is sampled first, so a box smaller than a tile still reaches the tile under its
	// middle. A tile can therefore receive fn more than once, which the idempotent flag changes
	// tolerate.
	if (Tile* tile = _tileAt(centre))
		fn(tile);
	const bool finite = std::isfinite(box.minEdge.x) && std::isfinite(box.minEdge.y) && std::isfinite(box.maxEdge.x) &&
						std::isfinite(box.maxEdge.y);
	// A box with a non-finite x or y edge touches only its centre tile.
	if (!finite)
		return;
	// Samples beyond the world box meet no floor: the sweep skips them by whole steps so that a
	// huge box costs no more than the world, and keeps the sampling phase of the box corner.
	float startY = box.maxEdge.y;
	// For example, a box edge 10.5 tiles above the world moves down by 10 tiles, leaving it 0.5
	// tile above. The samples keep their offset from the box corner.
	const double aboveWorld = static_cast<double>(startY) - m_worldBox.maxEdge.y;
	if (aboveWorld > TILE_SIZE)
		startY -= static_cast<float>(std::floor(aboveWorld / TILE_SIZE)) * TILE_SIZE;
	float startX = box.minEdge.x;
	const double leftOfWorld = static_cast<double>(m_worldBox.minEdge.x) - startX;
	if (leftOfWorld > TILE_SIZE)
		startX += static_cast<float>(std::floor(leftOfWorld / TILE_SIZE)) * TILE_SIZE;
	// The far ends stop two tiles beyond the world box on each side.
	const float endY = std::max(box.minEdge.y, m_worldBox.minEdge.y - 2.0f * TILE_SIZE);
	const float endX = std::min(box.maxEdge.x, m_worldBox.maxEdge.x + 2.0f * TILE_SIZE);
	// The negated comparisons also stop the sweep on NaN.
	if (!(startY >= endY) || !(startX <= endX))
		return;
	// Sample counts in 64 bits bound the sweep even where a step no longer changes a float.
	const zad::u64 rows = static_cast<zad::u64>((static_cast<double>(startY) - endY) / TILE_SIZE) + 1;
	const zad::u64 columns = static_cast<zad::u64>((static_cast<double>(endX) - startX) / TILE_SIZE) + 1;
	// Past k_maxSweep, the whole sweep is abandoned and only the centre tile has been handled.
	if (rows > k_maxSweep || columns > k_maxSweep)
		return;
	float y = startY;
	for (zad::u64 row = 0; row < rows && y >= endY; ++row, y -= TILE_SIZE)
	{
		float x = startX;
		for (zad::u64 column = 0; column < columns && x <= endX; ++column, x += TILE_SIZE)
		{
			// Every sample uses the centre's z, so the box's middle height decides which floor is
			// searched.
			if (Tile* tile = _tileAt(Point3Df(x, y, centre.z)))
				fn(tile);
		}
	}
}

void PhysicalWorld::markTileAsObstructed(const Point3Df& p)
{
	if (Tile* tile = _tileAt(p))
		tile->flags |= TILE_OBSTRUCTED;
}

void PhysicalWorld::markTileAsObstructed(const aabb<float>& box)
{
	_forBoxTiles(box, [](Tile* tile) { tile->flags |= TILE_OBSTRUCTED; });
}

void PhysicalWorld::unmarkTileAsObstructed(const Point3Df& p)
{
	if (Tile* tile = _tileAt(p))
		tile->flags &= static_cast<zad::u8>(~TILE_OBSTRUCTED);
}

void PhysicalWorld::unmarkTileAsObstructed(const aabb<float>& box)
{
	_forBoxTiles(box, [](Tile* tile) { tile->flags &= static_cast<zad::u8>(~TILE_OBSTRUCTED); });
}

void PhysicalWorld::_markOccupied(Tile* tile, zad::u32 durationMs)
{
	// UNTIL_UNMARKED never creates a timer. A running timer only ever grows: 500 stays 500 when
	// 300 is asked and becomes 800 when 800 is asked.
	if (durationMs != UNTIL_UNMARKED)
	{
		const float duration = static_cast<float>(durationMs);
		const auto it = m_timedMarks.find(tile);
		if (it != m_timedMarks.end())
		{
			if (duration > it->second)
				it->second = duration;
		}
		else if (!tile->isOccupied())
		{
			m_timedMarks[tile] = duration;
		}
		// An occupied tile without a timer is marked for good: it never becomes a timed mark.
	}
	// The flag is set in every case, timed or not.
	tile->flags |= TILE_OCCUPIED;
}

void PhysicalWorld::markTileAsOccupied(const Point3Df& p, zad::u32 durationMs)
{
	if (Tile* tile = _tileAt(p))
		_markOccupied(tile, durationMs);
}

void PhysicalWorld::markTileAsOccupied(const aabb<float>& box, zad::u32 durationMs)
{
	_forBoxTiles(box, [this, durationMs](Tile* tile) { _markOccupied(tile, durationMs); });
}

void PhysicalWorld::unmarkTileAsOccupied(const Point3Df& p)
{
	if (Tile* tile = _tileAt(p))
		tile->flags &= static_cast<zad::u8>(~TILE_OCCUPIED);
}

void PhysicalWorld::unmarkTileAsOccupied(const aabb<float>& box)
{
	_forBoxTiles(box, [](Tile* tile) { tile->flags &= static_cast<zad::u8>(~TILE_OCCUPIED); });
}

bool PhysicalWorld::isTileOccupied(const Point3Df& p) const
{
	const Tile* tile = _tileAt(p);
	return tile && tile->isOccupied();
}

bool PhysicalWorld::isTileObstructed(const Point3Df& p, bool defaultValue) const
{
	const Tile* tile = _tileAt(p);
	// Points with no tile under them report the caller's defaultValue rather than a fixed answer.
	return tile ? (tile->flags & TILE_OBSTRUCTED) != 0 : defaultValue;
}
