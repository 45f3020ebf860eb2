// Arbitrary bytes as a ".bdae" file whose emitter and force records become particle systems: the
// scene is built with the particle engine installed, stepped through frames (forward, and back in
// time, which restarts every system) and its particles turned into quads, then unloaded.
// A system holds up to 2^18 particles and reserves room for as many as its record asks: every
// input asking for that much would spend its time making and clearing some 80 MB, so the target
// bounds the particle count and birth rate it asks of each system (what lies above is the same
// code over more particles).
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
//! The particle engine's system, with "MaxParticles" and "BirthRate" bounded whenever it starts
//! or steps (the node writes both before the start, an animation may write them later).
class BoundedSystem : public collada::IColladaParticleSystem
{
public:
	static const s32 k_maxParticles = 2048;

	static collada::IColladaParticleSystem* make() { return new BoundedSystem(); }

	BoundedSystem() : m_system(ps::CColladaParticleSystem::make()) {}
	~BoundedSystem() override { delete m_system; }

	void* getParameter(const c8* name) override { return m_system->getParameter(name); }
	void setParameter(const c8* name, f32 value) override { m_system->setParameter(name, value); }
	void setWorldMatrix(const core::matrix4* matrix) override { m_system->setWorldMatrix(matrix); }
	void setTemplateMaterial(video::SMaterial* material) override { m_system->setTemplateMaterial(material); }
	void init() override
	{
		bound();
		m_system->init();
	}
	void update(f32 seconds) override
	{
		bound();
		m_system->update(seconds);
	}
	u32 getParticleCount() const override { return m_system->getParticleCount(); }
	collada::SParticleRenderView getRenderData(s32 key) override { return m_system->getRenderData(key); }
	void addGravity(const collada::particle_system::SGravityForceData* data) override { m_system->addGravity(data); }
	void addWind(const collada::particle_system::SWindForceData* data) override { m_system->addWind(data); }
	void addDeflector(const collada::particle_system::SDeflectorForceData* data,
					  const core::matrix4& previous) override
	{
		m_system->addDeflector(data, previous);
	}

private:
	// No cap (0 or less) stays: the birth rate bounds the count over the target's few seconds.
	void bound()
	{
		if (s32* const count = static_cast<s32*>(m_system->getParameter("MaxParticles")))
			if (*count > k_maxParticles)
				*count = k_maxParticles;
		if (f32* const rate = static_cast<f32*>(m_system->getParameter("BirthRate")))
			if (*rate > k_maxParticles / 2)
				*rate = k_maxParticles / 2;
	}

	collada::IColladaParticleSystem* const m_system;
};

struct Services
{
	Services()
	{
		fuzz::logToBoundedBuffer();
		fs = io::createFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		manager = new collada::CResFileManager(nullptr);
		manager->setServices(fs, driver);
		collada::setColladaParticleSystemMaker(&BoundedSystem::make);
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
