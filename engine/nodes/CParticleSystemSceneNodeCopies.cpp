// The particle system node's factories, its attribute exchange (which recreates the emitter
// and the affectors from their type names) and its copying.
#include "CParticleSystemSceneNode.h"

#include "CParticleAffectors.h"
#include "CParticleMeshEmitter.h"
#include "CParticleShapeEmitters.h"
#include "IAnimatedMesh.h"
#include "IAnimatedMeshSceneNode.h"
#include "IAttributes.h"
#include "IMeshCache.h"
#include "ISceneManager.h"

#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
// Defaults for emitters rebuilt from a type value. The emitter's own deserializeAttributes then
// overwrites whatever the attributes hold.
const core::vector3df kDefaultDirection(0.0f, 0.03f, 0.0f);
// Start colours for rebuilt emitters run from opaque black to opaque white.
const video::SColor kOpaqueBlack(255, 0, 0, 0);
const video::SColor kOpaqueWhite(255, 255, 255, 255);
const core::vector3df kOrigin(0.0f, 0.0f, 0.0f);

// Attribute flag: end the affector list with an explicit "None" entry.
const s32 kWriteAffectorTerminator = 2;
} // namespace

// ---------------------------------------------------------------------------------------------
// Factories

IParticleAnimatedMeshSceneNodeEmitter* CParticleSystemSceneNode::createAnimatedMeshSceneNodeEmitter(
	IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
	f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minPPS, u32 maxPPS,
	const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
	s32 maxAngleDegrees)
{
	// The create methods pass every argument straight to the concrete constructor. The caller
	// holds the object's one reference and must drop it once the object is attached, as
	// deserializeAttributes and clone do.
	return new CParticleAnimatedMeshSceneNodeEmitter(node, useNormalDirection, direction, normalDirectionModifier,
													 mbNumber, everyMeshVertex, minPPS, maxPPS, minStartColor,
													 maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

IParticleBoxEmitter* CParticleSystemSceneNode::createBoxEmitter(const core::aabbox3df& box,
																const core::vector3df& direction, u32 minPPS,
																u32 maxPPS, const video::SColor& minStartColor,
																const video::SColor& maxStartColor, u32 lifeTimeMin,
																u32 lifeTimeMax, s32 maxAngleDegrees)
{
	return new CParticleBoxEmitter(box, direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin,
								   lifeTimeMax, maxAngleDegrees);
}

IParticleCylinderEmitter* CParticleSystemSceneNode::createCylinderEmitter(
	const core::vector3df& center, f32 radius, const core::vector3df& normal, f32 length, bool outlineOnly,
	const core::vector3df& direction, u32 minPPS, u32 maxPPS, const video::SColor& minStartColor,
	const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
{
	return new CParticleCylinderEmitter(center, radius, normal, length, outlineOnly, direction, minPPS, maxPPS,
										minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

// mesh may be null; createEmitterFromAttributes passes null when no usable mesh was found.
IParticleMeshEmitter* CParticleSystemSceneNode::createMeshEmitter(
	IMesh* mesh, bool useNormalDirection, const core::vector3df& direction, f32 normalDirectionModifier,
	s32 mbNumber, bool everyMeshVertex, u32 minPPS, u32 maxPPS, const video::SColor& minStartColor,
	const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
{
	return new CParticleMeshEmitter(mesh, useNormalDirection, direction, normalDirectionModifier, mbNumber,
									everyMeshVertex, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin,
									lifeTimeMax, maxAngleDegrees);
}

IParticleEmitter* CParticleSystemSceneNode::createPointEmitter(const core::vector3df& direction, u32 minPPS,
															   u32 maxPPS, const video::SColor& minStartColor,
															   const video::SColor& maxStartColor, u32 lifeTimeMin,
															   u32 lifeTimeMax, s32 maxAngleDegrees)
{
	return new CParticlePointEmitter(direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin,
									 lifeTimeMax, maxAngleDegrees);
}

IParticleRingEmitter* CParticleSystemSceneNode::createRingEmitter(
	const core::vector3df& center, f32 radius, f32 ringThickness, const core::vector3df& direction, u32 minPPS,
	u32 maxPPS, const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 lifeTimeMin,
	u32 lifeTimeMax, s32 maxAngleDegrees)
{
	return new CParticleRingEmitter(center, radius, ringThickness, direction, minPPS, maxPPS, minStartColor,
									maxStartColor, lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

IParticleSphereEmitter* CParticleSystemSceneNode::createSphereEmitter(
	const core::vector3df& center, f32 radius, const core::vector3df& direction, u32 minPPS, u32 maxPPS,
	const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
	s32 maxAngleDegrees)
{
	return new CParticleSphereEmitter(center, radius, direction, minPPS, maxPPS, minStartColor, maxStartColor,
									  lifeTimeMin, lifeTimeMax, maxAngleDegrees);
}

IParticleAttractionAffector* CParticleSystemSceneNode::createAttractionAffector(const core::vector3df& point,
																				f32 speed, bool attract,
																				bool affectX, bool affectY,
																				bool affectZ)
{
	return new CParticleAttractionAffector(point, speed, attract, affectX, affectY, affectZ);
}

IParticleFadeOutAffector* CParticleSystemSceneNode::createFadeOutParticleAffector(const video::SColor& targetColor,
																				  u32 timeNeededToFadeOut)
{
	return new CParticleFadeOutAffector(targetColor, timeNeededToFadeOut);
}

IParticleGravityAffector* CParticleSystemSceneNode::createGravityAffector(const core::vector3df& gravity,
																		  u32 timeForceLost)
{
	return new CParticleGravityAffector(gravity, timeForceLost);
}

IParticleRotationAffector* CParticleSystemSceneNode::createRotationAffector(const core::vector3df& speed,
																			const core::vector3df& pivotPoint)
{
	return new CParticleRotationAffector(speed, pivotPoint);
}

IParticleSizeAffector* CParticleSystemSceneNode::createSizeAffector(f32 targetSize, f32 variation, u32 growTime,
																	u32 fadeTime)
{
	return new CParticleSizeAffector(targetSize, variation, growTime, fadeTime);
}

IParticleSpinAffector* CParticleSystemSceneNode::createSpinAffector(u32 spinTime, f32 variation)
{
	return new CParticleSpinAffector(spinTime, variation);
}

// ---------------------------------------------------------------------------------------------
// Attributes

void CParticleSystemSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	// The base node's attributes come first, matching deserializeAttributes. The reader finds the
	// affectors by position after the "Emitter" entry, so the order of everything written here
	// matters.
	ISceneNode::serializeAttributes(out, options);
	out->addBool("GlobalParticles", ParticlesAreGlobal, false);
	out->addFloat("ParticleWidth", ParticleSize.Width, false);
	out->addFloat("ParticleHeight", ParticleSize.Height, false);

	// With no emitter, EPET_COUNT is written. On reading, createEmitterFromAttributes has no case
	// for it and returns null, so the node ends up without an emitter.
	const s32 type = Emitter ? static_cast<s32>(Emitter->getType()) : static_cast<s32>(EPET_COUNT);
	out->addEnum("Emitter", type, ParticleEmitterTypeNames, false);
	if (Emitter && type == EPET_MESH)
	{
		// The mesh travels by the name the mesh cache knows it under.
		const IMesh* mesh = static_cast<IParticleMeshEmitter*>(Emitter)->getMesh();
		// The name stays empty when the emitter has no mesh, there is no scene manager or cache,
		// or the cache does not know the mesh. Reading an empty name back gives a mesh emitter
		// with a null mesh.
		const c8* name = (mesh && SceneManager && SceneManager->getMeshCache())
							 ? SceneManager->getMeshCache()->getMeshFilename(mesh)
							 : nullptr;
		out->addString("Mesh", name ? name : "", false);
	}
	// An animated-mesh emitter cannot be made again from attributes (its node is not named
	// there): its settings would only stand between the entry and the affectors.
	if (Emitter && type != EPET_ANIMATED_MESH)
		Emitter->serializeAttributes(out, options);

	// Each affector is written as an "Affector" enum entry followed directly by its own
	// attributes; the reader relies on this pairing.
	for (core::list<IParticleAffector*>::ConstIterator it = AffectorList.begin(); it != AffectorList.end(); ++it)
	{
		out->addEnum("Affector", static_cast<s32>((*it)->getType()), ParticleAffectorTypeNames, false);
		(*it)->serializeAttributes(out, nullptr);
	}
	// On reading, this "None" entry makes createAffectorOfType return null, so it is stepped over
	// like any unknown affector type.
	if (options && (options->Flags & kWriteAffectorTerminator))
		out->addEnum("Affector", static_cast<s32>(EPAT_NONE), ParticleAffectorTypeNames, false);
}

IParticleEmitter* CParticleSystemSceneNode::createEmitterFromAttributes(s32 type, io::IAttributes* in)
{
	// Used only by the box case.
	const core::aabbox3df defaultBox(-10, 0, -10, 5, 30, 10);
	switch (type)
	{
	case EPET_POINT:
		// Every rebuilt emitter starts at 5 to 10 particles per second, lifetimes of 2000 to 4000
		// ms and a maximum angle of 0. Its deserializeAttributes replaces these.
		return createPointEmitter(kDefaultDirection, 5, 10, kOpaqueBlack, kOpaqueWhite, 2000, 4000, 0);
	case EPET_BOX:
		return createBoxEmitter(defaultBox, kDefaultDirection, 5, 10, kOpaqueBlack, kOpaqueWhite, 2000, 4000, 0);
	case EPET_CYLINDER:
		return createCylinderEmitter(kOrigin, 10.0f, core::vector3df(0, 1, 0), 10.0f, false, kDefaultDirection, 5,
									 10, kOpaqueBlack, kOpaqueWhite, 2000, 4000, 0);
	case EPET_RING:
		return createRingEmitter(kOrigin, 10.0f, 2.0f, kDefaultDirection, 5, 10, kOpaqueBlack, kOpaqueWhite, 2000,
								 4000, 0);
	case EPET_SPHERE:
		return createSphereEmitter(kOrigin, 10.0f, kDefaultDirection, 5, 10, kOpaqueBlack, kOpaqueWhite, 2000,
								   4000, 0);
	case EPET_MESH:
	{
		IMesh* mesh = nullptr;
		// The mesh is looked up by the name serializeAttributes wrote. An empty name, no scene
		// manager, no mesh or a mesh with zero frames all leave mesh null.
		const core::stringc name = in->getAttributeAsString("Mesh");
		if (name.size() && SceneManager)
		{
			IAnimatedMesh* animated = SceneManager->getMesh(name.c_str());
			if (animated && animated->getFrameCount() > 0)
				mesh = animated->getMesh(0, 255, -1, -1);
		}
		return createMeshEmitter(mesh, false, kDefaultDirection, 100.0f, -1, false, 5, 10, kOpaqueBlack,
								 kOpaqueWhite, 2000, 4000, 0);
	}
	// EPET_ANIMATED_MESH lands here because its scene node cannot be named in attributes, as do
	// EPET_COUNT and unknown values.
	default:
		return nullptr;
	}
}

IParticleAffector* CParticleSystemSceneNode::createAffectorOfType(s32 type)
{
	switch (type)
	{
	case EPAT_ATTRACT:
		// Defaults only; the affector's own deserializeAttributes then overwrites them from the
		// attributes that follow its entry.
		return createAttractionAffector(kOrigin, 1.0f, true, true, true, true);
	case EPAT_FADE_OUT:
		return createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000);
	case EPAT_GRAVITY:
		return createGravityAffector(core::vector3df(0.0f, -0.03f, 0.0f), 1000);
	case EPAT_ROTATE:
		return createRotationAffector(core::vector3df(5.0f, 5.0f, 5.0f), kOrigin);
	case EPAT_SCALE:
		return createSizeAffector(1.0f, 0.0f, 1000, 0);
	case EPAT_SPIN:
		return createSpinAffector(1000, 0.0f);
	default:
		// EPAT_NONE, the terminator written by serializeAttributes, lands here as well.
		return nullptr;
	}
}

void CParticleSystemSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	// The base node first, matching the order serializeAttributes writes.
	ISceneNode::deserializeAttributes(in, options);
	ParticlesAreGlobal = in->getAttributeAsBool("GlobalParticles");
	ParticleSize.Width = in->getAttributeAsFloat("ParticleWidth");
	ParticleSize.Height = in->getAttributeAsFloat("ParticleHeight");

	// Without an "Emitter" entry the current emitter and affectors are kept. Only the base
	// attributes, the size and the global flag above are applied.
	const s32 emitterIndex = in->findAttribute("Emitter");
	if (emitterIndex < 0)
		return;
	// Clears the old emitter first, so a type that cannot be rebuilt leaves the node with none
	// instead of the previous one.
	setEmitter(nullptr);
	IParticleEmitter* emitter =
		createEmitterFromAttributes(in->getAttributeAsEnumeration("Emitter", ParticleEmitterTypeNames), in);
	// Without an emitter the affectors follow the "Emitter" entry itself.
	s32 index = emitterIndex + 1;
	if (emitter)
	{
		setEmitter(emitter);
		emitter->drop();
		// The emitter reads its settings starting at index 0 and reports where they ended; the
		// scan for affectors starts one past that.
		index = emitter->deserializeAttributes(0, in, nullptr) + 1;
	}

	// Affectors are replaced wholesale, even when none follow in the attributes.
	removeAllAffectors();
	const s32 count = static_cast<s32>(in->getAttributeCount());
	// Reads consecutive "Affector" entries and stops at the first entry with any other name. The
	// index >= 0 test stops the scan if the emitter reported a negative position.
	while (index >= 0 && index < count)
	{
		const c8* name = in->getAttributeName(index);
		if (!name || std::strcmp(name, "Affector") != 0)
			break;
		IParticleAffector* affector =
			createAffectorOfType(in->getAttributeAsEnumeration(index, ParticleAffectorTypeNames));
		// Stepping past the "Affector" entry comes before the null check, so a "None" or unknown
		// type is skipped and the loop cannot stall on it.
		++index;
		if (!affector)
			continue;
		const s32 next = affector->deserializeAttributes(index, in, options);
		// An affector consumes at least nothing; never step back.
		index = next > index ? next : index;
		// The node keeps the affector after this, and the local reference from
		// createAffectorOfType is given back.
		addAffector(affector);
		affector->drop();
	}
}

// ---------------------------------------------------------------------------------------------
// Copying

IParticleEmitter* CParticleSystemSceneNode::copyEmitter(IParticleEmitter* e)
{
	// A null source gives a null copy, and clone then leaves the new node with no emitter.
	if (!e)
		return nullptr;
	// The settings every emitter type has are read once here. The shape-specific ones are read per
	// case after a cast chosen by getType.
	const core::vector3df& d = e->getDirection();
	const u32 minPPS = e->getMinParticlesPerSecond();
	const u32 maxPPS = e->getMaxParticlesPerSecond();
	const video::SColor& minColor = e->getMinStartColor();
	const video::SColor& maxColor = e->getMaxStartColor();
	const u32 minLife = e->getMinLifeTime();
	const u32 maxLife = e->getMaxLifeTime();
	const s32 angle = e->getMaxAngleDegrees();
	switch (e->getType())
	{
	case EPET_POINT:
		return createPointEmitter(d, minPPS, maxPPS, minColor, maxColor, minLife, maxLife, angle);
	case EPET_BOX:
		return createBoxEmitter(static_cast<IParticleBoxEmitter*>(e)->getBox(), d, minPPS, maxPPS, minColor,
								maxColor, minLife, maxLife, angle);
	case EPET_CYLINDER:
	{
		IParticleCylinderEmitter* c = static_cast<IParticleCylinderEmitter*>(e);
		return createCylinderEmitter(c->getCenter(), c->getRadius(), c->getNormal(), c->getLength(),
									 c->getOutlineOnly(), d, minPPS, maxPPS, minColor, maxColor, minLife, maxLife,
									 angle);
	}
	case EPET_RING:
	{
		IParticleRingEmitter* r = static_cast<IParticleRingEmitter*>(e);
		return createRingEmitter(r->getCenter(), r->getRadius(), r->getRingThickness(), d, minPPS, maxPPS, minColor,
								 maxColor, minLife, maxLife, angle);
	}
	case EPET_SPHERE:
	{
		IParticleSphereEmitter* s = static_cast<IParticleSphereEmitter*>(e);
		return createSphereEmitter(s->getCenter(), s->getRadius(), d, minPPS, maxPPS, minColor, maxColor, minLife,
								   maxLife, angle);
	}
	case EPET_MESH:
	{
		IParticleMeshEmitter* m = static_cast<IParticleMeshEmitter*>(e);
		// The same mesh pointer is handed to the new emitter; no mesh is created here.
		return createMeshEmitter(const_cast<IMesh*>(m->getMesh()), m->isUsingNormalDirection(), d,
								 m->getNormalDirectionModifier(), m->getMBNumber(), m->getEveryMeshVertex(), minPPS,
								 maxPPS, minColor, maxColor, minLife, maxLife, angle);
	}
	case EPET_ANIMATED_MESH:
	{
		// The copy follows a copy of the node: the emitter holds the only reference to it.
		IParticleAnimatedMeshSceneNodeEmitter* a = static_cast<IParticleAnimatedMeshSceneNodeEmitter*>(e);
		IAnimatedMeshSceneNode* source = const_cast<IAnimatedMeshSceneNode*>(a->getAnimatedMeshSceneNode());
		ISceneNode* node = source ? source->clone() : nullptr;
		IParticleEmitter* copy = createAnimatedMeshSceneNodeEmitter(
			static_cast<IAnimatedMeshSceneNode*>(node), a->isUsingNormalDirection(), d,
			a->getNormalDirectionModifier(), a->getMBNumber(), a->getEveryMeshVertex(), minPPS, maxPPS, minColor,
			maxColor, minLife, maxLife, angle);
		// node is null when the source emitter had no scene node; otherwise the local reference
		// from clone is released once the emitter has been built.
		if (node)
			node->drop();
		return copy;
	}
	// Unhandled types give null, so the copied node has no emitter.
	default:
		return nullptr;
	}
}

ISceneNode* CParticleSystemSceneNode::clone()
{
	// The constructor takes Euler angles: the rotation goes there and back.
	core::vector3df euler;
	Rotation.toEuler(euler);
	// No default emitter is made, because the emitter is copied below; the ID, position and scale
	// carry over directly.
	CParticleSystemSceneNode* copy = new CParticleSystemSceneNode(false, ID, Position, euler, Scale);
	// The base scene node's state is copied before the particle-specific fields below.
	copy->cloneMembers(this);
	// Only the buffer's material is copied; this method does not copy the live particles or the
	// quads.
	copy->Buffer->Material = Buffer->Material;
	// The same affector pointers are handed to the copy's addAffector; no new affectors are
	// created here.
	for (core::list<IParticleAffector*>::Iterator it = AffectorList.begin(); it != AffectorList.end(); ++it)
		copy->addAffector(*it);
	copy->ParticleSize = ParticleSize;
	copy->LastEmitTime = LastEmitTime;
	copy->ParticlesAreGlobal = ParticlesAreGlobal;
	// The emitter is rebuilt by type through copyEmitter, and the local reference is dropped once
	// the copy holds it.
	IParticleEmitter* emitter = copyEmitter(Emitter);
	if (emitter)
	{
		copy->setEmitter(emitter);
		emitter->drop();
	}
	return copy;
}

} // namespace scene
} // namespace zad
