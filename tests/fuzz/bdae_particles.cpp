// Arbitrary bytes as a ".bdae" file whose emitter and force records become particle systems: the
// scene is built with the particle engine installed, stepped through frames (forward, and back in
// time, which restarts every system) and its particles turned into quads, then unloaded.
#include "CColladaDatabase.h"
#include "CColladaParticleSystem.h"
#include "CNullDriver.h"
#include "CResFileManager.h"
#include "CRootSceneNode.h"
#include "ColladaParticleNodes.h"
#include "EngineFuzzSupport.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "os.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace zad;

namespace
{
struct Services
{
	Services()
	{
		fuzz::logToBoundedBuffer();
		fs = io::createFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		manager = new collada::CResFileManager(nullptr);
		manager->setServices(fs, driver);
		ps::installColladaParticleSystems();
	}
	io::IFileSystem* fs;
	video::IVideoDriver* driver;
	collada::CResFileManager* manager;
};

void step(const collada::CColladaDatabase& db)
{
	scene::ISceneNode* const built = db.constructScene(false);
	collada::CRootSceneNode* const root = dynamic_cast<collada::CRootSceneNode*>(built);
	if (root)
	{
		// Times in milliseconds; 400 after 1600 goes back and restarts the systems.
		const u32 times[] = {16, 33, 500, 1600, 400, 2500};
		for (u32 t : times)
		{
			built->OnAnimate(t);
			for (u32 i = 0; i < root->ParticleSystems.size(); ++i)
			{
				collada::CParticleSystemSceneNode* const node = root->ParticleSystems[i];
				if (node->getParticleSystem())
					node->getParticleSystem()->getRenderData(static_cast<s32>(t));
				node->getParticleCount();
			}
		}
	}
	if (built)
		built->drop();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Services* services = new Services();
	io::IReadFile* const file = fuzz::memoryReadFile(data, size, "fuzz.bdae");
	if (!file)
		return 0;
	collada::CResFile* const loaded = services->manager->load(file, false, nullptr, false);
	if (loaded)
	{
		step(collada::CColladaDatabase(loaded, &collada::CColladaDatabase::DefaultFactory));
		services->manager->unload("fuzz.bdae", true);
	}
	file->drop();
	// The next input must find the cache as the first did.
	if (services->manager->getFileCount() != 0)
		std::abort();
	return 0;
}
