/*
 * Starts particles at the vertices of a mesh. The class template CParticleVertexEmitter holds the
 * settings that both emitters share, and its emitFrom turns a chosen mesh into particles in a
 * reused array. CParticleMeshEmitter feeds it one fixed mesh.
 * CParticleAnimatedMeshSceneNodeEmitter feeds it the frame its node shows at each emission. Each
 * setter takes the new references before dropping the old ones, and refreshes MBCount, which
 * random buffer choice depends on. Serialization writes the vertex settings and then the common
 * ones, and reading takes them back by name.
 */
#include "CParticleMeshEmitter.h"

#include "IAnimatedMeshSceneNode.h"
#include "IMesh.h"
#include "IMeshBuffer.h"
#include "os.h"

namespace zad
{
namespace scene
{

// MBCount stays 0 here; only the derived classes' setters fill it, so random buffer choice emits
// nothing until a mesh is set.
template <class I>
CParticleVertexEmitter<I>::CParticleVertexEmitter(bool useNormalDirection, const core::vector3df& direction,
												  f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
												  u32 minPPS, u32 maxPPS, const video::SColor& minStartColor,
												  const video::SColor& maxStartColor, u32 lifeTimeMin,
												  u32 lifeTimeMax, s32 maxAngleDegrees)
	: CParticleEmitterBase<I>(direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
							  maxAngleDegrees),
	  MBCount(0), MBNumber(mbNumber), EveryMeshVertex(everyMeshVertex), UseNormalDirection(useNormalDirection),
	  NormalDirectionModifier(normalDirectionModifier)
{
}

// The velocity is either the fixed Direction or the vertex normal scaled by 1/modifier;
// startVelocity then applies the base class's treatment. Velocity is added once per elapsed
// millisecond in the scene node, so a unit normal with modifier 100 moves 0.01 units per ms.
template <class I> SParticle CParticleVertexEmitter<I>::fromVertex(u32 now, const IMeshBuffer* buffer, u32 v) const
{
	core::vector3df velocity = this->Direction;
	if (UseNormalDirection)
	{
		// A modifier of 0 would give an endless speed: the normal is taken as it is.
		const f32 modifier = NormalDirectionModifier == 0.0f ? 1.0f : NormalDirectionModifier;
		velocity = buffer->getNormal(v) * (1.0f / modifier);
	}
	velocity = this->startVelocity(velocity);
	return this->makeParticle(now, buffer->getPosition(v), velocity);
}

// Each slot yields either every vertex of every buffer or one random vertex. Example:
// EveryMeshVertex with buffers of 100 and 50 vertices and count 3 gives 450 particles, or fewer if
// MAX_PARTICLES_PER_EMISSION is lower. A null source leaves the array empty and returns 0.
template <class I> s32 CParticleVertexEmitter<I>::emitFrom(const IMesh* source, u32 now, u32 count, SParticle*& out)
{
	// The previous emission's records are discarded; the capacity is kept.
	Particles.set_used(0);
	for (u32 slot = 0; source && slot < count && Particles.size() < MAX_PARTICLES_PER_EMISSION; ++slot)
	{
		const u32 bufferCount = source->getMeshBufferCount();
		if (EveryMeshVertex)
		{
			for (u32 b = 0; b < bufferCount; ++b)
			{
				const IMeshBuffer* mb = source->getMeshBuffer(b);
				const u32 vertexCount = mb ? mb->getVertexCount() : 0;
				for (u32 v = 0; v < vertexCount && Particles.size() < MAX_PARTICLES_PER_EMISSION; ++v)
					Particles.push_back(fromVertex(now, mb, v));
			}
			continue;
		}
		// The buffer count may have changed since the mesh was set; a buffer past the present
		// ones, or no buffer to choose from, yields nothing.
		u32 b = 0;
		// A non-negative MBNumber fixes the buffer. Otherwise it is drawn among the MBCount
		// buffers counted when the mesh was set; for example, MBCount 3 and a draw of 7 give
		// buffer 1.
		if (MBNumber >= 0)
			b = static_cast<u32>(MBNumber);
		else if (MBCount > 0)
			b = static_cast<u32>(os::Randomizer::rand()) % MBCount;
		else
			continue;
		const IMeshBuffer* mb = b < bufferCount ? source->getMeshBuffer(b) : nullptr;
		if (!mb || mb->getVertexCount() == 0)
			continue;
		// The vertex index comes from the same modulo draw, so it always lies below the buffer's
		// vertex count.
		const u32 v = static_cast<u32>(os::Randomizer::rand()) % mb->getVertexCount();
		Particles.push_back(fromVertex(now, mb, v));
	}
	// out points into Particles and stays valid only until the next emission; callers copy the
	// records.
	out = Particles.pointer();
	return static_cast<s32>(Particles.size());
}

// The owner writes the mesh's name before these (only it knows the mesh cache).
template <class I>
void CParticleVertexEmitter<I>::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	// The four keys here must match the names deserializeAttributes reads.
	out->addBool("UseNormalDirection", UseNormalDirection, false);
	out->addFloat("NormalDirectionModifier", NormalDirectionModifier, false);
	out->addInt("MBNumber", MBNumber, false);
	out->addBool("EveryMeshVertex", EveryMeshVertex, false);
	this->writeCommon(out);
}

template <class I>
s32 CParticleVertexEmitter<I>::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	UseNormalDirection = in->getAttributeAsBool("UseNormalDirection");
	NormalDirectionModifier = in->getAttributeAsFloat("NormalDirectionModifier");
	// A missing index picks a buffer per particle.
	MBNumber = in->existsAttribute("MBNumber") ? in->getAttributeAsInt("MBNumber") : -1;
	EveryMeshVertex = in->getAttributeAsBool("EveryMeshVertex");
	// The result of readCommon is passed on as this method's result.
	return this->readCommon(in);
}

// The member definitions live in this .cpp, so these explicit instantiations are what provide them
// for the two emitter classes below.
template class CParticleVertexEmitter<IParticleMeshEmitter>;
template class CParticleVertexEmitter<IParticleAnimatedMeshSceneNodeEmitter>;

// ---------------------------------------------------------------------------------------------
// Mesh

CParticleMeshEmitter::CParticleMeshEmitter(IMesh* mesh, bool useNormalDirection, const core::vector3df& direction,
										   f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
										   u32 minPPS, u32 maxPPS, const video::SColor& minStartColor,
										   const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
										   s32 maxAngleDegrees)
	: CParticleVertexEmitter(useNormalDirection, direction, normalDirectionModifier, mbNumber, everyMeshVertex, minPPS,
							 maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees),
	  Mesh(nullptr)
{
	// Mesh is nulled first, so setMesh has nothing old to drop and computes MBCount for the new
	// mesh.
	setMesh(mesh);
}

// Releases the one reference that setMesh took.
CParticleMeshEmitter::~CParticleMeshEmitter()
{
	if (Mesh)
		Mesh->drop();
}

// The new mesh's reference is taken before the old one is dropped, so passing the mesh already
// held cannot release it.
void CParticleMeshEmitter::setMesh(IMesh* mesh)
{
	if (mesh)
		mesh->addReference();
	if (Mesh)
		Mesh->drop();
	Mesh = mesh;
	MBCount = Mesh ? Mesh->getMeshBufferCount() : 0;
}

// due decides whether this step emits and how many slots; on no, outArray is left as it was and 0
// is returned.
s32 CParticleMeshEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
	u32 count = 0;
	if (!due(timeSinceLastCall, true, count))
		return 0;
	return emitFrom(Mesh, now, count, outArray);
}

// ---------------------------------------------------------------------------------------------
// Animated mesh node

CParticleAnimatedMeshSceneNodeEmitter::CParticleAnimatedMeshSceneNodeEmitter(
	IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
	f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minPPS, u32 maxPPS,
	const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
	s32 maxAngleDegrees)
	: CParticleVertexEmitter(useNormalDirection, direction, normalDirectionModifier, mbNumber, everyMeshVertex, minPPS,
							 maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees),
	  Node(nullptr), AnimatedMesh(nullptr)
{
	// Node and AnimatedMesh are null before the setter runs, so its drops are skipped.
	setAnimatedMeshSceneNode(node);
}

// Drops both references taken by setAnimatedMeshSceneNode.
CParticleAnimatedMeshSceneNodeEmitter::~CParticleAnimatedMeshSceneNodeEmitter()
{
	if (AnimatedMesh)
		AnimatedMesh->drop();
	if (Node)
		Node->drop();
}

// The mesh is read and both references are taken before the old pair is dropped, so setting the
// same node again keeps both alive.
void CParticleAnimatedMeshSceneNodeEmitter::setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node)
{
	IAnimatedMesh* mesh = node ? node->getMesh() : nullptr;
	if (node)
		node->addReference();
	if (mesh)
		mesh->addReference();
	if (AnimatedMesh)
		AnimatedMesh->drop();
	if (Node)
		Node->drop();
	Node = node;
	AnimatedMesh = mesh;
	// Frame 0 is sampled only to count buffers; with no frames MBCount is 0, and random buffer
	// choice yields nothing.
	IMesh* first = (AnimatedMesh && AnimatedMesh->getFrameCount() > 0) ? AnimatedMesh->getMesh(0, 255, -1, -1) : nullptr;
	MBCount = first ? first->getMeshBufferCount() : 0;
}

// Frames are clamped into this mesh's range; with 40 frames, a frame number of 57 reads frame 39
// and -3 reads frame 0.
s32 CParticleAnimatedMeshSceneNodeEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
	u32 count = 0;
	if (!due(timeSinceLastCall, true, count))
		return 0;
	// The frame the node shows now, sampled once for the whole emission.
	IMesh* source = nullptr;
	if (Node && AnimatedMesh && AnimatedMesh->getFrameCount() > 0)
	{
		// The node may show another mesh by now: stay within this one's frames.
		const s32 last = static_cast<s32>(AnimatedMesh->getFrameCount()) - 1;
		const s32 frame = core::clamp(static_cast<s32>(Node->getFrameNr()), 0, last);
		const s32 start = Node->getStartFrame();
		const s32 end = Node->getEndFrame();
		source = AnimatedMesh->getMesh(frame, 255, start, end);
	}
	// With no node, mesh or frames, source stays null and emitFrom returns 0.
	return emitFrom(source, now, count, outArray);
}

} // namespace scene
} // namespace zad
