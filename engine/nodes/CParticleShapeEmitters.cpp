/*
 * Five shape emitters: point, box, sphere, cylinder and ring. Each emitt asks due how many
 * particles to make. Except for the point emitter, each then passes a per-particle lambda to
 * emitInto, which refills that emitter's own Particles array. Each lambda draws a start position
 * from the shape, takes startVelocity(Direction) and builds the record with makeParticle. The
 * point emitter instead rewrites one member record. Each serializer writes the shape's keys and
 * then writeCommon, and each deserializer reads the same keys and then readCommon.
 */
#include "CParticleShapeEmitters.h"

#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
// Passes the raw random integer as f32 to remainderIn.
f32 draw() { return static_cast<f32>(os::Randomizer::rand()); }
// Returns a value in 0..n-1; n must not be 0. For example, drawBelow(360) gives 0..359.
u32 drawBelow(u32 n) { return static_cast<u32>(os::Randomizer::rand()) % n; }

//! The shape's record list emptied, the new ones appended by the caller.
template <class Emit> s32 emitInto(core::array<SParticle>& particles, u32 count, SParticle*& out, Emit emitOne)
{
	// Clearing keeps the capacity; a count of 0 returns 0, with out set to the empty array's
	// pointer.
	particles.set_used(0);
	for (u32 i = 0; i < count; ++i)
		particles.push_back(emitOne());
	// The pointer is valid only until this emitter's next emission.
	out = particles.pointer();
	return static_cast<s32>(particles.size());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Point

CParticlePointEmitter::CParticlePointEmitter(const core::vector3df& direction, u32 minPPS, u32 maxPPS,
											 video::SColor minStartColor, video::SColor maxStartColor,
											 u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
	: CParticleEmitterBase(direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
						   maxAngleDegrees)
{
	// Nothing in this file assigns Particle.position again, so every point particle starts at this
	// default position.
	Particle = SParticle();
}

// due is asked with false here, and its count is not used: one particle per due step.
s32 CParticlePointEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
	u32 count = 0;
	if (!due(timeSinceLastCall, false, count))
		return 0;
	// However long the step, one particle; it starts at the emitter's origin.
	const core::vector3df velocity = startVelocity(Direction);
	const SParticle made = makeParticle(now, Particle.position, velocity);
	// Only the fields makeParticle supplies are copied; the position and any other fields keep
	// their values.
	Particle.velocity = made.velocity;
	Particle.birthVelocity = made.birthVelocity;
	Particle.birthTime = made.birthTime;
	Particle.deathTime = made.deathTime;
	Particle.color = made.color;
	Particle.birthColor = made.birthColor;
	// The caller receives the member record itself, which is overwritten by the next emission.
	outArray = &Particle;
	return 1;
}

void CParticlePointEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	writeCommon(out);
}

s32 CParticlePointEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	return readCommon(in);
}

// ---------------------------------------------------------------------------------------------
// Box

CParticleBoxEmitter::CParticleBoxEmitter(const core::aabbox3df& box, const core::vector3df& direction, u32 minPPS,
										 u32 maxPPS, video::SColor minStartColor, video::SColor maxStartColor,
										 u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
	: CParticleEmitterBase(direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
						   maxAngleDegrees),
	  Box(box)
{
}

s32 CParticleBoxEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
	u32 count = 0;
	if (!due(timeSinceLastCall, true, count))
		return 0;
	// The extent is computed once per emission; the lambda captures it by reference and runs only
	// inside emitInto.
	const core::vector3df extent = Box.MaxEdge - Box.MinEdge;
	return emitInto(Particles, count, outArray, [&]() {
		core::vector3df p;
		p.X = Box.MinEdge.X + remainderIn(draw(), extent.X);
		p.Y = Box.MinEdge.Y + remainderIn(draw(), extent.Y);
		p.Z = Box.MinEdge.Z + remainderIn(draw(), extent.Z);
		const core::vector3df v = startVelocity(Direction);
		return makeParticle(now, p, v);
	});
}

void CParticleBoxEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	// Stored as half extents and centre. For example, the box (-10,0,-10)-(5,30,10) writes Box
	// (7.5,15,10) and BoxCenter (-2.5,15,0).
	out->addVector3d("Box", (Box.MaxEdge - Box.MinEdge) * 0.5f, false);
	out->addVector3d("BoxCenter", Box.getCenter(), false);
	writeCommon(out);
}

s32 CParticleBoxEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	core::vector3df half = in->getAttributeAsVector3d("Box");
	// A half extent of zero or below becomes 1: (0,2,-1) reads as (1,2,1), so a box that is flat
	// on an axis reads back 2 units wide there.
	half.X = half.X <= 0.0f ? 1.0f : half.X;
	half.Y = half.Y <= 0.0f ? 1.0f : half.Y;
	half.Z = half.Z <= 0.0f ? 1.0f : half.Z;
	// A set written without its centre reads back centred on the origin.
	const core::vector3df centre = in->getAttributeAsVector3d("BoxCenter");
	// The box is rebuilt symmetrically about the centre from the half extents.
	Box.MinEdge = centre - half;
	Box.MaxEdge = centre + half;
	return readCommon(in);
}

// ---------------------------------------------------------------------------------------------
// Sphere

CParticleSphereEmitter::CParticleSphereEmitter(const core::vector3df& center, f32 radius,
											   const core::vector3df& direction, u32 minPPS, u32 maxPPS,
											   const video::SColor& minStartColor, const video::SColor& maxStartColor,
											   u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
	: CParticleEmitterBase(direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
						   maxAngleDegrees),
	  Center(center), Radius(radius)
{
}

s32 CParticleSphereEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
	u32 count = 0;
	if (!due(timeSinceLastCall, true, count))
		return 0;
	return emitInto(Particles, count, outArray, [&]() {
		// A point at distance d along X, turned three times about the centre: never farther
		// than the radius.
		core::vector3df offset(scaledRemainder(Radius), 0.0f, 0.0f);
		// Each turn uses a whole-degree angle from 0 to 359.
		turnInPlane(offset.X, offset.Y, drawBelow(360));
		turnInPlane(offset.Y, offset.Z, drawBelow(360));
		turnInPlane(offset.X, offset.Z, drawBelow(360));
		const core::vector3df v = startVelocity(Direction);
		return makeParticle(now, Center + offset, v);
	});
}

// ---------------------------------------------------------------------------------------------
// Cylinder

CParticleCylinderEmitter::CParticleCylinderEmitter(const core::vector3df& center, f32 radius,
												   const core::vector3df& normal, f32 length, bool outlineOnly,
												   const core::vector3df& direction, u32 minPPS, u32 maxPPS,
												   const video::SColor& minStartColor,
												   const video::SColor& maxStartColor, u32 lifeTimeMin,
												   u32 lifeTimeMax, s32 maxAngleDegrees)
	: CParticleEmitterBase(direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
						   maxAngleDegrees),
	  Center(center), Normal(normal), Radius(radius), Length(length), OutlineOnly(outlineOnly)
{
}

s32 CParticleCylinderEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
	u32 count = 0;
	if (!due(timeSinceLastCall, true, count))
		return 0;
	return emitInto(Particles, count, outArray, [&]() {
		// The circle lies in the XZ plane; the normal only shifts the point along the axis.
		core::vector3df offset(OutlineOnly ? Radius : scaledRemainder(Radius), 0.0f, 0.0f);
		turnInPlane(offset.X, offset.Z, drawBelow(360));
		// Normal is used as given; a normal of length 2 doubles the offset along the axis.
		const f32 h = scaledRemainder(Length);
		const core::vector3df p = Center + offset + Normal * h;
		const core::vector3df v = startVelocity(Direction);
		return makeParticle(now, p, v);
	});
}

// ---------------------------------------------------------------------------------------------
// Ring

CParticleRingEmitter::CParticleRingEmitter(const core::vector3df& center, f32 radius, f32 ringThickness,
										   const core::vector3df& direction, u32 minPPS, u32 maxPPS,
										   const video::SColor& minStartColor, const video::SColor& maxStartColor,
										   u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees)
	: CParticleEmitterBase(direction, minPPS, maxPPS, minStartColor, maxStartColor, lifeTimeMin, lifeTimeMax,
						   maxAngleDegrees),
	  Center(center), Radius(radius), RingThickness(ringThickness)
{
}

s32 CParticleRingEmitter::emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray)
{
	u32 count = 0;
	if (!due(timeSinceLastCall, true, count))
		return 0;
	return emitInto(Particles, count, outArray, [&]() {
		// d gets a random sign, so particles spread to both sides of Radius.
		f32 d = scaledRemainder(RingThickness * 0.5f);
		if (os::Randomizer::rand() & 1)
			d = -d;
		core::vector3df offset(Radius + d, 0.0f, 0.0f);
		// The angle is drawn in tenths of a degree: a draw of 1234 turns by 123.4 degrees.
		turnInPlane(offset.X, offset.Z, static_cast<f32>(drawBelow(3600)) * 0.1f);
		const core::vector3df v = startVelocity(Direction);
		return makeParticle(now, Center + offset, v);
	});
}

} // namespace scene
} // namespace zad

namespace zad
{
namespace scene
{

// ---------------------------------------------------------------------------------------------
// Attributes of the sphere, cylinder and ring: the shape first, then the common settings.

void CParticleSphereEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	// The key names here must match those read by deserializeAttributes below.
	out->addVector3d("Center", Center, false);
	out->addFloat("Radius", Radius, false);
	writeCommon(out);
}

s32 CParticleSphereEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	// Each shape key is read by name before readCommon reads the common settings.
	Center = in->getAttributeAsVector3d("Center");
	Radius = in->getAttributeAsFloat("Radius");
	return readCommon(in);
}

void CParticleCylinderEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addVector3d("Center", Center, false);
	out->addVector3d("Normal", Normal, false);
	out->addFloat("Radius", Radius, false);
	out->addFloat("Length", Length, false);
	out->addBool("OutlineOnly", OutlineOnly, false);
	writeCommon(out);
}

s32 CParticleCylinderEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	// Reads the same five keys that serializeAttributes writes, before the common settings.
	Center = in->getAttributeAsVector3d("Center");
	Normal = in->getAttributeAsVector3d("Normal");
	Radius = in->getAttributeAsFloat("Radius");
	Length = in->getAttributeAsFloat("Length");
	OutlineOnly = in->getAttributeAsBool("OutlineOnly");
	return readCommon(in);
}

void CParticleRingEmitter::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const
{
	out->addVector3d("Center", Center, false);
	out->addFloat("Radius", Radius, false);
	out->addFloat("RingThickness", RingThickness, false);
	writeCommon(out);
}

s32 CParticleRingEmitter::deserializeAttributes(s32, io::IAttributes* in, io::SAttributeReadWriteOptions*)
{
	// Reads Center, Radius and RingThickness, then the common settings.
	Center = in->getAttributeAsVector3d("Center");
	Radius = in->getAttributeAsFloat("Radius");
	RingThickness = in->getAttributeAsFloat("RingThickness");
	return readCommon(in);
}

} // namespace scene
} // namespace zad
