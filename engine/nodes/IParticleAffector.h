/*
 * Declares the particle affector base and one interface per stock affector kind. The base holds
 * only an Enabled flag, true from construction, with virtual accessors. Subclasses supply affect
 * and getType. Each derived interface fixes getType to its own E_PARTICLE_AFFECTOR_TYPE code, so a
 * caller holding the base can switch on the code and cast to the matching interface.
 */
#pragma once
// Changes a node's particles in place once per simulation step; never adds or removes any.
// One affector may serve several nodes.
#include "IParticleEmitter.h"

namespace zad
{
namespace scene
{

class IParticleAffector : public virtual io::IAttributeExchangingObject
{
public:
	// Affectors start enabled.
	IParticleAffector() : Enabled(true) {}

	using io::IAttributeExchangingObject::deserializeAttributes;

	// Receives the step's time and count particle records to change in place.
	virtual void affect(u32 now, SParticle* particlearray, u32 count) = 0;
	// Only stores the flag; the base itself never reads it.
	virtual void setEnabled(bool enabled) { Enabled = enabled; }
	virtual bool getEnabled() const { return Enabled; }
	//! Reads the affector's attributes by position from startIndex; the index of the first
	//! attribute not consumed.
	virtual s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
									  io::SAttributeReadWriteOptions* options = nullptr)
	{
		(void)startIndex;
		(void)in;
		(void)options;
		return 0;
	}
	// Pure here; each interface below overrides it with a fixed code.
	virtual E_PARTICLE_AFFECTOR_TYPE getType() const = 0;

protected:
	bool Enabled;
};

class IParticleAttractionAffector : public IParticleAffector
{
public:
	virtual void setPoint(const core::vector3df& point) = 0;
	virtual void setAttract(bool attract) = 0;
	virtual void setAffectX(bool affect) = 0;
	virtual void setAffectY(bool affect) = 0;
	virtual void setAffectZ(bool affect) = 0;
	virtual const core::vector3df& getPoint() const = 0;
	virtual bool getAttract() const = 0;
	virtual bool getAffectX() const = 0;
	virtual bool getAffectY() const = 0;
	virtual bool getAffectZ() const = 0;
	// Lets callers identify an attraction affector through the base.
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ATTRACT; }
};

class IParticleFadeOutAffector : public IParticleAffector
{
public:
	virtual void setTargetColor(const video::SColor& targetColor) = 0;
	virtual void setFadeOutTime(f32 fadeOutTime) = 0;
	virtual const video::SColor& getTargetColor() const = 0;
	virtual f32 getFadeOutTime() const = 0;
	// A fade-out affector reports EPAT_FADE_OUT.
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_FADE_OUT; }
};

class IParticleGravityAffector : public IParticleAffector
{
public:
	virtual void setTimeForceLost(f32 timeForceLost) = 0;
	virtual void setGravity(const core::vector3df& gravity) = 0;
	virtual f32 getTimeForceLost() const = 0;
	virtual const core::vector3df& getGravity() const = 0;
	// A gravity affector reports EPAT_GRAVITY.
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_GRAVITY; }
};

class IParticleRotationAffector : public IParticleAffector
{
public:
	virtual void setPivotPoint(const core::vector3df& point) = 0;
	virtual void setSpeed(const core::vector3df& speed) = 0;
	virtual const core::vector3df& getPivotPoint() const = 0;
	virtual const core::vector3df& getSpeed() const = 0;
	// A rotation affector reports EPAT_ROTATE.
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_ROTATE; }
};

class IParticleSizeAffector : public IParticleAffector
{
public:
	virtual void setTargetSize(f32 size) = 0;
	virtual void setVariation(f32 variation) = 0;
	virtual void setGrowForTime(f32 time) = 0;
	virtual void setFadeForTime(f32 time) = 0;
	virtual f32 getTargetSize() const = 0;
	virtual f32 getVariation() const = 0;
	virtual f32 getGrowForTime() const = 0;
	virtual f32 getFadeForTime() const = 0;
	// The size interface reports EPAT_SCALE, not a code named after size.
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SCALE; }
};

class IParticleSpinAffector : public IParticleAffector
{
public:
	virtual void setSpinTime(f32 spinTime) = 0;
	virtual void setVariation(f32 variation) = 0;
	virtual f32 getSpinTime() const = 0;
	virtual f32 getVariation() const = 0;
	// A spin affector reports EPAT_SPIN.
	E_PARTICLE_AFFECTOR_TYPE getType() const override { return EPAT_SPIN; }
};

} // namespace scene
} // namespace zad
