#pragma once
// Lifetime of new particles and ageing; the dead are removed keeping the survivors' order.
#include "IParticleContext.h"

#include <algorithm>

namespace zad
{
namespace ps
{

//! Ages a particle by the frame step and answers whether it is dead.
template <class P>
struct AgeNKillCheck
{
	f32 deltaTime;
	bool operator()(P& p) const
	{
		p.age += deltaTime;
		return p.lifetime <= p.age || p.age < 0;
	}
};

template <class P>
class PLifeModel : public virtual IParticleContext<P>
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	PLifeModel() : Life(0), LifeVariation(0)
	{
		this->registerPParameter(Life, "Life");
		this->registerPParameter(LifeVariation, "LifeVariation");
	}

	void initPLifeModel() override {}
	void initPLife(ParticleItt p) override { initPLife(p, p + 1); }
	void applyPLife(ParticleItt p) override { p->age += this->deltaTime; }

	void initPLife(ParticleItt first, ParticleItt last) override
	{
		PSRandom& random = this->getPRand();
		const f32 v = LifeVariation;
		for (ParticleItt p = first; p != last; ++p)
		{
			p->age = 0;
			p->lifetime = Life + (v * -0.5f + v * random.Randf());
		}
	}

	void applyPLife(ParticleItt first, ParticleItt last) override
	{
		AgeNKillCheck<P> check = {this->deltaTime};
		// The oldest die first, so the dead usually lead the range: age up to the first
		// survivor after them, and when no other particle dies, close the gap in one move.
		ParticleItt deadEnd = first;
		while (deadEnd != last && check(*deadEnd))
			++deadEnd;
		// deadEnd, when not the end, was checked above and survives.
		ParticleItt p = deadEnd == last ? last : deadEnd + 1;
		while (p != last && !check(*p))
			++p;
		if (p == last)
		{
			this->particles.erase(first, deadEnd);
			return;
		}
		// Otherwise a stable removal of the rest, survivors keeping their order.
		ParticleItt out = std::copy(deadEnd, p, first);
		for (++p; p != last; ++p)
			if (!check(*p))
				*out++ = *p;
		this->particles.erase(out, last);
	}

	f32 Life;
	f32 LifeVariation;
};

} // namespace ps
} // namespace zad
