#pragma once
// Births: BirthRate particles per second, the fraction carried to the next frame, capped by
// MaxParticles (0: no cap). Births above the cap are dropped, not deferred.
#include "IParticleContext.h"
#include "os.h"

#include <cstdio>

namespace zad
{
namespace ps
{

//! Live particles one system holds at most, whatever its parameters say: a hostile count or
//! birth rate from a file cannot exhaust memory (at this bound a system reserves some tens of
//! megabytes), while effects of a few tens of thousands of particles keep every one of them.
//! Frames of more than ParticlesPerDraw particles still draw, in several draws.
const s32 MaxLiveParticles = 1 << 18;

//! The particle count a "MaxParticles" value reserves room for: a negative value from a file
//! counts as 0 (no cap, nothing reserved), and no more than MaxLiveParticles.
inline s32 reservedParticles(s32 maxParticles)
{
	return maxParticles < 0 ? 0 : (maxParticles > MaxLiveParticles ? MaxLiveParticles : maxParticles);
}

template <class P>
class PGenerationModel : public virtual IParticleContext<P>
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	PGenerationModel() : BirthRate(1.0f), MaxParticles(1), frameTime(0), birthRemainder(0), countCutLogged(false)
	{
		this->registerPParameter(BirthRate, "BirthRate");
		this->registerPParameterStorage(&MaxParticles, "MaxParticles");
	}

	void initGenerationModel() override
	{
		// A restart of the same system says it again no more.
		if (MaxParticles > MaxLiveParticles && !countCutLogged)
		{
			countCutLogged = true;
			char text[128];
			std::snprintf(text, sizeof(text), "Particle system: MaxParticles %d cut to %d", static_cast<int>(MaxParticles),
						  static_cast<int>(MaxLiveParticles));
			os::Printer::log(text, ELL_WARNING);
		}
		birthRemainder = 0;
		this->particles.clear();
		this->particles.reserve(static_cast<size_t>(reservedParticles(MaxParticles)));
	}

	ParticleItt generateParticles() override
	{
		frameTime = this->time - this->prevTime;
		const f32 x = birthRemainder + frameTime * BirthRate;
		// Births beyond what a system can hold (or no number at all) are not counted one by one.
		const f32 limit = static_cast<f32>(MaxLiveParticles);
		s32 n = 0;
		if (x >= limit)
			birthRemainder = 0, n = MaxLiveParticles;
		else if (x > -limit)
		{
			n = static_cast<s32>(x);
			birthRemainder = x - static_cast<f32>(n);
		}
		else
			birthRemainder = 0;
		if (n < 1)
			return this->particles.end();
		const s64 count = static_cast<s64>(this->particles.size());
		s64 wanted = count + n;
		const s32 cap = this->cap();
		if (cap != 0 && wanted > cap)
			wanted = cap;
		if (wanted > MaxLiveParticles)
			wanted = MaxLiveParticles;
		this->particles.resize(static_cast<size_t>(wanted), P::born());
		return this->particles.begin() + static_cast<std::ptrdiff_t>(core::min_<s64>(count, wanted));
	}

	//! MaxParticles as a count: a negative value from a file counts as 0, no cap.
	s32 cap() const { return MaxParticles < 0 ? 0 : MaxParticles; }

	f32 BirthRate;
	s32 MaxParticles;
	f32 frameTime;
	f32 birthRemainder;

private:
	bool countCutLogged;
};

} // namespace ps
} // namespace zad
