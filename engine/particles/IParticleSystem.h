#pragma once
// A particle system: the context plus the system's own generator and the emitter's placement.
// PSManager composes it with the nine behaviour models into one object.
#include "IParticleContext.h"

namespace zad
{
namespace ps
{

template <class P>
class IParticleSystem : public virtual IParticleContext<P>
{
public:
	typedef IParticleContext<P> Context;
	typedef typename Context::ParticleItt ParticleItt;

	IParticleSystem() : worldMatrix(nullptr) { generator.state = resetSeed = PSRandomSeed; }
	virtual ~IParticleSystem() {}

	PSRandom& getPRand() override { return generator; }
	const core::CMatrix4<f32>* getWorldMatrixPtr() override { return worldMatrix; }

	//! Restarts: the generator from its seed, the clock at 0, every model initialised.
	void init()
	{
		generator.state = resetSeed;
		this->prevTime = 0;
		this->time = 0;
		this->initGenerationModel();
		this->initPSizeModel();
		this->initPColorModel();
		this->initPEmitterModel();
		this->initPMotionModel();
		this->initPForcesModel();
		this->initPSpinModel();
		this->initPLifeModel();
		this->initPRenderDataModel();
	}

	//! One frame at t seconds. A clock that went back restarts the system first.
	void update(f32 t)
	{
		if (t - this->time < 0)
			init();
		this->prevTime = this->time;
		this->time = t;
		this->deltaTime = this->time - this->prevTime;

		// Indices survive the appends of generation; iterators are taken after it.
		const ParticleItt firstNew = this->generateParticles();
		const ParticleItt last = this->particles.end();
		const ParticleItt begin = this->particles.begin();

		// New particles: each model's draws for all of them before the next model's.
		this->initPColor(firstNew, last);
		this->initPSize(firstNew, last);
		this->initPPosition(firstNew, last);
		this->initPForces(firstNew, last);
		this->initPMotion(firstNew, last);
		this->initPSpin(firstNew, last);
		this->initPLife(firstNew, last);
		this->initPRenderData(firstNew, last);

		// Every particle, the new ones included.
		this->applyPColor(begin, last);
		this->applyPSize(begin, last);
		this->applyPForces(begin, last);
		this->applyPMotion(begin, last);
		this->applyPSpin(begin, last);
		this->applyPLife(begin, last);
		this->applyPRenderData(this->particles.begin(), this->particles.end());
	}

	PSRandom generator;
	s32 resetSeed;
	//! Null means the identity; set by the owner.
	const core::CMatrix4<f32>* worldMatrix;
};

} // namespace ps
} // namespace zad
