#pragma once
// The one collision and navigation world of a running level: a Box2D world in the horizontal
// plane (game x and y; height never reaches it), the walkable floors with their 200-unit tile
// grids and navigation graphs, timed tile-occupancy marks and ten path slots. It is the
// physics world's boundary listener, contact filter, contact listener and destruction listener
// and hands every contact to the physical objects involved.
#include "Box2DWorld.h"
#include "NavigationGraph.h"
#include "ObjectWorld.h"
#include "Point2D.h"
#include "Point3D.h"
#include "zadTypes.h"

#include <deque>
#include <map>
#include <vector>

namespace zad
{
namespace scene
{
class IMesh;
class ISceneCollisionManager;
class ISceneManager;
class ISceneNode;
class ITriangleSelector;
} // namespace scene
} // namespace zad

class FileSystemBase;
class GameObject;

class PhysicalWorld : private box2d20::BoundaryListener,
					  private box2d20::ContactFilter,
					  private box2d20::ContactListener,
					  private box2d20::DestructionListener
{
public:
	//! Side of a navigation tile in game units; the grid step everywhere.
	static const float TILE_SIZE;
	//! Sampling step of the straight-line floor test.
	static const float STEP_SIZE;
	//! Added below and above a floor's mesh box.
	static const float FLOOR_THICKNESS;
	static const float MAX_STEP_HEIGHT;
	static const float INVALID_HEIGHT;
	//! Start of the downward ray of precise height queries, relative to the queried point.
	static const Point3Df ORIGIN_OFFSET;

	//! Tile flags.
	enum
	{
		TILE_WALKABLE = 0x01,
		TILE_OBSTRUCTED = 0x02,
		TILE_OCCUPIED = 0x04,
		TILE_BORDER = 0x08
	};
	static constexpr zad::u32 NO_TILE = 0xFFFFFFFFu;
	//! Occupancy duration of a mark that stays until unmarked.
	static constexpr zad::u32 UNTIL_UNMARKED = 0xFFFFFFFFu;
	static constexpr int PATH_SLOTS = 10;
	static constexpr int PATH_EDGES = 40;
	//! A path of more edges than this is refused.
	static constexpr int MAX_PATH_EDGES = 39;

	struct Floor;

	//! A navigation node: one tile of a floor.
	struct Tile : public sfc::INode<unsigned int>
	{
		Tile() : id(0), position(), flags(0) {}
		unsigned int getID() const override { return id; }
		//! Walkable and not obstructed; occupation does not matter.
		bool isValid() const override { return (flags & 0x03) == TILE_WALKABLE; }
		bool isOccupied() const { return (flags & TILE_OCCUPIED) != 0; }

		unsigned int id;
		Point3Df position;
		zad::u8 flags;
	};

	//! A directed step between two tiles with its stored cost.
	struct Edge : public sfc::IEdge<Tile, float>
	{
		typedef Tile Node;

		Edge() : from(nullptr), to(nullptr), weight(0.0f), floor(nullptr), cornerA(nullptr), cornerB(nullptr), cornersLookedUp(false) {}
		Tile* getFromNode() override { return from; }
		const Tile* getFromNode() const override { return from; }
		Tile* getToNode() override { return to; }
		const Tile* getToNode() const override { return to; }
		//! The stored weight, ×1024 for an end tile that is invalid or occupied, and ×1024 again
		//! when a known corner tile is invalid or occupied.
		float getWeight() const override;
		void setWeight(float w) override { weight = w; }
		//! A diagonal step may not cut the corner of an obstructed tile.
		bool isValid() const override;

		Tile* from;
		Tile* to;
		float weight;
		Floor* floor;
		// Looked up once, on the first validity test.
		mutable Tile* cornerA;
		mutable Tile* cornerB;
		mutable bool cornersLookedUp;

	private:
		void _lookUpCorners() const;
	};

	typedef sfc::GraphSparse<Edge> Graph;

	//! One walkable floor: its navigation graph, its object, mesh node, box and grid size.
	struct Floor : public Graph
	{
		Floor() : object(nullptr), node(nullptr), selector(nullptr), gridWidth(0.0f), gridHeight(0.0f) {}

		//! Id of the tile cell under the point, without the box test; NO_TILE where the cell
		//! number does not fit an id.
		unsigned int getTileIdAt(const Point3Df& p) const;
		//! The tile under a point inside the floor box; null elsewhere or over a hole.
		Tile* getTileAt(const Point3Df& p);
		const Tile* getTileAt(const Point3Df& p) const;

		GameObject* object;
		zad::scene::ISceneNode* node;
		zad::scene::ITriangleSelector* selector;
		aabb<float> box;
		float gridWidth;
		float gridHeight;
	};

	//! A planned path: its edges in reverse order of travel (entry 0 arrives at the
	//! destination) and the statistics of its last search.
	struct SmallPath
	{
		SmallPath();
		void resetPath(Floor* pathFloor, zad::u32 pathLimit);
		bool calcPath(PhysicalWorld& world, Floor* pathFloor, const Point3Df& start, const Point3Df& destination, zad::u32 pathLimit);
		bool calcPath(PhysicalWorld& world, Floor* pathFloor, Tile* start, Tile* destination, zad::u32 pathLimit);
		//! O holds the final destination on entry and receives the next waypoint; false when the
		//! path is done.
		bool stepPath(PhysicalWorld& world, const Point3Df& position, Point3Df& out);
		//! The waypoint of the current edge, switching to its end tile once the walker is nearer
		//! to it than the start tile is.
		const Point3Df& getSmoothDest(const Point3Df& position);

		Floor* floor;
		Edge* edges[PATH_EDGES];
		zad::s32 index;
		zad::u32 limit;
		bool headingToEnd;
		zad::u32 nodesVisited;
		zad::u32 edgesTested;
		zad::u32 edgesWeighted;
		zad::u32 edgesQueued;
		zad::u32 pathLength;
	};

	struct PathSlot
	{
		PathSlot() : inUse(0) {}
		zad::u8 inUse;
		SmallPath path;
	};
	//! The address of a path slot; null is no path.
	typedef PathSlot* PathHandle;

	PhysicalWorld();
	~PhysicalWorld() override;
	PhysicalWorld(const PhysicalWorld&) = delete;
	PhysicalWorld& operator=(const PhysicalWorld&) = delete;

	// Lifetime and stepping.
	//! Creates the Box2D world over the box (physics units), no gravity, sleeping allowed.
	void load(float minX, float minY, float maxX, float maxY);
	//! One frame: the physics step by the application's frame time in milliseconds (at most
	//! 40, handed in by the level), then the timed marks count down by it.
	void update(zad::u32 dtMs);
	void clear();
	b2Body* createBody(const b2BodyDef* def);
	void destroyBody(b2Body*& body);
	//! Applies a shape's changed filter.
	void refilter(b2Fixture* shape);
	box2d20::World* getBox2DWorld() { return m_world; }
	//! This world as the object layer reaches it (the object host hands it out).
	IObjectWorld* getObjectWorld() { return &m_objectWorld; }

	//! The scene manager whose selectors, collision manager and camera the floors use (the
	//! level sets the device's); without one, selectors and segment hits are made directly
	//! and screen picking fails.
	void setSceneManager(zad::scene::ISceneManager* sceneManager) { m_sceneManager = sceneManager; }
	//! The file system the navigation file is read from; null takes the game shell's.
	void setFileSystem(FileSystemBase* fileSystem) { m_fileSystem = fileSystem; }

	// Floors, heights and tiles.
	bool getQuickFloorHeightAt(const Point3Df& p, float& height) const;
	bool hasFloorAt(const Point3Df& p) const;
	bool getPreciseFloorHeightAt(const Point3Df& p, float& height, Point3Df* normal = nullptr) const;
	bool getWorldPosFromScreenPos(const Point2D<float>& screen, Point3Df& out) const;
	zad::u32 snapToNode(Point3Df& p) const;
	void markTileAsObstructed(const Point3Df& p);
	void markTileAsObstructed(const aabb<float>& box);
	void unmarkTileAsObstructed(const Point3Df& p);
	void unmarkTileAsObstructed(const aabb<float>& box);
	void markTileAsOccupied(const Point3Df& p, zad::u32 durationMs);
	void markTileAsOccupied(const aabb<float>& box, zad::u32 durationMs);
	void unmarkTileAsOccupied(const Point3Df& p);
	void unmarkTileAsOccupied(const aabb<float>& box);
	bool isTileOccupied(const Point3Df& p) const;
	bool isTileObstructed(const Point3Df& p, bool defaultValue) const;
	//! Adds the floor of a floor object: meshNode is the object's static mesh node and mesh
	//! that node's mesh, taken as centred on the object's position. False (no floor) without
	//! node or mesh.
	bool addFloor(GameObject* object, zad::scene::ISceneNode* meshNode, zad::scene::IMesh* mesh,
				  const Point3Df& position);

	// Navigation.
	//! Builds the floors of the level's floor objects, then reads the navigation file, or
	//! generates the tiles when there is none or it is refused.
	void loadFloor(const char* fileName);
	//! Reads the navigation graph of the floors already added from a file; generates the tiles
	//! instead (and returns false) when the file is missing or refused.
	bool loadGraph(const char* fileName);
	//! The same from bytes in memory; the source (a file name, or none) is named in the log lines.
	bool loadGraphFromMemory(const zad::u8* data, zad::u64 size, const char* source = nullptr);
	void saveFloor(const char*, const char*) {}
	bool planPath(PathHandle& handle, const Point3Df& start, Point3Df& destination, zad::u32 limit);
	void stepPath(PathHandle& handle, const Point3Df& position, Point3Df& out);
	void dropPath(PathHandle& handle);
	zad::u32 PathStat_NodesVisited(PathHandle handle) const { return handle ? handle->path.nodesVisited : 0; }
	zad::u32 PathStat_EdgesTested(PathHandle handle) const { return handle ? handle->path.edgesTested : 0; }
	zad::u32 PathStat_EdgesWeighted(PathHandle handle) const { return handle ? handle->path.edgesWeighted : 0; }
	zad::u32 PathStat_EdgesQueued(PathHandle handle) const { return handle ? handle->path.edgesQueued : 0; }
	zad::u32 PathStat_PathLength(PathHandle handle) const { return handle ? handle->path.pathLength : 0; }
	void __saveTiles() {}
	void __saveTilesEdges() {}
	// Debug drawing through the scene manager's driver, in world space; no game code calls it.
	//! Every floor box as a blue wire box.
	void DBG_drawFloorBoxes() const;
	//! Every tile (a post, dark green on the border; an X when obstructed or occupied; its
	//! outline), and the edges of the tile under the point (null: none).
	void DBG_drawNodes(const Point3Df* point) const;
	//! The path's edges, and those of the last failed plan in another colour.
	void DBG_drawPath(PathHandle handle) const;
	void DBG_drawFailedPath() const {}
	//! Offline edge builder: edges between neighbouring tiles of a floor, with border flags.
	void _loadEdges(Floor& floor);
	Edge* _loadEdge(Floor& floor, Tile* from, Tile* to);
	bool _isStraightLinePossible(const Floor& floor, const Point3Df& a, const Point3Df& b) const;
	static float getWeight(const Floor& floor, const Tile* a, const Tile* b);
	//! The cost estimate of the search: the larger of the x and y distances in game units.
	static float estimate(const Tile* node, const Tile* destination);

	// Read access for the level, tests and debug displays.
	size_t getFloorCount() const { return m_floors.size(); }
	Floor* getFloor(size_t i) { return i < m_floors.size() ? &m_floors[i] : nullptr; }
	const aabb<float>& getWorldBox() const { return m_worldBox; }
	size_t getTimedMarkCount() const { return m_timedMarks.size(); }
	//! Remaining milliseconds of the tile's timed mark; negative without one.
	float getTimedMark(const Tile* tile) const;
	const PathSlot* getPathSlot(int i) const { return i >= 0 && i < PATH_SLOTS ? &m_paths[i] : nullptr; }
	const PathSlot* getFailedPathSlot() const { return m_failedPath; }

	Floor* _getFloorAt(const Point3Df& p);
	const Floor* _getFloorAt(const Point3Df& p) const;
	bool _getQuickFloorHeightAt(const Floor* floor, const Point3Df& p, float& height) const;
	bool _getPreciseFloorHeightAt(const Floor* floor, const Point3Df& p, float& height, Point3Df* normal) const;
	//! Tiles of every floor from the floor meshes; no edges.
	void _loadNodes();
	//! Frees every floor's graph with the timed marks on its tiles and the paths held over it;
	//! the floors themselves stay.
	void _dropGraphs();
	//! A floor for every object of game type "Floor", in ascending object id.
	void _loadFloors();
	//! The floor of one object: its first static mesh node; nothing without one.
	void _loadFloor(GameObject* object);

private:
	// Listener operations reached from Box2D inside the step.
	void Violation(b2Body* body) override;
	bool ShouldCollide(b2Fixture* shape1, b2Fixture* shape2) override;
	void Add(const box2d20::ContactPoint* point) override;
	void Persist(const box2d20::ContactPoint* point) override;
	void Remove(const box2d20::ContactPoint* point) override;
	void Result(const box2d20::ContactResult* result) override;
	void SayGoodbye(b2Joint* joint) override;
	void SayGoodbye(b2Fixture* shape) override;

	zad::scene::ISceneManager* _sceneManager() const;
	zad::scene::ISceneCollisionManager* _collisionManager() const;
	FileSystemBase* _fileSystem() const;
	PathSlot* _getNextPath();
	//! Calls fn on the tile under the box centre, then on the tiles under the box's grid
	//! samples, from maximum y down and minimum x up in steps of a tile.
	template <class Fn>
	void _forBoxTiles(const aabb<float>& box, Fn fn);
	Tile* _tileAt(const Point3Df& p);
	const Tile* _tileAt(const Point3Df& p) const;
	void _markOccupied(Tile* tile, zad::u32 durationMs);

	box2d20::World* m_world;
	std::deque<Floor> m_floors;
	aabb<float> m_worldBox;
	std::map<Tile*, float> m_timedMarks;
	PathSlot m_paths[PATH_SLOTS];
	PathSlot* m_failedPath;
	zad::scene::ISceneManager* m_sceneManager;
	FileSystemBase* m_fileSystem;
	//! Used when no scene manager is at hand (the floor tools and tests without a device).
	zad::scene::ISceneCollisionManager* m_ownCollisionManager;
	ObjectWorld m_objectWorld;
};
