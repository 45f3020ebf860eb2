// Arbitrary bytes as the material script beside an empty OGRE mesh: the loader finds the
// script by the mesh's name, so each input is written to a private folder first.
#include "AppPath.h"
#include "CNullDriver.h"
#include "COgreMeshFileLoader.h"
#include "EngineFuzzSupport.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "os.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace zad;

namespace
{
// An empty little-endian mesh of version 1.30.
const char k_emptyMesh[] = "\x00\x10[MeshSerializer_v1.30]\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static std::string folder = [] {
		char pattern[] = "/tmp/fuzz-ogre-XXXXXX";
		const char* made = mkdtemp(pattern);
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", made ? made : "/tmp");
		return std::string(made ? made : "/tmp");
	}();
	static io::IFileSystem* fs = [] {
		fuzz::logToBoundedBuffer();
		return io::createFileSystem();
	}();
	static video::IVideoDriver* driver = video::createNullDriver(fs, core::dimension2d<s32>(64, 64));

	FILE* script = std::fopen((folder + "/m.material").c_str(), "wb");
	if (!script)
		return 0;
	std::fwrite(data, 1, size, script);
	std::fclose(script);

	scene::COgreMeshFileLoader loader(fs, driver);
	io::IReadFile* file = fuzz::memoryReadFile(reinterpret_cast<const uint8_t*>(k_emptyMesh), sizeof(k_emptyMesh) - 1, "m.mesh");
	if (!file)
		return 0;
	if (scene::IAnimatedMesh* mesh = loader.createMesh(file))
		mesh->drop();
	file->drop();
	return 0;
}
