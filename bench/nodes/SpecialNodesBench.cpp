// The octree node against the plain mesh node on a 200,000-triangle field seen a tenth at a
// time, in the processor time of the drawing thread (target: engine / reference at most 0.3), GL
// rasterisation left out: the software rasteriser gets worker threads of its own (LP_NUM_THREADS,
// set while the device is made), so the drawing thread hands each frame over and waits in the
// swap, which its processor clock does not count; what the GL library does on that thread
// (vertex transform, clipping, binning) stays in. The wall-clock frame is the counter wall_ms,
// for information. Then a 513 x 513 terrain with a moving camera against drawing its full-detail buffer whole,
// and the same terrain held at full detail (more triangles than one draw call takes) against
// that buffer cut into bands beforehand;
// terrain selector box queries against a brute-force box test over the same triangles. The
// drawing pairs run on the GL ES driver when there is one.
#include "BenchBrief.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "CDynamicMeshBuffer.h"
#include "CMeshBuffer.h"
#include "CTerrainSceneNode.h"
#include "CZadDeviceSDL.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ITriangleSelector.h"
#include "IVideoDriver.h"
#include "SMesh.h"

using namespace zad;

namespace
{
DozazeviDevice* makeDevice()
{
	DozazeviDevice* device =
		createDevice(video::EDT_OGLES1, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
	if (!device)
		device = createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
	return device;
}

//! A field of 8 x 25,088 triangles in a row along x, 2,000 units long, gently waved.
scene::SMesh* makeField()
{
	scene::SMesh* mesh = new scene::SMesh();
	const u32 side = 113;
	for (u32 b = 0; b < 8; ++b)
	{
		scene::SMeshBuffer* mb = new scene::SMeshBuffer();
		mb->Material.setFlag(video::EMF_LIGHTING, false);
		for (u32 r = 0; r < side; ++r)
			for (u32 c = 0; c < side; ++c)
			{
				const f32 x = b * 250.0f + r * (250.0f / (side - 1));
				const f32 z = c * (250.0f / (side - 1));
				mb->Vertices.push_back(video::S3DVertex(core::vector3df(x, 5 * std::sin(x * 0.05f + z * 0.03f), z),
														core::vector3df(0, 1, 0),
														video::SColor(255, 40 + b * 25, 200, 90), core::vector2df(0, 0)));
			}
		for (u32 r = 0; r + 1 < side; ++r)
			for (u32 c = 0; c + 1 < side; ++c)
			{
				const u16 a = static_cast<u16>(r * side + c), d = static_cast<u16>(a + side);
				for (u16 i : {a, static_cast<u16>(a + 1), d, static_cast<u16>(a + 1), static_cast<u16>(d + 1), d})
					mb->Indices.push_back(i);
			}
		mb->recalculateBoundingBox();
		mesh->addMeshBuffer(mb);
		mesh->BoundingBox.addInternalBox(mb->getBoundingBox());
		mb->drop();
	}
	return mesh;
}

// The software rasteriser's worker threads for the field's frames.
const char* const k_rasterThreads = "2";

double threadSeconds()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

//! A device whose rasteriser works on threads of its own; the setting is put back afterwards
//! for the other benchmarks of the program.
DozazeviDevice* makeThreadedDevice()
{
	const char* old = std::getenv("LP_NUM_THREADS");
	const std::string saved = old ? old : "";
	setenv("LP_NUM_THREADS", k_rasterThreads, 1);
	DozazeviDevice* device = makeDevice();
	if (old)
		setenv("LP_NUM_THREADS", saved.c_str(), 1);
	else
		unsetenv("LP_NUM_THREADS");
	return device;
}

void fieldFrames(benchmark::State& state, bool octree)
{
	DozazeviDevice* device = makeThreadedDevice();
	scene::ISceneManager* smgr = device->getSceneManager();
	video::IVideoDriver* driver = device->getVideoDriver();
	scene::SMesh* mesh = makeField();
	if (octree)
		smgr->addOctTreeSceneNode(mesh, nullptr, -1, 1024);
	else
		smgr->addMeshSceneNode(mesh);
	mesh->drop();
	scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 60, 125));
	// Standing 40 units behind the stretch it looks at, the camera sees the ground from about its
	// own x to 200 units on: a tenth of the field's length (a far value of 400 let it see nearly
	// twice that).
	camera->setFarValue(240.0f);
	// The octree node's trace line goes to standard output on every draw: kept out of the
	// benchmark's report while the frames run.
	std::fflush(stdout);
	const int saved = dup(1);
	const int sink = open("/dev/null", O_WRONLY);
	dup2(sink, 1);
	u32 frame = 0;
	double wall = 0.0;
	for (auto _ : state)
	{
		const double start = threadSeconds();
		const auto wallStart = std::chrono::steady_clock::now();
		// A tenth of the field: the camera looks along x at the next 200 units.
		const f32 x = static_cast<f32>((frame++ * 37) % 1800);
		camera->setPosition(core::vector3df(x - 40, 60, 125));
		camera->setTarget(core::vector3df(x + 120, 0, 125));
		camera->updateAbsolutePosition(false);
		driver->beginScene();
		driver->clearBuffers(3);
		smgr->drawAll();
		driver->endScene();
		state.SetIterationTime(threadSeconds() - start);
		wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
	}
	state.counters["wall_ms"] = wall * 1000.0 / static_cast<double>(state.iterations() ? state.iterations() : 1);
	// The GL ES driver answers with its own type, not the one asked of the device.
	state.SetLabel(driver->getDriverType() == video::EDT_NULL ? "null driver" : "GL ES");
	state.counters["triangles"] = driver->getPrimitiveCountDrawn(0);
	state.counters["draws"] = driver->getDrawCallCount();
	std::fflush(stdout);
	dup2(saved, 1);
	close(saved);
	close(sink);
	device->drop();
}

void FieldFrame_Engine(benchmark::State& state) { fieldFrames(state, true); }
void FieldFrame_Reference(benchmark::State& state) { fieldFrames(state, false); }

//! A size x size RAW height map of rolling hills, 8 bits.
io::IReadFile* hillsFile(io::IFileSystem* fs, std::vector<u8>& bytes, u32 size)
{
	bytes.resize(size * size);
	for (u32 r = 0; r < size; ++r)
		for (u32 c = 0; c < size; ++c)
			bytes[r * size + c] = static_cast<u8>(100 + 60 * std::sin(r * 0.031f) * std::cos(c * 0.027f));
	return fs->createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "hills.raw", false);
}

scene::CTerrainSceneNode* makeTerrain(scene::ISceneManager* smgr, io::IFileSystem* fs, u32 size = 513)
{
	std::vector<u8> bytes;
	io::IReadFile* file = hillsFile(fs, bytes, size);
	scene::CTerrainSceneNode* terrain = static_cast<scene::CTerrainSceneNode*>(smgr->addTerrainSceneNode(
		static_cast<io::IReadFile*>(nullptr), nullptr, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
		core::vector3df(4, 0.5f, 4), video::SColor(255, 80, 160, 60), 5, 17, 0, true));
	terrain->loadHeightMapRAW(file, 8);
	file->drop();
	terrain->setMaterialFlag(video::EMF_LIGHTING, false);
	return terrain;
}

//! The full-detail grid cut into buffers the driver draws: at most its primitive count a call
//! (the GL ES driver refuses a larger draw whole), each band with its own vertices and 16-bit
//! indices, triangles in the grid's order.
std::vector<scene::SMeshBufferLightMap*> splitForDrawing(const scene::IMeshBuffer& whole, u32 maxPrimitives)
{
	std::vector<scene::SMeshBufferLightMap*> bands;
	const video::S3DVertex2TCoords* vertices = static_cast<const video::S3DVertex2TCoords*>(whole.getVertices());
	const bool wide = whole.getIndexType() == video::EIT_32BIT;
	const u32 count = whole.getIndexCount() / 3 * 3;
	std::vector<s32> local(whole.getVertexCount(), -1);
	std::vector<u32> used;
	scene::SMeshBufferLightMap* band = nullptr;
	for (u32 i = 0; i < count; i += 3)
	{
		if (!band || band->Indices.size() / 3 >= maxPrimitives || band->Vertices.size() + 3 > 0xFFFF)
		{
			for (u32 v : used)
				local[v] = -1;
			used.clear();
			band = new scene::SMeshBufferLightMap();
			band->Material = whole.getMaterial();
			bands.push_back(band);
		}
		for (u32 k = 0; k < 3; ++k)
		{
			const u32 v = wide ? static_cast<const u32*>(whole.getIndices())[i + k]
							   : static_cast<const u16*>(whole.getIndices())[i + k];
			if (local[v] < 0)
			{
				local[v] = static_cast<s32>(band->Vertices.size());
				band->Vertices.push_back(vertices[v]);
				used.push_back(v);
			}
			band->Indices.push_back(static_cast<u16>(local[v]));
		}
	}
	for (scene::SMeshBufferLightMap* b : bands)
		b->recalculateBoundingBox();
	return bands;
}

enum ETerrainDrawing
{
	//! The node, levels following the camera.
	ETD_LOD,
	//! The node, every patch at level 0.
	ETD_LEVEL0,
	//! The level-0 buffer cut into bands, drawn without the node.
	ETD_BANDS
};

void terrainFrames(benchmark::State& state, ETerrainDrawing drawing)
{
	DozazeviDevice* device = makeDevice();
	scene::ISceneManager* smgr = device->getSceneManager();
	video::IVideoDriver* driver = device->getVideoDriver();
	// 513 needs 32-bit indices, which a GL ES context without GL_OES_element_index_uint
	// refuses; 255 is the largest grid with 16-bit ones.
	const u32 size = static_cast<u32>(state.range(0));
	scene::CTerrainSceneNode* terrain = makeTerrain(smgr, device->getFileSystem(), size);
	std::vector<scene::SMeshBufferLightMap*> bands;
	if (drawing == ETD_LEVEL0)
		for (s32 level = 0; level < terrain->getMaxLOD(); ++level)
			terrain->overrideLODDistance(level, level == 0 ? 0.0 : 1.0e6);
	if (drawing == ETD_BANDS)
	{
		scene::CDynamicMeshBuffer* whole = new scene::CDynamicMeshBuffer(video::EVT_2TCOORDS, video::EIT_16BIT);
		terrain->getMeshBufferForLOD(*whole, 0);
		whole->getMaterial() = terrain->getMaterial(0);
		bands = splitForDrawing(*whole, driver->getMaximalPrimitiveCount());
		whole->drop();
		terrain->setVisible(false);
	}
	scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 300, 0));
	camera->setFarValue(4000.0f);
	u32 frame = 0;
	for (auto _ : state)
	{
		const f32 angle = (frame++ % 360) * 0.0174533f;
		const f32 middle = 2.0f * (size - 1);
		camera->setPosition(core::vector3df(middle + 0.7f * middle * std::cos(angle), 300, middle + 0.7f * middle * std::sin(angle)));
		camera->setTarget(core::vector3df(middle, 0, middle));
		camera->updateAbsolutePosition(false);
		driver->beginScene();
		driver->clearBuffers(3);
		smgr->drawAll();
		if (!bands.empty())
		{
			// The untransformed grid scaled as the terrain is.
			core::matrix4 world;
			world.setScale(core::vector3df(4, 0.5f, 4));
			driver->setTransform(video::ETS_WORLD, world);
			driver->setMaterial(bands[0]->getMaterial());
			for (scene::SMeshBufferLightMap* band : bands)
				driver->drawMeshBuffer(band);
		}
		driver->endScene();
	}
	// The GL ES driver answers with its own type, not the one asked of the device.
	state.SetLabel(driver->getDriverType() == video::EDT_NULL ? "null driver" : "GL ES");
	state.counters["triangles"] = driver->getPrimitiveCountDrawn(0);
	state.counters["draws"] = driver->getDrawCallCount();
	for (scene::SMeshBufferLightMap* band : bands)
		band->drop();
	device->drop();
}

void TerrainFrame_Engine(benchmark::State& state) { terrainFrames(state, ETD_LOD); }
void TerrainFrame_Reference(benchmark::State& state) { terrainFrames(state, ETD_BANDS); }
void TerrainLevel0Frame_Engine(benchmark::State& state) { terrainFrames(state, ETD_LEVEL0); }
void TerrainLevel0Frame_Reference(benchmark::State& state) { terrainFrames(state, ETD_BANDS); }

//! Query boxes of 40 units spread over the terrain.
std::vector<core::aabbox3df> queryBoxes()
{
	std::vector<core::aabbox3df> boxes;
	for (u32 i = 0; i < 64; ++i)
	{
		const f32 x = static_cast<f32>((i * 97) % 2000), z = static_cast<f32>((i * 53) % 2000);
		boxes.push_back(core::aabbox3df(x, 0, z, x + 40, 300, z + 40));
	}
	return boxes;
}

void SelectorBoxQuery_Engine(benchmark::State& state)
{
	DozazeviDevice* device = createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480), 16, false, false, false,
										  nullptr);
	scene::ISceneManager* smgr = device->getSceneManager();
	scene::CTerrainSceneNode* terrain = makeTerrain(smgr, device->getFileSystem());
	scene::ITriangleSelector* selector = smgr->createTerrainTriangleSelector(terrain, 0);
	std::vector<core::triangle3df> out(static_cast<size_t>(selector->getTriangleCount()));
	const std::vector<core::aabbox3df> boxes = queryBoxes();
	s32 total = 0;
	for (auto _ : state)
		for (const core::aabbox3df& box : boxes)
		{
			s32 count = 0;
			selector->getTriangles(out.data(), static_cast<s32>(out.size()), count, box);
			total += count;
		}
	benchmark::DoNotOptimize(total);
	selector->drop();
	device->drop();
}

void SelectorBoxQuery_Reference(benchmark::State& state)
{
	DozazeviDevice* device = createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480), 16, false, false, false,
										  nullptr);
	scene::ISceneManager* smgr = device->getSceneManager();
	scene::CTerrainSceneNode* terrain = makeTerrain(smgr, device->getFileSystem());
	scene::ITriangleSelector* selector = smgr->createTerrainTriangleSelector(terrain, 0);
	std::vector<core::triangle3df> all(static_cast<size_t>(selector->getTriangleCount()));
	s32 count = 0;
	selector->getTriangles(all.data(), static_cast<s32>(all.size()), count);
	selector->drop();
	std::vector<core::triangle3df> out(all.size());
	const std::vector<core::aabbox3df> boxes = queryBoxes();
	s32 total = 0;
	// Brute force: every triangle's box against the query box.
	for (auto _ : state)
		for (const core::aabbox3df& box : boxes)
		{
			s32 n = 0;
			for (const core::triangle3df& t : all)
			{
				core::aabbox3df tb(t.pointA);
				tb.addInternalPoint(t.pointB);
				tb.addInternalPoint(t.pointC);
				if (tb.MaxEdge.X >= box.MinEdge.X && tb.MinEdge.X <= box.MaxEdge.X && tb.MaxEdge.Y >= box.MinEdge.Y &&
					tb.MinEdge.Y <= box.MaxEdge.Y && tb.MaxEdge.Z >= box.MinEdge.Z && tb.MinEdge.Z <= box.MaxEdge.Z)
					out[static_cast<size_t>(n++)] = t;
			}
			total += n;
		}
	benchmark::DoNotOptimize(total);
	device->drop();
}
} // namespace

//! Both terrain sizes; the brief run, which only checks that every case works, the smaller.
static void terrainSizes(benchmark::internal::Benchmark* b)
{
	if (!zadbench::brief())
		b->Arg(513);
	b->Arg(255);
}

BENCHMARK(FieldFrame_Engine)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(zadbench::minTime(2.0));
BENCHMARK(FieldFrame_Reference)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(zadbench::minTime(2.0));
BENCHMARK(TerrainFrame_Engine)->Apply(terrainSizes)->Unit(benchmark::kMillisecond)->MinTime(zadbench::minTime(2.0));
BENCHMARK(TerrainFrame_Reference)->Apply(terrainSizes)->Unit(benchmark::kMillisecond)->MinTime(zadbench::minTime(2.0));
BENCHMARK(TerrainLevel0Frame_Engine)->Apply(terrainSizes)->Unit(benchmark::kMillisecond)->MinTime(zadbench::minTime(2.0));
BENCHMARK(TerrainLevel0Frame_Reference)->Apply(terrainSizes)->Unit(benchmark::kMillisecond)->MinTime(zadbench::minTime(2.0));
BENCHMARK(SelectorBoxQuery_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(SelectorBoxQuery_Reference)->Unit(benchmark::kMicrosecond);
