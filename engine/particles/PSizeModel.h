/*
 * Each particle gets a randomised full size once at birth; every apply pass then recomputes its
 * current size from age and lifetime alone, so repeated applies in a frame agree. The
 * single-particle overloads forward to the range versions with a one-element range, and each birth
 * consumes one draw from the context's generator.
 */
#pragma once
// Size: a target size per particle, grown from 0 over SizeGrowthTime and shrunk to 0 over the
// last SizeFadeTime seconds of life (the fade wins when both apply).
#include "IParticleContext.h"

namespace zad
{
namespace ps
{

template <class P>
class PSizeModel : public virtual IParticleContext<P>
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	PSizeModel() : TargetSize(1.0f), SizeVariation(0), SizeGrowthTime(0), SizeFadeTime(0)
	{
		this->registerPParameter(TargetSize, "TargetSize");
		this->registerPParameter(SizeVariation, "SizeVariation");
		this->registerPParameter(SizeGrowthTime, "SizeGrowthTime");
		this->registerPParameter(SizeFadeTime, "SizeFadeTime");
	}

	void initPSizeModel() override {}
	void initPSize(ParticleItt p) override { initPSize(p, p + 1); }
	void applyPSize(ParticleItt p) override { applyPSize(p, p + 1); }

	void initPSize(ParticleItt first, ParticleItt last) override
	{
		PSRandom& random = this->getPRand();
		const f32 a = TargetSize * SizeVariation;
		for (ParticleItt p = first; p != last; ++p)
		{
			// Example: TargetSize 2 and SizeVariation 0.5 give a = 1, so the size lands in (1.5,
			// 2.5].
			p->targetSize = TargetSize + (a * -0.5f + a * random.Randf());
			// Starting at 0 lets the first apply grow it; with no growth time the particle is born
			// full-size.
			p->currentSize = SizeGrowthTime > 0 ? 0.0f : p->targetSize;
		}
	}

	void applyPSize(ParticleItt first, ParticleItt last) override
	{
		const f32 growth = SizeGrowthTime, fade = SizeFadeTime;
		for (ParticleItt p = first; p != last; ++p)
		{
			f32 size = p->targetSize;
			if (growth > 0 && p->age < growth)
				size = p->targetSize * (p->age / growth);
			const f32 left = p->lifetime - p->age;
			// Example: lifetime 4, fade 1 and age 3.5 leave 0.5 seconds, so the size is half the
			// target.
			if (fade > 0 && left < fade)
				size = p->targetSize * (left / fade);
			p->currentSize = size;
		}
	}

	f32 TargetSize;
	f32 SizeVariation;
	f32 SizeGrowthTime;
	f32 SizeFadeTime;
};

} // namespace ps
} // namespace zad
