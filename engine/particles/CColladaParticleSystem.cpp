/*
 * Adapts the particle system composed by PSManager to the Collada particle-system interface. The
 * constructor creates the system and a template quad and writes the quad's address into the
 * system's "RenderMesh" parameter. getRenderData repackages the system's render data as a view,
 * and the add methods wrap Collada force records in force proxies handed to the system.
 * installColladaParticleSystems registers make as the maker.
 */
#include "CColladaParticleSystem.h"

namespace zad
{
namespace ps
{

CColladaParticleSystem::CColladaParticleSystem()
	: particleSystem(PSManager::getInstance().createParticleSystem()), quadBuffer(new (EMH_DEFAULT) CPSQuadMeshBuffer)
{
	*particleSystem->getParameterAs<scene::IMeshBuffer*>("RenderMesh") = quadBuffer;
}

CColladaParticleSystem::~CColladaParticleSystem()
{
	// The system's render model refers to the quad: the system goes first.
	delete particleSystem;
	// The quad was created with new but is released through its reference count.
	quadBuffer->drop();
}

collada::SParticleRenderView CColladaParticleSystem::getRenderData(s32 key)
{
	// The view holds pointers into the system's render data rather than copies of it.
	const SPRenderData& data = *static_cast<const SPRenderData*>(particleSystem->getRenderData(key));
	collada::SParticleRenderView view;
	view.arrays = &data.outputArrays;
	view.indices = data.indices.data();
	view.particleCount = data.particleCount;
	view.verticesPerParticle = data.verticesPerParticle;
	// Read from the template quad, so each particle uses its six indices.
	view.indicesPerParticle = quadBuffer->getIndexCount();
	view.vertexStride = data.vertexStride;
	view.particlesPerDraw = ParticlesPerDraw;
	return view;
}

void CColladaParticleSystem::addGravity(const collada::particle_system::SGravityForceData* data)
{
	PForceProxy<SParticle, PGravity>* const force = new (EMH_DEFAULT) PForceProxy<SParticle, PGravity>;
	force->forceData = data;
	// The record's own address also serves as the force's key.
	force->forceKey = data;
	// Order 0 puts gravity among the ordinary forces, ahead of deflectors at order 1.
	force->applyOrder = 0;
	particleSystem->addPForce(force);
}

void CColladaParticleSystem::addWind(const collada::particle_system::SWindForceData* data)
{
	PForceProxy<SParticle, PWind>* const force = new (EMH_DEFAULT) PForceProxy<SParticle, PWind>;
	force->forceData = data;
	force->forceKey = data;
	force->applyOrder = 0;
	particleSystem->addPForce(force);
}

void CColladaParticleSystem::addDeflector(const collada::particle_system::SDeflectorForceData* data,
										  const core::matrix4& previous)
{
	PForceProxy<SParticle, PDeflector>* const force = new (EMH_DEFAULT) PForceProxy<SParticle, PDeflector>;
	force->forceData = data;
	force->forceKey = data;
	// Deflection acts after the other forces have moved the particles.
	force->applyOrder = 1;
	force->previousTransform = previous;
	particleSystem->addPForce(force);
}

collada::IColladaParticleSystem* CColladaParticleSystem::make() { return new (EMH_DEFAULT) CColladaParticleSystem; }

void installColladaParticleSystems() { collada::setColladaParticleSystemMaker(&CColladaParticleSystem::make); }

} // namespace ps
} // namespace zad
