#pragma once
// The particle engine as the Collada particle and force nodes see it. The engine lives in a
// layer above the scene database, so a particle-system node reaches its system through this
// interface, made by the maker the particle layer installs; force nodes hand it their force-data
// blocks, which the engine's force objects read every frame.
#include "S3DVertexComponentArrays.h"
#include "SMaterial.h"
#include "matrix4.h"

namespace zad
{
namespace collada
{
namespace particle_system
{

//! Head of a force node's force-data block: the node's own absolute transformation.
struct SForceData
{
	const core::matrix4* worldTransform;
};

//! type 0 pulls along the node's local +Z, any other value toward the node.
struct SGravityForceData : SForceData
{
	f32 strength;
	f32 decay;
	s32 type;
};

//! scale is exchanged as an attribute but read by no calculation.
struct SWindForceData : SForceData
{
	f32 strength;
	f32 decay;
	f32 turbulence;
	f32 frequency;
	f32 scale;
	s32 type;
};

//! A bouncing width × length rectangle in the node's xy plane, normal along its local +Z.
struct SDeflectorForceData : SForceData
{
	f32 bounce;
	f32 variation;
	f32 chaos;
	f32 friction;
	f32 inheritVelocity;
	f32 width;
	f32 length;
};

} // namespace particle_system

//! What a particle draw reads: one indexed triangle list per ParticlesPerDraw particles, each
//! with the vertex streams advanced past the particles before it.
struct SParticleRenderView
{
	const video::S3DVertexComponentArrays* arrays;
	const u16* indices;
	u32 particleCount;
	u32 verticesPerParticle;
	u32 indicesPerParticle;
	u32 vertexStride;
	u32 particlesPerDraw;
};

class IColladaParticleSystem
{
public:
	virtual ~IColladaParticleSystem() {}

	//! Storage of a named parameter in its own type, or null; the animator binds to it.
	virtual void* getParameter(const c8* name) = 0;
	virtual void setParameter(const c8* name, f32 value) = 0;
	//! Placement of the emission domain; null means the identity.
	virtual void setWorldMatrix(const core::matrix4* matrix) = 0;
	//! Material of the template quad, whose Diffuse colour is the particles' default colour.
	virtual void setTemplateMaterial(video::SMaterial* material) = 0;
	//! Restarts: generator, clock and every model.
	virtual void init() = 0;
	//! One frame at the time given in seconds.
	virtual void update(f32 seconds) = 0;
	virtual u32 getParticleCount() const = 0;
	//! Builds the quads once per key and frame.
	virtual SParticleRenderView getRenderData(s32 key) = 0;
	virtual void addGravity(const particle_system::SGravityForceData* data) = 0;
	virtual void addWind(const particle_system::SWindForceData* data) = 0;
	//! previous: the node's transformation at binding, from which the first frame's plane motion
	//! is measured.
	virtual void addDeflector(const particle_system::SDeflectorForceData* data, const core::matrix4& previous) = 0;
};

//! Makes the particle system of one node; the caller owns it. Null until the particle layer
//! installs its maker: nodes then have no system and emit nothing.
typedef IColladaParticleSystem* (*ColladaParticleSystemMaker)();

//! Installs the maker (the particle layer does, once, at start-up); null uninstalls it.
void setColladaParticleSystemMaker(ColladaParticleSystemMaker maker);
ColladaParticleSystemMaker getColladaParticleSystemMaker();

} // namespace collada
} // namespace zad
