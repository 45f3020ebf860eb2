// Navigation files of any content over a level of one 16 x 16-tile floor: the file is read
// (or refused and the tiles generated), then paths are planned and followed and tiles marked,
// so that whatever a file put into the graph is walked.
#include "CMeshBuffer.h"
#include "EngineFuzzSupport.h"
#include "ISceneNode.h"
#include "PhysicalWorld.h"
#include "SMesh.h"

#include <cstddef>
#include <cstdint>

namespace
{
using namespace zad;

class FloorNode : public scene::ISceneNode
{
public:
	explicit FloorNode(scene::IMesh* mesh)
		: scene::ISceneNode(-1, core::vector3df(1600, 1600, 0), core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1)),
		  m_mesh(mesh)
	{
		updateAbsolutePosition(false);
	}
	void render(void*) override {}
	const core::aabbox3df& getBoundingBox() const override { return m_mesh->getBoundingBox(); }

private:
	scene::IMesh* m_mesh;
};

scene::SMesh* makeSquare(f32 half)
{
	scene::SMeshBuffer* b = new scene::SMeshBuffer();
	const f32 corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
	for (const auto& c : corners)
		b->Vertices.push_back(video::S3DVertex(core::vector3df(c[0], c[1], 0), core::vector3df(0, 0, 1),
											   video::SColor(0xFFFFFFFF), core::vector2df(0, 0)));
	for (u16 i : {0, 1, 2, 0, 2, 3})
		b->Indices.push_back(i);
	b->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(b);
	mesh->BoundingBox = b->getBoundingBox();
	b->drop();
	return mesh;
}

//! Follows a planned path as a walker that reaches each waypoint at once. A walker that meets an
//! occupied tile has its path planned again and is sent on to the destination, which takes it
//! back past the same tiles, planning again at every other step: it gives up at its first new
//! plan, as each costs a whole search and the next ones walk the same code.
void walk(PhysicalWorld& world, PhysicalWorld::PathHandle& path, Point3Df p, const Point3Df& destination)
{
	for (int step = 0; step < 100 && path; ++step)
	{
		Point3Df out = destination;
		world.stepPath(path, p, out);
		// A new plan hands back the destination with the walker not yet on its first edge; a
		// step along the path hands back a tile of it.
		if (path && !path->path.headingToEnd && out == destination)
			break;
		p = out;
	}
	world.dropPath(path);
}

//! One world for the process with its one floor; each input replaces the floor's graph.
struct Level
{
	Level() : mesh(makeSquare(1600.0f)), node(new FloorNode(mesh))
	{
		world.load(-500, -500, 500, 500);
		world.addFloor(nullptr, node, mesh, Point3Df(1600, 1600, 0));
	}
	scene::SMesh* mesh;
	FloorNode* node;
	PhysicalWorld world;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Level* const level = [] {
		fuzz::logToBoundedBuffer();
		return new Level();
	}();
	PhysicalWorld& world = level->world;
	// The previous input left its floor without a graph, marks or paths.
	if (world.getFloorCount() != 1 || world.getFloor(0)->getNodeCount() != 0 || world.getTimedMarkCount() != 0)
		__builtin_trap();
	for (int i = 0; i < PhysicalWorld::PATH_SLOTS; ++i)
		if (world.getPathSlot(i)->inUse)
			__builtin_trap();
	world.loadGraphFromMemory(data, size);

	const Point3Df spots[] = {Point3Df(100, 3100, 0), Point3Df(3100, 100, 0), Point3Df(1700, 1500, 0),
							  Point3Df(100, 100, 0), Point3Df(2900, 2900, 0)};
	world.markTileAsOccupied(aabb<float>(1400, 1400, 0, 1800, 1800, 0), 100);
	world.markTileAsObstructed(Point3Df(2100, 2100, 0));
	// Each spot to itself and to the next two: every spot is a start and an end (all
	// twenty-five pairs walk the same code at nearly twice the cost).
	const int spotCount = static_cast<int>(sizeof(spots) / sizeof(spots[0]));
	for (int i = 0; i < spotCount; ++i)
	{
		for (int k = 0; k <= 2; ++k)
		{
			PhysicalWorld::PathHandle path = nullptr;
			Point3Df destination = spots[(i + k) % spotCount];
			if (world.planPath(path, spots[i], destination, 300))
				walk(world, path, spots[i], destination);
		}
		Point3Df snapped = spots[i];
		world.snapToNode(snapped);
	}
	world.update(40);
	world.update(100);
	// The graph goes with its input: an input frees what it allocated, so libFuzzer's leak check
	// has nothing to run the input again for.
	world._dropGraphs();
	return 0;
}
