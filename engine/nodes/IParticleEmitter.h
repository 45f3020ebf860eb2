#pragma once
// The stock particle system's shared types: the particle record, the emitter and affector
// interfaces with their type codes and attribute names, and the quad orientations.
#include "IAttributeExchangingObject.h"
#include "SColor.h"
#include "aabbox3d.h"
#include "vector3d.h"

namespace zad
{
namespace scene
{

//! One live particle, copied by value. Velocities are in units per millisecond.
struct SParticle
{
	core::vector3df position;
	core::vector3df velocity;
	u32 birthTime;
	//! Removed in the first step whose time is later than this.
	u32 deathTime;
	video::SColor color;
	video::SColor birthColor;
	core::vector3df birthVelocity;
	f32 size;
	//! Percent below the size affector's target, drawn at birth.
	f32 sizeVariation;
	//! Spin of the quad in radians.
	f32 angle;
	//! Percent by which the spin period is shorter, drawn at birth.
	f32 spinVariation;
};

enum E_PARTICLE_EMITTER_TYPE
{
	EPET_POINT = 0,
	EPET_ANIMATED_MESH,
	EPET_BOX,
	EPET_CYLINDER,
	EPET_MESH,
	EPET_RING,
	EPET_SPHERE,
	//! Written for a node without emitter.
	EPET_COUNT
};

//! Attribute names of the emitter types, ended by null.
extern const c8* const ParticleEmitterTypeNames[];

enum E_PARTICLE_AFFECTOR_TYPE
{
	EPAT_NONE = 0,
	EPAT_ATTRACT,
	EPAT_FADE_OUT,
	EPAT_GRAVITY,
	EPAT_ROTATE,
	EPAT_SCALE,
	EPAT_SPIN,
	EPAT_COUNT
};

//! Attribute names of the affector types, ended by null.
extern const c8* const ParticleAffectorTypeNames[];

enum E_PARTICLE_BILLBOARD_TYPE
{
	//! Quads in the camera's view plane.
	EPBT_VIEW_PLANE = 0,
	//! Quads across the camera's up vector, turning about it to follow the view.
	EPBT_UP_AXIS = 1
};

//! Makes the particles due in a step. The records stay the emitter's and are valid until its
//! next call; the node copies them at once.
class IParticleEmitter : public virtual io::IAttributeExchangingObject
{
public:
	using io::IAttributeExchangingObject::deserializeAttributes;

	virtual s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) = 0;
	virtual void setDirection(const core::vector3df& newDirection) = 0;
	virtual void setMinParticlesPerSecond(u32 minPPS) = 0;
	virtual void setMaxParticlesPerSecond(u32 maxPPS) = 0;
	virtual void setMinStartColor(const video::SColor& color) = 0;
	virtual void setMaxStartColor(const video::SColor& color) = 0;
	virtual const core::vector3df& getDirection() const = 0;
	virtual u32 getMinParticlesPerSecond() const = 0;
	virtual u32 getMaxParticlesPerSecond() const = 0;
	virtual const video::SColor& getMinStartColor() const = 0;
	virtual const video::SColor& getMaxStartColor() const = 0;
	//! Reads the emitter's attributes; the index of the last attribute read.
	virtual s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
									  io::SAttributeReadWriteOptions* options = nullptr)
	{
		(void)startIndex;
		(void)in;
		(void)options;
		return 0;
	}
	virtual E_PARTICLE_EMITTER_TYPE getType() const { return EPET_POINT; }
	virtual u32 getMinLifeTime() const = 0;
	virtual u32 getMaxLifeTime() const = 0;
	virtual s32 getMaxAngleDegrees() const = 0;
};

class IParticleBoxEmitter : public IParticleEmitter
{
public:
	virtual void setBox(const core::aabbox3df& box) = 0;
	virtual const core::aabbox3df& getBox() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_BOX; }
};

class IParticleSphereEmitter : public IParticleEmitter
{
public:
	virtual void setCenter(const core::vector3df& center) = 0;
	virtual void setRadius(f32 radius) = 0;
	virtual const core::vector3df& getCenter() const = 0;
	virtual f32 getRadius() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_SPHERE; }
};

class IParticleCylinderEmitter : public IParticleEmitter
{
public:
	virtual void setCenter(const core::vector3df& center) = 0;
	virtual void setNormal(const core::vector3df& normal) = 0;
	virtual void setRadius(f32 radius) = 0;
	virtual void setLength(f32 length) = 0;
	virtual void setOutlineOnly(bool outlineOnly) = 0;
	virtual const core::vector3df& getCenter() const = 0;
	virtual const core::vector3df& getNormal() const = 0;
	virtual f32 getRadius() const = 0;
	virtual f32 getLength() const = 0;
	virtual bool getOutlineOnly() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_CYLINDER; }
};

class IParticleRingEmitter : public IParticleEmitter
{
public:
	virtual void setCenter(const core::vector3df& center) = 0;
	virtual void setRadius(f32 radius) = 0;
	virtual void setRingThickness(f32 thickness) = 0;
	virtual const core::vector3df& getCenter() const = 0;
	virtual f32 getRadius() const = 0;
	virtual f32 getRingThickness() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_RING; }
};

class IMesh;
class IMeshBuffer;

class IParticleMeshEmitter : public IParticleEmitter
{
public:
	virtual void setMesh(IMesh* mesh) = 0;
	virtual void setUseNormalDirection(bool useNormalDirection) = 0;
	virtual void setNormalDirectionModifier(f32 modifier) = 0;
	virtual void setEveryMeshVertex(bool everyMeshVertex) = 0;
	virtual const IMesh* getMesh() const = 0;
	virtual bool isUsingNormalDirection() const = 0;
	virtual f32 getNormalDirectionModifier() const = 0;
	virtual bool getEveryMeshVertex() const = 0;
	virtual s32 getMBNumber() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_MESH; }
};

class IAnimatedMeshSceneNode;

class IParticleAnimatedMeshSceneNodeEmitter : public IParticleEmitter
{
public:
	virtual void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) = 0;
	virtual void setUseNormalDirection(bool useNormalDirection) = 0;
	virtual void setNormalDirectionModifier(f32 modifier) = 0;
	virtual void setEveryMeshVertex(bool everyMeshVertex) = 0;
	virtual const IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const = 0;
	virtual bool isUsingNormalDirection() const = 0;
	virtual f32 getNormalDirectionModifier() const = 0;
	virtual bool getEveryMeshVertex() const = 0;
	virtual s32 getMBNumber() const = 0;
	E_PARTICLE_EMITTER_TYPE getType() const override { return EPET_ANIMATED_MESH; }
};

} // namespace scene
} // namespace zad
