#pragma once
// The particle system of a Collada particle node: the composed system, its template quad, and
// the forces the scene's force nodes bind to it.
#include "CPSQuadMeshBuffer.h"
#include "IColladaParticleSystem.h"
#include "PSManager.h"

namespace zad
{
namespace ps
{

class CColladaParticleSystem : public collada::IColladaParticleSystem
{
public:
	CColladaParticleSystem();
	~CColladaParticleSystem() override;

	void* getParameter(const c8* name) override { return particleSystem->getParameter(name); }
	void setParameter(const c8* name, f32 value) override { particleSystem->setParameter(name, value); }
	void setWorldMatrix(const core::matrix4* matrix) override { particleSystem->worldMatrix = matrix; }
	void setTemplateMaterial(video::SMaterial* material) override { quadBuffer->material = material; }
	void init() override { particleSystem->init(); }
	void update(f32 seconds) override { particleSystem->update(seconds); }
	u32 getParticleCount() const override { return static_cast<u32>(particleSystem->particles.size()); }
	collada::SParticleRenderView getRenderData(s32 key) override;
	void addGravity(const collada::particle_system::SGravityForceData* data) override;
	void addWind(const collada::particle_system::SWindForceData* data) override;
	void addDeflector(const collada::particle_system::SDeflectorForceData* data,
					  const core::matrix4& previous) override;

	//! The maker the Collada particle nodes use.
	static collada::IColladaParticleSystem* make();

	//! Owned.
	CParticleSystem* particleSystem;
	//! Owned; the system's "RenderMesh".
	CPSQuadMeshBuffer* quadBuffer;
};

//! Gives every Collada particle node built from now on a particle system of this library.
void installColladaParticleSystems();

} // namespace ps
} // namespace zad
