// Navigation files written by tools/pathfind, the path search and path following, checked
// against networkx on the same graphs.
#include "EngineLogCapture.h"
#include "LevelHarness.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

using levelharness::FloorShape;
using levelharness::LevelHarness;
using levelharness::navigationFixture;

namespace
{
// Loads navigation fixtures written by tools/pathfind onto flat grid floors, plus refused and
// hand-built files, and checks the tiles and edges that result. It plans paths, including the
// expansion limit, the ten path slots, corner rules and reachability compared with networkx
// through the same tool. It then follows and re-plans paths, and compares generated edges with a
// file's. GridLevel sets up one floor with a fixture, pathTiles reads a planned path's tiles back
// from its slot, and Bytes writes files by hand. T is the world's tile size.
const float T = PhysicalWorld::TILE_SIZE;

//! A level of one flat floor of columns x rows tiles from (0, 0), with its navigation file.
struct GridLevel
{
	// The floor spans columns x rows tiles. If the file is refused, loaded stays false and the
	// world generates plain tiles instead.
	GridLevel(int columns, int rows, const std::string& file) : level(false)
	{
		level.addFloor(FloorShape{0, 0, columns * T, rows * T, 0.0f, 0.0f, 0.0f});
		loaded = level.loadNavigation(navigationFixture(file));
	}
	PhysicalWorld& world() { return level.world(); }
	PhysicalWorld::Floor& floor() { return *level.world().getFloor(0); }
	// Rows count down from the top: column 0, row 0 of 10 rows gives (100, 1900).
	static Point3Df centre(int column, int row, int rows) { return Point3Df(column * T + 100, (rows - row) * T - 100, 0); }

	LevelHarness level;
	bool loaded = false;
};

// Sums each tile's outgoing edges, so a two-way link counts twice.
size_t edgeCount(const PhysicalWorld::Floor& floor)
{
	size_t n = 0;
	for (const auto& node : floor.nodes())
		n += node.second.edges.size();
	return n;
}

//! The tiles a path visits, start first.
std::vector<const PhysicalWorld::Tile*> pathTiles(const PhysicalWorld::PathSlot* slot)
{
	std::vector<const PhysicalWorld::Tile*> out;
	// A path's edges are stored last step first: index holds the first step, and 0 holds the step
	// into the destination. An index of -1 gives an empty list.
	for (int i = slot->path.index; i >= 0; --i)
	{
		if (out.empty())
			out.push_back(slot->path.edges[i]->from);
		out.push_back(slot->path.edges[i]->to);
	}
	return out;
}

//! Little-endian bytes for hand-made navigation files.
struct Bytes
{
	std::vector<zad::u8> b;
	Bytes& u32(zad::u32 v) { return raw(&v, 4); }
	Bytes& f32(float v) { return raw(&v, 4); }
	Bytes& u8(zad::u8 v) { return raw(&v, 1); }
	Bytes& raw(const void* p, size_t n)
	{
		// Appends the value's bytes as they lie in memory.
		b.insert(b.end(), static_cast<const zad::u8*>(p), static_cast<const zad::u8*>(p) + n);
		return *this;
	}
};
} // namespace

TEST(NavigationFile, AFileFromTheIndependentWriterGivesItsTilesAndEdges)
{
	GridLevel g(10, 10, "open10.pf");
	ASSERT_TRUE(g.loaded);
	EXPECT_EQ(100u, g.floor().getNodeCount());
	// 4 straight and 4 diagonal neighbours inside, fewer at the rim: 2*(2*10*9) + 2*(2*9*9).
	EXPECT_EQ(684u, edgeCount(g.floor()));
	const PhysicalWorld::Tile* corner = g.floor().getTileAt(Point3Df(100, 1900, 0));
	ASSERT_NE(nullptr, corner);
	EXPECT_EQ(0u, corner->id);
	// The corner tile is on the rim, so it carries the border flag.
	EXPECT_EQ(PhysicalWorld::TILE_WALKABLE | PhysicalWorld::TILE_BORDER, corner->flags);
	const auto& edges = g.floor().getNode(0)->edges;
	ASSERT_EQ(3u, edges.size());
	// Tile 1 is the straight neighbour with weight 1. Tile 11 is one row down and one column
	// right, the diagonal with weight sqrt(2).
	EXPECT_FLOAT_EQ(1.0f, edges.at(1).weight);
	EXPECT_FLOAT_EQ(1.414213f, edges.at(11).weight);
	// Edges carry the floor they belong to.
	EXPECT_EQ(&g.floor(), edges.at(11).floor);
}

TEST(NavigationFile, RefusedFilesAreLoggedAndTheTilesGeneratedInstead)
{
	const char* files[] = {"bad_missing_node.pf", "bad_node_count.pf", "bad_edge_count.pf", "bad_floor_count.pf",
						   "no_such_file.pf"};
	for (const char* file : files)
	{
		GridLevel g(3, 3, file);
		EXPECT_FALSE(g.loaded) << file;
		// The 3 by 3 floor gets 9 generated walkable tiles, without edges or border flags.
		EXPECT_EQ(9u, g.floor().getNodeCount()) << file;
		EXPECT_EQ(0u, edgeCount(g.floor())) << file;
		for (const auto& n : g.floor().nodes())
			EXPECT_EQ(PhysicalWorld::TILE_WALKABLE, n.second.flags);
	}
	// Every truncation of a good file is refused too.
	const std::vector<unsigned char> good = zadtest::readWholeFile(navigationFixture("open10.pf"));
	ASSERT_FALSE(good.empty());
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 2000, 2000, 0.0f, 0.0f, 0.0f});
	// Going by the hand-built layout below: 8 is the two u32 header values, and each node record
	// is 17 bytes (u32 id, three f32, one u8). So 8 + 17 * 50 stops after half of the 100 node
	// records.
	for (size_t cut : {size_t(0), size_t(3), size_t(8), size_t(8 + 17 * 50), good.size() - 1})
		EXPECT_FALSE(level.world().loadGraphFromMemory(good.data(), cut)) << cut;
	EXPECT_TRUE(level.world().loadGraphFromMemory(good.data(), good.size()));
}

TEST(NavigationFile, ARefusedFileIsNamedInItsLogLine)
{
	const std::vector<unsigned char> good = zadtest::readWholeFile(navigationFixture("open10.pf"));
	ASSERT_FALSE(good.empty());
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 2000, 2000, 0.0f, 0.0f, 0.0f});
	zadtest::EngineLogCapture log;
	// The name given is quoted in the refusal line.
	EXPECT_FALSE(level.world().loadGraphFromMemory(good.data(), good.size() / 2, "scene/open10.pf"));
	EXPECT_EQ(1u, log.count("Navigation file \"scene/open10.pf\" refused (")) << log.lines.size();
	std::vector<unsigned char> longer = good;
	longer.push_back(0);
	// A trailing byte is accepted but logged.
	EXPECT_TRUE(level.world().loadGraphFromMemory(longer.data(), longer.size(), "scene/open10.pf"));
	EXPECT_EQ(1u, log.count("Navigation file \"scene/open10.pf\" has bytes after its last floor"));
}

TEST(NavigationFile, ARepeatedNodeIdTakesTheLaterRecord)
{
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 400, 200, 0.0f, 0.0f, 0.0f});
	Bytes f;
	// Header: one floor, three node records. Record: id, x, y, z, flags.
	f.u32(1).u32(3);
	f.u32(0).f32(100).f32(100).f32(0).u8(1);
	f.u32(1).f32(300).f32(100).f32(0).u8(1);
	// A second record for id 0, with a new position and flags.
	f.u32(0).f32(110).f32(90).f32(5).u8(3);
	// Edge block: node id, edge count, then a target id and weight for each edge.
	f.u32(0).u32(1).u32(1).f32(2.5f);
	f.u32(1).u32(0);
	// Node 0's edges come again, and the later block's weight 4 replaces 2.5.
	f.u32(0).u32(1).u32(1).f32(4.0f);
	ASSERT_TRUE(level.world().loadGraphFromMemory(f.b.data(), f.b.size()));
	PhysicalWorld::Floor& floor = *level.world().getFloor(0);
	EXPECT_EQ(2u, floor.getNodeCount());
	EXPECT_TRUE(Point3Df(110, 90, 5) == floor.getNode(0)->position);
	EXPECT_EQ(3, floor.getNode(0)->flags);
	ASSERT_EQ(1u, floor.getNode(0)->edges.size());
	EXPECT_FLOAT_EQ(4.0f, floor.getNode(0)->edges.at(1).weight);
}

TEST(PathFinding, AnOpenFloorGivesTheStraightDiagonal)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld& w = g.world();
	PhysicalWorld::PathHandle path = nullptr;
	Point3Df destination(1890, 110, 0);
	ASSERT_TRUE(w.planPath(path, Point3Df(100, 1900, 0), destination, 30));
	// The destination moves to its tile's centre.
	EXPECT_TRUE(Point3Df(1900, 100, 0) == destination);
	EXPECT_EQ(9u, w.PathStat_PathLength(path));
	const std::vector<const PhysicalWorld::Tile*> tiles = pathTiles(path);
	for (size_t i = 0; i < tiles.size(); ++i)
		EXPECT_EQ(i * 11, tiles[i]->id);
	EXPECT_EQ(9u, w.PathStat_NodesVisited(path));
	w.dropPath(path);
	EXPECT_EQ(nullptr, path);
	// Stats on a null handle read 0.
	EXPECT_EQ(0u, w.PathStat_NodesVisited(path));
}

TEST(PathFinding, ExpansionLimitStopsBeforeThePop)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld& w = g.world();
	struct
	{
		Point3Df from, to;
		zad::u32 limit;
		bool found;
	} cases[] = {
		{Point3Df(100, 1900, 0), Point3Df(300, 1900, 0), 0, false},
		{Point3Df(100, 1900, 0), Point3Df(300, 1900, 0), 1, false}, // a direct neighbour
		{Point3Df(100, 1900, 0), Point3Df(300, 1900, 0), 2, true},
		{Point3Df(100, 1900, 0), Point3Df(1900, 100, 0), 9, false},
		{Point3Df(100, 1900, 0), Point3Df(1900, 100, 0), 10, true},
	};
	for (const auto& c : cases)
	{
		PhysicalWorld::PathHandle path = nullptr;
		Point3Df d = c.to;
		EXPECT_EQ(c.found, w.planPath(path, c.from, d, c.limit)) << "limit " << c.limit;
		w.dropPath(path);
	}
}

TEST(PathFinding, ShortAndSameTilePlansSucceedEmptyAndTheFirstStepEndsThem)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld& w = g.world();
	struct
	{
		Point3Df from, to;
	} cases[] = {
		// 190 units apart; the destination moves to its tile's centre (100, 300), 158 away.
		{Point3Df(150, 150, 0), Point3Df(150, 340, 0)},
		{Point3Df(100, 100, 0), Point3Df(120, 110, 250)}, // one tile, heights apart
	};
	for (const auto& c : cases)
	{
		PhysicalWorld::PathHandle path = nullptr;
		Point3Df d = c.to;
		ASSERT_TRUE(w.planPath(path, c.from, d, 30));
		ASSERT_NE(nullptr, path);
		EXPECT_EQ(-1, path->path.index);
		Point3Df out = d;
		w.stepPath(path, c.from, out);
		EXPECT_EQ(nullptr, path);
	}
}

TEST(PathFinding, TenSlotsServeTenWalkersAndTheEleventhWaits)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld& w = g.world();
	PhysicalWorld::PathHandle paths[11] = {};
	for (int i = 0; i < 10; ++i)
	{
		Point3Df d(1900, 100, 0);
		EXPECT_TRUE(w.planPath(paths[i], Point3Df(100, 1900, 0), d, 30));
	}
	Point3Df d(1900, 100, 0);
	EXPECT_FALSE(w.planPath(paths[10], Point3Df(100, 1900, 0), d, 30));
	EXPECT_EQ(nullptr, w.getFailedPathSlot());
	w.dropPath(paths[3]);
	EXPECT_TRUE(w.planPath(paths[10], Point3Df(100, 1900, 0), d, 30));
	for (auto& p : paths)
		w.dropPath(p);
	// Points off every floor, or on two floors, fail without taking a slot.
	Point3Df far(50000, 0, 0);
	// A point off every floor fails before a slot is taken, so the handle stays null.
	EXPECT_FALSE(w.planPath(paths[0], Point3Df(100, 1900, 0), far, 30));
	EXPECT_EQ(nullptr, paths[0]);
}

TEST(PathFinding, ADiagonalMayNotCutAnObstructedCornerButMayPassTheRim)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld& w = g.world();
	PhysicalWorld::Floor& f = g.floor();
	// Tile 11 (column 1, row 1) to tile 22 diagonally; block corner tile 12.
	w.markTileAsObstructed(f.getNode(12)->position);
	PhysicalWorld::Edge& diagonal = f.getNode(11)->edges.at(22);
	EXPECT_FALSE(diagonal.isValid());
	EXPECT_TRUE(f.getNode(11)->edges.at(21).isValid());
	// On the way to tile 33 the walker goes around the corner; as the last step the same
	// diagonal is taken, since the destination is always enterable.
	PhysicalWorld::PathHandle path = nullptr;
	Point3Df d = f.getNode(33)->position;
	ASSERT_TRUE(w.planPath(path, f.getNode(11)->position, d, 30));
	const std::vector<const PhysicalWorld::Tile*> tiles = pathTiles(path);
	for (size_t i = 0; i + 1 < tiles.size(); ++i)
	{
		EXPECT_NE(12u, tiles[i]->id);
		EXPECT_FALSE(tiles[i]->id == 11 && tiles[i + 1]->id == 22);
	}
	EXPECT_EQ(3u, w.PathStat_PathLength(path));
	w.dropPath(path);
	d = f.getNode(22)->position;
	ASSERT_TRUE(w.planPath(path, f.getNode(11)->position, d, 30));
	EXPECT_EQ(1u, w.PathStat_PathLength(path));
	w.dropPath(path);
	// At the rim one corner is missing: a hand-made diagonal there is valid.
	f.nodes().erase(1);
	// With tile 1 gone, this diagonal from 0 to 11 has one corner missing and the other, tile 10,
	// walkable.
	PhysicalWorld::Edge* rim = f.addEdge(0, 11);
	ASSERT_NE(nullptr, rim);
	// Forces the corners to be looked up again instead of using the null ones set here.
	rim->cornersLookedUp = false;
	rim->cornerA = rim->cornerB = nullptr;
	EXPECT_TRUE(rim->isValid());
}

TEST(PathFinding, EdgeCostsMultiplyByOneThousandAndTwentyFourForBlockedTiles)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld::Floor& f = g.floor();
	const zad::u8 W = PhysicalWorld::TILE_WALKABLE, O = PhysicalWorld::TILE_OBSTRUCTED,
				  C = PhysicalWorld::TILE_OCCUPIED;
	struct
	{
		zad::u8 end, cornerA, cornerB;
		float factor;
	} cases[] = {
		{W, W, W, 1.0f},
		{W | C, W, W, 1024.0f},
		{W | O, W, W, 1024.0f},
		{W, W | C, W, 1024.0f},
		{W, W, W | O, 1024.0f},
		{W | C, W | C, W, 1024.0f * 1024.0f},
		{W | C, W | C, W | C, 1024.0f * 1024.0f},
	};
	for (const auto& c : cases)
	{
		PhysicalWorld::Edge& e = f.getNode(11)->edges.at(22);
		// The corners are looked up while all three tiles are walkable. Their flags are then
		// changed, so the weight must read the corners' current flags.
		f.getNode(22)->flags = c.end;
		f.getNode(12)->flags = W;
		f.getNode(21)->flags = W;
		e.cornersLookedUp = false;
		e.isValid();
		f.getNode(12)->flags = c.cornerA;
		f.getNode(21)->flags = c.cornerB;
		// The end tile adds one factor of 1024 and the corners together at most one more: all
		// three blocked still gives 1024 squared.
		EXPECT_FLOAT_EQ(1.414213f * c.factor, e.getWeight());
		// A straight edge has no corners: only its end counts.
		PhysicalWorld::Edge& s = f.getNode(11)->edges.at(12);
		s.isValid();
		// Edge 11 to 12 is straight, and its end is the tile given cornerA's flags.
		EXPECT_FLOAT_EQ(c.cornerA & C ? 1024.0f : (c.cornerA & O ? 1024.0f : 1.0f), s.getWeight());
	}
}

TEST(PathFinding, TheDestinationIsEnterableEvenWhenObstructedOrOccupied)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld& w = g.world();
	for (zad::u8 flags : {zad::u8(PhysicalWorld::TILE_WALKABLE | PhysicalWorld::TILE_OBSTRUCTED),
						  zad::u8(PhysicalWorld::TILE_WALKABLE | PhysicalWorld::TILE_OCCUPIED)})
	{
		g.floor().getNode(55)->flags = flags;
		PhysicalWorld::PathHandle path = nullptr;
		Point3Df d = g.floor().getNode(55)->position;
		EXPECT_TRUE(w.planPath(path, g.floor().getNode(0)->position, d, 30));
		w.dropPath(path);
	}
}

TEST(PathFinding, ReachabilityAgreesWithNetworkxAndNoPathCrossesAnObstruction)
{
	if (zadtest::runCommand("/usr/bin/python3 -c 'import networkx'") != 0)
		GTEST_SKIP() << "python3-networkx is missing";
	const std::string tool = std::string(ZAD_SOURCE_ROOT) + "/tools/pathfind/pathfind.py";
	zadtest::TempDir dir;
	int compared = 0;
	int found = 0;
	for (int seed = 0; seed < 4; ++seed)
	{
		// Four seeded 16 by 16 maze fixtures.
		const std::string file = "maze16_" + std::to_string(seed) + ".pf";
		GridLevel g(16, 16, file);
		ASSERT_TRUE(g.loaded);
		PhysicalWorld& w = g.world();
		std::vector<const PhysicalWorld::Tile*> free;
		for (const auto& n : g.floor().nodes())
			if (n.second.isValid())
				free.push_back(&n.second);
		std::mt19937 rng(seed);
		std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
		std::vector<std::pair<const PhysicalWorld::Tile*, const PhysicalWorld::Tile*>> pairs;
		std::ostringstream lines;
		for (int i = 0; i < 40; ++i)
		{
			const PhysicalWorld::Tile* a = free[pick(rng)];
			const PhysicalWorld::Tile* b = free[pick(rng)];
			pairs.push_back(std::make_pair(a, b));
			lines << a->position.x << " " << a->position.y << " " << b->position.x << " " << b->position.y << "\n";
		}
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file("pairs"), lines.str()));
		// The tool's reach mode reads the point pairs and writes, for each one, whether it is
		// reachable, the optimal cost and an expansion count.
		ASSERT_EQ(0, zadtest::runCommand("/usr/bin/python3 '" + tool + "' reach '" + navigationFixture(file) + "' 0 < '" +
										 dir.file("pairs") + "' > '" + dir.file("reach") + "'"));
		std::ifstream reach(dir.file("reach"));
		for (const auto& p : pairs)
		{
			int reachable = 0;
			double optimum = 0;
			int expanded = 0;
			ASSERT_TRUE(reach >> reachable >> optimum >> expanded);
			PhysicalWorld::PathHandle path = nullptr;
			Point3Df d = p.second->position;
			// A limit of 100000 keeps the expansion limit from being the reason a plan fails.
			const bool ok = w.planPath(path, p.first->position, d, 100000);
			++compared;
			if (!reachable)
			{
				EXPECT_FALSE(ok) << "a path where networkx finds none";
				continue;
			}
			if (!ok)
			{
				// Reachable but refused: only when the path is longer than a slot holds.
				ASSERT_NE(nullptr, w.getFailedPathSlot());
				EXPECT_GT(w.getFailedPathSlot()->path.pathLength, 39u);
				continue;
			}
			++found;
			double cost = 0;
			for (int i = path->path.index; i >= 0; --i)
			{
				const PhysicalWorld::Edge* e = path->path.edges[i];
				cost += e->weight;
				// Step 0 enters the destination, which may be entered whatever its flags, so it is
				// left out of the check.
				if (i != 0)
				{
					EXPECT_TRUE(e->to->isValid()) << "through an obstructed tile";
				}
			}
			// The path's summed weight may not be below networkx's optimum.
			EXPECT_GE(cost, optimum - 1e-3);
			const std::vector<const PhysicalWorld::Tile*> tiles = pathTiles(path);
			if (!tiles.empty())
			{
				EXPECT_EQ(p.first->id, tiles.front()->id);
				EXPECT_EQ(p.second->id, tiles.back()->id);
			}
			w.dropPath(path);
		}
	}
	// Four seeds times 40 pairs.
	EXPECT_EQ(160, compared);
	EXPECT_GT(found, 40);
}

TEST(PathFollowing, AWalkerFollowsTheWaypointsAndArrivesWithinThirtyUnits)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld& w = g.world();
	PhysicalWorld::PathHandle path = nullptr;
	const Point3Df start(100, 1900, 0);
	Point3Df destination(900, 1900, 0);
	ASSERT_TRUE(w.planPath(path, start, destination, 30));
	// Four straight steps along the top row from (100, 1900) to (900, 1900).
	ASSERT_EQ(4u, w.PathStat_PathLength(path));
	// Walk 20 units per step toward whatever the path hands out.
	Point3Df p = start;
	std::vector<Point3Df> waypoints;
	for (int i = 0; i < 200 && path; ++i)
	{
		Point3Df out = destination;
		w.stepPath(path, p, out);
		if (!path)
			break;
		if (waypoints.empty() || !(waypoints.back() == out))
			waypoints.push_back(out);
		const Point3Df d = out - p;
		const float len = d.length();
		// Moves 20 units toward the waypoint, or onto it when it is closer than that.
		p = len <= 20.0f ? out : p + d * (20.0f / len);
	}
	EXPECT_EQ(nullptr, path);
	ASSERT_FALSE(waypoints.empty());
	for (const Point3Df& wp : waypoints)
		EXPECT_FLOAT_EQ(1900.0f, wp.y);
	// The 200-iteration cap bounds the walk if the path never ends.
	EXPECT_LE((p - destination).length(), 200.0f);
	// Exactly 30 units from the waypoint counts as arrived.
	PhysicalWorld::PathHandle again = nullptr;
	Point3Df d2(900, 1900, 0);
	ASSERT_TRUE(w.planPath(again, start, d2, 30));
	Point3Df out = d2;
	// (130, 1900) is exactly 30 from the start tile's centre, so the next waypoint, (300, 1900),
	// is handed out.
	w.stepPath(again, Point3Df(130, 1900, 0), out);
	ASSERT_NE(nullptr, again);
	EXPECT_TRUE(Point3Df(300, 1900, 0) == out);
	w.dropPath(again);
	// Without a path the walker is told to stay where it is.
	Point3Df stay(5, 5, 5);
	// With a null handle, out is set to the walker's current position.
	w.stepPath(again, Point3Df(1, 2, 3), stay);
	EXPECT_TRUE(Point3Df(1, 2, 3) == stay);
}

TEST(PathFollowing, AnOccupiedNextTileMakesTheWalkerPlanAgain)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld& w = g.world();
	PhysicalWorld::PathHandle path = nullptr;
	const Point3Df start(100, 1900, 0);
	Point3Df destination(900, 1900, 0);
	ASSERT_TRUE(w.planPath(path, start, destination, 30));
	// The end of the path's second step.
	const PhysicalWorld::Tile* second = path->path.edges[path->path.index - 1]->to;
	w.markTileAsOccupied(second->position, 5000);
	// Arrive at the first waypoint (the start tile, then its edge's end).
	Point3Df out = destination;
	w.stepPath(path, start, out);
	ASSERT_NE(nullptr, path);
	Point3Df p = path->path.edges[path->path.index]->to->position;
	out = destination;
	// From the first step's end, the next tile is occupied, so stepPath plans again from here.
	w.stepPath(path, p, out);
	ASSERT_NE(nullptr, path);
	// The new plan goes around the occupied tile.
	for (const PhysicalWorld::Tile* t : pathTiles(path))
		EXPECT_NE(second->id, t->id);
	w.dropPath(path);
}

TEST(PathFollowing, ReloadingTheGraphDropsItsTimedMarksAndHeldPaths)
{
	GridLevel g(10, 10, "open10.pf");
	PhysicalWorld& w = g.world();
	const Point3Df start(100, 1900, 0);
	// The graph is read again, from a file and for a missing one: the tiles the mark and the
	// path name are freed. The frames after touch none of them (the address sanitizer sees any
	// access), and the walker's next step ends its stale path.
	for (const bool fromFile : {true, false})
	{
		// Labels failures with the case being run.
		SCOPED_TRACE(fromFile ? "navigation file" : "no navigation file");
		PhysicalWorld::PathHandle path = nullptr;
		Point3Df destination(900, 1900, 0);
		ASSERT_TRUE(w.planPath(path, start, destination, 30));
		w.markTileAsOccupied(Point3Df(300, 1900, 0), 5000);
		ASSERT_EQ(1u, w.getTimedMarkCount());
		if (fromFile)
			EXPECT_TRUE(g.level.loadNavigation(navigationFixture("open10.pf")));
		else
			EXPECT_FALSE(w.loadGraph("no_such_file.pf"));
		// Either way the floor has 100 tiles: from the file, or generated when no file is found.
		EXPECT_EQ(100u, g.floor().getNodeCount());
		EXPECT_EQ(0u, w.getTimedMarkCount());
		w.update(40);
		Point3Df out = destination;
		// The stale handle ends at the next step without touching the freed tiles.
		w.stepPath(path, start, out);
		EXPECT_EQ(nullptr, path);
		w.dropPath(path);
	}
}

TEST(EdgeBuilder, EdgesAndBordersOfAGeneratedFloorMatchTheIndependentWriter)
{
	GridLevel fromFile(10, 10, "open10.pf");
	LevelHarness built(false);
	built.addFloor(FloorShape{0, 0, 2000, 2000, 0.0f, 0.0f, 0.0f});
	built.generateTiles();
	PhysicalWorld::Floor& f = *built.world().getFloor(0);
	built.world()._loadEdges(f);
	ASSERT_EQ(fromFile.floor().getNodeCount(), f.getNodeCount());
	for (const auto& n : fromFile.floor().nodes())
	{
		const PhysicalWorld::Graph::_InNode* mine = f.getNode(n.first);
		ASSERT_NE(nullptr, mine);
		EXPECT_EQ(n.second.flags, mine->flags) << n.first;
		ASSERT_EQ(n.second.edges.size(), mine->edges.size()) << n.first;
		for (const auto& e : n.second.edges)
			EXPECT_FLOAT_EQ(e.second.weight, mine->edges.at(e.first).weight);
	}
	// Tiles 0 and 12 are 400 apart in x and 200 in y, and the weight equals the larger of the two.
	EXPECT_FLOAT_EQ(400.0f, PhysicalWorld::getWeight(f, f.getNode(0), f.getNode(12)));
	EXPECT_TRUE(built.world()._isStraightLinePossible(f, Point3Df(100, 100, 0), Point3Df(1900, 1900, 0)));
	// A line to x 2500 leaves the 2000-wide floor, so it is refused.
	EXPECT_FALSE(built.world()._isStraightLinePossible(f, Point3Df(100, 100, 0), Point3Df(2500, 100, 0)));
}
