// Arbitrary bytes as a binary OGRE ".mesh" file (no material script beside it).
#include "CNullDriver.h"
#include "COgreMeshFileLoader.h"
#include "EngineFuzzSupport.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "os.h"

#include <cstddef>
#include <cstdint>

using namespace zad;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// The log goes to the bounded buffer before the file system is made, so both it and the driver
	// log there from the start.
	static io::IFileSystem* fs = [] {
		fuzz::logToBoundedBuffer();
		return io::createFileSystem();
	}();
	static video::IVideoDriver* driver = video::createNullDriver(fs, core::dimension2d<s32>(64, 64));
	static scene::COgreMeshFileLoader* loader = new scene::COgreMeshFileLoader(fs, driver);
	// The input is named under a directory that holds no material script, so only the mesh bytes
	// themselves are read.
	io::IReadFile* file = fuzz::memoryReadFile(data, size, "fuzz/absent/fuzz.mesh");
	if (!file)
		return 0;
	if (scene::IAnimatedMesh* mesh = loader->createMesh(file))
		mesh->drop();
	file->drop();
	return 0;
}
