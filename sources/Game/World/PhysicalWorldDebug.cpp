// Debug drawing of floors, tiles, edges and paths.
#include "PhysicalWorld.h"

#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace
{
using zad::core::vector3df;
using zad::video::SColor;

//! A colour given as alpha, red, green, blue.
SColor argb(zad::u32 c)
{
	// Splits a packed colour into its four bytes, e.g. 0xFF0000FF gives alpha 255, red 0, green 0,
	// blue 255.
	return SColor(c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Colours are packed as alpha, red, green, blue for argb().
const zad::u32 k_floorBox = 0xFF0000FF;
const zad::u32 k_borderPost = 0xFF007F00;
const zad::u32 k_post = 0xFF00FF00;
const zad::u32 k_obstructed = 0xFF0000FF;
const zad::u32 k_occupied = 0xFF00FFFF;
const zad::u32 k_lightEdge = 0xFF00FF00;
const zad::u32 k_heavyEdge = 0xFF007FFF;
const zad::u32 k_invalidEdge = 0xFF0000FF;
const zad::u32 k_path = 0xFFFFFF00;
const zad::u32 k_failedPath = 0xFFFF0000;
//! Edges and paths float this far above their tiles.
const float k_lift = 50.0f;

// Height is z, so the lift raises a point vertically.
vector3df at(const Point3Df& p, float lift = 0.0f)
{
	return vector3df(p.x, p.y, p.z + lift);
}

// Resets the world transform to identity so positions are drawn as given in world space; yields
// null without a scene manager or driver, and callers then draw nothing.
zad::video::IVideoDriver* prepare(zad::scene::ISceneManager* smgr)
{
	zad::video::IVideoDriver* driver = smgr ? smgr->getVideoDriver() : nullptr;
	if (driver)
		driver->setTransform(zad::video::ETS_WORLD, zad::core::matrix4());
	return driver;
}

void drawEdges(zad::video::IVideoDriver* driver, const PhysicalWorld::SmallPath& path, zad::u32 colour)
{
	// Walks from the current edge down to entry 0, the one arriving at the destination; an index
	// of -1 draws nothing, and null entries are skipped.
	for (int i = path.index; i >= 0; --i)
	{
		const PhysicalWorld::Edge* e = path.edges[i];
		if (e)
			driver->draw3DLine(at(e->from->position, k_lift), at(e->to->position, k_lift), argb(colour));
	}
}
} // namespace

void PhysicalWorld::DBG_drawFloorBoxes() const
{
	zad::video::IVideoDriver* driver = prepare(m_sceneManager);
	if (!driver)
		return;
	for (const Floor& floor : m_floors)
		driver->draw3DBox(zad::core::aabbox3df(at(floor.box.minEdge), at(floor.box.maxEdge)), argb(k_floorBox));
}

void PhysicalWorld::DBG_drawNodes(const Point3Df* point) const
{
	zad::video::IVideoDriver* driver = prepare(m_sceneManager);
	if (!driver)
		return;
	// Half a tile, so a tile centred at (400, 600) gets corners (300, 500), (500, 500), (500, 700)
	// and (300, 700).
	const float h = TILE_SIZE * 0.5f;
	for (const Floor& floor : m_floors)
	{
		for (const auto& entry : floor.nodes())
		{
			const Tile& t = entry.second;
			const vector3df c = at(t.position);
			driver->draw3DLine(c, c + vector3df(0, 0, k_lift), argb(t.flags & TILE_BORDER ? k_borderPost : k_post));
			const vector3df corners[4] = {c + vector3df(-h, -h, 0), c + vector3df(h, -h, 0), c + vector3df(h, h, 0),
										  c + vector3df(-h, h, 0)};
			// The modulo closes the outline from the last corner back to the first.
			for (int i = 0; i < 4; ++i)
				driver->draw3DLine(corners[i], corners[(i + 1) % 4], argb(k_post));
			const zad::u32 cross[2] = {k_obstructed, k_occupied};
			const bool marked[2] = {(t.flags & TILE_OBSTRUCTED) != 0, t.isOccupied()};
			// Both crosses use the same diagonals; on a tile that is obstructed and occupied, the
			// occupied colour is drawn last, on top.
			for (int k = 0; k < 2; ++k)
			{
				if (!marked[k])
					continue;
				driver->draw3DLine(corners[0], corners[2], argb(cross[k]));
				driver->draw3DLine(corners[1], corners[3], argb(cross[k]));
			}
		}
	}
	// Without a point, or off every floor or tile, only the tiles are drawn.
	const Floor* floor = point ? _getFloorAt(*point) : nullptr;
	const Tile* tile = floor ? floor->getTileAt(*point) : nullptr;
	if (!tile)
		return;
	for (const auto& target : static_cast<const Graph::_InNode*>(tile)->edges)
	{
		const Edge& e = target.second;
		// getWeight's ×1024 penalty for an invalid or occupied tile turns most edges heavy; e.g. a
		// stored weight of 150 becomes 153600.
		const zad::u32 colour = !e.isValid() ? k_invalidEdge : (e.getWeight() < 200.0f ? k_lightEdge : k_heavyEdge);
		driver->draw3DLine(at(e.from->position, k_lift), at(e.to->position, k_lift), argb(colour));
	}
}

void PhysicalWorld::DBG_drawPath(PathHandle handle) const
{
	zad::video::IVideoDriver* driver = prepare(m_sceneManager);
	if (!driver)
		return;
	if (handle)
		drawEdges(driver, handle->path, k_path);
	// The failed plan is drawn after the live path, over any shared edges.
	if (m_failedPath)
		drawEdges(driver, m_failedPath->path, k_failedPath);
}
