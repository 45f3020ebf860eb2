/*
 * Implements the per-step update and the attribute round trip of the six stock affectors.
 * Attraction and rotation work from the time since their own previous call, kept in LastTime
 * through elapsedSeconds. Fade-out, gravity, size and spin instead recompute each particle from
 * its birth and death times against `now`, so their results do not build up across steps.
 * Deserialization walks the attributes by position through SequenceReader, in the order
 * serializeAttributes writes them, and returns the index just past the last one read. Size and
 * spin draw a particle's variation with drawVariation on the step where its birthTime equals now.
 */
#include "CParticleAffectors.h"

#include "CParticleEmitterBase.h"
#include "IAttributes.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
//! Seconds since the previous call, and the clock stored for the next one. The first call
//! only starts the clock.
bool elapsedSeconds(u32& lastTime, u32 now, f32& seconds)
{
	// A stored 0 means no earlier call. The first call only records `now` and reports no elapsed
	// time, so nothing moves on it.
	if (lastTime == 0)
	{
		lastTime = now;
		return false;
	}
	// The subtraction is unsigned, so a clock that wrapped still gives the forward difference. For
	// example, lastTime 1000 and now 1250 give 0.25 seconds.
	seconds = static_cast<f32>(now - lastTime) / 1000.0f;
	lastTime = now;
	return true;
}

//! Reads attributes by position while their names follow the expected order.
class SequenceReader
{
public:
	// Index is the position of the next expected attribute. A negative start index makes the first
	// next() fail, so every field keeps its value.
	SequenceReader(io::IAttributes* in, s32 index) : In(in), Index(index), Stopped(false) {}

	// True only while the attribute at Index has this name. After the first mismatch every later
	// call fails too, so the remaining fields keep their current values even if matching names
	// come later.
	bool next(const c8* name)
	{
		if (Stopped)
			return false;
		const c8* actual = Index >= 0 ? In->getAttributeName(Index) : nullptr;
		if (!actual || std::strcmp(actual, name) != 0)
		{
			Stopped = true;
			return false;
		}
		return true;
	}
	// Each read advances Index by one. A field is therefore read only after next() has matched its
	// name, and the index stays put when it has not.
	f32 readFloat() { return In->getAttributeAsFloat(Index++); }
	video::SColor readColor() { return In->getAttributeAsColor(Index++); }
	core::vector3df readVector() { return In->getAttributeAsVector3d(Index++); }
	bool readBool() { return In->getAttributeAsBool(Index++); }
	// The position after the last attribute read, or the start index when nothing matched.
	s32 index() const { return Index; }

private:
	io::IAttributes* In;
	s32 Index;
	bool Stopped;
};

// Spin times beyond this do not fit the signed period arithmetic.
const f32 kMostSpinTime = 2147483520.0f;

// The negated test sends 0, negatives and NaN to 0. Values at or above the bound are clamped to
// it, and the rest are truncated, so 1500.7 becomes 1500.
u32 spinTimeFrom(f32 value)
{
	if (!(value > 0.0f))
		return 0;
	return static_cast<u32>(value < kMostSpinTime ? value : kMostSpinTime);
}
} // namespace

// For example, a variation of 12.5 gives a modulus of 1250. The draw modulo 1250 lies in 0 to
// 1249, which divided by 100 gives 0 to 12.49 percent. NaN and non-positive variations return 0
// before any draw is made.
f32 drawVariation(f32 variation)
{
	if (!(variation > 0.0f))
		return 0.0f;
	const f32 scaled = variation * 100.0f;
	const s32 modulus = scaled >= 2147483520.0f ? 2147483647 : static_cast<s32>(scaled);
	// Below 0.01 percent there is no modulus: such a variation counts as none.
	if (modulus <= 0)
		return 0.0f;
	return static_cast<f32>(os::Randomizer::rand() % modulus) / 100.0f;
}

// ---------------------------------------------------------------------------------------------
// Attraction

CParticleAttractionAffector::CParticleAttractionAffector(const core::vector3df& point, f32 speed, bool attract,
														 bool affectX, bool affectY, bool affectZ)
	: Point(point), Speed(speed), AffectX(affectX), AffectY(affectY), AffectZ(affectZ), Attract(attract), LastTime(0)
{
}

// Moves each particle seconds × Speed units along the unit vector toward Point, or away from it
// when not attracting. Axes whose flag is off are left alone. For example, Speed 10 over 0.1 s is
// a step of 1 unit. The clock is updated before the Enabled check, so it keeps running while
// disabled. After re-enabling, the first step therefore covers only the time since the last call.
void CParticleAttractionAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
	f32 seconds = 0.0f;
	if (!elapsedSeconds(LastTime, now, seconds) || !Enabled || count == 0)
		return;
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particlearray[i];
		core::vector3df step = Point - p.position;
		step.normalize();
		step *= seconds * Speed;
		if (!Attract)
			step = -step;
		if (AffectX)
			p.position.X += step.X;
		if (AffectY)
			p.position.Y += step.Y;
		if (AffectZ)
			p.position.Z += step.Z;
	}
}

// The names and their order must match deserializeAttributes, which stops at the first name out of
// place.
void CParticleAttractionAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addVector3d("Point", Point, false);
	out->addFloat("Speed", Speed, false);
	out->addBool("Attract", Attract, false);
	out->addBool("AffectX", AffectX, false);
	out->addBool("AffectY", AffectY, false);
	out->addBool("AffectZ", AffectZ, false);
}

// Reads the fields in the order they were written. A field missing from the sequence ends the
// read, and it and every field after it keep their values.
s32 CParticleAttractionAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
														io::SAttributeReadWriteOptions*)
{
	SequenceReader reader(in, startIndex);
	if (reader.next("Point"))
		Point = reader.readVector();
	if (reader.next("Speed"))
		Speed = reader.readFloat();
	if (reader.next("Attract"))
		Attract = reader.readBool();
	if (reader.next("AffectX"))
		AffectX = reader.readBool();
	if (reader.next("AffectY"))
		AffectY = reader.readBool();
	if (reader.next("AffectZ"))
		AffectZ = reader.readBool();
	return reader.index();
}

// ---------------------------------------------------------------------------------------------
// Fade-out

CParticleFadeOutAffector::CParticleFadeOutAffector(const video::SColor& targetColor, u32 fadeOutTime)
	: TargetColor(targetColor), FadeOutTime(fadeOutTime ? static_cast<f32>(fadeOutTime) : 1.0f)
{
}

// Recolours only particles within FadeOutTime of their death. Each one is blended from its
// birthColor, not from its current colour, so repeated steps do not compound.
void CParticleFadeOutAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
	if (!Enabled)
		return;
	// Locals: stores into the particles could alias the members, which would be read again.
	const f32 fadeOutTime = FadeOutTime;
	const video::SColor target = TargetColor;
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particlearray[i];
		// Unsigned difference first. A particle whose deathTime has passed wraps to a very large
		// value and is skipped.
		const f32 remaining = static_cast<f32>(p.deathTime - now);
		if (!(remaining < fadeOutTime))
			continue;
		// For example, fadeOutTime 1000 and 250 ms left give t = 0.25, so the colour is 75 percent
		// of the way to the target.
		f32 t = remaining / fadeOutTime;
		t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
		p.color = blendToward(p.birthColor, target, 1.0f - t);
	}
}

void CParticleFadeOutAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addColor("TargetColor", TargetColor, false);
	out->addFloat("FadeOutTime", FadeOutTime, false);
}

s32 CParticleFadeOutAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
													 io::SAttributeReadWriteOptions*)
{
	SequenceReader reader(in, startIndex);
	if (reader.next("TargetColor"))
		TargetColor = reader.readColor();
	if (reader.next("FadeOutTime"))
		FadeOutTime = reader.readFloat();
	return reader.index();
}

// ---------------------------------------------------------------------------------------------
// Gravity

CParticleGravityAffector::CParticleGravityAffector(const core::vector3df& gravity, u32 timeForceLost)
	: TimeForceLost(static_cast<f32>(timeForceLost)), Gravity(gravity)
{
}

// Sets each velocity to a blend of its birthVelocity and Gravity, weighted by the fraction of
// TimeForceLost the particle has lived. The velocity is recomputed from birth each step rather
// than accumulated.
void CParticleGravityAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
	if (!Enabled)
		return;
	const f32 timeForceLost = TimeForceLost;
	const core::vector3df gravity = Gravity;
	// A force lost after no time at all acts at once (the division would give NaN).
	const bool gradual = timeForceLost > 0.0f;
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particlearray[i];
		f32 d = 1.0f;
		if (gradual)
		{
			// For example, TimeForceLost 2000 and an age of 500 give d = 0.25, so the velocity is
			// 0.75 × birth + 0.25 × gravity. From an age of 2000 onward it is all gravity.
			d = static_cast<f32>(now - p.birthTime) / timeForceLost;
			d = d < 0.0f ? 0.0f : (d > 1.0f ? 1.0f : d);
		}
		const f32 w = 1.0f - d;
		p.velocity = p.birthVelocity * w + gravity * (1.0f - w);
	}
}

void CParticleGravityAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addVector3d("Gravity", Gravity, false);
	out->addFloat("TimeForceLost", TimeForceLost, false);
}

s32 CParticleGravityAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
													 io::SAttributeReadWriteOptions*)
{
	SequenceReader reader(in, startIndex);
	if (reader.next("Gravity"))
		Gravity = reader.readVector();
	if (reader.next("TimeForceLost"))
		TimeForceLost = reader.readFloat();
	return reader.index();
}

// ---------------------------------------------------------------------------------------------
// Rotation

CParticleRotationAffector::CParticleRotationAffector(const core::vector3df& speed, const core::vector3df& pivotPoint)
	: PivotPoint(pivotPoint), Speed(speed), LastTime(0)
{
}

// Turns each particle's offset from PivotPoint by seconds × Speed degrees about X, then Y, then Z.
// Each axis with zero speed is skipped. For example, Speed.Y 90 over 0.5 s turns the X–Z plane by
// 45 degrees.
void CParticleRotationAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
	f32 seconds = 0.0f;
	if (!elapsedSeconds(LastTime, now, seconds) || !Enabled || count == 0)
		return;
	for (u32 i = 0; i < count; ++i)
	{
		// Turning the offset instead of the position keeps PivotPoint fixed. The turns are applied
		// in sequence on the same offset, so their order changes the result whenever more than one
		// axis spins.
		core::vector3df r = particlearray[i].position - PivotPoint;
		if (Speed.X != 0.0f)
			turnInPlane(r.Y, r.Z, static_cast<f64>(seconds * Speed.X));
		if (Speed.Y != 0.0f)
			turnInPlane(r.X, r.Z, static_cast<f64>(seconds * Speed.Y));
		if (Speed.Z != 0.0f)
			turnInPlane(r.X, r.Y, static_cast<f64>(seconds * Speed.Z));
		particlearray[i].position = r + PivotPoint;
	}
}

void CParticleRotationAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addVector3d("PivotPoint", PivotPoint, false);
	out->addVector3d("Speed", Speed, false);
}

s32 CParticleRotationAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in,
													  io::SAttributeReadWriteOptions*)
{
	SequenceReader reader(in, startIndex);
	if (reader.next("PivotPoint"))
		PivotPoint = reader.readVector();
	if (reader.next("Speed"))
		Speed = reader.readVector();
	return reader.index();
}

// ---------------------------------------------------------------------------------------------
// Size

CParticleSizeAffector::CParticleSizeAffector(f32 targetSize, f32 variation, u32 growTime, u32 fadeTime)
	: TargetSize(targetSize), Variation(variation), GrowForTime(static_cast<f32>(growTime)),
	  FadeForTime(static_cast<f32>(fadeTime))
{
}

// Full size is targetSize × (1 − sizeVariation / 100). During the first GrowForTime ms the size
// rises linearly from 0, and during the last FadeForTime ms it falls linearly to 0.
void CParticleSizeAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
	if (!Enabled)
		return;
	const f32 targetSize = TargetSize;
	const f32 variation = Variation;
	const f32 growForTime = GrowForTime;
	const f32 fadeForTime = FadeForTime;
	const bool grows = growForTime > 0.0f;
	const bool fades = fadeForTime > 0.0f;
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particlearray[i];
		// Drawn only on the birth step. A particle first seen later keeps the sizeVariation of 0
		// that makeParticle gives it.
		if (p.birthTime == now)
			p.sizeVariation = drawVariation(variation);
		// For example, target 10 with a variation of 20 gives a full size of 8. An age of 250 with
		// GrowForTime 1000 then gives 2.
		const f32 full = targetSize + (p.sizeVariation * targetSize) / -100.0f;
		f32 size = full;
		const f32 age = static_cast<f32>(now - p.birthTime);
		const f32 remaining = static_cast<f32>(p.deathTime - now);
		if (grows && growForTime > age)
			size = full * (age / growForTime);
		// Checked after growing, so when both windows apply the fade value wins.
		if (fades && fadeForTime > remaining)
			size = full * (remaining / fadeForTime);
		p.size = size;
	}
}

void CParticleSizeAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addFloat("TargetSize", TargetSize, false);
	out->addFloat("Variation", Variation, false);
	out->addFloat("GrowForTime", GrowForTime, false);
	out->addFloat("FadeForTime", FadeForTime, false);
}

s32 CParticleSizeAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	SequenceReader reader(in, startIndex);
	if (reader.next("TargetSize"))
		TargetSize = reader.readFloat();
	if (reader.next("Variation"))
		Variation = reader.readFloat();
	if (reader.next("GrowForTime"))
		GrowForTime = reader.readFloat();
	if (reader.next("FadeForTime"))
		FadeForTime = reader.readFloat();
	return reader.index();
}

// ---------------------------------------------------------------------------------------------
// Spin

CParticleSpinAffector::CParticleSpinAffector(u32 spinTime, f32 variation)
	: SpinTime(spinTime ? spinTime : 1000), Variation(variation)
{
}

// Goes through spinTimeFrom, so negatives and NaN become 0 and large values are clamped. This
// differs from the constructor, which turns 0 into 1000.
void CParticleSpinAffector::setSpinTime(f32 spinTime) { SpinTime = spinTimeFrom(spinTime); }

// The angle is the fraction of the current period elapsed, in radians from 0 up to 2π, and is
// rebuilt from the particle's age each step.
void CParticleSpinAffector::affect(u32 now, SParticle* particlearray, u32 count)
{
	if (!Enabled)
		return;
	for (u32 i = 0; i < count; ++i)
	{
		SParticle& p = particlearray[i];
		if (p.birthTime == now)
			p.spinVariation = drawVariation(Variation);
		p.angle = 0.0f;
		const f32 time = static_cast<f32>(SpinTime);
		// For example, SpinTime 1000 with a spinVariation of 10 gives a period of 900. An age of
		// 1350 leaves 450 into the period, which is an angle of π.
		const f32 exact = time + (time * p.spinVariation) / -100.0f;
		// Periods of −1 or less are taken as 0, and values between −1 and 0 truncate to 0. A
		// period of 0 leaves the angle at 0.
		const s32 period = exact >= 2147483520.0f ? 2147483647 : static_cast<s32>(exact > -1.0f ? exact : 0.0f);
		if (period > 0)
		{
			const s32 age = static_cast<s32>(now - p.birthTime);
			p.angle = static_cast<f32>(age % period) / static_cast<f32>(period) * 3.1415927f * 2.0f;
		}
	}
}

// SpinTime is written as a float and read back through spinTimeFrom, so a written value is
// restored unchanged.
void CParticleSpinAffector::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addFloat("SpinTime", static_cast<f32>(SpinTime), false);
	out->addFloat("Variation", Variation, false);
}

s32 CParticleSpinAffector::deserializeAttributes(s32 startIndex, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	SequenceReader reader(in, startIndex);
	if (reader.next("SpinTime"))
		SpinTime = spinTimeFrom(reader.readFloat());
	if (reader.next("Variation"))
		Variation = reader.readFloat();
	return reader.index();
}

} // namespace scene
} // namespace zad
