#include "CParticleMeshEmitter.h"

#include "IMesh.h"
#include "IMeshBuffer.h"
#include "os.h"

namespace zad
{
namespace scene
{

CParticleMeshEmitter::CParticleMeshEmitter(IMesh* mesh, bool useNormalDirection, const core::vector3df& direction,
										   f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
										   u32 minPPS, u32 maxPPS, const video::SColor& minStartColor,
										   const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
										   s32 maxAngleDegrees)
	: CParticleEmitterBase(direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
						   maxAngleDegrees),
	  Mesh(nullptr), MBCount(0), MBNumber(mbNumber), EveryMeshVertex(everyMeshVertex),
	  UseNormalDirection(useNormalDirection), NormalDirectionModifier(normalDirectionModifier)
{
	setMesh(mesh);
}

CParticleMeshEmitter::~CParticleMeshEmitter()
{
	if (Mesh)
		Mesh->drop();
}

void CParticleMeshEmitter::setMesh(IMesh* mesh)
{
	if (mesh)
		mesh->addReference();
	if (Mesh)
		Mesh->drop();
	Mesh = mesh;
	MBCount = Mesh ? Mesh->getMeshBufferCount() : 0;
}

SParticle CParticleMeshEmitter::fromVertex(u32 now, const IMeshBuffer* buffer, u32 v) const
{
	core::vector3df velocity = Direction;
	if (UseNormalDirection)
	{
		// A modifier of 0 would give an endless speed: the normal is taken as it is.
		const f32 modifier = NormalDirectionModifier == 0.0f ? 1.0f : NormalDirectionModifier;
		velocity = buffer->getNormal(v) * (1.0f / modifier);
	}
	velocity = startVelocity(velocity);
	return makeParticle(now, buffer->getPosition(v), velocity);
}

s32 CParticleMeshEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
	u32 count = 0;
	if (!due(timeSinceLastCall, true, count))
		return 0;
	Particles.set_used(0);
	for (u32 slot = 0; Mesh && slot < count && Particles.size() < MAX_PARTICLES_PER_EMISSION; ++slot)
	{
		const u32 bufferCount = Mesh->getMeshBufferCount();
		if (EveryMeshVertex)
		{
			for (u32 b = 0; b < bufferCount; ++b)
			{
				const IMeshBuffer* mb = Mesh->getMeshBuffer(b);
				const u32 vertexCount = mb ? mb->getVertexCount() : 0;
				for (u32 v = 0; v < vertexCount && Particles.size() < MAX_PARTICLES_PER_EMISSION; ++v)
					Particles.push_back(fromVertex(now, mb, v));
			}
			continue;
		}
		// The buffer count may have changed since the mesh was set; a buffer past the present
		// ones, or no buffer to choose from, yields nothing.
		u32 b = 0;
		if (MBNumber >= 0)
			b = static_cast<u32>(MBNumber);
		else if (MBCount > 0)
			b = static_cast<u32>(os::Randomizer::rand()) % MBCount;
		else
			continue;
		const IMeshBuffer* mb = b < bufferCount ? Mesh->getMeshBuffer(b) : nullptr;
		if (!mb || mb->getVertexCount() == 0)
			continue;
		const u32 v = static_cast<u32>(os::Randomizer::rand()) % mb->getVertexCount();
		Particles.push_back(fromVertex(now, mb, v));
	}
	outArray = Particles.pointer();
	return static_cast<s32>(Particles.size());
}

} // namespace scene
} // namespace zad

namespace zad
{
namespace scene
{

// The node writes the mesh's name before these (only it knows the mesh cache).
void CParticleMeshEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addBool("UseNormalDirection", UseNormalDirection, false);
	out->addFloat("NormalDirectionModifier", NormalDirectionModifier, false);
	out->addInt("MBNumber", MBNumber, false);
	out->addBool("EveryMeshVertex", EveryMeshVertex, false);
	writeCommon(out);
}

s32 CParticleMeshEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	UseNormalDirection = in->getAttributeAsBool("UseNormalDirection");
	NormalDirectionModifier = in->getAttributeAsFloat("NormalDirectionModifier");
	// A missing index reads as 0: the first buffer; a negative one picks a buffer per particle.
	MBNumber = in->existsAttribute("MBNumber") ? in->getAttributeAsInt("MBNumber") : -1;
	EveryMeshVertex = in->getAttributeAsBool("EveryMeshVertex");
	return readCommon(in);
}

} // namespace scene
} // namespace zad
