/*
 * Holds the shared maths helpers and the emitter base's rate, start direction, particle record and
 * attribute code. The template is instantiated at the end for seven emitter interfaces, so its
 * members can be defined here rather than in the header. Every random value comes from
 * os::Randomizer::rand in the order these functions draw.
 */
#include "CParticleEmitterBase.h"

#include "os.h"

#include <cmath>

namespace zad
{
namespace scene
{

namespace
{
const f64 kDegreesToRadians = 0.017453292519943295;

// n must not be 0. The shown callers pass 100, or a difference of bounds only when those bounds
// differ.
u32 drawBelow(u32 n) { return static_cast<u32>(os::Randomizer::rand()) % n; }

// For example, from 200 to 100 with t 0.25 gives 175. Results outside 0 to 255 are clamped before
// being stored.
u32 blendChannel(u32 from, u32 to, f32 t)
{
	const f32 c = static_cast<f32>(from) + t * (static_cast<f32>(to) - static_cast<f32>(from));
	if (c < 0.0f)
		return 0;
	if (c >= 255.0f)
		return 255;
	return static_cast<u32>(c);
}
} // namespace

video::SColor blendToward(const video::SColor& from, const video::SColor& to, f32 t)
{
	return video::SColor(blendChannel(from.getAlpha(), to.getAlpha(), t), blendChannel(from.getRed(), to.getRed(), t),
						 blendChannel(from.getGreen(), to.getGreen(), t), blendChannel(from.getBlue(), to.getBlue(), t));
}

// The original a is kept in a0 because a is overwritten before b's formula uses it.
void turnInPlane(f32& a, f32& b, f64 degrees)
{
	const f64 radians = degrees * kDegreesToRadians;
	const f32 s = static_cast<f32>(std::sin(radians));
	const f32 c = static_cast<f32>(std::cos(radians));
	const f32 a0 = a;
	a = a0 * c - b * s;
	b = a0 * s + b * c;
}

// The result takes the sign of value, following std::fmod.
f32 remainderIn(f32 value, f32 length) { return length == 0.0f ? 0.0f : std::fmod(value, length); }

// For example, a length of 2 gives fmod(r, 2000) × 0.001, which lies in [0, 2).
f32 scaledRemainder(f32 length)
{
	const f32 r = static_cast<f32>(os::Randomizer::rand());
	return remainderIn(r, length * 1000.0f) * 0.001f;
}

// A new rate is drawn on every call, even when nothing is due. For example, a fixed rate of 10
// gives a 100 ms interval. Time 350 then gives 350 / 100 + 0.5 = 4 particles, while exactly 100 ms
// gives none, since the time must exceed the interval.
template <class I> bool CParticleEmitterBase<I>::due(u32 elapsed, bool capped, u32& count)
{
	Time += elapsed;
	f32 rate = static_cast<f32>(MinParticlesPerSecond);
	if (MaxParticlesPerSecond != MinParticlesPerSecond)
		rate = static_cast<f32>(MinParticlesPerSecond) +
			   static_cast<f32>(drawBelow(MaxParticlesPerSecond - MinParticlesPerSecond));
	const f32 interval = 1000.0f / rate;
	if (!(static_cast<f32>(Time) > interval))
		return false;
	const f32 exact = static_cast<f32>(Time) / interval + 0.5f;
	// Clamped before the conversion, so a very large quotient cannot overflow the integer type.
	u64 n = exact >= 4294967295.0f ? 0xFFFFFFFFull : static_cast<u64>(exact);
	if (capped && n > 2ull * MaxParticlesPerSecond)
		n = 2ull * MaxParticlesPerSecond;
	if (n > MAX_PARTICLES_PER_EMISSION)
		n = MAX_PARTICLES_PER_EMISSION;
	count = static_cast<u32>(n);
	// The whole accumulated time is dropped, not just the part used, so any leftover fraction of
	// an interval is lost.
	Time = 0;
	return true;
}

// For a positive bound M, each angle lies in −M to M − 1 degrees. With M 30, for instance, the
// draw modulo 60, minus 30, gives −30 to 29. The three turns are applied in the X–Y, Y–Z and X–Z
// planes, in that order.
template <class I> core::vector3df CParticleEmitterBase<I>::startVelocity(const core::vector3df& velocity) const
{
	core::vector3df v = velocity;
	if (MaxAngleDegrees == 0)
		return v;
	// Signed arithmetic keeps a negative bound's angles at |M| .. 3|M| - 1.
	const s64 span = 2 * static_cast<s64>(MaxAngleDegrees);
	s64 angles[3];
	for (s64& a : angles)
		a = static_cast<s64>(os::Randomizer::rand()) % span - MaxAngleDegrees;
	turnInPlane(v.X, v.Y, static_cast<f64>(angles[0]));
	turnInPlane(v.Y, v.Z, static_cast<f64>(angles[1]));
	turnInPlane(v.X, v.Z, static_cast<f64>(angles[2]));
	return v;
}

template <class I>
SParticle CParticleEmitterBase<I>::makeParticle(u32 now, const core::vector3df& position,
											 const core::vector3df& velocity) const
{
	SParticle p;
	p.position = position;
	p.velocity = velocity;
	p.birthVelocity = velocity;
	p.birthTime = now;
	// For example, life bounds of 1000 and 1500 put death 1000 to 1499 ms after birth. With equal
	// bounds there is no draw.
	p.deathTime = now + MaxLifeTime;
	if (MaxLifeTime != MinLifeTime)
		p.deathTime = now + MinLifeTime + drawBelow(MaxLifeTime - MinLifeTime);
	// The draw lies in 0 to 99, so v is 0 to 0.99 and t is 0.01 to 1. A draw of 25, for example,
	// gives t 0.75 toward MaxStartColor.
	f32 v = static_cast<f32>(drawBelow(100)) / 100.0f;
	v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
	const f32 t = 1.0f - v;
	p.color = blendToward(MinStartColor, MaxStartColor, t);
	// The fade-out affector blends from this stored colour on every step.
	p.birthColor = p.color;
	// Size, angle and both variations start at 0. The size and spin affectors fill them in on the
	// birth step.
	p.size = 0.0f;
	p.sizeVariation = 0.0f;
	p.angle = 0.0f;
	p.spinVariation = 0.0f;
	return p;
}

// Each common attribute is written under its own name. readCommon reads them back by name, so only
// the emitter's own attributes depend on position.
template <class I> void CParticleEmitterBase<I>::writeCommon(io::IAttributes* out) const
{
	out->addVector3d("Direction", Direction, false);
	out->addInt("MinParticlesPerSecond", static_cast<s32>(MinParticlesPerSecond), false);
	out->addInt("MaxParticlesPerSecond", static_cast<s32>(MaxParticlesPerSecond), false);
	out->addColor("MinStartColor", MinStartColor, false);
	out->addColor("MaxStartColor", MaxStartColor, false);
	out->addInt("MinLifeTime", static_cast<s32>(MinLifeTime), false);
	out->addInt("MaxLifeTime", static_cast<s32>(MaxLifeTime), false);
	out->addInt("MaxAngleDegrees", MaxAngleDegrees, false);
}

// Repairs the values it reads. A zero direction becomes (0, 0.01, 0) and rates of 0 become 1. A
// maximum rate over 199 becomes 200, the minimum rate is lowered to the maximum, and the maximum
// life is raised to the minimum. Returns what findAttribute gives for "MaxAngleDegrees".
template <class I> s32 CParticleEmitterBase<I>::readCommon(io::IAttributes* in)
{
	Direction = in->getAttributeAsVector3d("Direction");
	if (Direction.getLengthSQ() == 0.0f)
		Direction.set(0.0f, 0.01f, 0.0f);
	MinParticlesPerSecond = static_cast<u32>(in->getAttributeAsInt("MinParticlesPerSecond"));
	MaxParticlesPerSecond = static_cast<u32>(in->getAttributeAsInt("MaxParticlesPerSecond"));
	if (MinParticlesPerSecond == 0)
		MinParticlesPerSecond = 1;
	if (MaxParticlesPerSecond == 0)
		MaxParticlesPerSecond = 1;
	if (MaxParticlesPerSecond > 199)
		MaxParticlesPerSecond = 200;
	if (MinParticlesPerSecond > MaxParticlesPerSecond)
		MinParticlesPerSecond = MaxParticlesPerSecond;
	MinStartColor = in->getAttributeAsColor("MinStartColor");
	MaxStartColor = in->getAttributeAsColor("MaxStartColor");
	MinLifeTime = static_cast<u32>(in->getAttributeAsInt("MinLifeTime"));
	MaxLifeTime = static_cast<u32>(in->getAttributeAsInt("MaxLifeTime"));
	MaxAngleDegrees = in->getAttributeAsInt("MaxAngleDegrees");
	if (MaxLifeTime < MinLifeTime)
		MaxLifeTime = MinLifeTime;
	return in->findAttribute("MaxAngleDegrees");
}

// Explicit instantiations for every interface the stock emitters use. A new emitter interface
// needs its own line here to link.
template class CParticleEmitterBase<IParticleEmitter>;
template class CParticleEmitterBase<IParticleBoxEmitter>;
template class CParticleEmitterBase<IParticleSphereEmitter>;
template class CParticleEmitterBase<IParticleCylinderEmitter>;
template class CParticleEmitterBase<IParticleRingEmitter>;
template class CParticleEmitterBase<IParticleMeshEmitter>;
template class CParticleEmitterBase<IParticleAnimatedMeshSceneNodeEmitter>;

} // namespace scene
} // namespace zad
