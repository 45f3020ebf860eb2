#pragma once
// The particle-system node of an emitter record and the force nodes (gravity, wind, deflector)
// as far as scene construction needs them: records, force URLs, material records, the fields
// copied from the force parameter blocks. Particle simulation is not here.
#include "CSceneNode.h"

namespace zad
{
namespace collada
{
class IRootSceneNode;

class CParticleSystemSceneNode : public scene::CEmptySceneNode, public IObject
{
public:
	//! Appends itself to the root's particle-system list.
	CParticleSystemSceneNode(const CColladaDatabase& database, const SEmitter& emitter,
							 const res::vector<res::String>* forces, IRootSceneNode* root);
	const c8* getUID() const override { return Id; }
	scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_PARTICLES; }
	void initParticleSystem() {}
	void prepareMaterial() {}
	//! Finds the force nodes under the nodes the force URLs name; answers how many.
	u32 attach(scene::ISceneNode* root);
	//! The storage of a named parameter of the particle system (what particle channels animate),
	//! or null when the system has none by that name.
	virtual void* getParameter(const c8* name)
	{
		(void)name;
		return nullptr;
	}

	SEmitter Emitter;
	res::vector<res::String> ForceUrls;
	core::array<SMaterial> MaterialRecords;
	core::array<scene::ISceneNode*> Forces;
};

namespace particle_system
{

class CForceSceneNode : public scene::CEmptySceneNode, public IObject
{
public:
	CForceSceneNode(const CColladaDatabase& database, const SForce& force)
		: scene::CEmptySceneNode(-1), IObject(database), Force(force)
	{
	}
	scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_FORCE; }
	SForce Force;
};

class CGravityForceSceneNode : public CForceSceneNode
{
public:
	CGravityForceSceneNode(const CColladaDatabase& database, const SForce& force)
		: CForceSceneNode(database, force), strength(force.parameter(0)), decay(force.parameter(1)),
		  type(static_cast<s32>(force.parameterWord(2)))
	{
	}
	f32 strength, decay;
	s32 type;
};

class CWindForceSceneNode : public CForceSceneNode
{
public:
	CWindForceSceneNode(const CColladaDatabase& database, const SForce& force)
		: CForceSceneNode(database, force), strength(force.parameter(0)), decay(force.parameter(1)),
		  turbulence(force.parameter(3)), frequency(force.parameter(4)), scale(force.parameter(5)),
		  type(static_cast<s32>(force.parameterWord(2)))
	{
	}
	f32 strength, decay, turbulence, frequency, scale;
	s32 type;
};

class CDeflectorForceSceneNode : public CForceSceneNode
{
public:
	CDeflectorForceSceneNode(const CColladaDatabase& database, const SForce& force)
		: CForceSceneNode(database, force), bounce(force.parameter(0)), variation(force.parameter(1)),
		  chaos(force.parameter(2)), friction(force.parameter(3)), inheritVelocity(force.parameter(4)),
		  width(force.parameter(5)), length(force.parameter(6))
	{
	}
	f32 bounce, variation, chaos, friction, inheritVelocity, width, length;
};

} // namespace particle_system
} // namespace collada
} // namespace zad
