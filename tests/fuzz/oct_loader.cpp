// Arbitrary bytes as an ".oct" file: the mesh and the lights, on the null driver.
#include "CNullDriver.h"
#include "COCTLoader.h"
#include "CSceneManager.h"
#include "EngineFuzzSupport.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "os.h"

#include <cstddef>
#include <cstdint>

using namespace zad;

namespace
{
// Built once on the first input and kept for the process, so every input goes through the same
// file system, null driver, scene manager and loader.
struct Scene
{
	Scene()
	{
		fuzz::logToBoundedBuffer();
		fs = io::createFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(64, 64));
		smgr = new scene::CSceneManager(driver, fs, nullptr);
		loader = new scene::COCTLoader(smgr, fs);
	}
	io::IFileSystem* fs;
	video::IVideoDriver* driver;
	scene::CSceneManager* smgr;
	scene::COCTLoader* loader;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Scene* scene = new Scene();
	io::IReadFile* file = fuzz::memoryReadFile(data, size, "fuzz.oct");
	if (!file)
		return 0;
	// The same file is read twice: first for the mesh, then for the lights.
	if (scene::IAnimatedMesh* mesh = scene->loader->createMesh(file))
		mesh->drop();
	// The lights need a parent node, so an empty one is added first. Removing it afterwards takes
	// whatever the loader hung under it out of the scene, so nothing piles up from one input to
	// the next.
	scene::ISceneNode* parent = scene->smgr->addEmptySceneNode(nullptr, -1);
	scene->loader->OCTLoadLights(file, parent, 100.f, 1.f, true);
	parent->remove();
	file->drop();
	return 0;
}
