/*
 * Declares the particle system scene node. It owns at most one emitter and a list of affectors,
 * and keeps its live particles in an array. Their quads go into a single mesh buffer, which also
 * supplies the node's bounding box and its one material. The create methods only build emitters
 * and affectors; setEmitter and addAffector attach them. The attribute and copy code rebuilds both
 * from their type values. QuadNormal and NormalQuads record how far the buffer already carries the
 * current normal.
 */
#pragma once
// The stock particle system node. Each animation step it emits through its emitter, lets the
// affectors work, ages, removes and moves the particles; each draw it turns every particle into
// a quad facing the active camera, all in one mesh buffer drawn with one call. The buffer's
// texture coordinates and indices are written once per new quad; its arrays only grow.
#include "CMeshBuffer.h"
#include "IParticleSystemSceneNode.h"
#include "zadArray.h"
#include "zadList.h"

namespace zad
{
namespace scene
{

class CParticleSystemSceneNode : public IParticleSystemSceneNode
{
public:
	//! Rotation as Euler angles in radians.
	CParticleSystemSceneNode(bool createDefaultEmitter, s32 id, const core::vector3df& position,
							 const core::vector3df& rotation, const core::vector3df& scale);
	~CParticleSystemSceneNode() override;

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void OnRegisterSceneNode() override;
	void OnAnimate(u32 timeMs) override;
	void render(void* value) override;
	// Reads through Buffer, so Buffer must not be null whenever the box is asked for; the box
	// comes from the buffer, not from the particle array.
	const core::aabbox3df& getBoundingBox() const override { return Buffer->getBoundingBox(); }
	video::SMaterial& getMaterial(u32 i) override;
	// There is one material only, the buffer's; clone copies it across to the new node.
	u32 getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_PARTICLE_SYSTEM; }
	ISceneNode* clone() override;

	// Only stores the size; it is also written out and read back as ParticleWidth and
	// ParticleHeight.
	void setParticleSize(const core::dimension2df& size) override { ParticleSize = size; }
	void setParticlesAreGlobal(bool global) override { ParticlesAreGlobal = global; }
	// May return null; serialization and copying both check for a missing emitter.
	IParticleEmitter* getEmitter() override { return Emitter; }
	// Passing null clears the emitter, as deserializeAttributes does before building a new one.
	// Callers in this node drop their own reference right after attaching.
	void setEmitter(IParticleEmitter* emitter) override;
	// deserializeAttributes adds affectors in the order the attributes list them and drops its
	// reference after each call.
	void addAffector(IParticleAffector* affector) override;
	void removeAllAffectors() override;

	// Each create method returns a new object that is not attached. The node keeps nothing of it
	// until it is passed to setEmitter or addAffector.
	IParticleAnimatedMeshSceneNodeEmitter* createAnimatedMeshSceneNodeEmitter(
		IAnimatedMeshSceneNode* node, bool useNormalDirection, const core::vector3df& direction,
		f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minParticlesPerSecond,
		u32 maxParticlesPerSecond, const video::SColor& minStartColor, const video::SColor& maxStartColor,
		u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees) override;
	IParticleBoxEmitter* createBoxEmitter(const core::aabbox3df& box, const core::vector3df& direction,
										  u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
										  const video::SColor& minStartColor, const video::SColor& maxStartColor,
										  u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees) override;
	IParticleCylinderEmitter* createCylinderEmitter(const core::vector3df& center, f32 radius,
													const core::vector3df& normal, f32 length, bool outlineOnly,
													const core::vector3df& direction, u32 minParticlesPerSecond,
													u32 maxParticlesPerSecond, const video::SColor& minStartColor,
													const video::SColor& maxStartColor, u32 lifeTimeMin,
													u32 lifeTimeMax, s32 maxAngleDegrees) override;
	IParticleMeshEmitter* createMeshEmitter(IMesh* mesh, bool useNormalDirection, const core::vector3df& direction,
											f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex,
											u32 minParticlesPerSecond, u32 maxParticlesPerSecond,
											const video::SColor& minStartColor, const video::SColor& maxStartColor,
											u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees) override;
	IParticleEmitter* createPointEmitter(const core::vector3df& direction, u32 minParticlesPerSecond,
										 u32 maxParticlesPerSecond, const video::SColor& minStartColor,
										 const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
										 s32 maxAngleDegrees) override;
	IParticleRingEmitter* createRingEmitter(const core::vector3df& center, f32 radius, f32 ringThickness,
											const core::vector3df& direction, u32 minParticlesPerSecond,
											u32 maxParticlesPerSecond, const video::SColor& minStartColor,
											const video::SColor& maxStartColor, u32 lifeTimeMin, u32 lifeTimeMax,
											s32 maxAngleDegrees) override;
	IParticleSphereEmitter* createSphereEmitter(const core::vector3df& center, f32 radius,
												const core::vector3df& direction, u32 minParticlesPerSecond,
												u32 maxParticlesPerSecond, const video::SColor& minStartColor,
												const video::SColor& maxStartColor, u32 lifeTimeMin,
												u32 lifeTimeMax, s32 maxAngleDegrees) override;
	IParticleAttractionAffector* createAttractionAffector(const core::vector3df& point, f32 speed, bool attract,
														  bool affectX, bool affectY, bool affectZ) override;
	IParticleFadeOutAffector* createFadeOutParticleAffector(const video::SColor& targetColor,
															u32 timeNeededToFadeOut) override;
	IParticleGravityAffector* createGravityAffector(const core::vector3df& gravity, u32 timeForceLost) override;
	IParticleRotationAffector* createRotationAffector(const core::vector3df& speed,
													  const core::vector3df& pivotPoint) override;
	IParticleSizeAffector* createSizeAffector(f32 targetSize, f32 variation, u32 growTime, u32 fadeTime) override;
	IParticleSpinAffector* createSpinAffector(u32 spinTime, f32 variation) override;

	u32 getNumberOfParticles() const override { return Particles.size(); }
	void setBillboardType(E_PARTICLE_BILLBOARD_TYPE type) override { BillboardType = type; }
	void setTransparency(f32 transparency) override { Transparency = transparency; }

	//! One simulation step at the clock time now (milliseconds).
	void doParticleSystem(u32 now);
	//! The live particles in emission order (for inspection).
	const SParticle* getParticles() const { return Particles.const_pointer(); }
	//! The quads' buffer (for inspection).
	const SMeshBuffer* getBuffer() const { return Buffer; }

	//! The most particles a node keeps: 65,000 vertices, within 16-bit indices.
	static const s32 MAX_PARTICLES = 16250;

private:
	void reallocateBuffers();
	void emit(u32 now, u32 elapsed);
	// Builds an emitter of the given type with fixed default settings, reading in only for a mesh
	// name. It returns null for any type it cannot rebuild.
	IParticleEmitter* createEmitterFromAttributes(s32 type, io::IAttributes* in);
	// Builds an affector of the given type with default settings; EPAT_NONE and unknown types give
	// null.
	IParticleAffector* createAffectorOfType(s32 type);
	// Returns a new emitter of the same type and settings, or null for a null or unhandled
	// emitter.
	IParticleEmitter* copyEmitter(IParticleEmitter* source);

	// Affectors in the order attached; serializeAttributes writes them in this order.
	core::list<IParticleAffector*> AffectorList;
	IParticleEmitter* Emitter;
	core::array<SParticle> Particles;
	core::dimension2df ParticleSize;
	// clone carries this over to the copy unchanged.
	u32 LastEmitTime;
	SMeshBuffer* Buffer;
	E_PARTICLE_BILLBOARD_TYPE BillboardType;
	// Written and read as the GlobalParticles attribute.
	bool ParticlesAreGlobal;
	f32 Transparency;
	//! The normal the first NormalQuads quads of the buffer carry already.
	core::vector3df QuadNormal;
	u32 NormalQuads;
};

} // namespace scene
} // namespace zad
