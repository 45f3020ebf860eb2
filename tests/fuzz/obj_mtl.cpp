// Arbitrary bytes as a Wavefront file with its material library: the input up to a line
// "#MTL" is the geometry, which names the library first; the rest is the library, which the
// loader opens from memory.
#include "CNullDriver.h"
#include "COBJMeshFileLoader.h"
#include "CSceneManager.h"
#include "EngineFuzzSupport.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "os.h"

#include <string>

using namespace zad;

namespace
{
struct Scene
{
	Scene()
	{
		fuzz::logToBoundedBuffer();
		fs = new fuzz::MemoryFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		smgr = new scene::CSceneManager(driver, fs, nullptr);
		loader = new scene::COBJMeshFileLoader(smgr, fs);
	}
	fuzz::MemoryFileSystem* fs;
	video::IVideoDriver* driver;
	scene::CSceneManager* smgr;
	scene::COBJMeshFileLoader* loader;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Scene* scene = new Scene();
	const std::string input(reinterpret_cast<const char*>(data), size);
	const size_t split = input.find("\n#MTL\n");
	const std::string obj = "mtllib fuzz.mtl\n" + input.substr(0, split);
	const std::string mtl = split == std::string::npos ? std::string() : input.substr(split + 6);

	scene->fs->put("fuzz.mtl", reinterpret_cast<const uint8_t*>(mtl.data()), mtl.size());
	io::IReadFile* file = fuzz::memoryReadFile(reinterpret_cast<const uint8_t*>(obj.data()), obj.size(), "fuzz.obj");
	if (!file)
		return 0;
	scene::IAnimatedMesh* mesh = scene->loader->createMesh(file);
	if (mesh)
		mesh->drop();
	file->drop();
	scene->fs->clear();
	return 0;
}
