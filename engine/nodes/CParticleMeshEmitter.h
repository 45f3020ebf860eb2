#pragma once
// Emitters that start particles at the vertices of a mesh: every vertex of every buffer per
// slot, or one random vertex of one (given or random) buffer per particle. The start velocity
// is the fixed direction or the vertex normal divided by a modifier, then turned like every
// emitter's. The mesh emitter uses one mesh; the animated-mesh emitter samples the frame its
// node shows at each emission. Both hold references to what they sample.
#include "CParticleEmitterBase.h"

namespace zad
{
namespace scene
{

class IAnimatedMesh;

template <class Interface>
class CParticleVertexEmitter : public CParticleEmitterBase<Interface>
{
public:
	CParticleVertexEmitter(bool useNormalDirection, const core::vector3df& direction, f32 normalDirectionModifier,
						   s32 mbNumber, bool everyMeshVertex, u32 minPPS, u32 maxPPS,
						   const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 lifeTimeMin,
						   u32 lifeTimeMax, s32 maxAngleDegrees);

	void setUseNormalDirection(bool useNormalDirection) override { UseNormalDirection = useNormalDirection; }
	void setNormalDirectionModifier(f32 modifier) override { NormalDirectionModifier = modifier; }
	void setEveryMeshVertex(bool everyMeshVertex) override { EveryMeshVertex = everyMeshVertex; }
	bool isUsingNormalDirection() const override { return UseNormalDirection; }
	f32 getNormalDirectionModifier() const override { return NormalDirectionModifier; }
	bool getEveryMeshVertex() const override { return EveryMeshVertex; }
	s32 getMBNumber() const override { return MBNumber; }
	bool getUseNormalDirection() const { return UseNormalDirection; }

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	using IParticleEmitter::deserializeAttributes;
	s32 deserializeAttributes(s32 startIndex, io::IAttributes* in,
							  io::SAttributeReadWriteOptions* options = nullptr) override;

protected:
	//! The particles of count slots from the source mesh (null: none).
	s32 emitFrom(const IMesh* source, u32 now, u32 count, SParticle*& outArray);

	u32 MBCount;
	s32 MBNumber;
	bool EveryMeshVertex;
	bool UseNormalDirection;
	f32 NormalDirectionModifier;
	core::array<SParticle> Particles;

private:
	//! One particle from vertex v of the buffer (turn, life and colour draws).
	SParticle fromVertex(u32 now, const IMeshBuffer* buffer, u32 v) const;
};

class CParticleMeshEmitter : public CParticleVertexEmitter<IParticleMeshEmitter>
{
public:
	CParticleMeshEmitter(IMesh* mesh, bool useNormalDirection, const core::vector3df& direction,
						 f32 normalDirectionModifier, s32 mbNumber, bool everyMeshVertex, u32 minPPS, u32 maxPPS,
						 const video::SColor& minStartColor, const video::SColor& maxStartColor, u32 lifeTimeMin,
						 u32 lifeTimeMax, s32 maxAngleDegrees);
	~CParticleMeshEmitter() override;

	s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
	//! Takes a reference; a null mesh emits nothing.
	void setMesh(IMesh* mesh) override;
	const IMesh* getMesh() const override { return Mesh; }

private:
	IMesh* Mesh;
};

class CParticleAnimatedMeshSceneNodeEmitter : public CParticleVertexEmitter<IParticleAnimatedMeshSceneNodeEmitter>
{
public:
	CParticleAnimatedMeshSceneNodeEmitter(IAnimatedMeshSceneNode* node, bool useNormalDirection,
										  const core::vector3df& direction, f32 normalDirectionModifier,
										  s32 mbNumber, bool everyMeshVertex, u32 minPPS, u32 maxPPS,
										  const video::SColor& minStartColor, const video::SColor& maxStartColor,
										  u32 lifeTimeMin, u32 lifeTimeMax, s32 maxAngleDegrees);
	~CParticleAnimatedMeshSceneNodeEmitter() override;

	s32 emitt(u32 now, u32 timeSinceLastCall, SParticle*& outArray) override;
	//! Takes references to the node and to the animated mesh it shows now, which the emitter
	//! keeps sampling even when the node is given another mesh later.
	void setAnimatedMeshSceneNode(IAnimatedMeshSceneNode* node) override;
	const IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() const override { return Node; }
	IAnimatedMeshSceneNode* getAnimatedMeshSceneNode() { return Node; }

private:
	IAnimatedMeshSceneNode* Node;
	IAnimatedMesh* AnimatedMesh;
};

} // namespace scene
} // namespace zad
