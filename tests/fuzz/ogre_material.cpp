// Arbitrary bytes as the material script beside an empty OGRE mesh: the loader finds the
// script by the mesh's name, in memory.
#include "CNullDriver.h"
#include "COgreMeshFileLoader.h"
#include "EngineFuzzSupport.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "os.h"

#include <cstddef>
#include <cstdint>

using namespace zad;

namespace
{
// An empty little-endian mesh of version 1.30.
const char k_emptyMesh[] = "\x00\x10[MeshSerializer_v1.30]\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static fuzz::MemoryFileSystem* fs = [] {
		fuzz::logToBoundedBuffer();
		return new fuzz::MemoryFileSystem();
	}();
	static video::IVideoDriver* driver = video::createNullDriver(fs, core::dimension2d<s32>(64, 64));
	fs->put("m.material", data, size);

	scene::COgreMeshFileLoader loader(fs, driver);
	io::IReadFile* file = fuzz::memoryReadFile(reinterpret_cast<const uint8_t*>(k_emptyMesh), sizeof(k_emptyMesh) - 1, "m.mesh");
	if (!file)
		return 0;
	if (scene::IAnimatedMesh* mesh = loader.createMesh(file))
		mesh->drop();
	file->drop();
	fs->clear();
	return 0;
}
