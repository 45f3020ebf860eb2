// Loading openarena's ps37ctf2 with its shaders and textures (Engine) against assimp importing the
// same level (Reference; assimp leaves patches out); loading glmark2's bunny.obj against assimp
// importing it; and the level's shader nodes animated and drawn per frame against the same
// buffers drawn plainly, as many times as the nodes draw them: once per textured stage, each
// time with that stage's texture in a plain solid material, so that both sides texture the same
// draws and the ratio is the cost of the animation and of the stages' blend, depth and
// texture-matrix settings. (The buffers' own materials carry no base texture, the shader's name
// being no file: drawn with them the reference would not texture at all.) assimp's own reported
// import time is the reference time, without its process start.
#include "AppPath.h"
#include "BenchSupport.h"
#include "CBSPMeshFileLoader.h"
#include "COBJMeshFileLoader.h"
#include "CQ3LevelMesh.h"
#include "CQuake3ShaderSceneNode.h"
#include "CZadDeviceSDL.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IVideoDriver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zad;

namespace
{
const char* const kPk3 = "/usr/share/games/openarena/baseoa/pak6-patch085.pk3";
const char* const kBunny = "/usr/share/glmark2/models/bunny.obj";

bool exists(const char* path)
{
	FILE* f = std::fopen(path, "rb");
	if (f)
		std::fclose(f);
	return f != nullptr;
}

//! A device over the archive: GL ES where there is a context (textures exist), else null.
struct SLevelDevice
{
	SLevelDevice()
	{
		std::snprintf(g_appPath, sizeof(g_appPath), "/");
		device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
		if (!device)
			device = createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
		if (device && exists(kPk3))
			device->getFileSystem()->addZipFileArchive(kPk3, true, false);
	}
	~SLevelDevice()
	{
		if (device)
			device->drop();
	}
	DozazeviDevice* device = nullptr;
};

SLevelDevice& levelDevice()
{
	static SLevelDevice d;
	return d;
}

//! assimp's reported import time of a file, in seconds; negative when assimp cannot read it.
double assimpImportSeconds(const std::string& path)
{
	const std::string cmd = "assimp info '" + path + "' -r 2>/dev/null";
	FILE* p = popen(cmd.c_str(), "r");
	if (!p)
		return -1.0;
	char line[512];
	double seconds = -1.0;
	while (std::fgets(line, sizeof(line), p))
	{
		const char* at = std::strstr(line, "import took approx.");
		if (at)
			std::sscanf(at, "import took approx. %lf", &seconds);
	}
	pclose(p);
	return seconds;
}

void LevelLoad_Engine(benchmark::State& state)
{
	SLevelDevice& d = levelDevice();
	if (!d.device || !exists(kPk3))
	{
		state.SkipWithError("openarena-085-data is not installed");
		return;
	}
	scene::CBSPMeshFileLoader loader(d.device->getSceneManager(), d.device->getFileSystem());
	for (auto _ : state)
	{
		d.device->getVideoDriver()->removeAllTextures();
		const auto start = std::chrono::steady_clock::now();
		io::IReadFile* file = d.device->getFileSystem()->createAndOpenFile("maps/ps37ctf2.bsp");
		scene::IAnimatedMesh* level = loader.createMesh(file);
		// Handed over by value: with the read-write form the sanitizers' build read a broken
		// pointer back.
		benchmark::DoNotOptimize(static_cast<const void*>(level));
		if (level)
			level->drop();
		file->drop();
		state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
}
// Timed by hand like its reference, so that the two pair up in the ratio table.
BENCHMARK(LevelLoad_Engine)->UseManualTime()->Unit(benchmark::kMillisecond);

void LevelLoad_Reference(benchmark::State& state)
{
	static zadbench::ScratchFolder folder("q3bench");
	const std::string pk3 = folder.path() + "/ps37.pk3";
	const std::string make = "cd '" + folder.path() + "' && unzip -q -o '" + kPk3 + "' maps/ps37ctf2.bsp && zip -q -r '" +
							 pk3 + "' maps";
	const double seconds = exists(kPk3) && std::system(make.c_str()) == 0 ? assimpImportSeconds(pk3) : -1.0;
	if (seconds < 0)
	{
		state.SkipWithError("assimp or the level is not available");
		return;
	}
	for (auto _ : state)
		state.SetIterationTime(seconds);
}
BENCHMARK(LevelLoad_Reference)->UseManualTime()->Unit(benchmark::kMillisecond);

void BunnyLoad_Engine(benchmark::State& state)
{
	SLevelDevice& d = levelDevice();
	if (!d.device || !exists(kBunny))
	{
		state.SkipWithError("glmark2-data is not installed");
		return;
	}
	scene::COBJMeshFileLoader loader(d.device->getSceneManager(), d.device->getFileSystem());
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		io::IReadFile* file = d.device->getFileSystem()->createAndOpenFile(kBunny + 1);
		scene::IAnimatedMesh* mesh = loader.createMesh(file);
		benchmark::DoNotOptimize(static_cast<const void*>(mesh));
		if (mesh)
			mesh->drop();
		file->drop();
		state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
}
BENCHMARK(BunnyLoad_Engine)->UseManualTime()->Unit(benchmark::kMillisecond);

void BunnyLoad_Reference(benchmark::State& state)
{
	const double seconds = exists(kBunny) ? assimpImportSeconds(kBunny) : -1.0;
	if (seconds < 0)
	{
		state.SkipWithError("assimp or glmark2-data is not available");
		return;
	}
	for (auto _ : state)
		state.SetIterationTime(seconds);
}
BENCHMARK(BunnyLoad_Reference)->UseManualTime()->Unit(benchmark::kMillisecond);

//! The level's shader buffers: one shader node each, and their plain materials.
struct SShaderScene
{
	SShaderScene()
	{
		SLevelDevice& d = levelDevice();
		if (!d.device || !exists(kPk3) || d.device->getVideoDriver()->getDriverType() == video::EDT_NULL)
			return;
		smgr = d.device->getSceneManager();
		scene::registerQuake3StockKinds();
		level = static_cast<scene::CQ3LevelMesh*>(smgr->getMesh("maps/ps37ctf2.bsp"));
		if (!level || !level->getMesh(1))
			return;
		scene::IMesh* shaded = level->getMesh(1);
		for (u32 i = 0; i < shaded->getMeshBufferCount(); ++i)
		{
			scene::IMeshBuffer* buffer = shaded->getMeshBuffer(i);
			const scene::quake3::SShader* shader =
				static_cast<const scene::CQ3LevelMesh*>(level)->getShader(static_cast<u32>(buffer->getMaterial().MaterialTypeParam2));
			if (!shader)
				continue;
			if (scene::ISceneNode* node = smgr->addQuake3SceneNode(buffer, shader))
			{
				const auto& stages = static_cast<scene::CQuake3ShaderSceneNode*>(node)->getStageTextures();
				for (u32 k = 0; k < stages.size(); ++k)
					if (!stages[k].Frames.empty())
						draws.push_back(SPlainDraw(buffer, stages[k].Frames[0]));
				node->setAutomaticCulling(scene::EAC_OFF);
				nodes.push_back(node);
			}
		}
	}
	//! A buffer with one stage's texture in a plain material: lighting off, the defaults else.
	struct SPlainDraw
	{
		SPlainDraw(scene::IMeshBuffer* buffer, video::ITexture* texture) : Buffer(buffer)
		{
			Material.setFlag(video::EMF_LIGHTING, false);
			Material.setTexture(0, texture);
		}
		scene::IMeshBuffer* Buffer;
		video::SMaterial Material;
	};
	scene::ISceneManager* smgr = nullptr;
	scene::CQ3LevelMesh* level = nullptr;
	std::vector<scene::ISceneNode*> nodes;
	//! Each buffer once per textured stage of its shader: the draws the nodes make.
	std::vector<SPlainDraw> draws;
};

SShaderScene& shaderScene()
{
	static SShaderScene s;
	return s;
}

void ShaderFrame_Engine(benchmark::State& state)
{
	SShaderScene& s = shaderScene();
	if (s.nodes.empty())
	{
		state.SkipWithError("no GL ES context or no level");
		return;
	}
	video::IVideoDriver* driver = s.smgr->getVideoDriver();
	u32 time = 0;
	for (auto _ : state)
	{
		time += 16;
		s.smgr->getRootSceneNode()->OnAnimate(time);
		driver->beginScene();
		s.smgr->drawAll();
		driver->endScene();
	}
	state.counters["nodes"] = static_cast<double>(s.nodes.size());
	state.counters["draws"] = static_cast<double>(s.draws.size());
}
BENCHMARK(ShaderFrame_Engine)->Unit(benchmark::kMicrosecond);

void ShaderFrame_Reference(benchmark::State& state)
{
	SShaderScene& s = shaderScene();
	if (s.nodes.empty())
	{
		state.SkipWithError("no GL ES context or no level");
		return;
	}
	video::IVideoDriver* driver = s.smgr->getVideoDriver();
	for (scene::ISceneNode* node : s.nodes)
		node->setVisible(false);
	for (auto _ : state)
	{
		driver->beginScene();
		driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
		for (const SShaderScene::SPlainDraw& draw : s.draws)
		{
			driver->setMaterial(draw.Material);
			driver->drawMeshBuffer(draw.Buffer);
		}
		driver->endScene();
	}
	for (scene::ISceneNode* node : s.nodes)
		node->setVisible(true);
}
BENCHMARK(ShaderFrame_Reference)->Unit(benchmark::kMicrosecond);
} // namespace
