/*
 * Gives each new particle a start velocity and moves every particle by its velocity each frame.
 * initPMotion draws a speed offset, then a direction, all from the context's generator;
 * applyPMotion adds velocity times the frame step to the position.
 */
#pragma once
// Start velocities (speed with its spread, a given direction turned by random angles or a random
// direction) and movement by the velocity.
#include "IParticleContext.h"

#include <cmath>

namespace zad
{
namespace ps
{

//! Centre of the unit cube the random directions are drawn from.
const core::vector3d<f32> vHalf(0.5f, 0.5f, 0.5f);

template <class P>
class PMotionModel : public virtual IParticleContext<P>
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	PMotionModel() : DirectionVariation(0), Speed(0), SpeedVariation(0)
	{
		this->registerPParameterStorage(&Direction, "Direction");
		this->registerPParameter(DirectionVariation, "DirectionVariation");
		this->registerPParameter(Speed, "Speed");
		this->registerPParameter(SpeedVariation, "SpeedVariation");
	}

	void initPMotionModel() override {}
	void initPMotion(ParticleItt p) override { initPMotion(p, p + 1); }
	void applyPMotion(ParticleItt p) override { applyPMotion(p, p + 1); }

	void initPMotion(ParticleItt first, ParticleItt last) override
	{
		typedef core::vector3d<f32> V;
		PSRandom& random = this->getPRand();
		const f32 sv = Speed * SpeedVariation;
		const f32 e = 1e-6f;
		// A Direction within 1e-6 of zero on every axis counts as none given, so a random
		// direction is drawn instead.
		const bool randomDirection = std::fabs(Direction.X) <= e && std::fabs(Direction.Y) <= e &&
									 std::fabs(Direction.Z) <= e;
		for (ParticleItt p = first; p != last; ++p)
		{
			// Spread evenly around Speed: with Speed 10, SpeedVariation 0.2 and a draw of 0.75, sv
			// is 2 and the offset is 2·-0.5 + 2·0.75 = 0.5.
			const f32 speedOffset = sv * -0.5f + sv * random.Randf();
			V dir;
			if (randomDirection)
			{
				const f32 r1 = random.Randf();
				const f32 r2 = random.Randf();
				const f32 r3 = random.Randf();
				// Centring the cube's draw on zero gives components of both signs, so any
				// direction can result.
				dir = V(r1, r2, r3) - vHalf;
			}
			else
			{
				dir = Direction;
				if (DirectionVariation > 0)
					dir = turned(dir, random);
			}
			// Only the direction counts here; its length is dropped before scaling by the speed.
			dir.normalize();
			p->velocity = dir * (Speed + speedOffset);
		}
	}

	void applyPMotion(ParticleItt first, ParticleItt last) override
	{
		const f32 dt = this->deltaTime;
		for (ParticleItt p = first; p != last; ++p)
			p->position += p->velocity * dt;
	}

	//! Turns dir about z, then x, then y by three angles within ±DirectionVariation · 90 degrees.
	core::vector3d<f32> turned(core::vector3d<f32> dir, PSRandom& random) const
	{
		// With DirectionVariation 1 the range is 180, so each angle lies between -90 and 90
		// degrees before conversion to radians.
		const f32 range = DirectionVariation * 180;
		f64 angle[3];
		for (int i = 0; i < 3; ++i)
			angle[i] = (-range / 2 + range * random.Randf()) * (core::PI64 / 180.0);
		f32 x = dir.X, y = dir.Y, z = dir.Z, nx, ny, nz;
		// Each turn works on the coordinates the previous one left.
		nx = static_cast<f32>(x * std::cos(angle[0]) - y * std::sin(angle[0]));
		ny = static_cast<f32>(x * std::sin(angle[0]) + y * std::cos(angle[0]));
		x = nx;
		y = ny;
		ny = static_cast<f32>(y * std::cos(angle[1]) - z * std::sin(angle[1]));
		nz = static_cast<f32>(y * std::sin(angle[1]) + z * std::cos(angle[1]));
		y = ny;
		z = nz;
		nx = static_cast<f32>(x * std::cos(angle[2]) - z * std::sin(angle[2]));
		nz = static_cast<f32>(x * std::sin(angle[2]) + z * std::cos(angle[2]));
		return core::vector3d<f32>(nx, y, nz);
	}

	core::vector3d<f32> Direction;
	f32 DirectionVariation;
	f32 Speed;
	f32 SpeedVariation;
};

} // namespace ps
} // namespace zad
