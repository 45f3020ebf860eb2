/*
 * Declares the concrete affector classes behind their interfaces. Each keeps its parameters as
 * plain fields with inline setters and getters, so a change takes effect on the next affect call.
 * Times are held as f32 milliseconds, except SpinTime, which is a whole u32 count. Every class
 * brings the base's other deserializeAttributes overloads into view beside its index-taking
 * override. drawVariation is declared here for the size and spin affectors.
 */
#pragma once
// The six stock affectors: attraction to a point, fading to a colour, gravity, rotation about a
// pivot, growing and shrinking, and spinning. Each changes the node's particles in place once
// per step and does nothing while disabled.
#include "IParticleAffector.h"

namespace zad
{
namespace scene
{

// Keeps its own clock in LastTime, so its movement depends on how often affect is called, not on
// particle ages.
class CParticleAttractionAffector : public IParticleAttractionAffector
{
public:
	// LastTime starts at 0, so the first affect call only starts the clock.
	CParticleAttractionAffector(const core::vector3df& point, f32 speed, bool attract, bool affectX, bool affectY,
								bool affectZ);

	void affect(u32 now, SParticle* particlearray, u32 count) override;
	void setPoint(const core::vector3df& point) override { Point = point; }
	void setAttract(bool attract) override { Attract = attract; }
	void setAffectX(bool affect) override { AffectX = affect; }
	void setAffectY(bool affect) override { AffectY = affect; }
	void setAffectZ(bool affect) override { AffectZ = affect; }
	const core::vector3df& getPoint() const override { return Point; }
	bool getAttract() const override { return Attract; }
	bool getAffectX() const override { return AffectX; }
	bool getAffectY() const override { return AffectY; }
	bool getAffectZ() const override { return AffectZ; }
	// Not part of the interface, so the speed is reachable only through this concrete type.
	void setSpeed(f32 speed) { Speed = speed; }
	f32 getSpeed() const { return Speed; }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleAffector::deserializeAttributes;
	// Returns the attribute index after the last field read.
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;
private:
	core::vector3df Point;
	//! Units per second.
	f32 Speed;
	bool AffectX;
	bool AffectY;
	bool AffectZ;
	bool Attract;
	// The `now` of the previous affect call, or 0 before the first.
	u32 LastTime;
};

class CParticleFadeOutAffector : public IParticleFadeOutAffector
{
public:
	//! A fade-out time of 0 becomes 1 millisecond.
	CParticleFadeOutAffector(const video::SColor& targetColor, u32 fadeOutTime);

	void affect(u32 now, SParticle* particlearray, u32 count) override;
	void setTargetColor(const video::SColor& targetColor) override { TargetColor = targetColor; }
	// No guard here, unlike the constructor. With 0, the remaining time, which is never negative,
	// is never below it, so no particle fades.
	void setFadeOutTime(f32 fadeOutTime) override { FadeOutTime = fadeOutTime; }
	const video::SColor& getTargetColor() const override { return TargetColor; }
	f32 getFadeOutTime() const override { return FadeOutTime; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleAffector::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	video::SColor TargetColor;
	// Milliseconds before death at which fading starts.
	f32 FadeOutTime;
};

class CParticleGravityAffector : public IParticleGravityAffector
{
public:
	CParticleGravityAffector(const core::vector3df& gravity, u32 timeForceLost);

	void affect(u32 now, SParticle* particlearray, u32 count) override;
	// Zero or less makes each particle take Gravity as its velocity at once.
	void setTimeForceLost(f32 timeForceLost) override { TimeForceLost = timeForceLost; }
	void setGravity(const core::vector3df& gravity) override { Gravity = gravity; }
	f32 getTimeForceLost() const override { return TimeForceLost; }
	const core::vector3df& getGravity() const override { return Gravity; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleAffector::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	// Milliseconds of age over which the velocity moves from birthVelocity to Gravity.
	f32 TimeForceLost;
	//! The velocity reached once the force is lost, units per millisecond.
	core::vector3df Gravity;
};

class CParticleRotationAffector : public IParticleRotationAffector
{
public:
	// Speed is in degrees per second and LastTime starts at 0, so the first affect call only
	// starts the clock.
	CParticleRotationAffector(const core::vector3df& speed, const core::vector3df& pivotPoint);

	void affect(u32 now, SParticle* particlearray, u32 count) override;
	void setPivotPoint(const core::vector3df& point) override { PivotPoint = point; }
	void setSpeed(const core::vector3df& speed) override { Speed = speed; }
	const core::vector3df& getPivotPoint() const override { return PivotPoint; }
	const core::vector3df& getSpeed() const override { return Speed; }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleAffector::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;
private:
	core::vector3df PivotPoint;
	//! Degrees per second about X, Y and Z.
	core::vector3df Speed;
	// The `now` of the previous affect call, or 0 before the first.
	u32 LastTime;
};

class CParticleSizeAffector : public IParticleSizeAffector
{
public:
	// growTime and fadeTime are milliseconds, converted to float. A value of 0 turns that phase
	// off.
	CParticleSizeAffector(f32 targetSize, f32 variation, u32 growTime, u32 fadeTime);

	void affect(u32 now, SParticle* particlearray, u32 count) override;
	void setTargetSize(f32 size) override { TargetSize = size; }
	void setVariation(f32 variation) override { Variation = variation; }
	void setGrowForTime(f32 time) override { GrowForTime = time; }
	void setFadeForTime(f32 time) override { FadeForTime = time; }
	f32 getTargetSize() const override { return TargetSize; }
	f32 getVariation() const override { return Variation; }
	f32 getGrowForTime() const override { return GrowForTime; }
	f32 getFadeForTime() const override { return FadeForTime; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleAffector::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	f32 TargetSize;
	// Upper bound, in percent, of the random shrink drawn per particle at birth.
	f32 Variation;
	// Milliseconds from birth during which the size grows from 0. Zero or less skips growing.
	f32 GrowForTime;
	// Milliseconds before death during which the size shrinks to 0. Zero or less skips shrinking.
	f32 FadeForTime;
};

class CParticleSpinAffector : public IParticleSpinAffector
{
public:
	//! A spin time of 0 becomes 1000 milliseconds.
	CParticleSpinAffector(u32 spinTime, f32 variation);

	void affect(u32 now, SParticle* particlearray, u32 count) override;
	// Defined out of line because it clamps through spinTimeFrom.
	void setSpinTime(f32 spinTime) override;
	void setVariation(f32 variation) override { Variation = variation; }
	// Returns the stored whole milliseconds, so a fractional value passed to setSpinTime comes
	// back truncated.
	f32 getSpinTime() const override { return static_cast<f32>(SpinTime); }
	f32 getVariation() const override { return Variation; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleAffector::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;

private:
	// Milliseconds per full turn before variation. A value of 0 leaves every angle at 0.
	u32 SpinTime;
	// Upper bound, in percent, of the random shortening of each particle's period.
	f32 Variation;
};

//! The percentage a particle falls short of its full value, drawn once at its birth: the draw
//! modulo variation × 100, over 100. Variations that leave no modulus draw nothing and give 0.
f32 drawVariation(f32 variation);

} // namespace scene
} // namespace zad
