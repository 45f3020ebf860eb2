// The particle system behind a Collada particle node: its installation, parameters, forces and
// the render view a node draws from.
#include "CColladaParticleSystem.h"
#include "EngineLogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zad;
using namespace zad::ps;

TEST(ColladaParticleSystem, InstallsItsMaker)
{
	collada::setColladaParticleSystemMaker(nullptr);
	installColladaParticleSystems();
	ASSERT_EQ(&CColladaParticleSystem::make, collada::getColladaParticleSystemMaker());
	std::unique_ptr<collada::IColladaParticleSystem> system(collada::getColladaParticleSystemMaker()());
	EXPECT_NE(nullptr, system->getParameter("BirthRate"));
	collada::setColladaParticleSystemMaker(nullptr);
}

TEST(ColladaParticleSystem, ForcesActInOrderAndRenderViewDescribesTheDraw)
{
	CColladaParticleSystem system;
	core::matrix4 node, world;
	world.setTranslation(core::vector3df(0, 0, 5));
	system.setParameter("BirthRate", 4);
	system.setParameter("Life", 10);
	*static_cast<s32*>(system.getParameter("MaxParticles")) = 1;
	*static_cast<core::vector3df*>(system.getParameter("Direction")) = core::vector3df(0, 0, -1);
	system.setParameter("Speed", 1);
	system.setWorldMatrix(&world);
	video::SMaterial material;
	material.DiffuseColor = video::SColor(255, 1, 2, 3);
	system.setTemplateMaterial(&material);
	// A floor at z = 0 bound first, gravity second: the floor still acts last.
	const collada::particle_system::SDeflectorForceData floor = {{&node}, 0, 0, 0, 0, 0, 100, 100};
	const collada::particle_system::SGravityForceData gravity = {{&node}, -30, 0, 0};
	system.addDeflector(&floor, node);
	system.addGravity(&gravity);
	system.init();
	system.update(0.25f);
	ASSERT_EQ(1u, system.getParticleCount());
	const SParticle& p = system.particleSystem->particles[0];
	// Born in the box about (0, 0, 5), falling: pushed by −30 · 0.25, then moved 0.25 · (−8.5).
	EXPECT_NEAR(-8.5f, p.velocity.Z, 1e-4f);
	system.update(0.5f);
	EXPECT_NEAR(0.3f, p.position.Z, 1e-4f);
	EXPECT_NEAR(0.0f, p.velocity.Z, 1e-4f);

	const collada::SParticleRenderView view = system.getRenderData(0);
	EXPECT_EQ(1u, view.particleCount);
	EXPECT_EQ(4u, view.verticesPerParticle);
	EXPECT_EQ(6u, view.indicesPerParticle);
	EXPECT_EQ(36u, view.vertexStride);
	EXPECT_EQ(ParticlesPerDraw, view.particlesPerDraw);
	video::SColor color;
	std::memcpy(&color, view.arrays->Color0.Pointer, 4);
	EXPECT_EQ(material.DiffuseColor, color);
}

TEST(ColladaParticleSystem, TwentyThousandParticlesAllLiveAndDrawAndAHostileCountIsCutWithOneWarning)
{
	const struct
	{
		s32 maxParticles;
		u32 live;
		size_t warnings;
	} cases[] = {{20000, 20000, 0}, {0x7fffffff, static_cast<u32>(MaxLiveParticles), 1}};
	for (const auto& c : cases)
	{
		zadtest::EngineLogCapture log;
		CColladaParticleSystem system;
		core::matrix4 world;
		system.setWorldMatrix(&world);
		video::SMaterial material;
		system.setTemplateMaterial(&material);
		system.setParameter("BirthRate", 1e7f);
		system.setParameter("Life", 10);
		*static_cast<s32*>(system.getParameter("MaxParticles")) = c.maxParticles;
		// Restarts of the same system do not repeat the warning.
		system.init();
		system.init();
		system.update(0.25f);
		system.update(0.5f);
		EXPECT_EQ(c.live, system.getParticleCount()) << c.maxParticles;
		EXPECT_EQ(c.warnings, log.count("MaxParticles " + std::to_string(c.maxParticles) + " cut to 262144"))
			<< c.maxParticles;
		// Every live particle reaches the render view, drawn in pieces of ParticlesPerDraw.
		const collada::SParticleRenderView view = system.getRenderData(0);
		EXPECT_EQ(c.live, view.particleCount) << c.maxParticles;
	}
}
