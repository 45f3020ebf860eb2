// Navigation files of any content over a level of one 16 x 16-tile floor: the file is read
// (or refused and the tiles generated), then paths are planned and followed and tiles marked,
// so that whatever a file put into the graph is walked.
#include "CMeshBuffer.h"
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static scene::SMesh* s_mesh = makeSquare(1600.0f);
	FloorNode* node = new FloorNode(s_mesh);
	{
		PhysicalWorld world;
		world.load(-500, -500, 500, 500);
		world.addFloor(nullptr, node, s_mesh, Point3Df(1600, 1600, 0));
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
				const Point3Df& from = spots[i];
				PhysicalWorld::PathHandle path = nullptr;
				Point3Df destination = spots[(i + k) % spotCount];
				if (world.planPath(path, from, destination, 300))
				{
					Point3Df p = from;
					for (int step = 0; step < 100 && path; ++step)
					{
						Point3Df out = destination;
						world.stepPath(path, p, out);
						p = out;
					}
					world.dropPath(path);
				}
			}
			Point3Df snapped = spots[i];
			world.snapToNode(snapped);
		}
		world.update(40);
		world.update(100);
	}
	node->drop();
	return 0;
}
