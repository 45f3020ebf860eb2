/*
 * Builds the setting that game-logic tests run in. DesignData copies the design-data fixture
 * folder into a fresh temporary folder, points the global g_appPath at it and loads the arrays; on
 * destruction it restores the path and deletes the copy. LevelHarness owns a PhysicalWorld over
 * -500..500 and installs its LevelHost as the global object host while it lives. It makes floors
 * from generated grid meshes held by invisible scene nodes and advances a millisecond clock
 * through step(). The rendering device is created once per process and shared by every harness.
 */
#include "LevelHarness.h"

#include "AppPath.h"
#include "CMeshBuffer.h"
#include "CZadDeviceSDL.h"
#include "FileSystemIPhone.h"
#include "ISceneManager.h"
#include "PyDataArrays.h"
#include "ISceneNode.h"
#include "SMesh.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace levelharness
{
namespace
{
using namespace zad;

//! Stands in for a level's static floor mesh node: draws nothing; its box is its mesh's.
class FloorMeshNode : public scene::ISceneNode
{
public:
	// Holds a reference on the mesh for the node's lifetime, released in the destructor; the
	// absolute transform is updated here, so the node carries its position before any scene
	// update.
	FloorMeshNode(scene::IMesh* mesh, const core::vector3df& position)
		: scene::ISceneNode(-1, position, core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1)), m_mesh(mesh)
	{
		m_mesh->addReference();
		updateAbsolutePosition(false);
	}
	~FloorMeshNode() override { m_mesh->drop(); }
	void render(void*) override {}
	const core::aabbox3df& getBoundingBox() const override { return m_mesh->getBoundingBox(); }
	scene::IMesh* mesh() const { return m_mesh; }

private:
	scene::IMesh* m_mesh;
};

//! Cells of cellSize over the rectangle, centred on the origin (the node carries the centre).
scene::SMesh* makeFloorMesh(const FloorShape& s, float cellSize)
{
	const float cx = (s.minX + s.maxX) * 0.5f;
	const float cy = (s.minY + s.maxY) * 0.5f;
	// Cell counts round to nearest and are at least 1. Example: a width of 2000 at cellSize 200
	// gives 10 columns; a width of 50 gives int(0.75) = 0, raised to 1.
	const int columns = std::max(1, static_cast<int>((s.maxX - s.minX) / cellSize + 0.5f));
	const int rows = std::max(1, static_cast<int>((s.maxY - s.minY) / cellSize + 0.5f));
	scene::SMesh* mesh = new scene::SMesh();
	scene::SMeshBuffer* buffer = nullptr;
	bool first = true;
	// Buffers of at most 64 x 64 cells keep 16-bit indices.
	for (int j0 = 0; j0 < rows; j0 += 64)
		for (int i0 = 0; i0 < columns; i0 += 64)
		{
			// Each block of up to 64 x 64 cells gets its own buffer with at most 65 * 65 = 4225
			// vertices.
			buffer = new scene::SMeshBuffer();
			const int i1 = std::min(columns, i0 + 64);
			const int j1 = std::min(rows, j0 + 64);
			// Both loops run inclusive to j1 and i1, because n cells across need n + 1 vertices;
			// neighbouring blocks each hold their own copy of the shared edge.
			for (int j = j0; j <= j1; ++j)
				for (int i = i0; i <= i1; ++i)
				{
					// Positions are relative to the rectangle's centre and z holds only the slope
					// term, because the height is carried by the node's position.
					const float x = s.minX + (s.maxX - s.minX) * i / columns - cx;
					const float y = s.minY + (s.maxY - s.minY) * j / rows - cy;
					const float z = s.slopeX * x + s.slopeY * y;
					buffer->Vertices.push_back(video::S3DVertex(core::vector3df(x, y, z), core::vector3df(0, 0, 1),
																video::SColor(0xFFFFFFFF), core::vector2df(0, 0)));
				}
			// row is the block's vertex stride. Example: a block 10 cells wide has row 11, and
			// cell (0,0) uses a=0, b=1, c=11, d=12, giving the triangles (0,1,12) and (0,12,11).
			const int row = i1 - i0 + 1;
			for (int j = 0; j < j1 - j0; ++j)
				for (int i = 0; i < i1 - i0; ++i)
				{
					const u16 a = static_cast<u16>(j * row + i);
					const u16 b = static_cast<u16>(a + 1);
					const u16 c = static_cast<u16>(a + row);
					const u16 d = static_cast<u16>(c + 1);
					for (u16 k : {a, b, d, a, d, c})
						buffer->Indices.push_back(k);
				}
			buffer->recalculateBoundingBox();
			// The first buffer's box seeds the mesh box and later ones are merged into it, so the
			// mesh's initial box never takes part.
			if (first)
				mesh->BoundingBox = buffer->getBoundingBox();
			else
				mesh->BoundingBox.addInternalBox(buffer->getBoundingBox());
			first = false;
			mesh->addMeshBuffer(buffer);
			buffer->drop();
		}
	return mesh;
}

DozazeviDevice* sharedDevice()
{
	// One device for the process: it lives until the process ends, as in the game.
	static DozazeviDevice* s_device = [] {
		DozazeviDevice* d = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(320, 480), 16);
		return d && d->getVideoDriver() && d->getSceneManager() ? d : nullptr;
	}();
	return s_device;
}

} // namespace

std::string designDataFolder()
{
	return ZAD_LEVEL_DESIGNDATA;
}

std::string navigationFixture(const std::string& name)
{
	return std::string(ZAD_LEVEL_PATHFIND) + "/" + name;
}

DesignData::DesignData() : m_ok(false)
{
	m_previousAppPath = g_appPath;
	// When mkdtemp fails, m_ok stays false and g_appPath is untouched; the destructor still writes
	// back the saved copy.
	char pattern[] = "/tmp/zad-level-XXXXXX";
	if (!mkdtemp(pattern))
		return;
	m_folder = pattern;
	std::error_code ec;
	// The copy goes into a data subfolder, so with g_appPath set to the folder plus a slash,
	// data/... resolves as if it lay beside the executable.
	std::filesystem::copy(designDataFolder(), m_folder + "/data", std::filesystem::copy_options::recursive, ec);
	if (ec)
		return;
	// snprintf is bounded by g_appPath's array size and truncates a longer path.
	std::snprintf(g_appPath, sizeof(g_appPath), "%s/", m_folder.c_str());
	m_files.reset(new FileSystemIPhone());
	m_arrays.reset(new PyDataArrays(nullptr, m_files.get()));
	int steps = 0;
	// Load is called while it returns 0, at most 1000 times; m_ok holds only if some call within
	// the first 1000 returns non-zero.
	while (m_arrays->Load() == 0 && ++steps < 1000)
	{
	}
	m_ok = steps < 1000;
}

DesignData::~DesignData()
{
	// The arrays go before the file system they were built on, and the path is restored only after
	// both are gone.
	m_arrays.reset();
	m_files.reset();
	std::snprintf(g_appPath, sizeof(g_appPath), "%s", m_previousAppPath.c_str());
	if (!m_folder.empty())
	{
		std::error_code ec;
		std::filesystem::remove_all(m_folder, ec);
	}
}

FileSystemBase* DesignData::files() const
{
	return m_files.get();
}

// The previous host is saved before being replaced so the destructor can restore it; without a
// device the world gets a null scene manager.
LevelHarness::LevelHarness(bool withDevice)
	: m_device(withDevice ? sharedDevice() : nullptr), m_previousHost(GetObjectHost()), m_now(0)
{
	m_world.setSceneManager(sceneManager());
	m_world.load(-500.0f, -500.0f, 500.0f, 500.0f);
	m_host.sceneManager = sceneManager();
	m_host.world = m_world.getObjectWorld();
	SetObjectHost(&m_host);
	// The object manager is created after SetObjectHost, so it starts while this harness's host is
	// current.
	m_objects.reset(new ObjectManager());
}

LevelHarness::~LevelHarness()
{
	// The level's order of unloading: the objects (and their bodies) first, then the world.
	m_objects.reset();
	// The host is restored only after the objects are gone, so their teardown still sees this
	// harness's world; the floor nodes are dropped last, after the world has been cleared.
	SetObjectHost(m_previousHost);
	m_world.clear();
	for (scene::ISceneNode* node : m_nodes)
		node->drop();
}

scene::ISceneManager* LevelHarness::sceneManager() const
{
	return m_device ? m_device->getSceneManager() : nullptr;
}

PhysicalWorld::Floor* LevelHarness::addFloor(const aabb<float>& area, float height, float slopeX, float slopeY,
											 float cellSize)
{
	return addFloor(FloorShape{area.minEdge.x, area.minEdge.y, area.maxEdge.x, area.maxEdge.y, height, slopeX, slopeY},
					cellSize);
}

PhysicalWorld::Floor* LevelHarness::addFloor(const FloorShape& shape, float cellSize)
{
	scene::SMesh* mesh = makeFloorMesh(shape, cellSize);
	// The node sits at the rectangle's centre and at its height, and the mesh was built around the
	// origin, so together they give z = height + slope * offset.
	const core::vector3df centre((shape.minX + shape.maxX) * 0.5f, (shape.minY + shape.maxY) * 0.5f, shape.height);
	FloorMeshNode* node = new FloorMeshNode(mesh, centre);
	// The node holds its own reference, so this one is released; m_nodes keeps the node until the
	// harness ends, even when the world refuses the floor.
	mesh->drop();
	m_nodes.push_back(node);
	if (!m_world.addFloor(nullptr, node, node->mesh(), Point3Df(centre.X, centre.Y, centre.Z)))
		return nullptr;
	// The floor just added is the last in the world's list.
	return m_world.getFloor(m_world.getFloorCount() - 1);
}

void LevelHarness::generateTiles()
{
	// Each floor record is cleared before _loadNodes rebuilds from the meshes.
	for (size_t i = 0; i < m_world.getFloorCount(); ++i)
		m_world.getFloor(i)->clear();
	m_world._loadNodes();
}

bool LevelHarness::loadNavigation(const std::string& path)
{
	std::FILE* f = std::fopen(path.c_str(), "rb");
	std::vector<u8> bytes;
	if (f)
	{
		u8 chunk[4096];
		size_t n = 0;
		while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
			bytes.insert(bytes.end(), chunk, chunk + n);
		std::fclose(f);
	}
	// Only a file that cannot be opened falls back to generated tiles; for an opened file the
	// result is whatever loadGraphFromMemory returns.
	if (!f)
	{
		generateTiles();
		return false;
	}
	return m_world.loadGraphFromMemory(bytes.data(), bytes.size());
}

void LevelHarness::step(u32 dt)
{
	// The host's dt is set first, so callbacks and objects read this frame's length through GetDt.
	m_host.dt = dt;
	for (auto& callback : m_callbacks)
		callback(dt);
	m_objects->Update(static_cast<int>(dt));
	m_world.update(dt);
	// m_now sums the milliseconds stepped; stepFrames(25) at the default 40 ms adds 1000.
	m_now += dt;
}

void LevelHarness::stepFrames(int frames, u32 dt)
{
	for (int i = 0; i < frames; ++i)
		step(dt);
}

} // namespace levelharness
