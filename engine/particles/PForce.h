#pragma once
// The forces a particle system applies each frame (gravity, wind, deflector). A force object
// reads its parameters and placement from a force-data block owned by the scene node that made
// it, so editing or animating the node changes the force at the next frame.
#include "IColladaParticleSystem.h"
#include "IParticleContext.h"
#include "SParticle.h"

#include <cmath>
#include <cstdlib>

namespace zad
{
namespace ps
{

// The force-data blocks belong to the force scene nodes that own them.
typedef collada::particle_system::SForceData SForceData;
typedef collada::particle_system::SGravityForceData SGravityData;
typedef collada::particle_system::SWindForceData SWindData;
typedef collada::particle_system::SDeflectorForceData SDeflectorData;

template <class P>
class PForce
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	PForce() : forceKey(nullptr), applyOrder(0) {}
	virtual ~PForce() {}
	virtual void apply(ParticleItt first, ParticleItt last, IParticleContext<P>& context) = 0;

	//! Identity of the force: the address of the force data of the node that made it.
	const void* forceKey;
	//! Forces apply in ascending order.
	s32 applyOrder;
};

//! Direction and strength of gravity and wind at p.
inline f32 directedStrength(const core::CMatrix4<f32>& m, f32 strength, f32 decay, s32 type,
							const core::vector3d<f32>& p, core::vector3d<f32>& dir)
{
	const core::vector3d<f32> t(m[12], m[13], m[14]);
	f32 distance;
	if (type == 0)
	{
		dir.set(m[8], m[9], m[10]);
		dir.normalize();
		distance = std::fabs((p - t).dotProduct(dir));
	}
	else
	{
		dir = t - p;
		distance = dir.getLength();
		if (distance != 0)
			dir /= distance;
	}
	if (decay > 0)
		return static_cast<f32>(strength * std::exp(-static_cast<f64>(decay) * distance));
	return strength;
}

//! Scales the C library's rand() to [0, 1).
const f32 CRandScale = 4.656613e-10f;

class PGravity
{
public:
	template <class It, class Ctx>
	void applyForce(It first, It last, Ctx& context)
	{
		const SGravityData& d = *forceData;
		const core::CMatrix4<f32>& m = *d.worldTransform;
		const f32 dt = context.deltaTime;
		core::vector3d<f32> dir;
		if (d.type == 0 && !(d.decay > 0))
		{
			// Early out: the same push for every particle.
			const f32 g = directedStrength(m, d.strength, d.decay, d.type, core::vector3d<f32>(), dir);
			const core::vector3d<f32> push = dir * (dt * g);
			for (It p = first; p != last; ++p)
				p->velocity += push;
			return;
		}
		for (It p = first; p != last; ++p)
		{
			const f32 g = directedStrength(m, d.strength, d.decay, d.type, p->position, dir);
			p->velocity += dir * (dt * g);
		}
	}
	const SGravityData* forceData;
};

class PWind
{
public:
	template <class It, class Ctx>
	void applyForce(It first, It last, Ctx& context)
	{
		const SWindData& d = *forceData;
		const core::CMatrix4<f32>& m = *d.worldTransform;
		const f32 dt = context.deltaTime;
		core::vector3d<f32> dir;
		for (It p = first; p != last; ++p)
		{
			const f32 g = directedStrength(m, d.strength, d.decay, d.type, p->position, dir);
			core::vector3d<f32> o = dir * (dt * g);
			// Turbulence pushes only along the positive axes: rand() is never negative.
			if (d.turbulence > 0)
			{
				const f32 r1 = static_cast<f32>(std::rand()) * CRandScale;
				const f32 r2 = static_cast<f32>(std::rand()) * CRandScale;
				const f32 r3 = static_cast<f32>(std::rand()) * CRandScale;
				o += core::vector3d<f32>(r1, r2, r3) * (d.frequency * dt) * d.turbulence;
			}
			// The directed part is scaled by the step twice.
			p->position += o * dt;
		}
	}
	const SWindData* forceData;
};

class PDeflector
{
public:
	template <class It, class Ctx>
	void applyForce(It first, It last, Ctx& context);

	const SDeflectorData* forceData;
	//! The node's transformation at the end of the previous apply.
	core::CMatrix4<f32> previousTransform;
};

template <class It, class Ctx>
void PDeflector::applyForce(It first, It last, Ctx& context)
{
	typedef core::vector3d<f32> V;
	const SDeflectorData& d = *forceData;
	const core::CMatrix4<f32>& m = *d.worldTransform;
	const core::CMatrix4<f32>& prev = previousTransform;
	const f32 dt = context.deltaTime;
	V n(m[8], m[9], m[10]);
	n.normalize();
	const V t(m[12], m[13], m[14]);
	const V x(m[0], m[1], m[2]);
	const V y(m[4], m[5], m[6]);
	const f32 halfWidth = x.getLength() * d.width * 0.5f;
	const f32 halfLength = y.getLength() * d.length * 0.5f;
	const f32 bv = d.bounce * d.variation;
	for (It p = first; p != last; ++p)
	{
		V v = p->velocity;
		// Does the step cross the plane, and inside the rectangle?
		const f32 den = dt * n.dotProduct(v);
		if (den == 0)
			continue;
		const f32 hitT = n.dotProduct(t - p->position) / den;
		if (!(hitT > 0 && hitT <= 1))
			continue;
		const V rel = p->position + v * (hitT * dt) - t;
		const f32 a = y.dotProduct(rel) / halfLength;
		const f32 b = x.dotProduct(rel) / halfWidth;
		if (!(a >= -1 && a <= 1 && b >= -1 && b <= 1))
			continue;

		PSRandom& random = context.getPRand();
		const f32 jitter = bv == 0 ? 0.0f : bv * (random.Randf() - 0.5f);
		const f32 vn0 = -n.dotProduct(v);
		const V vt = v + n * vn0;
		const f32 vn = vn0 * (d.bounce + jitter);

		// Friction: full on a real bounce, by the remaining step while sliding, blended between.
		f32 f;
		const f32 vtLength = vt.getLength();
		if (d.friction == 0)
			f = 1;
		else if (d.friction == 1)
			f = 0;
		else if (vn >= 0.07f * vtLength)
			f = 1 - d.friction;
		else
		{
			const f64 tau = (1 - hitT) * dt;
			const f32 sliding = static_cast<f32>(std::exp(tau * std::log(static_cast<f64>(1 - d.friction))));
			if (vn >= 0.035f * vtLength)
			{
				const f32 s = (vn / vtLength) / 0.035f - 1;
				f = s * (1 - d.friction) + (1 - s) * sliding;
			}
			else
				f = sliding;
		}
		v = vt * f + n * vn;

		if (d.chaos > 0)
		{
			const f32 range = d.chaos * 180;
			for (int axis = 0; axis < 3; ++axis)
			{
				const f64 angle = (-range / 2 + random.Randf() * range) * 0.017453292519943295;
				const f64 s = std::sin(angle), c = std::cos(angle);
				f32& u = axis == 1 ? v.Y : v.X;
				f32& w = axis == 0 ? v.Y : v.Z;
				const f64 u0 = u, w0 = w;
				u = static_cast<f32>(u0 * c - w0 * s);
				w = static_cast<f32>(u0 * s + w0 * c);
			}
			const f32 back = n.dotProduct(v);
			if (back < 0)
				v -= n * (2 * back);
		}

		if (d.inheritVelocity > 0)
		{
			// The plane's displacement since the last frame, added without division by the step.
			const f32 pa = y.dotProduct(rel), pb = x.dotProduct(rel);
			const V prevHit = V(prev[12], prev[13], prev[14]) + V(prev[4], prev[5], prev[6]) * pa +
							  V(prev[0], prev[1], prev[2]) * pb;
			v += ((t + rel) - prevHit) * d.inheritVelocity;
		}

		p->velocity = v;
		// Always put in front of the plane, whichever side the particle came from.
		p->position = t + rel + n * 0.3f;
	}
	previousTransform = m;
}

template <class P, class F>
class PForceProxy : public PForce<P>, public F
{
public:
	typedef typename PForce<P>::ParticleItt ParticleItt;
	void apply(ParticleItt first, ParticleItt last, IParticleContext<P>& context) override
	{
		F::applyForce(first, last, context);
	}
};

//! Orders forces by applyOrder.
template <class P>
struct SortPriorityForce
{
	bool operator()(const PForce<P>* a, const PForce<P>* b) const { return a->applyOrder < b->applyOrder; }
};

} // namespace ps
} // namespace zad
