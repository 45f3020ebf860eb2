#pragma once
// Emission positions: new particles are drawn from a domain built from EmitterType (0 box,
// 1 sphere, 2 cylinder) and placed in the world by the system's world matrix.
#include "IParticleContext.h"
#include "PDomain.h"
#include "os.h"
#include "zadAllocator.h"

namespace zad
{
namespace ps
{

template <class P>
class PEmitterModel : public virtual IParticleContext<P>
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	PEmitterModel() : domain(nullptr), EmitterType(0), RadiusLength(2.0f), Width(2.0f), Height(2.0f)
	{
		this->registerPParameterStorage(&EmitterType, "EmitterType");
		this->registerPParameter(RadiusLength, "RadiusLength");
		this->registerPParameter(Width, "Width");
		this->registerPParameter(Height, "Height");
		// A placeholder until init builds the real shape.
		domain = new (EMH_DEFAULT) PDBox(pVec(-1, -1, -1), pVec(1, 1, 1));
	}

	~PEmitterModel() override { delete domain; }

	void initPEmitterModel() override
	{
		delete domain;
		domain = nullptr;
		switch (EmitterType)
		{
		case EPDT_BOX:
			domain = new (EMH_DEFAULT) PDBox(Width, Height, RadiusLength);
			break;
		case EPDT_SPHERE:
			domain = new (EMH_DEFAULT) PDSphere(pVec(0, 0, 0), RadiusLength, 0.0f);
			break;
		case EPDT_CYLINDER:
			domain = new (EMH_DEFAULT) PDCylinder(Height, RadiusLength);
			break;
		default:
			// Every new particle needs a position: emit from the emitter's origin.
			os::Printer::log("Particle emitter type unknown, emitting from a point", ELL_WARNING);
			domain = new (EMH_DEFAULT) PDPoint(pVec(0, 0, 0));
			break;
		}
	}

	void initPPosition(ParticleItt p) override { initPPosition(p, p + 1); }

	void initPPosition(ParticleItt first, ParticleItt last) override
	{
		if (first == last)
			return;
		PSRandom& random = this->getPRand();
		const core::CMatrix4<f32>* const world = this->getWorldMatrixPtr();
		if (world)
		{
			// The point domain accumulates translations: place a fresh one each time.
			if (domain->getType() == EPDT_POINT)
				static_cast<PDPoint*>(domain)->point.set(0, 0, 0);
			domain->transform(*world);
		}
		for (ParticleItt p = first; p != last; ++p)
			p->position = domain->generate(random);
	}

	//! Owned.
	PDomain* domain;
	s32 EmitterType;
	f32 RadiusLength;
	f32 Width;
	f32 Height;
};

} // namespace ps
} // namespace zad
