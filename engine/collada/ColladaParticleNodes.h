#pragma once
// The particle-system node of an emitter instance and the force nodes (gravity, wind,
// deflector) of force records. The particle system itself comes from the particle layer through
// IColladaParticleSystem; the force nodes own the force-data blocks its forces read.
#include "CSceneNode.h"
#include "IColladaParticleSystem.h"

namespace zad
{
namespace collada
{
class IRootSceneNode;
class CMaterial;

class CParticleSystemSceneNode : public scene::CEmptySceneNode, public IObject
{
public:
	//! Appends itself to the root's particle-system list.
	CParticleSystemSceneNode(const CColladaDatabase& database, const SEmitter& emitter,
							 const res::vector<res::String>* forces, IRootSceneNode* root);
	~CParticleSystemSceneNode() override;

	const c8* getUID() const override { return Id; }
	scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_PARTICLES; }
	//! One box shared by every particle node; it does not follow the particles.
	const core::aabbox3df& getBoundingBox() const override;
	//! Steps the system with the animation time in seconds; an invisible node stands still.
	void OnAnimate(u32 timeMs) override;
	//! Registers for the transparent pass while visible, with particles and a material.
	void OnRegisterSceneNode() override;
	void render(void* value) override;
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return Materials.size(); }
	//! A particle node is not copied, in either form.
	scene::ISceneNode* clone() override { return nullptr; }
	scene::ISceneNode* clone(scene::ISceneNode*, scene::ISceneManager*) override { return nullptr; }

	//! Makes the system and fills its parameters from the emitter record.
	void initParticleSystem();
	u32 getParticleCount() const { return System ? System->getParticleCount() : 0; }
	//! Binds the material records the database filled in.
	void prepareMaterial();
	//! Binds the force nodes under the nodes the force URLs name; answers how many.
	u32 attach(scene::ISceneNode* root);
	//! The storage of a named parameter of the particle system (what particle channels animate),
	//! or null when the system has none by that name.
	virtual void* getParameter(const c8* name) { return System ? System->getParameter(name) : nullptr; }
	IColladaParticleSystem* getParticleSystem() const { return System; }

	SEmitter Emitter;
	res::vector<res::String> ForceUrls;
	core::array<SMaterial> MaterialRecords;
	//! The force nodes bound by attach.
	core::array<scene::ISceneNode*> Forces;

private:
	void copyEmitterRecord();

	//! Owned; null when no particle layer is installed.
	IColladaParticleSystem* System;
	//! Storage of the system's "ViewMatrix".
	core::matrix4* ViewMatrix;
	IRootSceneNode* Root;
	//! One reference held per entry.
	core::array<CMaterial*> Materials;
	//! The animations the colour model plays ("DiffuseColorTrack", "TextureTransformTrack").
	SAnimation DiffuseTrack;
	SAnimation TextureTrack;
	bool HasTextureTransform;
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
	//! One box shared by every force node.
	const core::aabbox3df& getBoundingBox() const override;
	//! Adds this node's force to the node's particle system; each call adds one more.
	virtual void bind(CParticleSystemSceneNode* node) { (void)node; }
	SForce Force;
};

class CGravityForceSceneNode : public CForceSceneNode, public SGravityForceData
{
public:
	CGravityForceSceneNode(const CColladaDatabase& database, const SForce& force);
	void bind(CParticleSystemSceneNode* node) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) override;
};

class CWindForceSceneNode : public CForceSceneNode, public SWindForceData
{
public:
	CWindForceSceneNode(const CColladaDatabase& database, const SForce& force);
	void bind(CParticleSystemSceneNode* node) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) override;
};

class CDeflectorForceSceneNode : public CForceSceneNode, public SDeflectorForceData
{
public:
	CDeflectorForceSceneNode(const CColladaDatabase& database, const SForce& force);
	void bind(CParticleSystemSceneNode* node) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) override;
};

} // namespace particle_system
} // namespace collada
} // namespace zad
