/*
 * Declares the five shape emitters. Each derives from CParticleEmitterBase over its own interface
 * and overrides emitt and the attribute pair. Setters only store values; emitt reads them fresh at
 * every emission, so a change takes effect at the next emission. Each emitter except the point one
 * keeps a Particles array that it refills on every emission and hands out by pointer.
 */
#pragma once
// Emitters that start particles from a simple shape: a point, an axis-aligned box, a sphere, a
// cylinder and a ring. Offsets from the centre go along one axis and are then turned, so every
// particle starts inside its shape; a zero size puts particles on the centre.
#include "CParticleEmitterBase.h"

namespace zad
{
namespace scene
{

// Emits one particle per due step, always from the same record.
class CParticlePointEmitter : public CParticleEmitterBase<IParticleEmitter>
{
public:
	CParticlePointEmitter(const core::vector3df& direction, u32 minPPS, u32 maxPPS, video::SColor minStartColor,
						  video::SColor maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees);

	// Returns 0 or 1, and outArray points at the member Particle.
	s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleEmitter::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	// The single record handed to callers; it is rewritten on each emission.
	SParticle Particle;
};

class CParticleBoxEmitter : public CParticleEmitterBase<IParticleBoxEmitter>
{
public:
	CParticleBoxEmitter(const core::aabbox3df& box, const core::vector3df& direction, u32 minPPS, u32 maxPPS,
						video::SColor minStartColor, video::SColor maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
						s32 maxAngleDegrees);

	s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
	// No check is made here, although deserializing forces positive half extents.
	void setBox(const core::aabbox3df& box) override { Box = box; }
	const core::aabbox3df& getBox() const override { return Box; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleEmitter::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	// Refilled on each emission; the pointer handed out is valid until the next one.
	core::array<SParticle> Particles;
	// Serialized as half extents plus centre rather than as the two corners.
	core::aabbox3df Box;
};

class CParticleSphereEmitter : public CParticleEmitterBase<IParticleSphereEmitter>
{
public:
	CParticleSphereEmitter(const core::vector3df& center, f32 radius, const core::vector3df& direction, u32 minPPS,
						   u32 maxPPS, const video::SColor& minStartColor, const video::SColor& maxStartColor,
						   u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees);

	// Starts particles around Center within Radius.
	s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
	void setCenter(const core::vector3df& center) override { Center = center; }
	void setRadius(f32 radius) override { Radius = radius; }
	const core::vector3df& getCenter() const override { return Center; }
	f32 getRadius() const override { return Radius; }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleEmitter::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;
private:
	core::array<SParticle> Particles;
	core::vector3df Center;
	f32 Radius;
};

class CParticleCylinderEmitter : public CParticleEmitterBase<IParticleCylinderEmitter>
{
public:
	CParticleCylinderEmitter(const core::vector3df& center, f32 radius, const core::vector3df& normal, f32 length,
							 bool outlineOnly, const core::vector3df& direction, u32 minPPS, u32 maxPPS,
							 const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 lifeTimeMin,
							 u32 lifeTimeMax, s32 maxAngleDegrees);

	s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
	void setCenter(const core::vector3df& center) override { Center = center; }
	// The normal is not normalised; its length scales the offset along the axis.
	void setNormal(const core::vector3df& normal) override { Normal = normal; }
	void setRadius(f32 radius) override { Radius = radius; }
	void setLength(f32 length) override { Length = length; }
	// When true, particles start exactly at Radius from the axis instead of anywhere within it.
	void setOutlineOnly(bool outlineOnly) override { OutlineOnly = outlineOnly; }
	const core::vector3df& getCenter() const override { return Center; }
	const core::vector3df& getNormal() const override { return Normal; }
	f32 getRadius() const override { return Radius; }
	f32 getLength() const override { return Length; }
	bool getOutlineOnly() const override { return OutlineOnly; }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleEmitter::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;
private:
	core::array<SParticle> Particles;
	core::vector3df Center;
	core::vector3df Normal;
	f32 Radius;
	// Each particle's offset along Normal is drawn from this length.
	f32 Length;
	bool OutlineOnly;
};

class CParticleRingEmitter : public CParticleEmitterBase<IParticleRingEmitter>
{
public:
	CParticleRingEmitter(const core::vector3df& center, f32 radius, f32 ringThickness,
						 const core::vector3df& direction, u32 minPPS, u32 maxPPS,
						 const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 lifeTimeMin,
						 u32 lifeTimeMax, s32 maxAngleDegrees);

	s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
	void setCenter(const core::vector3df& center) override { Center = center; }
	void setRadius(f32 radius) override { Radius = radius; }
	// The whole width of the band: particles spread up to half of it inside and outside Radius.
	void setRingThickness(f32 thickness) override { RingThickness = thickness; }
	const core::vector3df& getCenter() const override { return Center; }
	f32 getRadius() const override { return Radius; }
	f32 getRingThickness() const override { return RingThickness; }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleEmitter::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;
private:
	core::array<SParticle> Particles;
	core::vector3df Center;
	f32 Radius;
	// Half of this value is the spread on each side of Radius.
	f32 RingThickness;
};

} // namespace scene
} // namespace zad
