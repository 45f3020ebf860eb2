/*
 * The spin hooks, single and range alike, have empty bodies, so calls from the context change no
 * particle field. The constructor only registers the four float parameters and the axis with the
 * shared context.
 */
#pragma once
// Spin: particles do not rotate; the parameters are storage the animator may bind.
#include "IParticleContext.h"
#include "vector3d.h"

namespace zad
{
namespace ps
{

template <class P>
class PSpinModel : public virtual IParticleContext<P>
{
public:
	typedef typename IParticleContext<P>::ParticleItt ParticleItt;

	PSpinModel() : SpinTime(0), SpinVariation(0), SpinPhase(0), SpinPhaseVariation(0)
	{
		this->registerPParameter(SpinTime, "SpinTime");
		this->registerPParameter(SpinVariation, "SpinVariation");
		this->registerPParameter(SpinPhase, "SpinPhase");
		this->registerPParameter(SpinPhaseVariation, "SpinPhaseVariation");
		// The axis is a vector, so it is registered by address through the storage variant rather
		// than the call used for the four floats.
		this->registerPParameterStorage(&SpinAxis, "SpinAxis");
	}

	void initPSpinModel() override {}
	void initPSpin(ParticleItt) override {}
	void applyPSpin(ParticleItt) override {}
	void initPSpin(ParticleItt, ParticleItt) override {}
	void applyPSpin(ParticleItt, ParticleItt) override {}

	f32 SpinTime;
	f32 SpinVariation;
	f32 SpinPhase;
	f32 SpinPhaseVariation;
	core::vector3d<f32> SpinAxis;
};

} // namespace ps
} // namespace zad
