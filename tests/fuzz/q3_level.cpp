// Arbitrary bytes as a Quake 3 level: read, built into meshes (faces, patches, materials) on the
// null driver, its entities listed, then destroyed.
#include "CNullDriver.h"
#include "CQ3LevelMesh.h"
#include "CSceneManager.h"
#include "EngineFuzzSupport.h"
#include "IFileSystem.h"
#include "os.h"

using namespace zad;

namespace
{
struct Scene
{
	Scene()
	{
		fuzz::logToBoundedBuffer();
		fs = io::createFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		smgr = new scene::CSceneManager(driver, fs, nullptr);
	}
	io::IFileSystem* fs;
	video::IVideoDriver* driver;
	scene::CSceneManager* smgr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Scene* scene = new Scene();
	io::IReadFile* file = fuzz::memoryReadFile(data, size, "fuzz.bsp");
	if (!file)
		return 0;
	scene::CQ3LevelMesh* level = new scene::CQ3LevelMesh(scene->fs, scene->smgr);
	if (level->loadFile(file))
	{
		level->getEntityList();
		for (s32 m = 0; m < 3; ++m)
		{
			scene::IMesh* mesh = level->getMesh(m);
			for (u32 b = 0; mesh && b < mesh->getMeshBufferCount(); ++b)
			{
				// The shader number a buffer carries, as a caller would read it back.
				const f32 shader = mesh->getMeshBuffer(b)->getMaterial().MaterialTypeParam2;
				if (shader >= 0.f && shader < 4294967040.f)
					level->getShader(static_cast<u32>(shader));
			}
		}
	}
	level->drop();
	file->drop();
	return 0;
}
