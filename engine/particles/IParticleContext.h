#pragma once
// The shared heart of a particle system: the live particles, the registry of named parameters
// and the clock. It is the virtual base of the system and of every behaviour model, so a whole
// system has one context, and it declares every operation a model implements: models reach each
// other only through it.
#include "PSRandom.h"
#include "matrix4.h"

#include <map>
#include <string>
#include <vector>

namespace zad
{
namespace ps
{

template <class P>
class PForce;

template <class P>
class IParticleContext
{
public:
	typedef typename std::vector<P>::iterator ParticleItt;

	IParticleContext() : time(0), prevTime(0), deltaTime(0) {}
	virtual ~IParticleContext() {}

	// Render data (billboard model).
	virtual void* getRenderData(int key) = 0;
	virtual u32 getRenderBufferSizeNeeded() = 0;
	virtual void setRenderBuffer(void* buffer, u32 size) = 0;

	// The system.
	virtual PSRandom& getPRand() = 0;
	virtual const core::CMatrix4<f32>* getWorldMatrixPtr() = 0;

	// Generation.
	virtual void initGenerationModel() = 0;
	//! Appends this frame's births; answers the first of them, or the end.
	virtual ParticleItt generateParticles() = 0;

	// Size.
	virtual void initPSizeModel() = 0;
	virtual void initPSize(ParticleItt p) = 0;
	virtual void applyPSize(ParticleItt p) = 0;
	virtual void initPSize(ParticleItt first, ParticleItt last) = 0;
	virtual void applyPSize(ParticleItt first, ParticleItt last) = 0;

	// Colour and texture animation.
	virtual void initPColorModel() = 0;
	virtual void initPColor(ParticleItt p) = 0;
	virtual void applyPColor(ParticleItt p) = 0;
	virtual void initPColor(ParticleItt first, ParticleItt last) = 0;
	virtual void applyPColor(ParticleItt first, ParticleItt last) = 0;

	// Emitter.
	virtual void initPEmitterModel() = 0;
	virtual void initPPosition(ParticleItt p) = 0;
	virtual void initPPosition(ParticleItt first, ParticleItt last) = 0;

	// Motion.
	virtual void initPMotionModel() = 0;
	virtual void initPMotion(ParticleItt p) = 0;
	virtual void initPMotion(ParticleItt first, ParticleItt last) = 0;
	virtual void applyPMotion(ParticleItt p) = 0;
	virtual void applyPMotion(ParticleItt first, ParticleItt last) = 0;

	// Forces.
	virtual u32 addPForce(PForce<P>* force) = 0;
	virtual void removePForce(PForce<P>* force) = 0;
	virtual void removePForce(s32 index) = 0;
	virtual void initPForcesModel() = 0;
	virtual void initPForces(ParticleItt p) = 0;
	virtual void applyPForces(ParticleItt p) = 0;
	virtual void initPForces(ParticleItt first, ParticleItt last) = 0;
	virtual void applyPForces(ParticleItt first, ParticleItt last) = 0;

	// Spin.
	virtual void initPSpinModel() = 0;
	virtual void initPSpin(ParticleItt p) = 0;
	virtual void applyPSpin(ParticleItt p) = 0;
	virtual void initPSpin(ParticleItt first, ParticleItt last) = 0;
	virtual void applyPSpin(ParticleItt first, ParticleItt last) = 0;

	// Life.
	virtual void initPLifeModel() = 0;
	virtual void initPLife(ParticleItt p) = 0;
	virtual void applyPLife(ParticleItt p) = 0;
	virtual void initPLife(ParticleItt first, ParticleItt last) = 0;
	virtual void applyPLife(ParticleItt first, ParticleItt last) = 0;

	// Render data.
	virtual void initPRenderDataModel() = 0;
	virtual void initPRenderData(ParticleItt p) = 0;
	virtual void applyPRenderData(ParticleItt p) = 0;
	virtual void initPRenderData(ParticleItt first, ParticleItt last) = 0;
	virtual void applyPRenderData(ParticleItt first, ParticleItt last) = 0;

	//! Enters a float parameter; the first registration of a name wins.
	void registerPParameter(f32& storage, const char* name) { registerPParameterStorage(&storage, name); }
	//! Enters a parameter of another type by its address; the first registration wins.
	void registerPParameterStorage(void* storage, const char* name) { parameters.insert(std::make_pair(std::string(name), storage)); }

	//! Writes a float parameter. An unknown name is entered with null storage and nothing is
	//! written.
	void setParameter(const char* name, f32 value)
	{
		void* const storage = getParameter(name);
		if (storage)
			*static_cast<f32*>(storage) = value;
	}

	//! The storage of a parameter, in its own type; null for a name no model registered (the
	//! lookup leaves a null entry behind, as the animator's binding expects).
	void* getParameter(const char* name) { return parameters[std::string(name)]; }

	template <class T>
	T* getParameterAs(const char* name)
	{
		return static_cast<T*>(getParameter(name));
	}

	std::vector<P> particles;
	std::map<std::string, void*> parameters;
	//! Seconds: this frame, the previous frame, and their difference.
	f32 time;
	f32 prevTime;
	f32 deltaTime;
};

} // namespace ps
} // namespace zad
