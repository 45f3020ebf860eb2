#pragma once
// The emission frame every stock emitter shares: the rate drawn between its bounds, the time
// accumulated since the last emission, the random turn of the start direction, the life time
// and the start colour. Every draw comes from the process-wide generator in a fixed order, so
// a run can be replayed from the seed.
#include "IParticleEmitter.h"
#include "IAttributes.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{

//! Turns (a, b) in their plane by whole or fractional degrees: a' = a cos - b sin,
//! b' = a sin + b cos, with the sine and cosine computed in double and used as floats.
void turnInPlane(f32& a, f32& b, f64 degrees);

//! fmodf(r, length) with 0 for a zero length (fmodf would give not-a-number).
f32 remainderIn(f32 value, f32 length);

//! A draw scaled into [0, length) in steps of 0.001: fmodf(r, length * 1000) * 0.001.
f32 scaledRemainder(f32 length);

//! Each channel moved from `from` toward `to` by t: from + t × (to − from) in single precision,
//! stored as 0 below 0, 255 from 255 on, else truncated. The emitters' start colours, the
//! fade-out and the node's transparency all blend this way.
video::SColor blendToward(const video::SColor& from, const video::SColor& to, f32 t);

//! Most records one emission hands out; the node keeps no more than this anyway.
const u32 MAX_PARTICLES_PER_EMISSION = 16250;

template <class Interface>
class CParticleEmitterBase : public Interface
{
public:
	CParticleEmitterBase(const core::vector3df& direction, u32 minPPS, u32 maxPPS, const video::SColor& minColor,
						 const video::SColor& maxColor, u32 minLife, u32 maxLife, s32 maxAngle)
		: Direction(direction), MinParticlesPerSecond(minPPS), MaxParticlesPerSecond(maxPPS),
		  MinStartColor(minColor), MaxStartColor(maxColor), MinLifeTime(minLife), MaxLifeTime(maxLife), Time(0),
		  MaxAngleDegrees(maxAngle)
	{
	}

	void setDirection(const core::vector3df& d) override { Direction = d; }
	void setMinParticlesPerSecond(u32 n) override { MinParticlesPerSecond = n; }
	void setMaxParticlesPerSecond(u32 n) override { MaxParticlesPerSecond = n; }
	void setMinStartColor(const video::SColor& c) override { MinStartColor = c; }
	void setMaxStartColor(const video::SColor& c) override { MaxStartColor = c; }
	const core::vector3df& getDirection() const override { return Direction; }
	u32 getMinParticlesPerSecond() const override { return MinParticlesPerSecond; }
	u32 getMaxParticlesPerSecond() const override { return MaxParticlesPerSecond; }
	const video::SColor& getMinStartColor() const override { return MinStartColor; }
	const video::SColor& getMaxStartColor() const override { return MaxStartColor; }
	u32 getMinLifeTime() const override { return MinLifeTime; }
	u32 getMaxLifeTime() const override { return MaxLifeTime; }
	s32 getMaxAngleDegrees() const override { return MaxAngleDegrees; }

protected:
	//! Adds the elapsed time and draws the rate. False while the interval has not passed;
	//! otherwise the number due (capped when asked), with the accumulated time dropped.
	bool due(u32 elapsed, bool capped, u32& count);
	//! The direction turned by three random angles (no draw when the largest angle is 0).
	core::vector3df startVelocity(const core::vector3df& velocity) const;
	//! Birth and death time, start colour (life and colour draws) and the rest of the record.
	SParticle makeParticle(u32 now, const core::vector3df& position, const core::vector3df& velocity) const;
	//! Writes the common attributes in their order, after the emitter's own first ones.
	void writeCommon(io::IAttributes* out) const;
	//! Reads and repairs the common attributes; the index of "MaxAngleDegrees".
	s32 readCommon(io::IAttributes* in);

	core::vector3df Direction;
	u32 MinParticlesPerSecond;
	u32 MaxParticlesPerSecond;
	video::SColor MinStartColor;
	video::SColor MaxStartColor;
	u32 MinLifeTime;
	u32 MaxLifeTime;
	u32 Time;
	s32 MaxAngleDegrees;
};

} // namespace scene
} // namespace zad
