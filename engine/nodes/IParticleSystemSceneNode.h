/*
 * Declares the interface a particle system node is driven through: a derived node is built with a
 * plain transform and then given its emitter and affectors, made either elsewhere or by the create
 * functions here. Those create functions leave the caller holding its own reference even after the
 * result has been attached through setEmitter or addAffector. getEmitter lends the emitter without
 * a reference, so the pointer is good only while the node keeps that emitter.
 */
#pragma once
// A scene node that runs one stock particle system: one emitter, an ordered list of
// affectors, and every particle drawn as a camera-facing quad in one call.
#include "IParticleAffector.h"
#include "ISceneNode.h"
#include "dimension2d.h"

namespace zad
{
namespace scene
{

// Forward declared so createMeshEmitter can take a mesh pointer without including the mesh header.
class IMesh;

// Every member but the constructor is pure virtual, so nodes come only from a derived class such
// as the CParticleSystemSceneNode the stock node kinds create.
class IParticleSystemSceneNode : public ISceneNode
{
public:
	// Passes the transform straight to ISceneNode; unlike the shadow volume node, no parent or
	// scene manager is given here.
	IParticleSystemSceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
							 const core::vector3df& scale)
		: ISceneNode(id, position, rotation, scale)
	{
	}

	virtual void setParticleSize(const core::dimension2df& size) = 0;
	virtual void setParticlesAreGlobal(bool global) = 0;
	//! No reference added.
	virtual IParticleEmitter* getEmitter() = 0;
	//! Takes a reference; null leaves the node without emitter.
	virtual void setEmitter(IParticleEmitter* emitter) = 0;
	//! Takes a reference and appends the affector.
	virtual void addAffector(IParticleAffector* affector) = 0;
	virtual void removeAllAffectors() = 0;

	// Factories: each returns a new emitter or affector with one reference for the caller,
	// without attaching it.
	virtual IParticleAnimatedMeshSceneNodeEmitter* createAnimatedMeshSceneNodeEmitter(
		IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
		f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minParticlesPerSecond,
		u32 maxParticlesPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees) = 0;
	// The shape emitters below end with the same parameters as the point emitter: rate, start
	// colour and lifetime each as a minimum and a maximum, then the angle in degrees.
	virtual IParticleBoxEmitter* createBoxEmitter(const core::aabbox3df& box, const core::vector3df& direction,
												  u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
												  const video::SColor& minStartColor,
												  const video::SColor& maxStartColor, u32 lifeTimeMin,
												  u32 lifeTimeMax, s32 maxAngleDegrees) = 0;
	virtual IParticleCylinderEmitter* createCylinderEmitter(const core::vector3df& center, f32 radius,
															const core::vector3df& normal, f32 length,
															bool outlineOnly, const core::vector3df& direction,
															u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
															const video::SColor& minStartColor,
															const video::SColor& maxStartColor, u32 lifeTimeMin,
															u32 lifeTimeMax, s32 maxAngleDegrees) = 0;
	// Takes the same parameters as the animated-mesh emitter, with a static IMesh in place of the
	// node.
	virtual IParticleMeshEmitter* createMeshEmitter(IMesh* mesh, bool useNormalDirection,
													const core::vector3df& direction, f32 normalDirectionModifier,
													s32 mbNumber, bool everyMeshVertex, u32 minParticlesPerSecond,
													u32 maxParticlesPerSecond, const video::SColor& minStartColor,
													const video::SColor& maxStartColor, u32 lifeTimeMin,
													u32 lifeTimeMax, s32 maxAngleDegrees) = 0;
	// Returns the base emitter type, while each shape factory returns its own emitter interface.
	virtual IParticleEmitter* createPointEmitter(const core::vector3df& direction, u32 minParticlesPerSecond,
												 u32 maxParticlesPerSecond, const video::SColor& minStartColor,
												 const video::SColor& maxStartColor, u32 lifeTimeMin,
												 u32 lifeTimeMax, s32 maxAngleDegrees) = 0;
	virtual IParticleRingEmitter* createRingEmitter(const core::vector3df& center, f32 radius, f32 ringThickness,
													const core::vector3df& direction, u32 minParticlesPerSecond,
													u32 maxParticlesPerSecond, const video::SColor& minStartColor,
													const video::SColor& maxStartColor, u32 lifeTimeMin,
													u32 lifeTimeMax, s32 maxAngleDegrees) = 0;
	virtual IParticleSphereEmitter* createSphereEmitter(const core::vector3df& center, f32 radius,
														const core::vector3df& direction, u32 minParticlesPerSecond,
														u32 maxParticlesPerSecond,
														const video::SColor& minStartColor,
														const video::SColor& maxStartColor, u32 lifeTimeMin,
														u32 lifeTimeMax, s32 maxAngleDegrees) = 0;
	// Like the emitter factories, the affector factories below attach nothing; each result has to
	// be passed to addAffector to take part.
	virtual IParticleAttractionAffector* createAttractionAffector(const core::vector3df& point, f32 speed,
																  bool attract, bool affectX, bool affectY,
																  bool affectZ) = 0;
	virtual IParticleFadeOutAffector* createFadeOutParticleAffector(const video::SColor& targetColor,
																	u32 timeNeededToFadeOut) = 0;
	virtual IParticleGravityAffector* createGravityAffector(const core::vector3df& gravity, u32 timeForceLost) = 0;
	virtual IParticleRotationAffector* createRotationAffector(const core::vector3df& speed,
															  const core::vector3df& pivotPoint) = 0;
	virtual IParticleSizeAffector* createSizeAffector(f32 targetSize, f32 variation, u32 growTime,
													  u32 fadeTime) = 0;
	virtual IParticleSpinAffector* createSpinAffector(u32 spinTime, f32 variation) = 0;

	virtual u32 getNumberOfParticles() const = 0;
	virtual void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) = 0;
	//! 1 or more: off; below 1 each draw blends the quads' colours toward the fade-out
	//! affector's target.
	virtual void setTransparency(f32 transparency) = 0;
};

} // namespace scene
} // namespace zad
