// Navigation edges, the path search, the path slots and path following of the physical world.
#include "PhysicalWorld.h"

#include "os.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <queue>
#include <unordered_map>
#include <vector>

namespace
{
float distanceSQ(const Point3Df& a, const Point3Df& b)
{
	return (a - b).lengthSQ();
}

const float k_sameCoordinate = 0.0001f;
//! Cost factor of a step onto or past an occupied or blocked tile.
const float k_blockedFactor = 1024.0f;
//! A walker this close to its waypoint (squared game units) has arrived.
const float k_arrivedSQ = 900.0f;
} // namespace

// Edges.

void PhysicalWorld::Edge::_lookUpCorners() const
{
	cornersLookedUp = true;
	if (!from || !to)
		return;
	const bool diagonal = std::fabs(from->position.x - to->position.x) >= k_sameCoordinate &&
						  std::fabs(from->position.y - to->position.y) >= k_sameCoordinate;
	if (!diagonal)
		return;
	const float z = from->position.z + (to->position.z - from->position.z) * 0.5f;
	cornerA = floor->getTileAt(Point3Df(from->position.x, to->position.y, z));
	cornerB = floor->getTileAt(Point3Df(to->position.x, from->position.y, z));
}

bool PhysicalWorld::Edge::isValid() const
{
	if (!cornersLookedUp && floor)
		_lookUpCorners();
	// At the grid's rim (a corner missing) and for straight steps there is no corner to cut.
	if (!cornerA || !cornerB)
		return true;
	return cornerA->isValid() && cornerB->isValid();
}

float PhysicalWorld::Edge::getWeight() const
{
	float w = weight;
	if (!to->isValid() || to->isOccupied())
		w *= k_blockedFactor;
	if (cornerA && cornerB &&
		!(cornerA->isValid() && !cornerA->isOccupied() && cornerB->isValid() && !cornerB->isOccupied()))
		w *= k_blockedFactor;
	return w;
}

float PhysicalWorld::estimate(const Tile* node, const Tile* destination)
{
	if (!destination)
		return 0.0f;
	return std::max(std::fabs(node->position.x - destination->position.x),
					std::fabs(node->position.y - destination->position.y));
}

float PhysicalWorld::getWeight(const Floor&, const Tile* a, const Tile* b)
{
	return std::max(std::fabs(a->position.x - b->position.x), std::fabs(a->position.y - b->position.y));
}

namespace sfc
{
//! The path search over one floor: an A* limited by a number of node expansions.
//! Deliberately unlike the textbook search: nodes are never closed (a node reached again more
//! cheaply is queued again, and its older queue entries are still expanded with their older
//! cost), the estimate is in game units while the stored weights are about 1 per tile, the
//! search stops before popping when the limit runs out, and reaching the destination empties
//! the queue.
template <class G, class W>
class AlgoAStar
{
public:
	typedef typename G::Node Node;
	typedef typename G::_InNode InNode;
	typedef PhysicalWorld::Edge Edge;

	struct _InEdge
	{
		const Edge* edge;
		float g;
		float f;
	};
	struct _EComp
	{
		bool operator()(const _InEdge& a, const _InEdge& b) const { return a.f > b.f; }
	};

	explicit AlgoAStar(G& graph)
		: m_graph(graph), m_found(false), nodesVisited(0), edgesTested(0), edgesWeighted(0), edgesQueued(0)
	{
	}

	bool _findNode(InNode* start, const ITest<Node>& test, const Node* destination, unsigned int limit)
	{
		std::unordered_map<unsigned int, _InEdge> visited;
		std::priority_queue<_InEdge, std::vector<_InEdge>, _EComp> open;
		visited[start->id] = _InEdge{nullptr, 0.0f, 0.0f};
		InNode* current = start;
		float currentG = 0.0f;
		while (!test.test(current) && limit != 0)
		{
			++nodesVisited;
			for (auto& target : current->edges)
			{
				const Edge& e = target.second;
				++edgesTested;
				const Node* end = e.to;
				if (end != destination && !(e.isValid() && end->isValid()))
					continue;
				++edgesWeighted;
				const float g = currentG + e.getWeight();
				const float f = g + W::estimate(end, destination);
				const auto seen = visited.find(end->id);
				if (seen != visited.end() && seen->second.g <= g)
					continue;
				visited[end->id] = _InEdge{&e, g, f};
				if (end == destination)
				{
					open = decltype(open)();
					open.push(_InEdge{&e, g, f});
					break;
				}
				++edgesQueued;
				open.push(_InEdge{&e, g, f});
			}
			--limit;
			if (limit == 0 || open.empty())
				break;
			const _InEdge top = open.top();
			open.pop();
			current = static_cast<InNode*>(top.edge->to);
			currentG = top.g;
		}
		m_found = test.test(current);
		if (m_found)
			m_found = _walkBack(visited, start, current);
		return m_found;
	}

	std::list<const Edge*> path;

private:
	//! The edges from the start to the node, through the entries of the visited table. Costs
	//! from a file may be zero or negative and tie the entries into a loop: a walk longer than
	//! the table is refused.
	bool _walkBack(const std::unordered_map<unsigned int, _InEdge>& visited, const InNode* start, const Node* node)
	{
		size_t steps = 0;
		while (node->id != start->id)
		{
			const auto it = visited.find(node->id);
			if (it == visited.end() || !it->second.edge || ++steps > visited.size())
			{
				path.clear();
				return false;
			}
			path.push_front(it->second.edge);
			node = it->second.edge->from;
		}
		return true;
	}

	G& m_graph;
	bool m_found;

public:
	unsigned int nodesVisited;
	unsigned int edgesTested;
	unsigned int edgesWeighted;
	unsigned int edgesQueued;
};
} // namespace sfc

// Paths.

PhysicalWorld::SmallPath::SmallPath()
	: floor(nullptr), index(-1), limit(0), headingToEnd(false), nodesVisited(0), edgesTested(0), edgesWeighted(0),
	  edgesQueued(0), pathLength(0)
{
	std::fill(edges, edges + PATH_EDGES, nullptr);
}

void PhysicalWorld::SmallPath::resetPath(Floor* pathFloor, zad::u32 pathLimit)
{
	std::fill(edges, edges + PATH_EDGES, nullptr);
	floor = pathFloor;
	limit = pathLimit;
	index = -1;
	headingToEnd = false;
}

bool PhysicalWorld::SmallPath::calcPath(PhysicalWorld& world, Floor* pathFloor, const Point3Df& start,
										const Point3Df& destination, zad::u32 pathLimit)
{
	resetPath(pathFloor, pathLimit);
	if (distanceSQ(start, destination) < TILE_SIZE * TILE_SIZE)
		return true;
	if (!pathFloor)
		return false;
	return calcPath(world, pathFloor, pathFloor->getTileAt(start), pathFloor->getTileAt(destination), pathLimit);
}

bool PhysicalWorld::SmallPath::calcPath(PhysicalWorld&, Floor* pathFloor, Tile* start, Tile* destination,
										zad::u32 pathLimit)
{
	resetPath(pathFloor, pathLimit);
	if (!start || !destination || !pathFloor)
		return false;
	Graph::_InNode* from = pathFloor->getNode(start->id);
	Graph::_InNode* to = pathFloor->getNode(destination->id);
	sfc::AlgoAStar<Floor, PhysicalWorld> search(*pathFloor);
	bool found = false;
	if (from && to)
		found = search._findNode(from, sfc::ITestDest<Tile>(to), to, pathLimit);
	nodesVisited = search.nodesVisited;
	edgesTested = search.edgesTested;
	edgesWeighted = search.edgesWeighted;
	edgesQueued = search.edgesQueued;
	if (!found)
		return false;
	const size_t n = search.path.size();
	pathLength = static_cast<zad::u32>(n);
	if (n > static_cast<size_t>(MAX_PATH_EDGES))
		return false;
	// Reverse order of travel: entry 0 arrives at the destination.
	size_t i = n;
	for (const Edge* e : search.path)
		edges[--i] = const_cast<Edge*>(e);
	index = static_cast<zad::s32>(n) - 1;
	return true;
}

const Point3Df& PhysicalWorld::SmallPath::getSmoothDest(const Point3Df& position)
{
	const Edge* e = edges[index];
	if (!headingToEnd && distanceSQ(position, e->to->position) < distanceSQ(e->from->position, e->to->position))
		headingToEnd = true;
	return headingToEnd ? e->to->position : e->from->position;
}

bool PhysicalWorld::SmallPath::stepPath(PhysicalWorld& world, const Point3Df& position, Point3Df& out)
{
	if (index < 0 || !edges[index])
		return false;
	const Point3Df waypoint = getSmoothDest(position);
	if (distanceSQ(position, waypoint) > k_arrivedSQ)
	{
		out = waypoint;
		return true;
	}
	if (index == 0)
		return false;
	if (!headingToEnd)
		headingToEnd = true;
	else
		--index;
	if (edges[index]->to->isOccupied())
	{
		// Someone stands on the next tile: plan again toward the final destination.
		calcPath(world, floor, position, out, limit);
		return true;
	}
	if (index == 0)
	{
		const Point3Df last = getSmoothDest(position);
		// Squared against plain distance: near enough to walk straight to the destination.
		if (distanceSQ(position, out) < std::sqrt(distanceSQ(position, last)))
			return false;
	}
	out = getSmoothDest(position);
	return true;
}

PhysicalWorld::PathSlot* PhysicalWorld::_getNextPath()
{
	for (PathSlot& slot : m_paths)
	{
		if (!slot.inUse)
			return &slot;
	}
	return nullptr;
}

bool PhysicalWorld::planPath(PathHandle& handle, const Point3Df& start, Point3Df& destination, zad::u32 limit)
{
	if (handle)
		dropPath(handle);
	PathSlot* slot = _getNextPath();
	if (!slot)
		return false;
	Floor* startFloor = _getFloorAt(start);
	Floor* destinationFloor = _getFloorAt(destination);
	if (m_failedPath == slot)
		m_failedPath = nullptr;
	if (!startFloor || startFloor != destinationFloor)
		return false;
	if (const Tile* tile = startFloor->getTileAt(destination))
		destination = tile->position;
	if (!slot->path.calcPath(*this, startFloor, start, destination, limit))
	{
		m_failedPath = slot;
		return false;
	}
	slot->inUse = 1;
	handle = slot;
	return true;
}

void PhysicalWorld::stepPath(PathHandle& handle, const Point3Df& position, Point3Df& out)
{
	if (!handle)
	{
		out = position;
		return;
	}
	if (!handle->path.stepPath(*this, position, out))
		dropPath(handle);
}

void PhysicalWorld::dropPath(PathHandle& handle)
{
	if (handle)
		handle->inUse = 0;
	handle = nullptr;
}

// Tiles and edges made from the floor meshes.

namespace
{
//! Calls fn(x, y) for the tile centres of a floor, rows from maximum y down, columns from
//! minimum x up. The counts, taken in 64 bits, bound the walk even where a step no longer
//! changes a float; false (nothing walked) for a grid of more than a million tiles.
template <class Fn>
bool forTileCentres(const PhysicalWorld::Floor& floor, Fn fn)
{
	const float t = PhysicalWorld::TILE_SIZE;
	const double width = static_cast<double>(floor.box.maxEdge.x) - floor.box.minEdge.x;
	const double height = static_cast<double>(floor.box.maxEdge.y) - floor.box.minEdge.y;
	if (!(width * height <= static_cast<double>(t) * t * static_cast<double>(1u << 20)))
		return false;
	const zad::u64 columns = width >= t ? static_cast<zad::u64>(width / t) : 0;
	const zad::u64 rows = height >= t ? static_cast<zad::u64>(height / t) : 0;
	float y = floor.box.maxEdge.y - t * 0.5f;
	for (zad::u64 r = 0; r <= rows && y >= floor.box.minEdge.y + t * 0.5f; ++r, y -= t)
	{
		float x = floor.box.minEdge.x + t * 0.5f;
		for (zad::u64 c = 0; c <= columns && x <= floor.box.maxEdge.x - t * 0.5f; ++c, x += t)
			fn(x, y);
	}
	return true;
}
} // namespace

void PhysicalWorld::_loadNodes()
{
	for (Floor& floor : m_floors)
	{
		zad::os::Printer::log("-------------------------------------------------------------------------------");
		zad::os::Printer::log("Creating Nodes:");
		const bool walked = forTileCentres(floor, [&](float x, float y) {
			float h = 0.0f;
			if (!_getPreciseFloorHeightAt(&floor, Point3Df(x, y, 0.0f), h, nullptr))
				return;
			const unsigned int id = floor.getTileIdAt(Point3Df(x, y, h));
			if (id == NO_TILE)
				return;
			Tile* tile = floor.takeNode(id);
			tile->position = Point3Df(x, y, h);
			tile->flags |= TILE_WALKABLE;
		});
		if (!walked)
			zad::os::Printer::log("Floor too large for a tile grid; no tiles made", zad::ELL_WARNING);
		char line[96];
		std::snprintf(line, sizeof(line), "\n\t%u nodes created\n\t%u colmap boxes\n",
					  static_cast<unsigned int>(floor.getNodeCount()), 0u);
		zad::os::Printer::log(line);
	}
}

PhysicalWorld::Edge* PhysicalWorld::_loadEdge(Floor& floor, Tile* from, Tile* to)
{
	if (!from || !to)
		return nullptr;
	Edge* edge = floor.addEdge(from->id, to->id);
	if (!edge)
		return nullptr;
	edge->floor = &floor;
	const bool straight = std::fabs(from->position.x - to->position.x) < k_sameCoordinate ||
						  std::fabs(from->position.y - to->position.y) < k_sameCoordinate;
	float w = straight ? 1.0f : 1.414213f;
	if (to->position.z > from->position.z)
		w += to->position.z - from->position.z;
	edge->weight = w;
	return edge;
}

void PhysicalWorld::_loadEdges(Floor& floor)
{
	zad::os::Printer::log("-------------------------------------------------------------------------------");
	zad::os::Printer::log("Creating Edges: ");
	const float s = TILE_SIZE;
	forTileCentres(floor, [&](float x, float y) {
		float h = 0.0f;
		if (!_getPreciseFloorHeightAt(&floor, Point3Df(x, y, floor.box.minEdge.z), h, nullptr))
			return;
		Tile* tile = floor.getTileAt(Point3Df(x, y, h));
		if (!tile)
			return;
		auto at = [&](float dx, float dy) { return floor.getTileAt(Point3Df(x + dx, y + dy, h)); };
		bool border = false;
		for (float dy : {-s, 0.0f, s})
			for (float dx : {-s, 0.0f, s})
				if ((dx != 0.0f || dy != 0.0f) && !at(dx, dy))
					border = true;
		if (border)
			tile->flags |= TILE_BORDER;
		else
			tile->flags &= static_cast<zad::u8>(~TILE_BORDER);
		auto link = [&](Tile* to) {
			if (to && to->isValid() && !to->isOccupied())
				_loadEdge(floor, tile, to);
		};
		Tile* up = at(0, s);
		Tile* left = at(-s, 0);
		Tile* right = at(s, 0);
		Tile* down = at(0, -s);
		for (Tile* t : {up, left, right, down})
			link(t);
		if (up && left)
			link(at(-s, s));
		if (up && right)
			link(at(s, s));
		if (down && left)
			link(at(-s, -s));
		if (down && right)
			link(at(s, -s));
	});
	zad::os::Printer::log("done!");
}

bool PhysicalWorld::_isStraightLinePossible(const Floor& floor, const Point3Df& a, const Point3Df& b) const
{
	const double steps = std::floor((b - a).length() / STEP_SIZE);
	// A line longer than any level (a million samples) meets the end of the floors anyway.
	if (!(steps <= static_cast<double>(1u << 20)))
		return false;
	const unsigned int n = static_cast<unsigned int>(steps);
	if (n == 0)
		return true;
	const Point3Df step = (b - a) / static_cast<float>(n);
	for (unsigned int k = 1; k <= n; ++k)
	{
		float h = 0.0f;
		if (!_getPreciseFloorHeightAt(&floor, a + step * static_cast<float>(k), h, nullptr))
			return false;
	}
	return true;
}
