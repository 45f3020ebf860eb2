#pragma once
// The forces of a system, kept in application order and applied to every particle each frame.
#include "PForce.h"

#include <algorithm>
#include <vector>

namespace zad
{
namespace ps
{

template <class P>
class PForcesModel : public virtual IParticleContext<P>
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	PForcesModel() : needsSort(false) {}
	~PForcesModel() override
	{
		for (size_t i = 0; i < forces.size(); ++i)
			delete forces[i];
	}

	//! Takes ownership; answers the number of forces held.
	u32 addPForce(PForce<P>* force) override
	{
		forces.push_back(force);
		needsSort = true;
		return static_cast<u32>(forces.size());
	}

	void removePForce(PForce<P>* force) override
	{
		for (size_t i = 0; i < forces.size(); ++i)
		{
			if (forces[i]->forceKey != force->forceKey)
				continue;
			delete forces[i];
			forces.erase(forces.begin() + static_cast<std::ptrdiff_t>(i));
			needsSort = true;
			return;
		}
	}

	void removePForce(s32 index) override
	{
		if (index < 0 || static_cast<size_t>(index) >= forces.size())
			return;
		delete forces[static_cast<size_t>(index)];
		forces.erase(forces.begin() + index);
	}

	void initPForcesModel() override { sortIfNeeded(); }
	void initPForces(ParticleItt) override {}
	void applyPForces(ParticleItt) override {}
	void initPForces(ParticleItt, ParticleItt) override {}

	void applyPForces(ParticleItt first, ParticleItt last) override
	{
		sortIfNeeded();
		for (size_t i = 0; i < forces.size(); ++i)
			forces[i]->apply(first, last, *this);
	}

	//! Equal orders keep the order of addition: a stable sort (the short lists the system
	//! builds were insertion-sorted).
	void sortIfNeeded()
	{
		if (!needsSort)
			return;
		std::stable_sort(forces.begin(), forces.end(), SortPriorityForce<P>());
		needsSort = false;
	}

	std::vector<PForce<P>*> forces;
	bool needsSort;
};

} // namespace ps
} // namespace zad
