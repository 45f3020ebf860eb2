// 50 MD2 nodes animated and drawn through the scene manager each frame, against plain
// interpolation of the same key-frame arrays drawn directly, on the GL ES driver when there is
// one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "CMD2MeshFileLoader.h"
#include "CMeshBuffer.h"
#include "CZadDeviceSDL.h"
#include "NodesBenchSupport.h"
#include "IAnimatedMeshSceneNode.h"
#include "ICameraSceneNode.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

using namespace zad;

namespace
{
const u32 kNodes = 50;
const u32 kGrid = 20;     // vertices per side of the model's sheet
const u32 kKeyFrames = 40; // MD2 shows four frames per key frame
// Passed to every node as its animation speed and used by the reference as 0.01 frames per
// millisecond.
const f32 kFramesPerSecond = 10.0f;
// Each iteration advances the clock by 16 ms.
const u32 kStepMs = 16;

using nodesbench::makeDevice;

// Little-endian: the low byte comes first.
void put32(std::vector<u8>& out, u32 v)
{
	for (u32 i = 0; i < 4; ++i)
		out.push_back(static_cast<u8>(v >> (8 * i)));
}

// Copies the float's bit pattern so that it is written as its four IEEE bytes.
void putF32(std::vector<u8>& out, f32 f)
{
	u32 bits;
	std::memcpy(&bits, &f, 4);
	put32(out, bits);
}

//! A waving sheet of kGrid × kGrid vertices over kKeyFrames key frames, as MD2 bytes.
std::vector<u8> wavingSheet()
{
	const u32 vertices = kGrid * kGrid;
	const u32 triangles = 2 * (kGrid - 1) * (kGrid - 1);
	// A frame is 12 bytes of scale, 12 of translation and a 16-byte name, then four bytes per
	// vertex. With 400 vertices and 722 triangles: frameSize 1640, texcoords at 68 (right after
	// the 68-byte header), triangles at 1668, frames at 10332, GL commands at 75932.
	const u32 frameSize = 40 + 4 * vertices;
	const u32 offsetSt = 68;
	const u32 offsetTris = offsetSt + 4 * vertices;
	const u32 offsetFrames = offsetTris + 12 * triangles;
	const u32 offsetGl = offsetFrames + frameSize * kKeyFrames;
	std::vector<u8> out = {'I', 'D', 'P', '2'};
	// MD2 header fields in order: version, skin width and height, frame size, skin count, vertex
	// count, texcoord count (one per vertex), triangle count, one GL command word, frame count,
	// then the offsets of skins (none, so 68), texcoords, triangles, frames, GL commands and end.
	for (u32 v : {8u, 256u, 256u, frameSize, 0u, vertices, vertices, triangles, 1u, kKeyFrames, 68u, offsetSt, offsetTris,
				  offsetFrames, offsetGl, offsetGl + 4})
		put32(out, v);
	for (u32 i = 0; i < vertices; ++i)
	{
		// Texcoord s is the column times 12 and t the row times 12, each a little-endian s16. The
		// largest, 19 * 12 = 228, fits in the low byte.
		out.push_back(static_cast<u8>((i % kGrid) * 12));
		out.push_back(0);
		out.push_back(static_cast<u8>((i / kGrid) * 12));
		out.push_back(0);
	}
	for (u32 y = 0; y + 1 < kGrid; ++y)
		for (u32 x = 0; x + 1 < kGrid; ++x)
		{
			// Each grid cell yields the triangles a-b-d and a-d-c, with indices written as
			// little-endian u16.
			const u16 a = static_cast<u16>(y * kGrid + x), b = static_cast<u16>(a + 1), c = static_cast<u16>(a + kGrid),
					  d = static_cast<u16>(c + 1);
			for (u16 i : {a, b, d, a, d, c})
			{
				out.push_back(static_cast<u8>(i));
				out.push_back(static_cast<u8>(i >> 8));
			}
		}
	// Triangle records are three vertex then three texcoord indices: rewrite them in that shape.
	std::vector<u8> tris(out.begin() + offsetTris, out.end());
	// The indices are copied out first, then out is cut back to the triangle offset. Texcoord i
	// belongs to vertex i, so each record repeats its three vertex indices as texcoord indices.
	out.resize(offsetTris);
	for (u32 t = 0; t < triangles; ++t)
	{
		const u8* corners = &tris[t * 6];
		out.insert(out.end(), corners, corners + 6);
		out.insert(out.end(), corners, corners + 6);
	}
	for (u32 f = 0; f < kKeyFrames; ++f)
	{
		// With scale 0.1 and translation -12, a vertex byte decodes to byte * 0.1 - 12. For x,
		// bytes 0 to 228 decode to -12 to 10.8.
		for (f32 s : {0.1f, 0.1f, 0.1f})
			putF32(out, s);
		for (f32 t : {-12.0f, -12.0f, -12.0f})
			putF32(out, t);
		char name[16] = {};
		std::snprintf(name, sizeof(name), "wave%02u", f + 1);
		out.insert(out.end(), name, name + 16);
		for (u32 i = 0; i < vertices; ++i)
		{
			const u32 x = i % kGrid, y = i / kGrid;
			out.push_back(static_cast<u8>(x * 12));
			// The height byte is 120 plus 0 to 70, a ripple whose phase shifts by one cell per key
			// frame. The normal index stays below the 162 MD2 normals.
			out.push_back(static_cast<u8>(120 + ((x + y + f) % 8) * 10));
			out.push_back(static_cast<u8>(y * 12));
			out.push_back(static_cast<u8>((x * 7 + f) % 162));
		}
	}
	// The single zero GL command word that the header counts and that ends the file.
	put32(out, 0);
	return out;
}

scene::IAnimatedMesh* loadSheet()
{
	const std::vector<u8> bytes = wavingSheet();
	c8* copy = new c8[bytes.size()];
	std::memcpy(copy, bytes.data(), bytes.size());
	io::IReadFile* file = io::createMemoryReadFile(copy, static_cast<s32>(bytes.size()), "sheet.md2", true);
	scene::CMD2MeshFileLoader loader;
	scene::IAnimatedMesh* mesh = loader.createMesh(file);
	file->drop();
	return mesh;
}

core::vector3df placeOf(u32 i)
{
	// Ten columns 26 apart, x from -120 to 114, and five rows, y from -60 to 44.
	return core::vector3df(static_cast<f32>(i % 10) * 26 - 120, static_cast<f32>(i / 10) * 26 - 60, 0);
}

void AnimatedMd2Nodes_Engine(benchmark::State& state)
{
	DozazeviDevice* device = makeDevice();
	scene::ISceneManager* smgr = device->getSceneManager();
	video::IVideoDriver* driver = device->getVideoDriver();
	smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -600), core::vector3df(0, 0, 0));
	scene::IAnimatedMesh* mesh = loadSheet();
	if (!mesh)
	{
		state.SkipWithError("the MD2 sheet did not load");
		device->drop();
		return;
	}
	mesh->setMaterialFlag(video::EMF_LIGHTING, false);
	for (u32 i = 0; i < kNodes; ++i)
	{
		scene::IAnimatedMeshSceneNode* node =
			static_cast<scene::IAnimatedMeshSceneNode*>(smgr->addAnimatedMeshSceneNode(mesh, nullptr, -1, placeOf(i)));
		node->setAnimationSpeed(kFramesPerSecond);
		// Start frames (i * 13) % 159 stagger the nodes across the loop; the reference uses the
		// same offsets.
		node->setCurrentFrame(static_cast<f32>((i * 13) % (4 * kKeyFrames - 1)));
	}
	mesh->drop();
	u32 now = 0;
	for (auto _ : state)
	{
		now += kStepMs;
		smgr->getRootSceneNode()->OnAnimate(now);
		driver->beginScene();
		smgr->drawAll();
		driver->endScene();
	}
	state.counters["nodes"] = kNodes;
	state.counters["triangles"] = driver->getPrimitiveCountDrawn();
	device->drop();
}

void AnimatedMd2Nodes_Reference(benchmark::State& state)
{
	DozazeviDevice* device = makeDevice();
	scene::ISceneManager* smgr = device->getSceneManager();
	video::IVideoDriver* driver = device->getVideoDriver();
	scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -600), core::vector3df(0, 0, 0));
	// The reference never calls drawAll, so the camera is animated and registered by hand once.
	camera->OnAnimate(0);
	camera->OnRegisterSceneNode();
	scene::IAnimatedMesh* mesh = loadSheet();
	if (!mesh)
	{
		state.SkipWithError("the MD2 sheet did not load");
		device->drop();
		return;
	}
	// The same key-frame arrays the mesh blends, taken once.
	std::vector<std::vector<video::S3DVertex> > keys(kKeyFrames);
	for (u32 k = 0; k < kKeyFrames; ++k)
	{
		// Key frame k is shown frame 4 * k, since MD2 shows four frames per key frame.
		const scene::IMeshBuffer* mb = mesh->getMesh(static_cast<s32>(4 * k), 255, 0, 0)->getMeshBuffer(0);
		const video::S3DVertex* v = static_cast<const video::S3DVertex*>(mb->getVertices());
		keys[k].assign(v, v + mb->getVertexCount());
	}
	// One buffer is reused for all nodes. It starts as a copy of frame 0's vertices and indices,
	// so fields other than position and normal keep frame 0's values.
	scene::SMeshBuffer* out = new scene::SMeshBuffer();
	const scene::IMeshBuffer* shape = mesh->getMesh(0, 255, 0, 0)->getMeshBuffer(0);
	const video::S3DVertex* sv = static_cast<const video::S3DVertex*>(shape->getVertices());
	for (u32 i = 0; i < shape->getVertexCount(); ++i)
		out->Vertices.push_back(sv[i]);
	const u16* si = static_cast<const u16*>(shape->getIndices());
	for (u32 i = 0; i < shape->getIndexCount(); ++i)
		out->Indices.push_back(si[i]);
	out->Material.setFlag(video::EMF_LIGHTING, false);
	mesh->drop();

	const f32 perMs = kFramesPerSecond * 0.001f;
	const u32 lastFrame = 4 * kKeyFrames - 1;
	// The last frame is 159, so the loop lasts 159 / 0.01 = 15,900 ms.
	const u32 loopMs = static_cast<u32>(static_cast<f32>(lastFrame) / perMs);
	std::vector<u32> starts(kNodes);
	std::vector<core::matrix4> worlds(kNodes);
	for (u32 i = 0; i < kNodes; ++i)
	{
		// Unsigned wrap-around stores a start in the past. For node 1, 13 frames are 1300 ms, so
		// now - starts[1] is now + 1300.
		starts[i] = 0u - static_cast<u32>(static_cast<f32>((i * 13) % lastFrame) / perMs);
		worlds[i].setTranslation(placeOf(i));
	}
	u32 now = 0;
	for (auto _ : state)
	{
		now += kStepMs;
		driver->beginScene();
		camera->render(nullptr);
		driver->deleteAllDynamicLights();
		driver->setAmbientLight(video::SColorf(0, 0, 0, 0));
		driver->setOption(video::EDO_KEEP_BATCH_ON_UNBATCHABLE, true);
		for (u32 n = 0; n < kNodes; ++n)
		{
			// The frame stays in 0..158. For node 1 at now = 1316: 2616 % 15900 = 2616 ms gives
			// frame 26, so key 6 is blended halfway (0.5) into key 7; after key 39 the blend wraps
			// to key 0.
			const u32 frame = static_cast<u32>(perMs * static_cast<f32>((now - starts[n]) % loopMs));
			const u32 first = frame >> 2;
			const u32 second = first + 1 < kKeyFrames ? first + 1 : 0;
			const f32 blend = static_cast<f32>(frame & 3) * 0.25f;
			const video::S3DVertex* a = keys[first].data();
			const video::S3DVertex* b = keys[second].data();
			video::S3DVertex* o = out->Vertices.pointer();
			for (u32 i = 0, count = out->Vertices.size(); i < count; ++i)
			{
				o[i].Pos = a[i].Pos + (b[i].Pos - a[i].Pos) * blend;
				o[i].Normal = a[i].Normal + (b[i].Normal - a[i].Normal) * blend;
			}
			// The same buffer is rewritten for each of the 50 nodes, so it is marked dirty before
			// every draw.
			out->setDirty(scene::EBT_VERTEX_AND_INDEX);
			driver->setTransform(video::ETS_WORLD, worlds[n]);
			driver->setMaterial(out->Material);
			driver->drawMeshBuffer(out);
		}
		// The option is on only while the nodes are drawn and is switched off before the frame
		// ends.
		driver->setOption(video::EDO_KEEP_BATCH_ON_UNBATCHABLE, false);
		driver->endScene();
	}
	state.counters["nodes"] = kNodes;
	state.counters["triangles"] = driver->getPrimitiveCountDrawn();
	out->drop();
	device->drop();
}
} // namespace

BENCHMARK(AnimatedMd2Nodes_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnimatedMd2Nodes_Reference)->Unit(benchmark::kMicrosecond);
